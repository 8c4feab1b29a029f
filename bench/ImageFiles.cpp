// The image readers on about a megabyte of file each (raw and run-length TGA, RLA, JPEG), beside a memcpy of a
// megabyte, and the TGA writer's row encoder.
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/JPEGFileIO.h"
#include "frames/RLAFileIO.h"
#include "frames/TGAFileIO.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// 512 x 683 pixels of 3 bytes make 1,049,088 bytes, just above the 1,048,576 that the memcpy
// reference copies. Both sizes exceed 255, so both bytes of each header field are in use.
constexpr int kWidth = 512, kHeight = 683; // 24 bits: about a megabyte

// Pixels with short runs and noise, so both packet kinds occur.
std::vector<u8> Picture(int Bpp)
{
    std::vector<u8> Pixels(static_cast<size_t>(kWidth) * kHeight * Bpp);
    // The fixed seed gives every run and every format the same picture, so timings can be
    // compared.
    unsigned Seed = 12345;
    for (size_t i = 0; i < Pixels.size(); ++i)
    {
        Seed = Seed * 1103515245u + 12345u;
        // In each group of seven pixels the first three take i / 4096 in every channel, which
        // makes a run of equal pixels unless i crosses a multiple of 4096. The other four take a
        // fresh random byte per channel. The upper bits of Seed are used because the low bits of
        // such a generator repeat quickly.
        Pixels[i] = static_cast<u8>(((i / Bpp) % 7 < 3) ? (i / 4096) : (Seed >> 16));
    }
    return Pixels;
}

// Fills only the type, size and depth of the 18-byte header, low byte first: 683 is stored as AB
// 02. The zeros left elsewhere mean no ID text and no colour map, so pixel data must start at byte
// 18.
std::string TGAHeader(int Type, int Bpp)
{
    std::string H(18, '\0');
    H[2] = static_cast<char>(Type);
    H[12] = static_cast<char>(kWidth & 0xFF);
    H[13] = static_cast<char>(kWidth >> 8);
    H[14] = static_cast<char>(kHeight & 0xFF);
    H[15] = static_cast<char>(kHeight >> 8);
    H[16] = static_cast<char>(Bpp * 8);
    return H;
}

std::string RawTGA()
{
    const std::vector<u8> Pixels = Picture(3);
    return TGAHeader(2, 3) + std::string(Pixels.begin(), Pixels.end());
}

std::string RunLengthTGA()
{
    const std::vector<u8> Pixels = Picture(3);
    std::string File = TGAHeader(10, 3);
    // Four bytes a pixel is the worst case: a packet of a single 24-bit pixel takes one header
    // byte and three colour bytes. Each row is encoded into this buffer, and the returned length
    // says how much of it to append.
    std::vector<u8> Row(kWidth * 4);
    for (int y = 0; y < kHeight; ++y)
        File.append(reinterpret_cast<char*>(Row.data()),
                    EncodeTGARow(Pixels.data() + static_cast<size_t>(y) * kWidth * 3, kWidth, 3, Row.data()));
    return File;
}

// Layout is a 740-byte header, one 4-byte offset per scanline, then the scanlines. The sizes are
// stored high byte first as the last column and row, so a width of 512 is written as 511, or 01
// FF.
std::string RLA()
{
    std::string File(740, '\0');
    File[10] = static_cast<char>((kWidth - 1) >> 8);
    File[11] = static_cast<char>((kWidth - 1) & 0xFF);
    File[14] = static_cast<char>((kHeight - 1) >> 8);
    File[15] = static_cast<char>((kHeight - 1) & 0xFF);
    File[659] = 8;
    const std::vector<u8> Pixels = Picture(1);
    std::string Scanlines;
    std::vector<u32> Offsets;
    for (int y = 0; y < kHeight; ++y)
    {
        // Taken before the row's channels are appended, so it points at the row's start, counted
        // from the start of the file. The first is 740 + 4 * 683 = 3472. Each channel takes 2 +
        // 517 bytes, so the second is 3472 + 4 * 519 = 5548.
        Offsets.push_back(static_cast<u32>(740 + 4 * kHeight + Scanlines.size()));
        for (int Channel = 0; Channel < 4; ++Channel)
        {
            std::string Runs;
            for (int x = 0; x < kWidth; x += 127)
            {
                const int n = std::min(127, kWidth - x);
                // A negative count announces that many literal bytes. 127 is the step because -127
                // still fits a signed byte; a row of 512 becomes four packets of 127 and one of 4,
                // 517 bytes in all.
                Runs += static_cast<char>(-n);
                Runs.append(reinterpret_cast<const char*>(Pixels.data() + y * kWidth + x), static_cast<size_t>(n));
            }
            Scanlines += static_cast<char>(Runs.size() >> 8);
            Scanlines += static_cast<char>(Runs.size() & 0xFF);
            Scanlines += Runs;
        }
    }
    // Shifting writes the high byte first whatever the byte order of the machine: 3472 becomes 00
    // 00 0D 90.
    for (u32 Offset : Offsets)
        for (int Shift : {24, 16, 8, 0})
            File += static_cast<char>((Offset >> Shift) & 0xFF);
    return File + Scanlines;
}

std::string JPEG()
{
    std::vector<u8> Pixels = Picture(3);
    CFile File;
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    File.Attach(pBuffer, CFile::modeWrite | CFile::modeRead);
    // A large noisy picture at the highest quality gives about a megabyte.
    CompressJPEG(&File, Pixels.data(), kWidth, kHeight, 1, 100);
    // The string is copied out while File is still in scope, before its destructor runs.
    return std::string(reinterpret_cast<const char*>(pBuffer->GetData()), pBuffer->GetLengthU32());
}

void BM_MemcpyMegabyte(benchmark::State& State)
{
    const std::vector<char> Source(1 << 20, 1);
    std::vector<char> Dest(1 << 20);
    for (auto _ : State)
    {
        std::memcpy(Dest.data(), Source.data(), Source.size());
        benchmark::DoNotOptimize(Dest.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Source.size()));
}

// The caller builds the file before the timed loop, so only decoding counts. A new CFrame each
// pass puts its construction and destruction in the time too. Throughput is in file bytes, not
// pixels, so compare formats with the "file bytes" counter in view.
void Read(benchmark::State& State, CFrameImageIO& IO, const std::string& File, int Depth)
{
    InitBlitters();
    for (auto _ : State)
    {
        CFrame Frame;
        if (!IO.ReadFrame(&Frame, reinterpret_cast<const u8*>(File.data()), static_cast<u32>(File.size()), "Bench",
                          Depth))
            State.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(Frame.m_pBuffer);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * File.size()));
    State.counters["file bytes"] = static_cast<double>(File.size());
}

void BM_ReadRawTGA(benchmark::State& State)
{
    CTGAFileIO IO;
    // The file is 24-bit in each run; the argument changes only the depth asked of the reader.
    Read(State, IO, RawTGA(), static_cast<int>(State.range(0)));
}

void BM_ReadRunLengthTGA(benchmark::State& State)
{
    CTGAFileIO IO;
    Read(State, IO, RunLengthTGA(), static_cast<int>(State.range(0)));
}

void BM_ReadRLA(benchmark::State& State)
{
    CRLAFileIO IO;
    Read(State, IO, RLA(), 32);
}

void BM_ReadJPEG(benchmark::State& State)
{
    CJPEGFileIO IO;
    Read(State, IO, JPEG(), 24);
}

void BM_EncodeTGARows(benchmark::State& State)
{
    const std::vector<u8> Pixels = Picture(3);
    std::vector<u8> Row(kWidth * 4);
    for (auto _ : State)
        for (int y = 0; y < kHeight; ++y)
            benchmark::DoNotOptimize(
                EncodeTGARow(Pixels.data() + static_cast<size_t>(y) * kWidth * 3, kWidth, 3, Row.data()));
    // Counts the pixel bytes going in, not the encoded bytes coming out.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Pixels.size()));
}
} // namespace

BENCHMARK(BM_MemcpyMegabyte);
BENCHMARK(BM_ReadRawTGA)->Arg(24)->Arg(32)->Arg(16);
BENCHMARK(BM_ReadRunLengthTGA)->Arg(24)->Arg(32);
BENCHMARK(BM_ReadRLA);
BENCHMARK(BM_ReadJPEG);
BENCHMARK(BM_EncodeTGARows);

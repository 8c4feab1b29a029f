// The WAVE reader on a megabyte: opening and reading the samples beside a memcpy of the same bytes, and the chunk
// walk over a megabyte of empty chunks.
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "sound/SoundReader.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr size_t kBytes = 1 << 20;

void Put32(std::string& Out, unsigned Value)
{
    for (int i = 0; i < 4; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

std::string ChunkHeader(const char* Id, unsigned Size)
{
    std::string Out(Id, 4);
    Put32(Out, Size);
    return Out;
}

// Mono 16-bit PCM at 22050 Hz, with Padding bytes of empty "junk" chunks before the data.
std::string MakeWave(size_t DataBytes, size_t Padding)
{
    std::string Body = "WAVE" + ChunkHeader("fmt ", 16);
    Body += std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00", 16);
    for (size_t i = 0; i < Padding; i += 8)
        Body += ChunkHeader("junk", 0);
    Body += ChunkHeader("data", static_cast<unsigned>(DataBytes));
    Body += std::string(DataBytes, '\x11');
    return "RIFF" + [&] {
        std::string Size;
        Put32(Size, static_cast<unsigned>(Body.size()));
        return Size;
    }() + Body;
}

std::unique_ptr<CSoundReader> OpenBytes(const std::string& Bytes)
{
    CFile* pFile = JNEW CFile;
    pFile->Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                  CFile::modeRead);
    return std::unique_ptr<CSoundReader>(CreateSoundReader(pFile));
}

void BM_MemcpyMegabyte(benchmark::State& State)
{
    const std::string Source(kBytes, '\x11');
    std::vector<char> Dest(kBytes);
    for (auto _ : State)
    {
        std::memcpy(Dest.data(), Source.data(), kBytes);
        benchmark::DoNotOptimize(Dest.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kBytes));
}

void BM_WaveOpenAndReadMegabyte(benchmark::State& State)
{
    const std::string Bytes = MakeWave(kBytes, 0);
    std::vector<char> Dest(kBytes);
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        if (!pReader || pReader->Read(Dest.data(), static_cast<int>(kBytes)) != static_cast<int>(kBytes))
            State.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(Dest.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kBytes));
}

void BM_WaveWalkMegabyteOfChunks(benchmark::State& State)
{
    const std::string Bytes = MakeWave(16, kBytes);
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        if (!pReader) State.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(pReader.get());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}
} // namespace

BENCHMARK(BM_MemcpyMegabyte);
BENCHMARK(BM_WaveOpenAndReadMegabyte);
BENCHMARK(BM_WaveWalkMegabyteOfChunks);

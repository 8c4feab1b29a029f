// The WAVE reader on a megabyte: opening and reading the samples beside a memcpy of the same bytes, and the chunk
// walk over a megabyte of empty chunks. The Ogg reader decoding 50 s of music beside vorbisfile decoding the
// same bytes from memory, and its refusal of a megabyte that is not Ogg.
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "sound/SoundReader.h"

#if TAVOLIN_HAVE_VORBISENC
#include "sound/OggTestFiles.h"

#include <vorbis/vorbisfile.h>
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Builds sound files as strings in memory and times how the reader opens, decodes or refuses them.
// The reader benchmarks go through OpenBytes, which wraps the string in a memory file and passes
// it to CreateSoundReader; a null result means refusal, an error for the valid files and the
// expected answer for noise. The strings are made before the timed loops and outlive the readers.
// The Ogg benchmarks exist only when the encoder that makes their input is available.
constexpr size_t kBytes = 1 << 20;

// Low byte first, as RIFF requires: 1048576 becomes 00 00 10 00.
void Put32(std::string& Out, unsigned Value)
{
    for (int i = 0; i < 4; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// Takes exactly four characters from Id, so a shorter one would be read past its end. The result
// is 8 bytes long.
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
    // The length is given because the bytes contain zeros; without it the string would end at the
    // first one.
    Body += std::string("\x01\x00\x01\x00\x22\x56\x00\x00\x44\xac\x00\x00\x02\x00\x10\x00", 16);
    // Each pass adds one 8-byte header with no body, so a megabyte of padding makes 131072 chunks.
    // A padding that is not a multiple of 8 is rounded up: 12 gives two headers.
    for (size_t i = 0; i < Padding; i += 8)
        Body += ChunkHeader("junk", 0);
    Body += ChunkHeader("data", static_cast<unsigned>(DataBytes));
    Body += std::string(DataBytes, '\x11');
    // The size covers Body only, not the 8 bytes of RIFF and the size itself, so Body has to be
    // complete first. With 16 data bytes and no padding it is 52.
    return "RIFF" + [&] {
        std::string Size;
        Put32(Size, static_cast<unsigned>(Body.size()));
        return Size;
    }() + Body;
}

// The memory file is given the address of Bytes, so callers keep the string alive for longer than
// the returned reader. The cast only satisfies the parameter type, as the file is opened for
// reading.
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
        // A new reader for each pass, so opening and closing count along with the samples.
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        // The null check comes first and guards the Read; fewer bytes than asked for also count as
        // an error.
        if (!pReader || pReader->Read(Dest.data(), static_cast<int>(kBytes)) != static_cast<int>(kBytes))
            State.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(Dest.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * kBytes));
}

void BM_WaveWalkMegabyteOfChunks(benchmark::State& State)
{
    // Only 16 bytes of samples, placed behind the megabyte of empty chunks, so finding the data
    // chunk is nearly all of the work.
    const std::string Bytes = MakeWave(16, kBytes);
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        if (!pReader) State.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(pReader.get());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}
#if TAVOLIN_HAVE_VORBISENC
// 50 s of stereo Ogg Vorbis at 44100 Hz (about 180 KB of two sines), encoded once.
const std::string& OggFiftySeconds()
{
    static const std::string s_Bytes = OggTest::Encode(OggTest::Sines(2, 44100, 50.0), 2, 44100);
    return s_Bytes;
}

void BM_OggOpenAndDecodeFiftySeconds(benchmark::State& State)
{
    const std::string& Bytes = OggFiftySeconds();
    std::vector<char> Dest(1 << 20);
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        if (!pReader) State.SkipWithError("the file did not open");
        // SkipWithError doesn't leave the current pass, so the pointer is tested again here. A
        // result of 0 or less ends the decoding.
        while (pReader && pReader->Read(Dest.data(), static_cast<int>(Dest.size())) > 0)
            benchmark::DoNotOptimize(Dest.data());
    }
    // Counts the compressed bytes, not the samples decoded from them; the vorbisfile reference
    // does the same, so the two rates compare directly.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

// The reference: vorbisfile reading the same bytes straight from memory.
struct CMemorySource
{
    // Not owned; the benchmark's string outlives the source.
    const std::string* pBytes;
    // Stays between 0 and the string's size, because reading stops at the end and seeking refuses
    // positions outside.
    size_t Pos;
};

void BM_VorbisfileDecodeFiftySecondsFromMemory(benchmark::State& State)
{
    const std::string& Bytes = OggFiftySeconds();
    // In vorbisfile's order: read, seek, close, tell. Close is null because there is nothing to
    // release.
    const ov_callbacks Callbacks = {
        [](void* pDest, size_t Size, size_t Count, void* pSource) -> size_t {
            CMemorySource& S = *static_cast<CMemorySource*>(pSource);
            // Limited to what is left, so at the end it copies nothing and returns 0, which
            // vorbisfile takes as end of file.
            const size_t Bytes = std::min(Size * Count, S.pBytes->size() - S.Pos);
            std::memcpy(pDest, S.pBytes->data() + S.Pos, Bytes);
            S.Pos += Bytes;
            return Bytes / Size;
        },
        [](void* pSource, ogg_int64_t Offset, int Whence) -> int {
            CMemorySource& S = *static_cast<CMemorySource*>(pSource);
            const ogg_int64_t Base = Whence == SEEK_SET   ? 0
                                     : Whence == SEEK_CUR ? static_cast<ogg_int64_t>(S.Pos)
                                                          : static_cast<ogg_int64_t>(S.pBytes->size());
            // The end itself is a valid position. In 1000 bytes, SEEK_END with -100 gives 900,
            // while +1 gives 1001, which is refused and leaves Pos unchanged.
            if (Base + Offset < 0 || Base + Offset > static_cast<ogg_int64_t>(S.pBytes->size())) return -1;
            S.Pos = static_cast<size_t>(Base + Offset);
            return 0;
        },
        nullptr, [](void* pSource) -> long { return static_cast<long>(static_cast<CMemorySource*>(pSource)->Pos); }};
    std::vector<char> Dest(1 << 20);
    for (auto _ : State)
    {
        // Made anew for each pass, so decoding starts again from byte 0.
        CMemorySource Source{&Bytes, 0};
        OggVorbis_File File;
        if (ov_open_callbacks(&Source, &File, nullptr, 0, Callbacks) != 0)
        {
            State.SkipWithError("the file did not open");
            break;
        }
        int Link = 0;
        // The constants ask for little-endian, 16-bit, signed samples. One call returns at most
        // one decoded packet however large the buffer is, so this loop runs many times per file.
        while (ov_read(&File, Dest.data(), static_cast<int>(Dest.size()), 0, 2, 1, &Link) > 0)
            benchmark::DoNotOptimize(Dest.data());
        // Frees the decoder state that each successful open allocates; without it memory would
        // grow with every pass.
        ov_clear(&File);
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

void BM_OggRefuseMegabyteOfNoise(benchmark::State& State)
{
    std::string Bytes(kBytes, '\0');
    // A multiply and a shift give scattered bytes that are the same in each run. Byte 0 comes out
    // as 0, so the data doesn't begin with the letters of an Ogg page.
    for (size_t i = 0; i < Bytes.size(); ++i)
        Bytes[i] = static_cast<char>((i * 2654435761u) >> 13);
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        if (pReader) State.SkipWithError("noise opened");
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}
#endif
} // namespace

#if TAVOLIN_HAVE_VORBISENC
// Needs the same condition as the functions above, which don't exist without it.
BENCHMARK(BM_OggOpenAndDecodeFiftySeconds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisfileDecodeFiftySecondsFromMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggRefuseMegabyteOfNoise)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_MemcpyMegabyte);
BENCHMARK(BM_WaveOpenAndReadMegabyte);
BENCHMARK(BM_WaveWalkMegabyteOfChunks);

// Files whose sizes lie: a JPEG whose header claims 8192 x 8192 over a 16 x 16 picture and a comment, a face whose
// glyphs are 128 times too large, an Ogg file followed by 16 MB of noise (in memory and on disk); each beside the
// honest file it imitates, or a copy of its bytes.
#include "FontDataRoot.h"
#include "RatioReporter.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/JPEGFileIO.h"
#include "sound/SoundReader.h"

#if TAVOLIN_HAVE_VORBISENC
#include "sound/OggTestFiles.h"
#endif

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// Measures what a file costs when its stated or apparent size is far from its real content, beside
// an honest file or a plain memory copy. The false inputs are made from honest ones by changing or
// adding a few fields or a tail, so a pair differs in little but the lie. Inputs are built once,
// on first use and ahead of the timed loops, then passed to a shared loop that decodes, renders or
// opens them. main runs the benchmarks and names the pairs whose times are to be compared.
const char* const kLine = "The quick brown fox jumps over the lazy dog, 0123456789 ABC.";

// The bytes are copied into the string while File is still alive, since the buffer attached to it
// is never deleted here.
std::string EncodeJPEG(const std::vector<u8>& RGB, int Width, int Height)
{
    CFile File;
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    File.Attach(pBuffer, CFile::modeWrite | CFile::modeRead);
    CompressJPEG(&File, RGB.data(), Width, Height, 1, 95);
    return std::string(reinterpret_cast<const char*>(pBuffer->GetData()), pBuffer->GetLengthU32());
}

// The honest 16 x 16 picture, and the same with a header of 8192 x 8192 and a 64 KB comment before its scan.
const std::string& Picture16()
{
    static const std::string s_Bytes = [] {
        std::vector<u8> RGB(16 * 16 * 3);
        for (size_t i = 0; i < RGB.size(); ++i)
            RGB[i] = static_cast<u8>(i * 7);
        return EncodeJPEG(RGB, 16, 16);
    }();
    return s_Bytes;
}

const std::string& PictureClaiming8192()
{
    static const std::string s_Bytes = [] {
        std::string Bytes = Picture16();
        // In a baseline frame header the height and width follow the marker, the length and the
        // precision byte, so they start at byte 5, high byte first: 0x2000 is 8192. The explicit
        // length 4 keeps the zero bytes, which would otherwise end the string. The encoder must
        // write a baseline header for the search to succeed.
        Bytes.replace(Bytes.find("\xFF\xC0") + 5, 4, std::string("\x20\x00\x20\x00", 4));
        const size_t Scan = Bytes.find("\xFF\xDA");
        // A segment's length counts its own two bytes: 0xFFFF leaves 0xFFFD bytes of text, the
        // longest comment one segment can hold.
        return Bytes.substr(0, Scan) + "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'c') + Bytes.substr(Scan);
    }();
    return s_Bytes;
}

// About a megabyte of noise at quality 95.
const std::string& NoiseMegabyte()
{
    static const std::string s_Bytes = [] {
        std::vector<u8> RGB(size_t(1000) * 1000 * 3);
        std::mt19937 Random(40);
        // Noise compresses badly, which keeps the file large; the fixed seed makes it the same
        // each run.
        for (u8& Value : RGB)
            Value = static_cast<u8>(Random() >> 24);
        return EncodeJPEG(RGB, 1000, 1000);
    }();
    return s_Bytes;
}

// Decodes the bytes each iteration; the counter "read" is 1 when they gave pixels, 0 when they were refused.
void DecodeJPEGBytes(benchmark::State& State, const std::string& Bytes)
{
    // A refusal prints its message (part of what it costs): to nowhere while the benchmark runs.
    std::fflush(stdout);
    // Kept so that the real output can be put back after the loop. The flush before it sends out
    // text already waiting, which would otherwise be lost to the null device.
    const int SavedOut = dup(STDOUT_FILENO);
    const int Null = open("/dev/null", O_WRONLY);
    dup2(Null, STDOUT_FILENO);
    bool bRead = false;
    for (auto _ : State)
    {
        CFile File;
        // A new file object each iteration, so decoding starts at the first byte; making it is
        // part of the time.
        File.Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                    CFile::modeRead);
        int Width = 0, Height = 0;
        std::unique_ptr<u8[]> pPixels(DecodeJPEG(&File, &Width, &Height));
        bRead = pPixels != nullptr;
        benchmark::DoNotOptimize(pPixels.get());
    }
    // Flushed before the real output returns, or the refusals still in the buffer would be printed
    // there.
    std::fflush(stdout);
    dup2(SavedOut, STDOUT_FILENO);
    close(SavedOut);
    close(Null);
    State.counters["read"] = bRead;
    // The rate counts compressed bytes, not pixels.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

// Taken at its word, the header asks for 8192 x 8192 x 3 bytes, 192 MB, from a file of little more
// than 64 KB.
void BM_JPEGRefuseHeaderOf8192Squared(benchmark::State& State)
{
    DecodeJPEGBytes(State, PictureClaiming8192());
}

void BM_JPEGDecodeThePicture16(benchmark::State& State)
{
    DecodeJPEGBytes(State, Picture16());
}

// Stands alone: main lists no pair for it.
void BM_JPEGDecodeNoiseMegabyte(benchmark::State& State)
{
    DecodeJPEGBytes(State, NoiseMegabyte());
}

// The folder must exist before the second static runs, as that one reads the usual face from it
// and writes the altered face beside it. The flag serves only to make this happen once.
SFontDataRoot& Content()
{
    static SFontDataRoot s_Content("hostile");
    static const bool s_bTinyWritten = [] {
        // The usual face with head.unitsPerEm 16: every glyph 128 times its size.
        std::ifstream In(s_Content.Root + "/Resources/!default.ttf", std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::string Face((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
        // Font files store numbers high byte first. The casts matter where char is signed, since
        // bytes from 0x80 up would turn negative.
        auto Word = [&Face](size_t At) {
            return (static_cast<unsigned char>(Face[At]) << 8) | static_cast<unsigned char>(Face[At + 1]);
        };
        // The table count is at byte 4, and the 16-byte records start at byte 12. The size test
        // comes first because this also runs when the face is missing: Face is then empty and no
        // byte may be read.
        for (size_t Table = 0; Face.size() > 12 && Table < static_cast<size_t>(Word(4)); ++Table)
            if (Face.compare(12 + 16 * Table, 4, "head") == 0)
            {
                // A record holds its table's offset at byte 8, as 32 bits read here in two halves.
                const size_t Head = (static_cast<size_t>(Word(12 + 16 * Table + 8)) << 16) | Word(12 + 16 * Table + 10);
                // unitsPerEm sits 18 bytes into the table; 16 in place of 2048 gives the factor of
                // 128. The checksums are left as they were.
                Face[Head + 18] = 0;
                Face[Head + 19] = 16;
            }
        std::ofstream(s_Content.Root + "/Resources/TinyEm.ttf", std::ios::binary) << Face;
        return true;
    }();
    (void)s_bTinyWritten;
    return s_Content;
}

// The 60-letter line rendered glyph by glyph (no letter cache); the counter "letters" is how many were made.
void RenderLine(benchmark::State& State, const char* FaceName, float PointSize)
{
    // Content() comes first because it prepares the folder in which the face names are looked up,
    // and writes the altered face.
    if (!Content().bReady) return State.SkipWithError("DejaVuSans.ttf is missing");
    CFreeTypeFontFace Face;
    if (!Face.Open(FaceName, PointSize, nullptr)) return State.SkipWithError("the face did not open");
    const CColor White(255, 255, 255, 255);
    CFrame Letter;
    int Letters = 0;
    for (auto _ : State)
    {
        // Reset for each line, so the counter reports one line's letters and not the sum of all
        // iterations.
        Letters = 0;
        for (const char* p = kLine; *p; ++p)
            Letters += Face.RenderGlyph(&Letter, static_cast<unsigned char>(*p), &White);
        benchmark::DoNotOptimize(Letters);
    }
    State.counters["letters"] = Letters;
    // 60 is the length of kLine, spaces included, and has to change with it.
    State.SetItemsProcessed(State.iterations() * 60);
}

// Outlines 128 times too large make 12 points come out like 1536.
void BM_LineOfTinyEmFace12(benchmark::State& State)
{
    RenderLine(State, "Resources/TinyEm.ttf", 12.0f);
}

// Here 72 points come out like 9216.
void BM_LineOfTinyEmFace72(benchmark::State& State)
{
    RenderLine(State, "Resources/TinyEm.ttf", 72.0f);
}

void BM_LineOfUsualFace12(benchmark::State& State)
{
    RenderLine(State, "Resources/!default.ttf", 12.0f);
}

void BM_LineOfUsualFace72(benchmark::State& State)
{
    RenderLine(State, "Resources/!default.ttf", 72.0f);
}

#if TAVOLIN_HAVE_VORBISENC
// 1 s of a stereo tone at 44100 Hz, alone and followed by 16 MB of noise holding no "OggS".
const std::string& OggTone()
{
    static const std::string s_Bytes = OggTest::Encode(OggTest::Sines(2, 44100, 1.0), 2, 44100);
    return s_Bytes;
}

const std::string& OggToneAndNoise()
{
    static const std::string s_Bytes = [] {
        std::string Noise(size_t(16) << 20, '\0');
        // Repeatable noise: the low 32 bits of the product, shifted by 13 and cut to one byte. For
        // i = 1 that is 324027, which leaves 187.
        for (size_t i = 0; i < Noise.size(); ++i)
            Noise[i] = static_cast<char>(((i * 2654435761u) & 0xFFFFFFFFu) >> 13);
        return OggTone() + Noise;
    }();
    return s_Bytes;
}

void OpenOgg(benchmark::State& State, const std::string& Bytes)
{
    for (auto _ : State)
    {
        // Handed on to CreateSoundReader; nothing here deletes it.
        CFile* pFile = JNEW CFile;
        pFile->Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                      CFile::modeRead);
        std::unique_ptr<CSoundReader> pReader(CreateSoundReader(pFile));
        if (!pReader) State.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(pReader.get());
    }
    // Counts the whole file, whether or not opening it reads that far; no samples are asked for.
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}

void BM_OggOpenWith16MBOfNoise(benchmark::State& State)
{
    OpenOgg(State, OggToneAndNoise());
}

void BM_OggOpenPlain(benchmark::State& State)
{
    OpenOgg(State, OggTone());
}

// The same file from disk, through the plain-file back end.
void BM_OggOpenFileWith16MBOfNoise(benchmark::State& State)
{
    // The process number keeps runs at the same time from sharing a file.
    const std::string Path =
        std::filesystem::temp_directory_path().string() + "/tavolin-bench-noise-" + std::to_string(getpid()) + ".ogg";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first open.
    std::ofstream(Path, std::ios::binary) << OggToneAndNoise();
    for (auto _ : State)
    {
        std::unique_ptr<CSoundReader> pReader(CreateSoundReader(Path.c_str(), CFile::modeAbsolutePath));
        if (!pReader) State.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(pReader.get());
    }
    std::filesystem::remove(Path);
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * OggToneAndNoise().size()));
}

// The memory reference: one copy of the whole file.
void BM_MemcpyOggWithNoise(benchmark::State& State)
{
    const std::string& Bytes = OggToneAndNoise();
    // Allocated outside the loop, so only the copy is timed.
    std::vector<char> Dest(Bytes.size());
    for (auto _ : State)
    {
        std::memcpy(Dest.data(), Bytes.data(), Bytes.size());
        benchmark::DoNotOptimize(Dest.data());
    }
    State.SetBytesProcessed(static_cast<int64_t>(State.iterations() * Bytes.size()));
}
#endif
} // namespace

BENCHMARK(BM_JPEGRefuseHeaderOf8192Squared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JPEGDecodeThePicture16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JPEGDecodeNoiseMegabyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfTinyEmFace12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfTinyEmFace72)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfUsualFace12)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineOfUsualFace72)->Unit(benchmark::kMillisecond);
#if TAVOLIN_HAVE_VORBISENC
BENCHMARK(BM_OggOpenWith16MBOfNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggOpenPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggOpenFileWith16MBOfNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyOggWithNoise)->Unit(benchmark::kMillisecond);
#endif

// The names must match the registered ones exactly. The Ogg pairs are listed even in a build
// without the encoder, where those benchmarks do not exist.
int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv,
                                   {{"BM_JPEGRefuseHeaderOf8192Squared", "BM_JPEGDecodeThePicture16"},
                                    {"BM_LineOfTinyEmFace12", "BM_LineOfUsualFace12"},
                                    {"BM_LineOfTinyEmFace72", "BM_LineOfUsualFace72"},
                                    {"BM_OggOpenWith16MBOfNoise", "BM_OggOpenPlain"},
                                    {"BM_OggOpenWith16MBOfNoise", "BM_MemcpyOggWithNoise"},
                                    {"BM_OggOpenFileWith16MBOfNoise", "BM_MemcpyOggWithNoise"}},
                                   "Hostile file / its honest reference (times per iteration)");
}

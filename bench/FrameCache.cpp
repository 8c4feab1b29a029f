// Loading 200 cached 64 x 64 frames through the frame builder (cache freshness checks, then the frame file read and
// checked), beside reading the same frame files' bytes with plain reads.
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/LoadingProgress.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kFrames = 200, kSize = 64;

int g_Builds = 0;
// Adds one when the text starts with "Building": rfind with position 0 can match only at the
// start, so the word later in the text doesn't count.
void CountBuilds(const char* Text)
{
    g_Builds += std::string(Text).rfind("Building", 0) == 0;
}

// A folder of 200 source images whose caches are built once.
struct SCacheFolder
{
    std::string Root;

    // The data root is set before the first build because BuildFromSource gets only the relative
    // folder "Art".
    SCacheFolder()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char Template[] = "/tmp/tavolin-bench-XXXXXX";
        Root = mkdtemp(Template);
        SetDataRoot(Root.c_str());
        InitBlitters();
        SetGameBitDepth(16);
        CLoadingProgress::Instance().SetDisplayHook(CountBuilds);
        std::string Folder = Root + "/Art";
        std::filesystem::create_directories(Folder);
        for (int i = 0; i < kFrames; ++i)
        {
            // An 18-byte TGA header: type 2 is uncompressed true colour, with 32 bits per pixel, 8
            // of them alpha. Only the low bytes of width and height are set, so kSize must stay
            // below 256.
            std::string File(18, '\0');
            File[2] = 2;
            File[12] = kSize;
            File[14] = kSize;
            File[16] = 32;
            File[17] = 8;
            for (int p = 0; p < kSize * kSize; ++p)
            {
                const int x = p % kSize, y = p / kSize;
                // A disc of radius 30 around (32, 32). Pixel (50, 45) gives 324 + 169 = 493, so it
                // is inside, and as 50 + 45 exceeds 90 its alpha is 128; the corner (0, 0) gives
                // 2048 and alpha 0.
                const bool bInside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 900;
                // Bytes go in TGA order: blue, green, red, alpha. The frame number as red makes
                // each image different.
                File += static_cast<char>(x * 4);
                File += static_cast<char>(y * 4);
                File += static_cast<char>(i);
                File += static_cast<char>(bInside ? (x + y > 90 ? 128 : 255) : 0);
            }
            std::FILE* f = std::fopen((Folder + "/F" + std::to_string(i) + ".TGA").c_str(), "wb");
            std::fwrite(File.data(), 1, File.size(), f);
            std::fclose(f);
            CFrame Frame;
            Frame.BuildFromSource("Art", ("F" + std::to_string(i)).c_str(), GetDefaultFrameFilters(), true, 0);
        }
    }
    ~SCacheFolder()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }
};

// Built on the first call and shared by both benchmarks, so either can run alone through a filter.
SCacheFolder& Folder()
{
    static SCacheFolder s_Folder;
    return s_Folder;
}

void BM_LoadCachedFrames(benchmark::State& State)
{
    // Fills the folder before the loop, which keeps the setup out of the timing.
    Folder();
    CFrameFilter Chain;
    GetDefaultFrameFilters()->CopyTo(&Chain);
    std::vector<std::string> Names;
    for (int i = 0; i < kFrames; ++i)
        Names.push_back("F" + std::to_string(i));
    // Setup may already have raised the count, so only the difference is reported.
    const int BuildsBefore = g_Builds;
    for (auto _ : State)
        for (const std::string& Name : Names)
        {
            CFrame Frame;
            if (!Frame.BuildFromSource("Art", Name.c_str(), &Chain, true, 0)) State.SkipWithError("not cached");
            benchmark::DoNotOptimize(Frame.m_pBuffer);
        }
    // Must stay 0: every frame comes from its cache.
    State.counters["rebuilt"] = g_Builds - BuildsBefore;
}
BENCHMARK(BM_LoadCachedFrames)->Unit(benchmark::kMillisecond);

void BM_PlainReadsOfTheSameFiles(benchmark::State& State)
{
    Folder();
    std::vector<std::string> Paths;
    for (int i = 0; i < kFrames; ++i)
        Paths.push_back(Folder().Root + "/Cache/Art/-F" + std::to_string(i) + ".frm16");
    // Allocated once, outside the timing; a single fread takes at most this 1 MiB from a file.
    std::vector<char> Buffer(1 << 20);
    for (auto _ : State)
        for (const std::string& Path : Paths)
        {
            std::FILE* f = std::fopen(Path.c_str(), "rb");
            if (!f)
            {
                State.SkipWithError("no frame file");
                // Leaves only the inner loop; the skipped state then ends the outer one.
                break;
            }
            benchmark::DoNotOptimize(std::fread(Buffer.data(), 1, Buffer.size(), f));
            std::fclose(f);
        }
}
BENCHMARK(BM_PlainReadsOfTheSameFiles)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();

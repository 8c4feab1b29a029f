// Looking up 200 names ignoring letter case in folders of 500 and 5,000 files (names that are missing, names in
// another case), beside plain stat calls of the same paths; the time per look-up should not grow with the folder.
#include "files/HalFolderNames.h"
#include "files/HalFolders.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kLookUps = 200;

// A folder of NumFiles empty files "File<n>.dat", made once per size and left alone until its listing may be kept.
struct SFolders
{
    std::map<int, std::string> Paths;
    ~SFolders()
    {
        std::error_code Ignored;
        for (const auto& Entry : Paths)
            std::filesystem::remove_all(Entry.second, Ignored);
    }
};

const std::string& FolderOf(int NumFiles)
{
    static SFolders s_Folders;
    std::string& Folder = s_Folders.Paths[NumFiles];
    if (!Folder.empty()) return Folder;
    char Template[] = "/tmp/tavolin-bench-XXXXXX";
    Folder = mkdtemp(Template);
    for (int i = 0; i < NumFiles; ++i)
        if (std::FILE* pFile = std::fopen((Folder + "/File" + std::to_string(i) + ".dat").c_str(), "wb"))
            std::fclose(pFile);
    for (int i = 0; i < 100; ++i)
    {
        struct stat Status;
        timespec Now;
        clock_gettime(CLOCK_REALTIME, &Now);
        if (stat(Folder.c_str(), &Status) == 0 && HalIsFolderListingSettled(Status.st_mtim, Status.st_ctim, Now)) break;
        usleep(50000);
    }
    return Folder;
}

// kLookUps paths in the folder: "Missing<n>.dat" when bMissing, else every 7th file's name in upper case.
std::vector<std::string> PathsIn(int NumFiles, bool bMissing)
{
    const std::string& Folder = FolderOf(NumFiles);
    std::vector<std::string> Paths;
    for (int i = 0; i < kLookUps; ++i)
        Paths.push_back(Folder + (bMissing ? "/Missing" + std::to_string(i) + ".dat"
                                           : "/FILE" + std::to_string(i * 7 % NumFiles) + ".DAT"));
    return Paths;
}

void BM_MissingNames(benchmark::State& State)
{
    const std::vector<std::string> Paths = PathsIn(static_cast<int>(State.range(0)), true);
    for (auto _ : State)
        for (const std::string& Path : Paths)
            if (HalDoesFileExist(Path.c_str())) State.SkipWithError("found a missing name");
}
BENCHMARK(BM_MissingNames)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_NamesInAnotherCase(benchmark::State& State)
{
    const std::vector<std::string> Paths = PathsIn(static_cast<int>(State.range(0)), false);
    for (auto _ : State)
        for (const std::string& Path : Paths)
            if (!HalDoesFileExist(Path.c_str())) State.SkipWithError("missed a name");
}
BENCHMARK(BM_NamesInAnotherCase)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The reference: one stat of each path, what a look-up that needs no case correction costs.
void BM_PlainStatOfTheSamePaths(benchmark::State& State)
{
    const std::vector<std::string> Paths = PathsIn(static_cast<int>(State.range(0)), true);
    for (auto _ : State)
        for (const std::string& Path : Paths)
        {
            struct stat Status;
            benchmark::DoNotOptimize(stat(Path.c_str(), &Status));
        }
}
BENCHMARK(BM_PlainStatOfTheSamePaths)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);
} // namespace

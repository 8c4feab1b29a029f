// Asset-list speed: enumerating a folder of object files, and finding every item by name beside a sorted
// std::vector search and a std::unordered_map look-up of the same names.
#include "files/FileSystem.h"
#include "foundation/StringUtil.h"
#include "object/ObjectArray.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>
#include <unistd.h>
#include <vector>

namespace
{
// The content folders made by this run, removed at exit.
struct SMadeFolders
{
    ~SMadeFolders()
    {
        std::error_code Ignored;
        for (const std::string& Folder : Folders)
            std::filesystem::remove_all(Folder, Ignored);
    }
    std::vector<std::string> Folders;
} s_MadeFolders;

// A data root in a temporary folder holding Count object files in 10 sub-folders; made once per count.
std::string MakeContent(int Count)
{
    const std::string Root = std::filesystem::temp_directory_path().string() + "/tavolin-bench-objectarray-" +
                             std::to_string(Count) + "-" + std::to_string(getpid());
    if (std::filesystem::exists(Root)) return Root;
    s_MadeFolders.Folders.push_back(Root);
    for (int i = 0; i < Count; ++i)
    {
        const std::string Folder = Root + "/Resources/Group" + std::to_string(i % 10);
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder + "/Item" + std::to_string(i) + ".Object.txt") << "CObject\r\n{\r\n}\r\n";
    }
    return Root;
}

std::vector<std::string> ItemNames(int Count)
{
    std::vector<std::string> Names;
    for (int i = 0; i < Count; ++i)
        Names.push_back("Group" + std::to_string(i % 10) + "/Item" + std::to_string(i));
    return Names;
}

void BM_EnumerateFolder(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    SetDataRoot(MakeContent(Count).c_str());
    for (auto _ : State)
    {
        CGeneralObjectArray List;
        List.Init(nullptr, "Resources", 0);
        if (List.GetNumItems() != static_cast<unsigned>(Count)) State.SkipWithError("wrong item count");
    }
    SetDataRoot(".");
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_EnumerateFolder)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_FindEveryItemByName(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    SetDataRoot(MakeContent(Count).c_str());
    CGeneralObjectArray List;
    List.Init(nullptr, "Resources", 0);
    List.GetNumItems();
    const std::vector<std::string> Names = ItemNames(Count);
    for (auto _ : State)
        for (const std::string& Name : Names)
            benchmark::DoNotOptimize(List.Find(Name.c_str(), -1));
    SetDataRoot(".");
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_FindEveryItemByName)->Arg(500)->Arg(5000)->Arg(50000);

// Reference: the same names found in a sorted std::vector with a case-insensitive binary search.
void BM_Reference_SortedVectorFind(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    std::vector<std::string> Sorted = ItemNames(Count);
    auto Less = [](const std::string& A, const std::string& B) { return StrICmp(A.c_str(), B.c_str()) < 0; };
    std::sort(Sorted.begin(), Sorted.end(), Less);
    const std::vector<std::string> Names = ItemNames(Count);
    for (auto _ : State)
        for (const std::string& Name : Names)
            benchmark::DoNotOptimize(std::lower_bound(Sorted.begin(), Sorted.end(), Name, Less));
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_Reference_SortedVectorFind)->Arg(500)->Arg(5000)->Arg(50000);

// Reference: the same names, folded to lower case beforehand, found in a std::unordered_map.
void BM_Reference_UnorderedMapFind(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    std::vector<std::string> Names = ItemNames(Count);
    for (std::string& Name : Names)
        std::transform(Name.begin(), Name.end(), Name.begin(),
                       [](char C) { return C >= 'A' && C <= 'Z' ? C + 32 : C; });
    std::unordered_map<std::string, int> Map;
    for (int i = 0; i < Count; ++i)
        Map.emplace(Names[static_cast<size_t>(i)], i);
    for (auto _ : State)
        for (const std::string& Name : Names)
            benchmark::DoNotOptimize(Map.find(Name));
    State.SetItemsProcessed(State.iterations() * Count);
}
BENCHMARK(BM_Reference_UnorderedMapFind)->Arg(500)->Arg(5000)->Arg(50000);
} // namespace

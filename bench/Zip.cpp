// Zip archives: mounting and finding every name at 1,000 to 100,000 entries beside a hash map of the same names;
// reading a 10 MB entry beside reading the same bytes from a plain file.
#include "files/File.h"
#include "files/ZipArchive.h"
#include "files/ZipArchiveTree.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace
{
// Appends the low Bytes bytes of Value, least significant first, whatever the host's byte order:
// 0x04034B50 with 4 goes out as 50 4B 03 04. Higher bits are dropped, so a value must fit its
// field, and Bytes may be at most 4 for the shift to stay inside a 32-bit unsigned.
void PutLE(std::string& Out, unsigned Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

// A stored archive of the given entries (CRC fields left 0: nothing here checks them).
std::string MakeArchive(const std::vector<std::string>& Names, const std::vector<const std::string*>& Data)
{
    std::string Out;
    std::vector<unsigned> Offsets;
    for (size_t i = 0; i < Names.size(); ++i)
    {
        // The directory written further down points back to each local header, so its position is
        // noted before any of its bytes are appended.
        Offsets.push_back(static_cast<unsigned>(Out.size()));
        PutLE(Out, 0x04034B50, 4);
        PutLE(Out, 10, 2);
        PutLE(Out, 0, 2);
        PutLE(Out, 0, 2);
        PutLE(Out, 0, 4);
        PutLE(Out, 0, 4);
        // Compressed and uncompressed size are equal because method 0 stores the data as it is.
        PutLE(Out, static_cast<unsigned>(Data[i]->size()), 4);
        PutLE(Out, static_cast<unsigned>(Data[i]->size()), 4);
        PutLE(Out, static_cast<unsigned>(Names[i].size()), 2);
        PutLE(Out, 0, 2);
        Out += Names[i];
        Out += *Data[i];
    }
    const unsigned Start = static_cast<unsigned>(Out.size());
    for (size_t i = 0; i < Names.size(); ++i)
    {
        // A directory record repeats the local header's fields, adds zero comment, disk and
        // attribute fields, and ends with the header's offset and the name: 46 bytes plus the
        // name, against 30 plus the name for a local header.
        PutLE(Out, 0x02014B50, 4);
        PutLE(Out, 10, 2);
        PutLE(Out, 10, 2);
        PutLE(Out, 0, 2);
        PutLE(Out, 0, 2);
        PutLE(Out, 0, 4);
        PutLE(Out, 0, 4);
        PutLE(Out, static_cast<unsigned>(Data[i]->size()), 4);
        PutLE(Out, static_cast<unsigned>(Data[i]->size()), 4);
        PutLE(Out, static_cast<unsigned>(Names[i].size()), 2);
        PutLE(Out, 0, 4);
        PutLE(Out, 0, 4);
        PutLE(Out, 0, 4);
        PutLE(Out, Offsets[i], 4);
        Out += Names[i];
    }
    PutLE(Out, 0x06054B50, 4);
    PutLE(Out, 0, 4);
    // The end record has only 16 bits for the count. 100,000 entries are written as 65,535;
    // unclamped, the low two bytes would read 34,464. The directory's size and start still cover
    // every record.
    const unsigned Count = Names.size() > 0xFFFF ? 0xFFFF : static_cast<unsigned>(Names.size());
    PutLE(Out, Count, 2);
    PutLE(Out, Count, 2);
    // The size is taken before this field is appended, when 12 bytes of the end record are already
    // out (4 + 4 + 2 + 2). Subtracting them leaves the directory alone, so adding or moving a
    // field above changes the 12.
    PutLE(Out, static_cast<unsigned>(Out.size()) - Start - 12, 4);
    PutLE(Out, Start, 4);
    PutLE(Out, 0, 2);
    return Out;
}

// The benchmark's own folder, removed at exit.
struct CBenchFolder
{
    CBenchFolder()
    {
        char Template[] = "/tmp/tavolin-bench-zip-XXXXXX";
        // mkdtemp replaces the X's in place, so the array must be writable and is copied only on
        // success.
        if (mkdtemp(Template)) m_Path = Template;
    }
    ~CBenchFolder()
    {
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code Error;
        std::filesystem::remove_all(m_Path, Error);
    }
    std::string m_Path;
};

// Created on first use and shared by all benchmarks, so a run that needs no files makes no folder.
CBenchFolder& Folder()
{
    static CBenchFolder s_Folder;
    return s_Folder;
}

void WriteBytes(const std::string& Path, const std::string& Bytes)
{
    FILE* pFile = fopen(Path.c_str(), "wb");
    if (!pFile) return;
    fwrite(Bytes.data(), 1, Bytes.size(), pFile);
    fclose(pFile);
}

// The names depend only on the index, so the archive and the lookups agree without sharing a list.
// Index 1234 gives "Folder234/Entry001234.dat"; with 100,000 entries each of the 500 folders holds
// 200.
std::vector<std::string> EntryNames(int Count)
{
    std::vector<std::string> Names;
    char Name[64];
    for (int i = 0; i < Count; ++i)
    {
        snprintf(Name, sizeof Name, "Folder%03d/Entry%06d.dat", i % 500, i);
        Names.push_back(Name);
    }
    return Names;
}

// The archive of Count small entries, written once per count.
const std::string& ArchiveOf(int Count)
{
    static std::map<int, std::string> s_Paths;
    // An empty path marks a count not yet written. Map nodes stay put, so the returned reference
    // survives later insertions.
    std::string& Path = s_Paths[Count];
    if (Path.empty())
    {
        static const std::string kData = "data";
        const std::vector<std::string> Names = EntryNames(Count);
        Path = Folder().m_Path + "/entries" + std::to_string(Count) + ".zip";
        WriteBytes(Path, MakeArchive(Names, std::vector<const std::string*>(Names.size(), &kData)));
    }
    return Path;
}

void MountArchive(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    // The archive is made before the loop, which keeps writing it out of the measured time;
    // destroying the tree is inside.
    const std::string& Path = ArchiveOf(Count);
    for (auto _ : State)
    {
        CZipArchiveTree Tree;
        benchmark::DoNotOptimize(Tree.MountArchive(Path.c_str(), 1, 0, "/", 0, CFile::modeAbsolutePath));
    }
    State.SetItemsProcessed(State.iterations() * Count);
}

// Every name through the tree: the per-name cost should not grow with the entry count.
void FindEveryName(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    CZipArchiveTree Tree;
    Tree.MountArchive(ArchiveOf(Count).c_str(), 1, 0, "/", 0, CFile::modeAbsolutePath);
    const std::vector<std::string> Names = EntryNames(Count);
    for (auto _ : State)
        for (const std::string& Name : Names)
            benchmark::DoNotOptimize(Tree.FileExists(Name.c_str()));
    State.SetItemsProcessed(State.iterations() * Count);
}

void FindEveryNameHashMapReference(benchmark::State& State)
{
    const int Count = static_cast<int>(State.range(0));
    const std::vector<std::string> Names = EntryNames(Count);
    std::unordered_map<std::string, int> Map;
    for (int i = 0; i < Count; ++i)
        Map[Names[static_cast<size_t>(i)]] = i;
    for (auto _ : State)
        for (const std::string& Name : Names)
            benchmark::DoNotOptimize(Map.find(Name));
    State.SetItemsProcessed(State.iterations() * Count);
}

// Exactly 160 chunks of kChunk bytes, followed by one read that finds the end.
const int kBigSize = 10 * 1024 * 1024;
const int kChunk = 65536;

// An archive holding a small entry and a 10 MB one, and a plain file of the same 10 MB.
void MakeBigFiles(std::string* pArchive, std::string* pPlain)
{
    *pArchive = Folder().m_Path + "/big.zip";
    *pPlain = Folder().m_Path + "/big.bin";
    // The plain file is written last, so its presence means the archive was written before it.
    if (std::filesystem::exists(*pPlain)) return;
    std::string Big(static_cast<size_t>(kBigSize), '\0');
    // The shifted term moves the pattern on by one every 4,096 bytes: byte 0 is 0, byte 4096 is 1.
    for (size_t i = 0; i < Big.size(); ++i)
        Big[i] = static_cast<char>(i * 7 + (i >> 12));
    static const std::string kSmall = "small";
    WriteBytes(*pArchive, MakeArchive({"small.txt", "Music/big.bin"}, {&kSmall, &Big}));
    WriteBytes(*pPlain, Big);
}

// Reads until a call returns zero or less and returns the byte count. Buffer must hold at least
// kChunk bytes, as its size is not checked.
long ReadWhole(CFile& File, std::vector<char>& Buffer)
{
    long Total = 0;
    for (int NumRead; (NumRead = File.Read(Buffer.data(), kChunk)) > 0;)
        Total += NumRead;
    return Total;
}

void ReadEntry(benchmark::State& State)
{
    std::string ArchivePath, PlainPath;
    MakeBigFiles(&ArchivePath, &PlainPath);
    CZipArchive Archive;
    Archive.Init(ArchivePath.c_str(), 0, "/", 0, CFile::modeAbsolutePath);
    std::vector<char> Buffer(kChunk);
    for (auto _ : State)
    {
        CFile File;
        // Opening the entry is timed along with reading it, as the open is in the plain-file
        // benchmark, while Init runs once outside the loop.
        File.Attach(Archive.OpenFile("Music/big.bin", CFile::modeRead), CFile::modeRead);
        if (ReadWhole(File, Buffer) != kBigSize) State.SkipWithError("short read");
    }
    State.SetBytesProcessed(State.iterations() * kBigSize);
}

void ReadPlainFileReference(benchmark::State& State)
{
    std::string ArchivePath, PlainPath;
    MakeBigFiles(&ArchivePath, &PlainPath);
    std::vector<char> Buffer(kChunk);
    for (auto _ : State)
    {
        CFile File;
        File.Open(PlainPath.c_str(), CFile::modeRead | CFile::modeAbsolutePath);
        if (ReadWhole(File, Buffer) != kBigSize) State.SkipWithError("short read");
    }
    State.SetBytesProcessed(State.iterations() * kBigSize);
}
} // namespace

// Each Arg is a separate run whose value arrives as State.range(0).
BENCHMARK(MountArchive)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindEveryName)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FindEveryNameHashMapReference)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadEntry)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadPlainFileReference)->Unit(benchmark::kMillisecond);

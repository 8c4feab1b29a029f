// A small writer of zip archives for the tests: stored entries with chosen extra fields, names and damage.
#pragma once

#include <cstdint>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <utility>
#include <vector>

// Builds a zip archive in memory as a string, which the tests then write to disk. MakeTestZip puts
// down a local record with data for each entry, then the central directory that points back at
// those records, then the end record. TestZipEntry supplies the values of one entry and
// TestZipOptions changes the end record, so a test can make an archive that is wrong in one chosen
// place. UnzipTest checks an archive with the external unzip program, which needs the environment
// declared here.
extern char** environ;

struct TestZipEntry
{
    TestZipEntry(std::string EntryName, std::string EntryData) : Name(std::move(EntryName)), Data(std::move(EntryData))
    {
    }

    std::string Name;
    std::string Data;
    // Only copied into the headers. The data is written as it stands, so a value other than 0
    // gives a header that does not describe the data.
    uint16_t Method = 0;
    // The two extra fields are separate because the format stores each with its own length.
    // Different lengths test that a reader finds the data by the local one.
    std::string LocalExtra;
    std::string CentralExtra;
    std::string Comment;
    // The date packs years since 1980, month and day: 41, 3, 3. The time packs hours, minutes and
    // half seconds: 5, 6, 4.
    uint16_t Date = 0x5263; // 2021-03-03
    uint16_t Time = 0x28C4; // 05:06:08
};

struct TestZipOptions
{
    uint32_t EndSignature = 0x06054B50;
    std::string ArchiveComment;
    bool bOffsetUnknown = false; // 0xFFFFFFFF as the directory offset
    // A negative value means the real number of entries; 0 and above is written as given.
    int CountOverride = -1;      // the end record's entry count
};

// Writes the lowest byte first and drops what does not fit: 0x12345 in 2 bytes becomes 45 23.
// Bytes may be 4 at most, the width of Value.
inline void PutTestLE(std::string& Out, uint32_t Value, int Bytes)
{
    for (int i = 0; i < Bytes; ++i)
        Out += static_cast<char>((Value >> (8 * i)) & 0xFF);
}

inline uint32_t TestCRC32(const std::string& Data)
{
    uint32_t Crc = 0xFFFFFFFF;
    for (unsigned char Byte : Data)
    {
        Crc ^= Byte;
        // 0 - (Crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial
        // is applied only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            Crc = (Crc >> 1) ^ (0xEDB88320 & (0 - (Crc & 1)));
    }
    return ~Crc;
}

inline std::string MakeTestZip(const std::vector<TestZipEntry>& Entries, const TestZipOptions& Options = {})
{
    std::string Out;
    std::vector<uint32_t> Offsets;
    for (const TestZipEntry& Entry : Entries)
    {
        // Taken before the header is written, because the directory must point at the record's
        // first byte.
        Offsets.push_back(static_cast<uint32_t>(Out.size()));
        PutTestLE(Out, 0x04034B50, 4);
        PutTestLE(Out, 10, 2);
        PutTestLE(Out, 0, 2);
        PutTestLE(Out, Entry.Method, 2);
        PutTestLE(Out, Entry.Time, 2);
        PutTestLE(Out, Entry.Date, 2);
        PutTestLE(Out, TestCRC32(Entry.Data), 4);
        // Compressed and full size are equal, as the data is not compressed.
        PutTestLE(Out, static_cast<uint32_t>(Entry.Data.size()), 4);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Data.size()), 4);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Name.size()), 2);
        PutTestLE(Out, static_cast<uint32_t>(Entry.LocalExtra.size()), 2);
        Out += Entry.Name + Entry.LocalExtra + Entry.Data;
    }
    const uint32_t DirectoryStart = static_cast<uint32_t>(Out.size());
    for (size_t i = 0; i < Entries.size(); ++i)
    {
        const TestZipEntry& Entry = Entries[i];
        PutTestLE(Out, 0x02014B50, 4);
        PutTestLE(Out, 0x031E, 2);
        PutTestLE(Out, 10, 2);
        PutTestLE(Out, 0, 2);
        PutTestLE(Out, Entry.Method, 2);
        PutTestLE(Out, Entry.Time, 2);
        PutTestLE(Out, Entry.Date, 2);
        PutTestLE(Out, TestCRC32(Entry.Data), 4);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Data.size()), 4);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Data.size()), 4);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Name.size()), 2);
        PutTestLE(Out, static_cast<uint32_t>(Entry.CentralExtra.size()), 2);
        PutTestLE(Out, static_cast<uint32_t>(Entry.Comment.size()), 2);
        PutTestLE(Out, 0, 2);
        PutTestLE(Out, 0, 2);
        PutTestLE(Out, 0x81A40000, 4);
        PutTestLE(Out, Offsets[i], 4);
        // The order must match the three lengths written above: name, extra field, comment.
        Out += Entry.Name + Entry.CentralExtra + Entry.Comment;
    }
    const uint32_t DirectorySize = static_cast<uint32_t>(Out.size()) - DirectoryStart;
    // The count field has two bytes, so 70000 entries are written as 65535.
    const uint32_t Count = Options.CountOverride >= 0 ? static_cast<uint32_t>(Options.CountOverride)
                                                      : (Entries.size() > 0xFFFF ? 0xFFFF : Entries.size());
    PutTestLE(Out, Options.EndSignature, 4);
    PutTestLE(Out, 0, 2);
    PutTestLE(Out, 0, 2);
    PutTestLE(Out, Count, 2);
    PutTestLE(Out, Count, 2);
    PutTestLE(Out, DirectorySize, 4);
    PutTestLE(Out, Options.bOffsetUnknown ? 0xFFFFFFFF : DirectoryStart, 4);
    PutTestLE(Out, static_cast<uint32_t>(Options.ArchiveComment.size()), 2);
    Out += Options.ArchiveComment;
    return Out;
}

// The exit status of "unzip -tqq Path" (0: every entry checks out), or -1 when unzip cannot be run here.
inline int UnzipTest(const std::string& Path)
{
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Redirects the output of the child alone; the test's own streams stay as they are.
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    // The argument array needs writable text, which string literals do not give. The strings must
    // live until the spawn call returns.
    std::string Program = "unzip", Option = "-tqq", Argument = Path;
    char* Argv[] = {Program.data(), Option.data(), Argument.data(), nullptr};
    pid_t Process = 0;
    const int Result = posix_spawnp(&Process, "unzip", &Actions, nullptr, Argv, environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Result != 0) return -1;
    int Status = 0;
    // A program ended by a signal has no exit status and also counts as not run.
    if (waitpid(Process, &Status, 0) != Process || !WIFEXITED(Status)) return -1;
    // The shell's "command not found" when a wrapper stands in for the program.
    return WEXITSTATUS(Status) == 127 ? -1 : WEXITSTATUS(Status);
}

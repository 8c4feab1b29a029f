// Tests of CZipArchive: archives made by common tools, damaged and hostile directories, look-up, enumeration and
// rewriting an entry.
#include "files/ZipArchive.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "foundation/CRC32.h"
#include "foundation/HalPath.h"
#include "support/TempDir.h"
#include "ZipTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
// Builds zip files in memory or takes fixture files, mounts them with CZipArchive::Init and checks
// the entries, names and bytes that come back. Reads and rewrites go through a CFile wrapped
// around the buffer from OpenFile, and a rewrite reaches the archive when that CFile closes.
// Patched bytes and expected offsets rest on the fixed sizes of the zip records: 30 bytes for a
// local header, 46 for a directory record and 22 for the end record, with names and data added.
// The texts below must equal the fixture entries byte for byte.
const std::string kReadme = "Hello from the archive.\r\nSecond line.\r\n";
const std::string kHit = "RIFF-hit-sound-bytes\n";
const std::string kOgg = "ogg music data 0123456789\n";

// The result already includes the test data folder, so Init gets it together with
// CFile::modeAbsolutePath. Names passed without that flag are looked up in the temporary folder.
std::string FixturePath(const char* Name)
{
    return std::string(TAVOLIN_TEST_DATA) + "/zip/" + Name;
}

// The whole entry through a CFile, or "<null>" when it does not open.
std::string ReadEntry(CZipArchive& Archive, const char* Name, int Flags = CFile::modeRead)
{
    CFileBuf* pBuffer = Archive.OpenFile(Name, Flags);
    // The marker keeps a refused open apart from an empty entry, which comes back as an empty
    // string.
    if (!pBuffer) return "<null>";
    CFile File;
    File.Attach(pBuffer, Flags);
    std::string Data(static_cast<size_t>(File.GetLength()), '\0');
    if (!Data.empty())
    {
        EXPECT_EQ(File.Read(Data.data(), static_cast<int>(Data.size())), static_cast<int>(Data.size()));
    }
    return Data;
}

// Rewrites an entry the way the file layer does; the result of closing.
bool RewriteEntry(CZipArchive& Archive, const char* Name, const std::string& Data)
{
    const int Flags = CFile::modeWrite | CFile::modeCreate;
    CFileBuf* pBuffer = Archive.OpenFile(Name, Flags);
    if (!pBuffer) return false;
    CFile File;
    File.Attach(pBuffer, Flags);
    EXPECT_EQ(File.Write(Data.data(), static_cast<int>(Data.size())), static_cast<int>(Data.size()));
    // Closed explicitly because the new archive is put in place here and that can fail; leaving it
    // to the destructor would lose the result.
    return File.Close();
}

// Follows GetEntry's index, which runs in the order the entries lie in the file. That differs from
// the positions FindEntry reports, which follow the sorted names.
std::vector<std::string> NamesInOffsetOrder(CZipArchive& Archive)
{
    std::vector<std::string> Names;
    for (u32 i = 0; i < Archive.GetNumEntries(); ++i)
        Names.push_back(Archive.GetEntry(i)->m_pName);
    return Names;
}

// Records what EnumerateFiles reports, with m_Names and m_Sizes running in parallel. Names put
// into m_Known beforehand play the part of files already found elsewhere, which the archive must
// then leave out.
class CCollectNames : public CEnumerateFilesCallback
{
public:
    int GetNumFound() override { return static_cast<int>(m_Names.size()); }
    void OnFile(const char* Name, const u32* Info) override
    {
        m_Names.push_back(Name);
        // The first element of Info is the size of the entry in bytes.
        m_Sizes.push_back(Info[0]);
    }
    bool IsKnown(const char* Name) override { return m_Known.count(Name) > 0; }

    std::vector<std::string> m_Names;
    std::vector<u32> m_Sizes;
    std::set<std::string> m_Known;
};

class ZipArchiveTest : public TempDirTest
{
protected:
    // Files in the temporary folder, so a copy left beside the archive shows.
    int CountFiles() const
    {
        // The iterator does not descend, and folders are not counted, so the archive alone gives
        // 1.
        int Count = 0;
        for (const auto& Entry : std::filesystem::directory_iterator(m_Root))
            Count += Entry.is_regular_file() ? 1 : 0;
        return Count;
    }

    // Writes the archive into the temporary folder and mounts it there.
    int Load(CZipArchive& Archive, const std::string& Bytes, const char* Prefix = "/", int Writable = 0)
    {
        // The file name is the same for every call, so a second Load in one test replaces the file
        // under an archive mounted earlier. Finish with the first archive before loading the next.
        WriteFile("test.zip", Bytes);
        // With 0 as the fourth argument the directory is read at once and a bad one shows in this
        // result. With 1 the reading waits for the first use.
        return Archive.Init("test.zip", Writable, Prefix, 0, 0);
    }
};

TEST_F(ZipArchiveTest, ArchivesOfCommonToolsListAndReadByteForByte)
{
    // Also a streamed archive (data descriptors) with an archive comment, and a zip64 archive (zip -fz).
    for (const char* Fixture : {"infozip.zip", "infozip-X.zip", "python.zip", "streamed-comment.zip", "infozip-fz.zip"})
    {
        SCOPED_TRACE(Fixture);
        CZipArchive Archive;
        ASSERT_EQ(Archive.Init(FixturePath(Fixture).c_str(), 0, "/", 0, CFile::modeAbsolutePath), 1);
        EXPECT_EQ(ReadEntry(Archive, "readme.txt"), kReadme);
        EXPECT_EQ(ReadEntry(Archive, "Sounds/Hit.wav"), kHit);
        EXPECT_EQ(ReadEntry(Archive, "Music/a.ogg"), kOgg);
        // Entry times are the stored DOS times: 2021-03-04 05:06:08 local time.
        const u64 Time = Archive.GetFileTime("Music/a.ogg");
        // The date packs the years since 1980 above bit 9, the month above bit 5 and the day
        // below: 41, 3 and 4. Seconds are stored in units of two, so 8 seconds is written as 4.
        EXPECT_EQ(Time, HalDosDateTimeToFileTime(static_cast<u16>(((2021 - 1980) << 9) | (3 << 5) | 4),
                                                 static_cast<u16>((5 << 11) | (6 << 5) | 4)));
    }
}

TEST_F(ZipArchiveTest, CompressedEntryRefusesTheArchiveWithoutEndingTheProcess)
{
    CZipArchive Archive;
    EXPECT_EQ(Archive.Init(FixturePath("deflated.zip").c_str(), 0, "/", 0, CFile::modeAbsolutePath), 0);
    // FindString answers -1 when the text is absent, so this asks that the message names
    // compression as the reason.
    EXPECT_NE(Archive.GetError().FindString("compressed"), -1);
    EXPECT_EQ(Archive.GetNumEntries(), 0u);
    EXPECT_EQ(ReadEntry(Archive, "readme.txt"), "<null>");

    // Deferred: the first use finds it, answers as an empty archive, and keeps answering so.
    CZipArchive Deferred;
    // Init succeeds here although the archive is unusable, because the directory has not been read
    // yet.
    EXPECT_EQ(Deferred.Init(FixturePath("deflated.zip").c_str(), 0, "/", 1, CFile::modeAbsolutePath), 1);
    EXPECT_EQ(Deferred.Exists("readme.txt"), 0);
    EXPECT_EQ(Deferred.Exists("readme.txt"), 0);
}

TEST_F(ZipArchiveTest, DamagedOrHostileDirectoriesAreRefused)
{
    const std::string Good = MakeTestZip({{"a.txt", "alpha"}, {"b/c.txt", "charlie"}});
    // Adds up both local entries: 30+5+5 for a.txt with "alpha" and 30+7+7 for b/c.txt with
    // "charlie", which puts the directory at 84. Changing a name or text above means changing this
    // sum.
    const uint32_t DirectoryStart = 30 + 5 + 5 + 30 + 7 + 7;

    std::string OffsetOutside = Good;
    OffsetOutside[DirectoryStart + 42] = '\x7F'; // the first entry's local header far beyond the file
    std::string SizesDiffer = Good;
    // Offset 20 in a directory record is the compressed size and 24 the uncompressed one. Stored
    // data needs both to be equal.
    SizesDiffer[DirectoryStart + 20] = 4; // compressed size 4, uncompressed 5
    std::string HugeSize = Good;
    // Overwrites both size fields with the same value, so the entry cannot be refused merely
    // because its sizes differ.
    HugeSize.replace(DirectoryStart + 20, 8, std::string(8, '\xF0'));
    std::string NameBeyond = Good;
    // The name length becomes 255, while the whole directory is 46+5+46+7 = 104 bytes long.
    NameBeyond[DirectoryStart + 28] = '\xFF'; // name length beyond the directory
    std::string DirectoryBeyond = Good;
    // The directory offset fills bytes 16 to 19 of the 22-byte end record, so this is its third
    // byte and adds 0x7F0000 to the offset.
    DirectoryBeyond[Good.size() - 4] = '\x7F'; // directory offset beyond the end
    std::string DirectoryAtLocalHeader = Good;
    // Clears all four bytes of the directory offset, so it leads to position 0, where a local
    // header stands instead of a directory record.
    DirectoryAtLocalHeader.replace(Good.size() - 6, 4, std::string(4, '\0'));
    // The second record starts after the first one's 46 fixed bytes and 5-byte name; 42 is the
    // place of the local header offset within it.
    const uint32_t SecondOffsetField = DirectoryStart + 46 + 5 + 42;
    std::string SharedHeader = Good; // both records lead to the first local header
    SharedHeader.replace(SecondOffsetField, 4, std::string(4, '\0'));
    std::string InsideFirst = Good; // the second local header inside the first entry's data
    // 0x26 is 38. The first entry's data runs from 35 to 39, after 30 header bytes and 5 name
    // bytes, so the second header would start inside it.
    InsideFirst.replace(SecondOffsetField, 4, std::string("\x26\0\0\0", 4));

    // Each row must be refused by itself. The truncated one loses the 22-byte end record and the
    // last 8 bytes of the directory; in the appended one, 100 leading bytes shift everything away
    // from the stored offsets.
    const struct
    {
        const char* Label;
        std::string Bytes;
    } Cases[] = {
        {"empty file", ""},
        {"garbage", "this is not a zip archive at all"},
        {"truncated", Good.substr(0, Good.size() - 30)},
        {"entry outside the file", OffsetOutside},
        {"sizes differ", SizesDiffer},
        {"size beyond 2 GB", HugeSize},
        {"name beyond the directory", NameBeyond},
        {"directory beyond the file", DirectoryBeyond},
        {"directory offset at a local header", DirectoryAtLocalHeader},
        {"appended to another file", std::string(100, 'x') + Good},
        {"entries share a local header", SharedHeader},
        {"entry inside another", InsideFirst},
        {"parent folder", MakeTestZip({{"../evil.txt", "x"}})},
        {"parent folder inside", MakeTestZip({{"Sounds/../../evil.txt", "x"}})},
        {"backslash parent", MakeTestZip({{"Sounds\\..\\evil.txt", "x"}})},
        {"leading slash", MakeTestZip({{"/etc/evil", "x"}})},
        {"leading backslash", MakeTestZip({{"\\evil", "x"}})},
        {"drive letter", MakeTestZip({{"C:evil", "x"}})},
        {"empty name", MakeTestZip({{"", "x"}})},
        {"zero byte in name", MakeTestZip({{std::string("a\0b", 3), "x"}})},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        CZipArchive Archive;
        // A refused archive has to show it in three ways: the result of Init, an empty entry list
        // and an error text.
        EXPECT_EQ(Load(Archive, Case.Bytes), 0);
        EXPECT_EQ(Archive.GetNumEntries(), 0u);
        EXPECT_FALSE(Archive.GetError().IsEmpty());
    }

    // Dots within a longer part of a path are ordinary characters. Only a part that is exactly two
    // dots leads to the parent folder, so this name must still be accepted.
    CZipArchive Harmless;
    EXPECT_EQ(Load(Harmless, MakeTestZip({{"a..b/c..", "dots"}})), 1);
    EXPECT_EQ(ReadEntry(Harmless, "a..b/c.."), "dots");
}

TEST_F(ZipArchiveTest, DamagedLocalHeaderFailsOnlyThatEntry)
{
    std::string Bytes = MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    Bytes[0] = 'X'; // the first local header's signature
    CZipArchive Archive;
    // Init succeeds because local headers are not checked while the directory is read; the damage
    // shows when the entry is opened.
    ASSERT_EQ(Load(Archive, Bytes), 1);
    EXPECT_EQ(ReadEntry(Archive, "a.txt"), "<null>");
    EXPECT_EQ(ReadEntry(Archive, "b.txt"), "bravo");

    // A local extra field that would run the data into the directory.
    TestZipEntry Long{"c.txt", "charlie"};
    Long.LocalExtra = std::string(4, '\0');
    std::string Overlong = MakeTestZip({Long});
    // Byte 28 is the low byte of the local header's extra field length. With 64 instead of 4 the
    // data would start at 30+5+64 = 99, although the directory begins at 46.
    Overlong[28] = '\x40';
    CZipArchive Other;
    ASSERT_EQ(Load(Other, Overlong), 1);
    EXPECT_EQ(ReadEntry(Other, "c.txt"), "<null>");

    // One that would run the data into the next entry: the entry fails and its neighbour reads; a rewrite replaces
    // the entry whole and keeps the neighbour.
    TestZipEntry First{"d.txt", "delta"};
    First.LocalExtra = std::string(4, '\0');
    std::string IntoNext = MakeTestZip({First, {"e.txt", "echo"}});
    // With 8 instead of 4 the data would cover 43 to 47, but the next entry's header starts at
    // 30+5+4+5 = 44.
    IntoNext[28] = 8;
    CZipArchive Third;
    ASSERT_EQ(Load(Third, IntoNext, "/", 1), 1);
    EXPECT_EQ(ReadEntry(Third, "d.txt"), "<null>");
    EXPECT_EQ(ReadEntry(Third, "e.txt"), "echo");
    // The new data does not depend on the old, so an entry that cannot be read can still be
    // replaced.
    EXPECT_TRUE(RewriteEntry(Third, "d.txt", "longer than delta"));
    EXPECT_EQ(ReadEntry(Third, "d.txt"), "longer than delta");
    EXPECT_EQ(ReadEntry(Third, "e.txt"), "echo");
}

TEST_F(ZipArchiveTest, EndRecordFormsAndDirectoryWalk)
{
    const std::vector<TestZipEntry> Entries = {{"one.txt", "1"}, {"two.txt", "22"}};
    TestZipOptions Variant;
    Variant.EndSignature = 0x0605564B; // "KV"
    TestZipOptions Commented;
    Commented.ArchiveComment = "made for the test";
    TestZipOptions Unknown;
    Unknown.bOffsetUnknown = true;
    TestZipOptions CountTooLarge;
    // One below 0xFFFF, the value that refers a reader to the zip64 records, so this is still
    // taken as an ordinary count.
    CountTooLarge.CountOverride = 0xFFFE;
    TestZipOptions CountSmaller;
    CountSmaller.CountOverride = 1;

    const struct
    {
        const char* Label;
        TestZipOptions Options;
        u32 Count;
        u32 Signature;
    } Cases[] = {
        {"plain", {}, 2, 0x06054B50},
        {"variant signature", Variant, 2, 0x0605564B},
        {"archive comment", Commented, 2, 0x06054B50},
        {"unknown offset", Unknown, 2, 0x06054B50},
        {"count larger than the records", CountTooLarge, 2, 0x06054B50},
        {"count smaller than the records", CountSmaller, 1, 0x06054B50},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        CZipArchive Archive;
        ASSERT_EQ(Load(Archive, MakeTestZip(Entries, Case.Options)), 1);
        // The walk ends at the stored count or at the last record, whichever comes first: 0xFFFE
        // gives 2 entries and 1 gives 1.
        EXPECT_EQ(Archive.GetNumEntries(), Case.Count);
        EXPECT_EQ(Archive.GetEndSignature(), Case.Signature);
        EXPECT_EQ(ReadEntry(Archive, "one.txt"), "1");
    }
}

TEST_F(ZipArchiveTest, MoreEntriesThanTheEndRecordCanCount)
{
    std::vector<TestZipEntry> Entries;
    // The count in the end record has 16 bits and ends at 65535, so 70000 entries do not fit.
    for (int i = 0; i < 70000; ++i)
        Entries.push_back({"f" + std::to_string(i), std::to_string(i)});
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip(Entries)), 1);
    EXPECT_EQ(Archive.GetNumEntries(), 70000u);
    // The entry added last is readable only if the walk really went through to the end of the
    // directory.
    EXPECT_EQ(ReadEntry(Archive, "f69999"), "69999");
}

TEST_F(ZipArchiveTest, RewritingMoreEntriesThanTheEndRecordCanCountWritesZip64EndRecords)
{
    std::vector<TestZipEntry> Entries;
    for (int i = 0; i < 70000; ++i)
        Entries.push_back({"f" + std::to_string(i), std::to_string(i)});
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip(Entries), "/", 1), 1);
    ASSERT_TRUE(RewriteEntry(Archive, "f69999", "rewritten"));

    // The locator before the end record leads to the zip64 end record, which holds the count and the directory.
    const std::string Bytes = ReadFile("test.zip");
    // Reads a little-endian number by starting at its highest byte: 50 4B 06 07 becomes
    // 0x07064B50.
    const auto LE = [&Bytes](size_t Pos, int Width) {
        uint64_t Value = 0;
        for (int i = Width; i-- > 0;)
            Value = (Value << 8) | static_cast<unsigned char>(Bytes[Pos + i]);
        return Value;
    };
    // Holds only because this archive has no comment, which would follow the 22 bytes.
    const size_t EndRecord = Bytes.size() - 22;
    ASSERT_EQ(LE(EndRecord - 20, 4), 0x07064B50u);
    // The locator is 20 bytes long and keeps the offset of the zip64 end record at its byte 8,
    // which is 12 bytes before the end record.
    const size_t Zip64Record = LE(EndRecord - 12, 8);
    // The zip64 end record takes 56 bytes and must lie directly before the locator.
    ASSERT_EQ(Zip64Record, EndRecord - 20 - 56);
    EXPECT_EQ(LE(Zip64Record, 4), 0x06064B50u);
    EXPECT_EQ(LE(Zip64Record + 32, 8), 70000u);
    // Directory offset plus directory size must end exactly where the zip64 end record begins,
    // with no gap or overlap.
    EXPECT_EQ(LE(Zip64Record + 48, 8) + LE(Zip64Record + 40, 8), Zip64Record);
    // The offset still fits into 32 bits, so the old end record carries the real value; the count
    // beside it is filled with 0xFFFF.
    EXPECT_EQ(LE(Zip64Record + 48, 8), LE(EndRecord + 16, 4));
    EXPECT_EQ(LE(EndRecord + 10, 2), 0xFFFFu);

    CZipArchive Reread;
    ASSERT_EQ(Reread.Init("test.zip", 0, "/", 0, 0), 1);
    EXPECT_EQ(Reread.GetNumEntries(), 70000u);
    EXPECT_EQ(ReadEntry(Reread, "f69999"), "rewritten");
    const int Unzip = UnzipTest(PathOf("test.zip"));
    // The value -1 is accepted for machines where unzip is not installed.
    EXPECT_TRUE(Unzip == 0 || Unzip == -1) << Unzip;
}

TEST_F(ZipArchiveTest, LookUpIgnoresCaseButNotSeparators)
{
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"Sounds/Hit.wav", kHit}, {"readme.txt", kReadme}})), 1);
    EXPECT_EQ(ReadEntry(Archive, "sounds/HIT.WAV"), kHit);
    EXPECT_EQ(Archive.Exists("Sounds\\Hit.wav"), 0);
    // A name that is merely the beginning of an entry's name does not match.
    EXPECT_EQ(Archive.Exists("Sounds/Hit"), 0);
    EXPECT_EQ(ReadEntry(Archive, ""), "<null>");

    // Starts at a value no answer can have, so the 0 below proves that FindEntry sets it even when
    // nothing is found.
    u32 Position = 99;
    EXPECT_EQ(Archive.FindEntry("aaa", &Position), nullptr);
    EXPECT_EQ(Position, 0u);
    EXPECT_EQ(Archive.FindEntry("zzz", &Position), nullptr);
    // On a miss the position is where the name would be inserted into the sorted list: 0 before
    // both entries, 2 after them.
    EXPECT_EQ(Position, 2u);
}

TEST_F(ZipArchiveTest, PrefixDecidesWhichNamesBelongToTheArchive)
{
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"a.ogg", kOgg}, {"Sub/b.ogg", "b"}}), "Music/"), 1);
    // The prefix becomes part of the stored name, so look-ups need it as well, and its case is
    // ignored like the rest.
    EXPECT_STREQ(Archive.GetEntry(0)->m_pName, "Music/a.ogg");
    EXPECT_EQ(ReadEntry(Archive, "music/A.ogg"), kOgg);
    EXPECT_EQ(ReadEntry(Archive, "Music/Sub/b.ogg"), "b");
    EXPECT_EQ(Archive.Exists("Sounds/a.ogg"), 0);
    EXPECT_EQ(Archive.Exists("a.ogg"), 0);
    // With the last argument 1 a name that is only the beginning of the prefix matches too; with 0
    // it has to hold the whole prefix.
    EXPECT_EQ(Archive.MatchesPrefix("Mu", 2, 1), 1);
    EXPECT_EQ(Archive.MatchesPrefix("Mu", 2, 0), 0);
    EXPECT_EQ(Archive.MatchesPrefix("Sounds/", 7, 1), 0);
}

TEST_F(ZipArchiveTest, EnumerationReportsFilesAndFolders)
{
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"Sounds/", ""},
                                         {"Sounds/Hit.wav", kHit},
                                         {"Sounds/Deep/Bang.WAV", "bang"},
                                         {"Sounds/-Hidden/Secret.wav", "s"},
                                         {"Sounds/-loose.wav", "l"},
                                         {"Sounds/notes.txt", "n"},
                                         {"Music/a.ogg", kOgg}})),
              1);

    // The recursion modes of SetRecursive.
    enum ERecursion
    {
        kEverySubFolder = 0,
        // Leaves out folders whose name begins with a dash together with their files. A file named
        // that way stays, as Sounds/-loose.wav shows.
        kNoDashFolders = 1,
        // Files from subfolders are still expected with this mode: the case that uses it lists
        // Secret.wav and Bang.WAV.
        kNoSubFolders = 2,
    };
    // Expected names are in sorted order without regard to case. An empty extension accepts every
    // file, and "wav" also finds Bang.WAV. The folder cases expect Deep and -Hidden, which have no
    // entries of their own and are known only from the paths of their files, while Sounds/ itself
    // is not reported.
    const struct
    {
        const char* Label;
        bool bFolders;
        ERecursion Recursion;
        int PathFlag;
        const char* Extension;
        std::vector<std::string> Expected;
    } Cases[] = {
        {.Label = "all files",
         .bFolders = false,
         .Recursion = kEverySubFolder,
         .PathFlag = ENUM_FULL_PATH_AND_NAME,
         .Extension = "wav",
         .Expected = {"Sounds/-Hidden/Secret.wav", "Sounds/-loose.wav", "Sounds/Deep/Bang.WAV", "Sounds/Hit.wav"}},
        {.Label = "no dash folders",
         .bFolders = false,
         .Recursion = kNoDashFolders,
         .PathFlag = ENUM_FULL_PATH_AND_NAME,
         .Extension = "wav",
         .Expected = {"Sounds/-loose.wav", "Sounds/Deep/Bang.WAV", "Sounds/Hit.wav"}},
        {.Label = "names only, any extension",
         .bFolders = false,
         .Recursion = kNoSubFolders,
         .PathFlag = ENUM_NAME_ONLY,
         .Extension = "",
         .Expected = {"Secret.wav", "-loose.wav", "Bang.WAV", "Hit.wav", "notes.txt"}},
        {.Label = "folders",
         .bFolders = true,
         .Recursion = kEverySubFolder,
         .PathFlag = ENUM_FULL_PATH_AND_NAME,
         .Extension = "",
         .Expected = {"Sounds/-Hidden", "Sounds/Deep"}},
        {.Label = "folder names",
         .bFolders = true,
         .Recursion = kNoSubFolders,
         .PathFlag = ENUM_NAME_ONLY,
         .Extension = "",
         .Expected = {"-Hidden", "Deep"}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        CFileEnumInputs Inputs;
        if (Case.bFolders)
            Inputs.SetFolders("Sounds/", false);
        else
            Inputs.SetFiles("Sounds/", Case.Extension);
        Inputs.SetRecursive(Case.Recursion);
        Inputs.SetPathAndNameFlag(Case.PathFlag);
        CCollectNames Names;
        Archive.EnumerateFiles(&Names, Inputs);
        EXPECT_EQ(Names.m_Names, Case.Expected);
    }

    // Sizes are reported, and names the callback knows already are not.
    CFileEnumInputs Inputs;
    // SetRecursive is not called here, and Secret.wav is missing from the expected names: dash
    // folders are left out by default.
    Inputs.SetFiles("Sounds/", "wav");
    CCollectNames Names;
    Names.m_Known.insert("Sounds/Hit.wav");
    Archive.EnumerateFiles(&Names, Inputs);
    EXPECT_EQ(Names.m_Names, (std::vector<std::string>{"Sounds/-loose.wav", "Sounds/Deep/Bang.WAV"}));
    // The sizes of "l" and "bang", in the order of the names; the known file adds no size either.
    EXPECT_EQ(Names.m_Sizes, (std::vector<u32>{1, 4}));
}

TEST_F(ZipArchiveTest, NamesWithBytesAboveTheAsciiRangeAreListed)
{
    // UTF-8 names as common tools write them: a capital U with diaeresis, and a C with cedilla.
    const std::string Umlaut = "\xc3\x9c.txt";
    // Split in two because a hex escape takes every hex digit that follows, and the "a" would be
    // read as part of it.
    const std::string Cedilla = std::string("\xc3\x87") + "a.ogg";
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"a.txt", "alpha"}, {Umlaut, "umlaut"}, {"Music/" + Cedilla, kOgg}})), 1);
    // The umlaut name is expected last, so bytes have to compare as unsigned. As signed values
    // 0xC3 would be negative and sort before the letters.
    const struct
    {
        const char* Folder;
        int PathFlag;
        std::vector<std::string> Expected;
    } Cases[] = {
        {"", ENUM_FULL_PATH_AND_NAME, {"a.txt", "Music/" + Cedilla, Umlaut}},
        {"Music/", ENUM_NAME_ONLY, {Cedilla}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Folder);
        CFileEnumInputs Inputs;
        Inputs.SetFiles(Case.Folder, "");
        Inputs.SetPathAndNameFlag(Case.PathFlag);
        CCollectNames Names;
        Archive.EnumerateFiles(&Names, Inputs);
        EXPECT_EQ(Names.m_Names, Case.Expected);
    }
    // Only the ASCII letters differ in case here; the two bytes of the umlaut are given exactly as
    // stored.
    EXPECT_EQ(ReadEntry(Archive, "\xc3\x9c.TXT"), "umlaut");
    EXPECT_EQ(ReadEntry(Archive, ("music/" + Cedilla).c_str()), kOgg);
}

TEST_F(ZipArchiveTest, PreEnumeratedOpensReachOnlyReportedEntries)
{
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}})), 1);
    const int Flags = CFile::modeRead | CFile::modePreEnumerated;
    // No enumeration has run yet, so no entry counts as reported and the open must fail.
    EXPECT_EQ(ReadEntry(Archive, "a.txt", Flags), "<null>");

    CFileEnumInputs Inputs;
    Inputs.SetFiles("", "txt");
    CCollectNames Names;
    Names.m_Known.insert("b.txt"); // found elsewhere first: this entry is not the one reported
    Archive.EnumerateFiles(&Names, Inputs);
    EXPECT_EQ(ReadEntry(Archive, "a.txt", Flags), "alpha");
    EXPECT_EQ(ReadEntry(Archive, "b.txt", Flags), "<null>");
    // The restriction belongs to the flag; an ordinary open still reaches the entry.
    EXPECT_EQ(ReadEntry(Archive, "b.txt"), "bravo");
}

TEST_F(ZipArchiveTest, RewritingAnEntryInTheMiddleMovesTheLaterOnesDown)
{
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo bravo"}, {"c.txt", "charlie"}}), "/", 1),
              1);
    // Copies the date rather than keeping the entry pointer, as the rewrite below changes the
    // entry list.
    const u16 Date = Archive.FindEntry("b.txt", nullptr)->m_Date;
    const size_t OldSize = ReadFile("test.zip").size();

    ASSERT_TRUE(RewriteEntry(Archive, "b.txt", "new"));
    // The entries behind the old one move forward and the rewritten one goes to the end.
    EXPECT_EQ(NamesInOffsetOrder(Archive), (std::vector<std::string>{"a.txt", "c.txt", "b.txt"}));
    // Eleven bytes of data become three while names and headers keep their length, hence 8 fewer.
    EXPECT_EQ(ReadFile("test.zip").size(), OldSize - 8);

    // A fresh reader of the file sees the same archive.
    CZipArchive Reread;
    ASSERT_EQ(Reread.Init("test.zip", 0, "/", 0, 0), 1);
    // Checks the mounted archive and the fresh one alike, so the list in memory cannot drift from
    // what was written.
    for (CZipArchive* pArchive : {&Archive, &Reread})
    {
        EXPECT_EQ(ReadEntry(*pArchive, "a.txt"), "alpha");
        EXPECT_EQ(ReadEntry(*pArchive, "b.txt"), "new");
        EXPECT_EQ(ReadEntry(*pArchive, "c.txt"), "charlie");
        EXPECT_EQ(pArchive->FindEntry("b.txt", nullptr)->m_CRC32, ComputeCRC32("new", 3));
        // A rewrite computes a new checksum but keeps the entry's date.
        EXPECT_EQ(pArchive->FindEntry("b.txt", nullptr)->m_Date, Date);
    }
    // The rewritten entry lies behind a.txt with 30+5+5 bytes and c.txt with 30+5+7, so its header
    // is at 82.
    EXPECT_EQ(Reread.GetEntry(2)->m_LocalHeaderOffset, u32(30 + 5 + 5 + 30 + 5 + 7));

    // Rewriting the last entry moves nothing; the archive grows by the difference.
    ASSERT_TRUE(RewriteEntry(Archive, "B.TXT", "a longer text than before"));
    // The new text has 25 bytes and replaces 3, which adds 22.
    EXPECT_EQ(ReadFile("test.zip").size(), OldSize - 8 + 22);
    CZipArchive Again;
    ASSERT_EQ(Again.Init("test.zip", 0, "/", 0, 0), 1);
    EXPECT_EQ(ReadEntry(Again, "b.txt"), "a longer text than before");
    EXPECT_EQ(ReadEntry(Again, "c.txt"), "charlie");
    // Nothing is left beside the archive.
    EXPECT_EQ(CountFiles(), 1);
}

TEST_F(ZipArchiveTest, RewritingArchivesOfCommonToolsKeepsEveryEntryReadable)
{
    for (const char* Fixture : {"infozip.zip", "python.zip", "streamed-comment.zip", "infozip-fz.zip"})
    {
        SCOPED_TRACE(Fixture);
        // Works on a copy, since a rewrite would change the fixture for later tests. The name is
        // reused in each round, so the previous copy has to be overwritten.
        std::filesystem::copy_file(FixturePath(Fixture), PathOf("tool.zip"),
                                   std::filesystem::copy_options::overwrite_existing);
        CZipArchive Archive;
        // Mounted writable and deferred, so opening the entry for the rewrite is the first thing
        // that needs the directory.
        ASSERT_EQ(Archive.Init("tool.zip", 1, "/", 1, 0), 1);
        ASSERT_TRUE(RewriteEntry(Archive, "readme.txt", "rewritten"));
        CZipArchive Reread;
        ASSERT_EQ(Reread.Init("tool.zip", 0, "/", 0, 0), 1);
        EXPECT_EQ(ReadEntry(Reread, "readme.txt"), "rewritten");
        EXPECT_EQ(ReadEntry(Reread, "Sounds/Hit.wav"), kHit);
        EXPECT_EQ(ReadEntry(Reread, "Music/a.ogg"), kOgg);
        // Other tools read it too (checked where unzip is installed).
        const int Unzip = UnzipTest(PathOf("tool.zip"));
        EXPECT_TRUE(Unzip == 0 || Unzip == -1) << Unzip;
    }
}

TEST_F(ZipArchiveTest, EndRecordSignatureIsWrittenBack)
{
    TestZipOptions Variant;
    Variant.EndSignature = 0x0605564B;
    for (const TestZipOptions& Options : {TestZipOptions{}, Variant})
    {
        CZipArchive Archive;
        ASSERT_EQ(Load(Archive, MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}}, Options), "/", 1), 1);
        ASSERT_TRUE(RewriteEntry(Archive, "a.txt", "x"));
        const std::string Bytes = ReadFile("test.zip");
        // Without an archive comment the last 22 bytes are the end record, and its first two
        // characters tell the signatures apart.
        EXPECT_EQ(Bytes.substr(Bytes.size() - 22, 2), Options.EndSignature == Variant.EndSignature ? "KV" : "PK");
    }
}

TEST_F(ZipArchiveTest, RewritingIsRefusedWhenNotWritableOrInUse)
{
    const std::string Bytes = MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    const int WriteFlags = CFile::modeWrite | CFile::modeCreate;
    CZipArchive ReadOnly;
    ASSERT_EQ(Load(ReadOnly, Bytes, "/", 0), 1);
    EXPECT_EQ(ReadOnly.OpenFile("a.txt", WriteFlags), nullptr);
    // Write mode is refused with or without modeCreate when the archive was mounted as not
    // writable.
    EXPECT_EQ(ReadOnly.OpenFile("a.txt", CFile::modeWrite), nullptr);

    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, Bytes, "/", 1), 1);
    {
        // An entry open for reading blocks every rewrite, even of another entry. The scope closes
        // the reader so that the next block can write.
        CFile Reader;
        ASSERT_TRUE(Reader.Attach(Archive.OpenFile("b.txt", CFile::modeRead), CFile::modeRead));
        EXPECT_EQ(Archive.OpenFile("a.txt", WriteFlags), nullptr);
    }
    {
        // Leaving this scope closes the writer, which completes the rewrite and lets entries open
        // again for the checks below.
        CFile Writer;
        ASSERT_TRUE(Writer.Attach(Archive.OpenFile("a.txt", WriteFlags), WriteFlags));
        // While one entry is rewritten nothing else of the archive opens.
        EXPECT_EQ(Archive.OpenFile("b.txt", CFile::modeRead), nullptr);
        Writer.Write("A", 1);
    }
    EXPECT_EQ(ReadEntry(Archive, "a.txt"), "A");
    EXPECT_EQ(ReadEntry(Archive, "b.txt"), "bravo");
}

TEST_F(ZipArchiveTest, ARewriteThatCannotMakeItsCopyLeavesTheArchiveWhole)
{
    // The copy's name beside an archive of the longest name a folder takes is too long.
    const std::string Name = std::string(NAME_MAX - 4, 'z') + ".zip";
    const std::string Bytes = MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    WriteFile(Name, Bytes);
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init(Name.c_str(), 1, "/", 1, 0), 1);
    // The copy is made when the entry is opened, so the failure shows here and not on closing.
    EXPECT_EQ(Archive.OpenFile("a.txt", CFile::modeWrite | CFile::modeCreate), nullptr);
    EXPECT_EQ(ReadFile(Name), Bytes);
    EXPECT_EQ(CountFiles(), 1);
    EXPECT_EQ(ReadEntry(Archive, "a.txt"), "alpha");
}

TEST_F(ZipArchiveTest, FailedRewriteLeavesTheOldArchive)
{
    const std::string Bytes = MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}});
    CZipArchive Archive;
    ASSERT_EQ(Load(Archive, Bytes, "/", 1), 1);
    const int Flags = CFile::modeWrite | CFile::modeCreate;
    CFile Writer;
    ASSERT_TRUE(Writer.Attach(Archive.OpenFile("a.txt", Flags), Flags));
    Writer.Write("new", 3);
    // An entry too large for the archive's 2 GB: its directory cannot be written.
    Writer.SetLength(INT_MAX - 100);
    // With b.txt moved to the front, the directory would begin at 40+35+INT_MAX-100, just 25 bytes
    // below the limit, and its two records need 102.
    EXPECT_FALSE(Writer.Close());

    EXPECT_EQ(ReadFile("test.zip"), Bytes);
    // The unfinished copy must be gone as well, not just the old archive kept.
    EXPECT_EQ(CountFiles(), 1);
    EXPECT_EQ(ReadEntry(Archive, "a.txt"), "alpha");
    EXPECT_EQ(ReadEntry(Archive, "b.txt"), "bravo");
    // A failed rewrite must also give up its hold on the archive, or this second one would be
    // refused.
    EXPECT_TRUE(RewriteEntry(Archive, "a.txt", "again"));
    EXPECT_EQ(ReadEntry(Archive, "a.txt"), "again");
}
} // namespace

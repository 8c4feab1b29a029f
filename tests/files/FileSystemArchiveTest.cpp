// Tests of the file layer with archives mounted at start-up: finding and stacking them, the user data folder
// overlaying them, and damaged or clashing archives.
#include "files/FileSystem.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileNameArray.h"
#include "files/HalFolders.h"
#include "foundation/HalPath.h"
#include "files/LoadingProgress.h"
#include "support/TempDir.h"
#include "ZipTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// The application folder is App/ in the temporary folder; the user data folder is below its HOME.
class FileSystemArchiveTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        CloseZipArchives();
        SetDataRoot(".");
        TempDirTest::TearDown();
    }

    void WriteZip(const std::string& Name, const std::vector<TestZipEntry>& Entries) const
    {
        WriteFile(Name, MakeTestZip(Entries));
    }

    // What the application base does: set up in the application folder, then make the user data folder current.
    void StartUp()
    {
        WriteFile("App/.keep", "");
        ASSERT_EQ(chdir(PathOf("App").c_str()), 0);
        InitFileSystem("Data", 0, 0, 0);
        ASSERT_EQ(HalChangeToUserDataFolder(), 0);
    }

    // The user data folder's Data/ (the data root after start-up).
    std::string UserData(const std::string& Name) const
    {
        return std::string(HalGetUserDataFolder().GetpChars()) + "/Data/" + Name;
    }

    void WriteUserData(const std::string& Name, const std::string& Bytes) const
    {
        WriteFile(UserData(Name).substr(m_Root.size() + 1), Bytes);
    }

    // The whole file as CFile reads it; "<none>" when it does not open.
    static std::string Read(const char* Name)
    {
        CFile File;
        if (!File.Open(Name, CFile::modeRead)) return "<none>";
        std::string Bytes(static_cast<size_t>(File.GetLength()), '\0');
        if (File.Read(Bytes.data(), static_cast<int>(Bytes.size())) != static_cast<int>(Bytes.size())) return "<short>";
        return Bytes;
    }

    static std::vector<std::string> List(const char* Folder, const char* Extension, int Recursive)
    {
        CFileEnumInputs Inputs;
        Inputs.SetFiles(Folder, Extension);
        Inputs.SetRecursive(Recursive);
        CFileNameArray Names;
        Names.Fill(Inputs, 0);
        std::vector<std::string> Result;
        for (unsigned i = 0; i < Names.GetNumItems(); ++i)
            Result.push_back(Names.GetNameString(static_cast<int>(i)).GetpChars());
        std::sort(Result.begin(), Result.end());
        return Result;
    }
};

using Names = std::vector<std::string>;
} // namespace

TEST_F(FileSystemArchiveTest, MainArchiveThenKvbArchivesInCaseInsensitiveNameOrder)
{
    WriteZip("App/Data.ZIP", {{"Resources/Shared.txt", "main"}, {"Resources/Main.txt", "M"}});
    WriteZip("App/Data.DAT", {{"Resources/Dat.txt", "D"}});
    // Byte order would put B before a; the names are compared without regard to case, so B is mounted last.
    WriteZip("App/a.KVB", {{"Resources/Shared.txt", "a"}, {"Resources/A.txt", "A"}});
    WriteZip("App/B.kvb", {{"Resources/Shared.txt", "B"}});
    // Not in the application folder itself.
    WriteZip("App/Sub/z.KVB", {{"Resources/Shared.txt", "z"}});
    StartUp();

    EXPECT_TRUE(g_bZipFilesPresent);
    EXPECT_STREQ(GetDataRoot(), "Data");
    EXPECT_EQ(Read("Resources/Shared.txt"), "B");
    EXPECT_EQ(Read("resources/main.TXT"), "M");
    EXPECT_EQ(Read("Resources/A.txt"), "A");
    EXPECT_EQ(Read("Resources/Dat.txt"), "<none>");
    // The questions about a name reach past the KVB archives that lack it.
    EXPECT_TRUE(FindFileInZipArchives("Resources/Main.txt", 0));
    EXPECT_FALSE(FindFileInZipArchives("Resources/Dat.txt", 0));
    EXPECT_EQ(GetFileTime("Resources/Main.txt", 0, HAL_FILE_TIME_MODIFIED), HalDosDateTimeToFileTime(0x5263, 0x28C4));
    EXPECT_EQ(GetFileTime("Resources/Dat.txt", 0, HAL_FILE_TIME_MODIFIED), 0u);

    // Set up again after closing: the same archives are found from the application folder.
    CloseZipArchives();
    EXPECT_EQ(Read("Resources/Main.txt"), "<none>");
    StartUp();
    EXPECT_EQ(Read("Resources/Shared.txt"), "B");
}

TEST_F(FileSystemArchiveTest, DatIsMountedWhenThereIsNoUsableZip)
{
    WriteFile("App/Data.ZIP", "not an archive at all, just some words");
    WriteZip("App/Data.DAT", {{"Resources/Dat.txt", "D"}});
    testing::internal::CaptureStderr();
    StartUp();
    const std::string Output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Read("Resources/Dat.txt"), "D");
    EXPECT_EQ(Output.find("Data.ZIP"), std::string::npos) << Output;
}

// When no main archive mounts, the set-up keeps which one was looked for and why: the .ZIP's fault, or the .DAT's
// when only that one is there.
TEST_F(FileSystemArchiveTest, WhenNoMainArchiveMountsItIsNamedWithItsFault)
{
    const std::string Zip = MakeTestZip({{"Resources/Main.txt", "M"}});
    const struct
    {
        const char* Name;
        const char* ZipBytes; // null: no Data.ZIP
        const char* DatBytes; // null: no Data.DAT
        const char* Archive;
        const char* Reason;
        bool bMissing;
    } Cases[] = {
        {"neither", nullptr, nullptr, "Data.ZIP", "No such file or directory", true},
        {"words", "not an archive at all, just some words", nullptr, "Data.ZIP", "has no central directory", false},
        {"cut", "", nullptr, "Data.ZIP", "has a damaged directory", false},
        {"words beside words", "some words", "other words", "Data.ZIP", "has no central directory", false},
        {"only a damaged DAT", nullptr, "other words", "Data.DAT", "has no central directory", false},
        {"a good ZIP", "", nullptr, nullptr, nullptr, false}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        const std::string App = std::string("App-") + Case.Name;
        const std::string Cut = Zip.substr(0, Zip.size() / 2);
        const bool bGood = !Case.Archive;
        if (Case.ZipBytes) WriteFile(App + "/Data.ZIP", bGood ? Zip : *Case.ZipBytes ? Case.ZipBytes : Cut);
        if (Case.DatBytes) WriteFile(App + "/Data.DAT", Case.DatBytes);
        WriteFile(App + "/.keep", "");
        ASSERT_EQ(chdir(PathOf(App).c_str()), 0);
        InitFileSystem("Data", 0, 0, 1);
        CJString Path, Reason;
        bool bMissing = false;
        EXPECT_EQ(GetMainArchiveFailure(&Path, &Reason, &bMissing), !bGood);
        if (!bGood)
        {
            EXPECT_STREQ(Path.GetpChars(), (PathOf(App) + "/" + Case.Archive).c_str());
            EXPECT_STREQ(Reason.GetpChars(), Case.Reason);
            EXPECT_EQ(bMissing, Case.bMissing);
        }
        CloseZipArchives();
    }
}

TEST_F(FileSystemArchiveTest, LooseZipsMountAtTheirOwnNamesAndAreFoundFromTheUserFolder)
{
    WriteZip("App/Data.ZIP", {{"Resources/Main.txt", "M"}});
    WriteZip("App/Data/Packs/Extra.zip", {{"x.txt", "extra"}, {"Sub/y.txt", "why"}});
    WriteZip("App/Data/Cache/Built.zip", {{"c.txt", "cached"}});
    WriteZip("App/Data/cache/Built2.zip", {{"c.txt", "cached"}});
    WriteZip("App/Data/Old.Stuff/Dotted.zip", {{"d.txt", "dotted"}});
    StartUp();

    // Opened for the first time only now, with the user data folder current.
    EXPECT_EQ(Read("Packs/Extra/x.txt"), "extra");
    EXPECT_EQ(Read("packs/extra/SUB/y.txt"), "why");
    EXPECT_EQ(Read("Resources/Main.txt"), "M");
    EXPECT_EQ(Read("Cache/Built/c.txt"), "<none>");
    EXPECT_EQ(Read("cache/Built2/c.txt"), "<none>");
    EXPECT_EQ(Read("Old.Stuff/Dotted/d.txt"), "<none>");
    EXPECT_EQ(List("Packs/Extra/", "txt", 0), (Names{"Packs/Extra/Sub/y.txt", "Packs/Extra/x.txt"}));

    CJString DiskPath;
    GetDiskPath(&DiskPath, "Packs/Extra/x.txt", 0);
    EXPECT_EQ(std::string(DiskPath.GetpChars()), PathOf("App/Data/Packs/Extra.zip"));
    GetDiskPath(&DiskPath, "Packs/Extra/missing.txt", 0);
    EXPECT_STREQ(DiskPath.GetpChars(), "Data/Packs/Extra/missing.txt");
}

namespace
{
std::vector<std::string> s_LoadingMessages;

void RecordLoadingMessage(const char* Text)
{
    s_LoadingMessages.push_back(Text);
}
} // namespace

TEST_F(FileSystemArchiveTest, TheZipScanReportsToTheLoadingProgress)
{
    CLoadingProgress::Instance().SetDisplayHook(RecordLoadingMessage);
    s_LoadingMessages.clear();
    WriteZip("App/Data.ZIP", {{"Resources/Main.txt", "M"}});
    StartUp();
    EXPECT_EQ(s_LoadingMessages, (Names{"Enumerating Zip Files", "No zip files found"}));

    CloseZipArchives();
    s_LoadingMessages.clear();
    WriteZip("App/Data/Packs/Extra.zip", {{"x.txt", "extra"}});
    StartUp();
    EXPECT_EQ(s_LoadingMessages, (Names{"Enumerating Zip Files", "Opening Zip Files and Retreiving File Lists",
                                        "Done Opening Zip Files and Retreiving File Lists"}));
    CLoadingProgress::Instance().SetDisplayHook(nullptr);
}

TEST_F(FileSystemArchiveTest, TheUserDataFolderOverlaysTheArchives)
{
    std::string Binary;
    for (int i = 0; i < 300; ++i)
        Binary += static_cast<char>((i * 37) & 0xFF);
    WriteZip("App/Data.ZIP", {{"Resources/a.txt", "archive a"},
                              {"Resources/b.bin", Binary},
                              {"Resources/Sub/s.txt", "s"},
                              {"Sounds/x.wav", "w"}});
    StartUp();
    WriteUserData("Resources/A.TXT", "disk a");
    WriteUserData("Resources/c.txt", "disk c");
    WriteUserData("Resources/Sub/S.TXT", "disk s");

    EXPECT_EQ(Read("Resources/a.txt"), "disk a");
    EXPECT_EQ(Read("Resources/b.bin"), Binary);
    EXPECT_EQ(Read("Resources/c.txt"), "disk c");

    EXPECT_TRUE(DoesFileExist("Resources/a.txt", 0));
    EXPECT_FALSE(DoesFileExist("Resources/b.bin", 0));
    EXPECT_TRUE(CanOpenFile("Resources/b.bin", 0));
    EXPECT_TRUE(FindFileInZipArchives("resources/B.BIN", 0));
    EXPECT_FALSE(FindFileInZipArchives("Resources/c.txt", 0));

    // Disk and archive names together, each once (the disk's spelling wins).
    EXPECT_EQ(List("Resources/", "", 1),
              (Names{"Resources/A.TXT", "Resources/Sub/S.TXT", "Resources/b.bin", "Resources/c.txt"}));
    EXPECT_EQ(List("Resources/", "TXT", 0), (Names{"Resources/A.TXT", "Resources/Sub/S.TXT", "Resources/c.txt"}));
    // After a listing the disk file still wins.
    EXPECT_EQ(Read("Resources/a.txt"), "disk a");

    // A file saved after a listing reported the archive's copy is what is read back.
    EXPECT_EQ(List("Resources/", "bin", 2), (Names{"Resources/b.bin"}));
    {
        CFile File;
        ASSERT_TRUE(File.Open("Resources/b.bin", CFile::modeWrite | CFile::modeCreate));
        EXPECT_EQ(File.Write("saved", 5), 5);
    }
    EXPECT_EQ(ReadFile(UserData("Resources/b.bin").substr(m_Root.size() + 1)), "saved");
    EXPECT_EQ(Read("Resources/b.bin"), "saved");
}

TEST_F(FileSystemArchiveTest, WriteAndTimeQueriesAnswerForArchiveNames)
{
    TestZipEntry Old("Resources/old.txt", "o");
    Old.Date = 0x4A21; // 2017-01-01
    Old.Time = 0x0000;
    TestZipEntry New("Resources/new.txt", "n");
    WriteZip("App/Data.ZIP", {Old, New});
    WriteZip("App/Data/Music.zip", {{"song.ogg", "la"}});
    StartUp();

    EXPECT_EQ(GetFileTime("Resources/old.txt", 0, HAL_FILE_TIME_MODIFIED), HalDosDateTimeToFileTime(0x4A21, 0));
    EXPECT_EQ(GetFileTime("Resources/new.txt", 0, HAL_FILE_TIME_MODIFIED), HalDosDateTimeToFileTime(0x5263, 0x28C4));
    EXPECT_EQ(GetFileTime("Resources/missing.txt", 0, HAL_FILE_TIME_MODIFIED), 0u);
    // A file on disk gives its own time.
    WriteUserData("Resources/old.txt", "disk");
    ASSERT_TRUE(SetFileTime("Resources/old.txt", HalUnixTimeToFileTime(1000), 0, HAL_FILE_TIME_MODIFIED));
    EXPECT_EQ(GetFileTime("Resources/old.txt", 0, HAL_FILE_TIME_MODIFIED), HalUnixTimeToFileTime(1000));

    // A loose archive stands for its entries: its file is newer than an old disk file.
    EXPECT_TRUE(IsNewer("Music/song.ogg", "Resources/old.txt"));
    EXPECT_FALSE(IsNewer("Resources/old.txt", "Music/song.ogg"));

    // The loose archive is rewritten in place; names of the read-only main archive are saved to the disk.
    EXPECT_TRUE(CanWriteFile("Music/song.ogg", 0));
    EXPECT_TRUE(CanWriteFile("Resources/new.txt", 0));
    {
        CFile File;
        ASSERT_TRUE(File.Open("Resources/new.txt", CFile::modeWrite | CFile::modeCreate));
        EXPECT_EQ(File.Write("edited", 6), 6);
    }
    EXPECT_EQ(Read("Resources/new.txt"), "edited");
    EXPECT_FALSE(CanWriteFile("Missing/x.txt", 0));
}

TEST_F(FileSystemArchiveTest, DamagedArchivesAreReportedAndSkipped)
{
    const std::string Good = MakeTestZip({{"Resources/k.txt", "kvb"}, {"Resources/k2.txt", "kvb2"}});
    WriteZip("App/Data.ZIP", {{"Resources/Main.txt", "M"}});
    WriteFile("App/Cut.KVB", Good.substr(0, Good.size() / 2));
    WriteFile("App/Junk.KVB", std::string(5000, 'P'));
    WriteFile("App/Data/Broken.zip", Good.substr(0, Good.size() - 30));
    WriteFile("App/Data/Garbage.zip", "PK\x05\x06 but nothing more");
    WriteZip("App/Data/Fine.zip", {{"f.txt", "fine"}});
    testing::internal::CaptureStderr();
    StartUp();

    EXPECT_EQ(Read("Resources/Main.txt"), "M");
    EXPECT_EQ(Read("Resources/k.txt"), "<none>");
    EXPECT_EQ(Read("Broken/Resources/k.txt"), "<none>");
    EXPECT_EQ(Read("Garbage/x.txt"), "<none>");
    EXPECT_EQ(Read("Fine/f.txt"), "fine");
    EXPECT_EQ(List("", "txt", 0), (Names{"Fine/f.txt", "Resources/Main.txt"}));
    const std::string Output = testing::internal::GetCapturedStderr();
    EXPECT_NE(Output.find("Broken.zip"), std::string::npos) << Output;
    EXPECT_NE(Output.find("Garbage.zip"), std::string::npos) << Output;
}

TEST_F(FileSystemArchiveTest, CaseTwinsMountOnce)
{
    WriteZip("App/Data/music.zip", {{"a.ogg", "lower"}});
    WriteZip("App/Data/Music.zip", {{"a.ogg", "upper"}, {"b.ogg", "upper b"}});
    testing::internal::CaptureStderr();
    StartUp();
    const std::string Output = testing::internal::GetCapturedStderr();

    const std::string First = Read("Music/a.ogg");
    EXPECT_TRUE(First == "lower" || First == "upper") << First;
    EXPECT_EQ(Read("MUSIC/b.ogg"), First == "upper" ? "upper b" : "<none>");
    // The listing takes names that differ only in letter case as one: the other twin is never mounted.
    EXPECT_EQ(Output.find("damaged"), std::string::npos) << Output;
}

TEST_F(FileSystemArchiveTest, ArchiveFileNamesAreFoundInAnyLetterCase)
{
    WriteZip("App/data.zip", {{"Resources/Main.txt", "M"}});
    WriteZip("App/data/Packs/Extra.zip", {{"x.txt", "extra"}});
    // A loose archive shipped inside the main archive is read from there.
    WriteZip("App/z.KVB", {{"Inner/Nested.zip", MakeTestZip({{"n.txt", "nested"}})}});
    StartUp();
    EXPECT_EQ(Read("Resources/Main.txt"), "M");
    EXPECT_EQ(Read("Packs/Extra/x.txt"), "extra");
    EXPECT_EQ(Read("Inner/Nested/n.txt"), "nested");
}

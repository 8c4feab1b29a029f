// Tests of the file-system set-up and the file utilities below the data root.
#include "files/FileSystem.h"

#include "files/File.h"
#include "files/HalFolders.h"
#include "foundation/HalPath.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Closes the zip archives after each test, because the set-up in FileSystem.h is shared by the
// whole process and would otherwise reach into the next test.
class FileSystemTest : public DataRootTest
{
protected:
    void TearDown() override
    {
        // The archives go first, while what the base fixture set up still stands; the base class
        // tears down last.
        CloseZipArchives();
        DataRootTest::TearDown();
    }
};
} // namespace

TEST_F(FileSystemTest, UtilitiesWorkBelowTheDataRootInAnyCase)
{
    WriteFile("Data/Resources/Ball.Object.txt", "x");
    EXPECT_TRUE(DoesFileExist("resources/ball.object.TXT", 0));
    EXPECT_TRUE(DoesFileExist("Resources/", 0));
    // A missing entry inside an existing folder is false, so the folder alone does not satisfy the
    // check.
    EXPECT_FALSE(DoesFileExist("Resources/Other", 0));
    EXPECT_TRUE(DoesFileExist("./Data/Resources", CFile::modeAbsolutePath));
    EXPECT_TRUE(CanOpenFile("RESOURCES\\Ball.Object.txt", 0));
    EXPECT_TRUE(CanWriteFile("Resources/New.txt", 0));
    // The folder Missing does not exist, and asking whether a file can be written does not make
    // it.
    EXPECT_FALSE(CanWriteFile("Missing/New.txt", 0));
    EXPECT_TRUE(CreateFolder("Rounds/Mine/", 0));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("Data/Rounds/Mine")));
    EXPECT_TRUE(DeleteFile("resources/BALL.object.txt", 0));
    // The first call removed the file, so the same name now fails: deleting nothing counts as
    // failure.
    EXPECT_FALSE(DeleteFile("resources/BALL.object.txt", 0));
    // The last part, x, need not exist. The empty folders above it go one after the other, first
    // Mine and then Rounds.
    RemoveFolders("Rounds/Mine/x");
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Rounds")));
    EXPECT_STREQ(GetCacheFolderName(), "Cache");
}

TEST_F(FileSystemTest, TimesAndNewerAskTheDisk)
{
    WriteFile("Data/a", "");
    WriteFile("Data/b", "");
    // One thousand seconds after the Unix epoch puts "a" far behind "b", so the comparison below
    // does not hang on how finely the disk keeps time.
    EXPECT_TRUE(SetFileTime("A", HalUnixTimeToFileTime(1000), 0, HAL_FILE_TIME_MODIFIED));
    EXPECT_EQ(GetFileTime("a", 0, HAL_FILE_TIME_MODIFIED), HalUnixTimeToFileTime(1000));
    EXPECT_TRUE(IsNewer("b", "a"));
    EXPECT_FALSE(IsNewer("a", "b"));
    EXPECT_FALSE(IsNewer("b", "missing"));
    // Zero is the answer for a file that is not there.
    EXPECT_EQ(GetFileTime("missing", 0, 1), 0u);
}

TEST_F(FileSystemTest, UniqueNamesAreRelativeToTheDataRoot)
{
    WriteFile("Data/Rounds/Round00.Tavolin", "");
    CJString Name;
    // Number 0 is taken by Round00, so the count moves on to 1, and %02d pads it to 01.
    EXPECT_TRUE(MakeUniqueFileName(&Name, "Rounds/Round%02d.Tavolin", 0));
    EXPECT_STREQ(Name.GetpChars(), "Rounds/Round01.Tavolin");
    // Folder and extension text is never a format.
    WriteFile("Data/100%d/New0.%s", "");
    // The number goes into the middle argument alone: New0 exists with this folder and extension,
    // so New1 is the first free one. The result carries neither folder nor extension.
    EXPECT_TRUE(MakeUniqueFileNameWithExtension(&Name, "100%d", "New%d", ".%s", 0));
    EXPECT_STREQ(Name.GetpChars(), "New1");
    EXPECT_TRUE(MakeUniqueFileName(&Name, "./Save%d", CFile::modeAbsolutePath));
    EXPECT_STREQ(Name.GetpChars(), "./Save0");
}

TEST_F(FileSystemTest, DataNamesThatLeaveTheDataRootAreRefused)
{
    WriteFile("outside.txt", "mine");
    WriteFile("Data/Rounds/r.txt", "round");
    EXPECT_FALSE(DeleteFile("../outside.txt", 0));
    // This path goes down one folder and up two, so it ends beside Data although it starts with a
    // harmless name.
    EXPECT_FALSE(DeleteFile("Rounds/../../outside.txt", 0));
    EXPECT_FALSE(BackupFile("../outside.txt"));
    // The unchanged text shows that the refused deletes and the refused backup left the file
    // alone.
    EXPECT_EQ(ReadFile("outside.txt"), "mine");
    EXPECT_FALSE(CreateFolder("../Made", 0));
    // Without modeAbsolutePath a full path is refused; the same path passes further down once the
    // flag is given.
    EXPECT_FALSE(CreateFolder(PathOf("Absolute").c_str(), 0));
    EXPECT_FALSE(CreateFolder("Rounds/\x01", 0));
    EXPECT_FALSE(std::filesystem::exists(PathOf("Made")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("Absolute")));
    CJString Name;
    EXPECT_FALSE(MakeUniqueFileName(&Name, "../Escape%d", 0));
    EXPECT_FALSE(MakeUniqueFileNameWithExtension(&Name, "../Rounds", "New%d", ".txt", 0));
    // The folder and the name are both checked, so a climbing name is refused even below a good
    // folder.
    EXPECT_FALSE(MakeUniqueFileNameWithExtension(&Name, "Rounds", "../New%d", ".txt", 0));

    // The same operations on safe names, and on the caller's own paths.
    EXPECT_TRUE(CreateFolder(PathOf("Absolute").c_str(), CFile::modeAbsolutePath));
    EXPECT_TRUE(MakeUniqueFileNameWithExtension(&Name, "Rounds", "r%d", ".txt", 0));
    EXPECT_STREQ(Name.GetpChars(), "r0");
    EXPECT_TRUE(DeleteFile("Rounds/r.txt", 0));
    EXPECT_TRUE(DeleteFile(PathOf("outside.txt").c_str(), CFile::modeAbsolutePath));
}

TEST_F(FileSystemTest, SetUpWithoutArchivesLeavesTheDiskAndTheDataRoot)
{
    WriteFile("Data/x.txt", "1");
    InitFileSystem("Data", 0, 0, 0);
    EXPECT_STREQ(GetDataRoot(), "Data");
    EXPECT_FALSE(g_bZipFilesPresent);
    EXPECT_TRUE(CanOpenFile("X.TXT", 0));
    // The file exists on disk, yet the archive search does not count it.
    EXPECT_FALSE(FindFileInZipArchives("x.txt", 0));
    CJString Path;
    GetDiskPath(&Path, "x.txt", 0);
    EXPECT_STREQ(Path.GetpChars(), "Data/x.txt");
}

TEST_F(FileSystemTest, FolderFilesAreCopiedAndDeleted)
{
    WriteFile("From/a.txt", "A");
    WriteFile("From/b.dat", "B");
    WriteFile("From/Sub/c.txt", "C");
    ASSERT_TRUE(std::filesystem::create_directories(PathOf("To")));
    const CJString Pattern("txt");
    // The pattern picks a.txt and leaves b.dat, and the copy does not go down into Sub, so c.txt
    // stays behind.
    HalCopyFolderFiles(CJString("./From"), CFile::modeAbsolutePath, CJString("./To"), CFile::modeAbsolutePath,
                       &Pattern);
    EXPECT_EQ(ReadFile("To/a.txt"), "A");
    EXPECT_FALSE(std::filesystem::exists(PathOf("To/b.dat")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("To/c.txt")));
    // The read-only mark is set to show that the delete below removes such a file as well.
    HalSetFileReadOnly(PathOf("From/a.txt").c_str(), true);
    HalDeleteFolderFiles(CJString("./From"), true);
    EXPECT_FALSE(std::filesystem::exists(PathOf("From/a.txt")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("From/b.dat")));
    EXPECT_TRUE(std::filesystem::exists(PathOf("From/Sub/c.txt")));

    // A listed name that is no safe file name (here a control character) is not made a path below the target.
    WriteFile("From/bad\x01.txt", "X");
    // The earlier delete emptied From of its own files, so the bad name is the one match left to
    // copy.
    HalCopyFolderFiles(CJString("./From"), CFile::modeAbsolutePath, CJString("./To"), CFile::modeAbsolutePath,
                       &Pattern);
    EXPECT_FALSE(std::filesystem::exists(PathOf("To/bad\x01.txt")));
}

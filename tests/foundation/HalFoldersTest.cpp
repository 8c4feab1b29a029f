// Tests of letter-case correction, folder creation and write permission against a real folder.
#include "foundation/HalFolders.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace
{
class HalFoldersTest : public TempDirTest
{
};
} // namespace

TEST_F(HalFoldersTest, PathCaseIsCorrectedInPlaceWithForwardSlashes)
{
    // Every part of the stored path differs in case from the text below, so the two folders and
    // the file must each be matched by themselves.
    WriteFile("Data/Sounds/Intro.WAV", "x");
    char Path[] = "DATA\\sounds\\intro.wav";
    EXPECT_TRUE(HalFixPathCase(Path));
    EXPECT_STREQ(Path, "Data/Sounds/Intro.WAV");

    // A missing file keeps its name; the folders found are still corrected.
    char Missing[] = "data/SOUNDS/other.wav";
    EXPECT_FALSE(HalFixPathCase(Missing));
    EXPECT_STREQ(Missing, "Data/Sounds/other.wav");
    char MissingFolder[] = "data\\nowhere\\x";
    EXPECT_FALSE(HalFixPathCase(MissingFolder));

    // The file is stored as Intro.WAV below Data/Sounds, so an exact lookup of this spelling would
    // miss it where the file system tells cases apart.
    const std::string Absolute = PathOf("data/sounds/INTRO.wav");
    EXPECT_TRUE(HalDoesFileExist(Absolute.c_str()));
    EXPECT_FALSE(HalDoesFileExist("data/sounds/absent.wav"));
}

TEST_F(HalFoldersTest, FolderPathsAreCreatedInsideExistingFoldersOfAnyCase)
{
    WriteFile("Data/keep", "");
    EXPECT_TRUE(HalCreateFolderPath("data/New/Deeper/"));
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("Data/New/Deeper")));
    // The existing Data must be reused: a literal create would leave a second folder, data, beside
    // it.
    EXPECT_FALSE(std::filesystem::exists(PathOf("data")));
    struct stat Status;
    ASSERT_EQ(stat(PathOf("Data/New").c_str(), &Status), 0);
    // The mask drops the file type bits; what remains must be access for the owner alone.
    EXPECT_EQ(Status.st_mode & 0777, 0700u);
}

TEST_F(HalFoldersTest, ReadOnlyFlagComesAndGoes)
{
    WriteFile("f.txt", "x");
    EXPECT_FALSE(HalIsFileReadOnly("absent.txt"));
    HalSetFileReadOnly("F.TXT", true);
    struct stat Status;
    ASSERT_EQ(stat(PathOf("f.txt").c_str(), &Status), 0);
    // 0222 covers the write bits of owner, group and others, and none may remain. Once the flag is
    // cleared, only the owner's bit, 0200, has to be back.
    EXPECT_EQ(Status.st_mode & 0222, 0u);
    HalSetFileReadOnly("f.txt", false);
    ASSERT_EQ(stat(PathOf("f.txt").c_str(), &Status), 0);
    EXPECT_NE(Status.st_mode & 0200, 0u);
    EXPECT_FALSE(HalIsFileReadOnly("f.txt"));
}

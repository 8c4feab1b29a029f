// Tests of CZipArchiveTree: mounting, which archive answers for a name, enumeration, and opening through CFile.
#include "files/ZipArchiveTree.h"

#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileSystem.h"
#include "files/ZipArchive.h"
#include "support/TempDir.h"
#include "ZipTestHelpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

namespace
{
// Builds small archives in a temporary folder, mounts them in a tree, and compares what the tree
// answers for a name with the text that was packed. Each entry's text differs between archives
// that share a name, so the text read shows which archive answered. ReadThrough turns an opened
// entry into a string, and CCollectNames records the names an enumeration reports. Most tests use
// the fixture's own tree. The last one goes through the shared tree and a global flag, which
// TearDown resets for the tests that follow.
class CCollectNames : public CEnumerateFilesCallback
{
public:
    int GetNumFound() override { return static_cast<int>(m_Names.size()); }
    void OnFile(const char* Name, const u32* Info) override
    {
        (void)Info;
        // Keeps the reported order and spelling for the comparisons, while m_Known holds the
        // lower-case form that IsKnown looks up.
        m_Names.push_back(Name);
        m_Known.insert(Lower(Name));
    }
    // Names are the same in any letter case.
    bool IsKnown(const char* Name) override { return m_Known.count(Lower(Name)) > 0; }

    static std::string Lower(std::string Name)
    {
        // tolower is undefined for negative values, so a char above 127 must pass through unsigned
        // char first.
        for (char& Char : Name)
            Char = static_cast<char>(tolower(static_cast<unsigned char>(Char)));
        return Name;
    }

    std::vector<std::string> m_Names;
    std::set<std::string> m_Known;
};

class ZipArchiveTreeTest : public TempDirTest
{
protected:
    void TearDown() override
    {
        // Archives are closed before the base class tears down. The shared tree and the flag
        // outlive the test object, so a mount left there would answer names in later tests.
        m_Tree.CloseAll();
        GetZipArchiveTree()->CloseAll();
        g_bZipFilesPresent = false;
        TempDirTest::TearDown();
    }

    // Returns "<null>" when no archive answers, which keeps a missing name apart from an empty
    // entry, whose result is "".
    std::string ReadThrough(const char* Name)
    {
        CFileBuf* pBuffer = m_Tree.OpenFile(Name, CFile::modeRead);
        if (!pBuffer) return "<null>";
        CFile File;
        File.Attach(pBuffer, CFile::modeRead);
        // Sized to the entry's length beforehand, so that Read can fill the string in place.
        std::string Data(static_cast<size_t>(File.GetLength()), '\0');
        File.Read(Data.data(), static_cast<int>(Data.size()));
        return Data;
    }

    CZipArchiveTree m_Tree;
};

TEST_F(ZipArchiveTreeTest, LaterTreesAnswerFirstAndFallBackToEarlierOnes)
{
    // Data.zip holds every name that the later archives repeat, and Music/b.ogg is in Data.zip
    // alone. Each read below is therefore decided by mount order or by falling back.
    WriteFile("Data.zip", MakeTestZip({{"Music/a.ogg", "main a"}, {"Music/b.ogg", "main b"}, {"both.txt", "main"}}));
    WriteFile("Patch.zip", MakeTestZip({{"both.txt", "patch"}}));
    WriteFile("Music.zip", MakeTestZip({{"a.ogg", "loose a"}}));
    ASSERT_EQ(m_Tree.MountArchive("Data.zip", 1, 0, "/", 0, 0), 1);
    ASSERT_EQ(m_Tree.MountArchive("Patch.zip", 1, 0, "/", 0, 0), 1);
    ASSERT_EQ(m_Tree.MountArchive("Music.zip", 1, 1, "Music/", 1, 0), 1);
    EXPECT_EQ(m_Tree.GetNumTrees(), 3u);

    // Both the folder and the entry are asked for in other letter case. Music.zip was mounted
    // last, so its text wins over "main a".
    EXPECT_EQ(ReadThrough("music/A.ogg"), "loose a");
    EXPECT_EQ(ReadThrough("Music/b.ogg"), "main b");
    EXPECT_EQ(ReadThrough("both.txt"), "patch");
    EXPECT_EQ(ReadThrough("missing.txt"), "<null>");
    // The loose archive alone answers whether a name under its folder exists.
    EXPECT_EQ(m_Tree.FileExists("Music/a.ogg"), 1);
    // The same name was just read as "main b", so a 0 from FileExists does not mean that OpenFile
    // fails.
    EXPECT_EQ(m_Tree.FileExists("Music/b.ogg"), 0);
    EXPECT_STREQ(m_Tree.GetArchiveNameOfFile("Music/a.ogg"), "Music.zip");
    EXPECT_EQ(m_Tree.GetArchiveNameOfFile("both.txt"), nullptr);

    // Starts at a value that neither answer uses, so an output left unset fails the check. The
    // return value is 1 for both names; the difference shows in Writable alone.
    int Writable = -1;
    EXPECT_EQ(m_Tree.CanWriteFile("Music/a.ogg", &Writable), 1);
    EXPECT_EQ(Writable, 1);
    EXPECT_EQ(m_Tree.CanWriteFile("both.txt", &Writable), 1);
    EXPECT_EQ(Writable, 0);
    EXPECT_NE(m_Tree.GetFileTime("both.txt"), 0u);

    EXPECT_EQ(m_Tree.CloseAll(), 1);
    EXPECT_EQ(m_Tree.GetNumTrees(), 0u);
    EXPECT_EQ(ReadThrough("both.txt"), "<null>");
}

TEST_F(ZipArchiveTreeTest, MountingCreatesFolderNodesAndSkipsCaseTwins)
{
    // The texts "one" and "twin" tell the two archives apart once both are mounted at the same
    // folder.
    WriteFile("rounds.zip", MakeTestZip({{"r1.txt", "one"}}));
    WriteFile("ROUNDS.zip", MakeTestZip({{"r1.txt", "twin"}}));
    ASSERT_EQ(m_Tree.MountArchive("rounds.zip", 1, 0, "Data/Rounds/", 1, 0), 1);
    // A second archive at the same folder, in any letter case, is reported and skipped.
    EXPECT_EQ(m_Tree.MountArchive("ROUNDS.zip", 0, 0, "data/ROUNDS/", 1, 0), 0);
    // In a tree of its own it mounts, and later trees answer first.
    EXPECT_EQ(m_Tree.MountArchive("ROUNDS.zip", 1, 0, "data/ROUNDS/", 1, 0), 1);
    EXPECT_EQ(ReadThrough("DATA/rounds/r1.txt"), "twin");

    CFileEnumInputs Inputs;
    Inputs.SetFolders("", false);
    Inputs.SetRecursive(0);
    CCollectNames Names;
    m_Tree.EnumerateFiles(&Names, Inputs);
    // Both trees hold this pair of folders, yet each is reported once, in the spelling of the tree
    // mounted last.
    EXPECT_EQ(Names.m_Names, (std::vector<std::string>{"data", "data/ROUNDS"}));
    // Both containers must be emptied, because IsKnown would go on answering yes for names from
    // the first pass.
    Names.m_Names.clear();
    Names.m_Known.clear();
    Inputs.SetFiles("Data/Rounds/", "txt");
    m_Tree.EnumerateFiles(&Names, Inputs);
    EXPECT_EQ(Names.m_Names, (std::vector<std::string>{"data/ROUNDS/r1.txt"}));
}

TEST_F(ZipArchiveTreeTest, MountPathsThatLeaveOrRestateTheirFolderAreRefused)
{
    WriteFile("Pack.zip", MakeTestZip({{"a.txt", "a"}}));
    // Covers a parent or current folder step at the start and after a name, and with a backslash
    // as the separator.
    for (const char* MountPath : {"../", "Packs/../", "..\\Packs/", "Packs/./", "./"})
    {
        SCOPED_TRACE(MountPath);
        EXPECT_EQ(m_Tree.MountArchive("Pack.zip", 1, 1, MountPath, 1, 0), 0);
    }
    EXPECT_EQ(m_Tree.GetNumTrees(), 0u);
    // Dots inside a longer name are ordinary: "a..b" and ".c" are folders, so a plain search for
    // ".." in the path would refuse too much.
    ASSERT_EQ(m_Tree.MountArchive("Pack.zip", 1, 1, "a..b/.c/", 1, 0), 1);
    EXPECT_EQ(ReadThrough("a..b/.c/a.txt"), "a");
}

TEST_F(ZipArchiveTreeTest, EntriesOpenWhenTheArchivesCloseStayUsableUntilTheyClose)
{
    WriteFile("Data.zip", MakeTestZip({{"a.txt", "alpha"}, {"b.txt", "bravo"}}));
    WriteFile("Music.zip", MakeTestZip({{"a.ogg", "old a"}, {"b.ogg", "old b"}}));
    ASSERT_EQ(m_Tree.MountArchive("Data.zip", 1, 0, "/", 0, 0), 1);
    ASSERT_EQ(m_Tree.MountArchive("Music.zip", 1, 1, "Music/", 1, 0), 1);
    CFile Reader;
    ASSERT_TRUE(Reader.Attach(m_Tree.OpenFile("a.txt", CFile::modeRead), CFile::modeRead));
    const int WriteFlags = CFile::modeWrite | CFile::modeCreate;
    CFile Writer;
    ASSERT_TRUE(Writer.Attach(m_Tree.OpenFile("Music/a.ogg", WriteFlags), WriteFlags));

    // Reader and Writer are still open here. The tree forgets its names at once, but both entries
    // must keep working until they are closed.
    m_Tree.CloseAll();
    EXPECT_EQ(ReadThrough("a.txt"), "<null>");
    char Buffer[8] = {};
    // Asks for 8 bytes and gets the 5 of the entry. The zeroed buffer supplies the terminator for
    // the string comparison.
    EXPECT_EQ(Reader.Read(Buffer, 8), 5);
    EXPECT_STREQ(Buffer, "alpha");
    EXPECT_TRUE(Reader.Close());
    EXPECT_EQ(Writer.Write("new a", 5), 5);
    EXPECT_TRUE(Writer.Close());

    CZipArchive Reread;
    ASSERT_EQ(Reread.Init("Music.zip", 0, "/", 0, 0), 1);
    // Still two entries: the rewritten a.ogg replaces the old one instead of being added beside
    // it.
    EXPECT_EQ(Reread.GetNumEntries(), 2u);
    CFile Entry;
    ASSERT_TRUE(Entry.Attach(Reread.OpenFile("a.ogg", CFile::modeRead), CFile::modeRead));
    char Rewritten[8] = {};
    EXPECT_EQ(Entry.Read(Rewritten, 8), 5);
    EXPECT_STREQ(Rewritten, "new a");
}

TEST_F(ZipArchiveTreeTest, PathOfANodeJoinsTheNamesBelowTheRoot)
{
    CZipDirectoryNode Root(nullptr);
    // The second argument is the number of characters that count, so "Rounds/x" with 6 makes a
    // folder called "Rounds". A piece of a longer path can be passed without copying it.
    CZipDirectoryNode* pRounds = Root.GetOrAddSubDirectory("Data", 4)->GetOrAddSubDirectory("Rounds/x", 6);
    CJString Path;
    pRounds->GetPath(Path);
    EXPECT_STREQ(Path.GetpChars(), "Data/Rounds");
    EXPECT_EQ(Root.GetOrAddSubDirectory("DATA", 4), pRounds->m_pParent);
    // "Dat" is the start of an existing name but not the whole of it, so it finds nothing.
    EXPECT_EQ(Root.GetSubDirectory("Dat", 3), nullptr);
    EXPECT_EQ(Root.GetOrAddSubDirectory("Data", 0), nullptr);
}

TEST_F(ZipArchiveTreeTest, FoldersBelowAMountedFolderAreReportedOnce)
{
    // Three entries lie below Rock, one of them a level deeper, and e.ogg lies in no folder. Rock
    // must still come out once.
    WriteFile(
        "Music.zip",
        MakeTestZip(
            {{"Rock/a.ogg", "a"}, {"Rock/b.ogg", "b"}, {"Rock/Live/c.ogg", "c"}, {"Jazz/d.ogg", "d"}, {"e.ogg", "e"}}));
    ASSERT_EQ(m_Tree.MountArchive("Music.zip", 1, 0, "Music/", 1, 0), 1);
    CFileEnumInputs Inputs;
    Inputs.SetFolders("Music/", false);
    Inputs.SetRecursive(2);
    Inputs.SetPathAndNameFlag(ENUM_NAME_ONLY);
    CCollectNames Names;
    m_Tree.EnumerateFiles(&Names, Inputs);
    // Jazz comes first although the archive lists Rock first. ENUM_NAME_ONLY leaves out the
    // leading "Music/".
    EXPECT_EQ(Names.m_Names, (std::vector<std::string>{"Jazz", "Rock"}));
}

TEST_F(ZipArchiveTreeTest, DamagedDeferredArchiveMountsAndAnswersNothing)
{
    WriteFile("Broken.zip", "not an archive");
    // A deferred mount succeeds even on a file that is no archive; the damage shows later, as
    // names that are not found.
    ASSERT_EQ(m_Tree.MountArchive("Broken.zip", 1, 1, "Broken/", 1, 0), 1);
    EXPECT_EQ(m_Tree.FileExists("Broken/a.txt"), 0);
    EXPECT_EQ(ReadThrough("Broken/a.txt"), "<null>");
    // Not deferred: the mount fails and no tree is kept.
    EXPECT_EQ(m_Tree.MountArchive("Broken.zip", 1, 0, "/", 0, 0), 0);
    EXPECT_EQ(m_Tree.GetNumTrees(), 1u);
}

TEST_F(ZipArchiveTreeTest, FilesOpenFromMountedArchivesThroughCFile)
{
    WriteFile("Data.zip", MakeTestZip({{"Sounds/Hit.wav", "hit"}, {"Local.txt", "archive"}, {"x;y", "never"}}));
    WriteFile("Local.txt", "disk");
    // CFile::Open is given no tree, so this test mounts in the shared one instead of m_Tree.
    ASSERT_EQ(GetZipArchiveTree()->MountArchive("Data.zip", 1, 0, "/", 0, 0), 1);
    g_bZipFilesPresent = true;

    CFile File;
    ASSERT_TRUE(File.Open("sounds/hit.WAV", CFile::modeRead));
    char Buffer[8] = {};
    EXPECT_EQ(File.Read(Buffer, 8), 3);
    EXPECT_STREQ(Buffer, "hit");
    // The disk comes before the archives, unless the name was reported by an enumeration.
    ASSERT_TRUE(File.Open("Local.txt", CFile::modeRead | CFile::modeInMemory));
    // The length tells the sources apart: "disk" has 4 characters, "archive" has 7.
    EXPECT_EQ(File.GetLength(), 4);
    // The archive entry opened above by name alone; with modeAbsolutePath the same name is not
    // found.
    EXPECT_FALSE(File.Open("Sounds/Hit.wav", CFile::modeRead | CFile::modeAbsolutePath));
    EXPECT_FALSE(File.Open("x;y", CFile::modeWrite | CFile::modeCreate | CFile::modeArchivesOnly));
}
} // namespace

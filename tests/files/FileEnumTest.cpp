// Tests of the disk listing, the table callbacks and the file-name arrays.
#include "files/FileEnum.h"

#include "files/File.h"
#include "files/FileNameArray.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class FileEnumTest : public DataRootTest
{
protected:
    std::vector<std::string> List(const CFileEnumInputs& Inputs, int Flags = 0)
    {
        CFileNameArray Names;
        Names.Fill(Inputs, Flags);
        std::vector<std::string> Result;
        for (unsigned i = 0; i < Names.GetNumItems(); ++i)
            Result.push_back(Names.GetItemName(static_cast<int>(i)));
        return Result;
    }
};

std::vector<std::string> Sorted(std::vector<std::string> Names)
{
    std::sort(Names.begin(), Names.end());
    return Names;
}
} // namespace

TEST_F(FileEnumTest, ExtensionsComeInRequestOrderFilesBeforeSubFolders)
{
    WriteFile("Data/Music/a.WAV", "1");
    WriteFile("Data/Music/b.ogg", "22");
    WriteFile("Data/Music/noext", "");
    WriteFile("Data/Music/two.dots.ogg", "");
    WriteFile("Data/Music/Sub/c.wav", "");
    WriteFile("Data/Music/-Hidden/d.ogg", "");
    WriteFile("Data/Music/Dot.ted/e.ogg", "");
    CFileEnumInputs Inputs;
    Inputs.SetFiles("Music/", "wav");
    Inputs.AddExtension("ogg");
    Inputs.SetRecursive(1);
    const std::vector<std::string> Names = List(Inputs);
    ASSERT_EQ(Names.size(), 4u);
    EXPECT_EQ(Names[0], "Music/a.WAV");
    EXPECT_EQ(Sorted({Names[1], Names[2]}), (std::vector<std::string>{"Music/b.ogg", "Music/two.dots.ogg"}));
    EXPECT_EQ(Names[3], "Music/Sub/c.wav");

    // Mode 0 enters '-' folders too; mode 2 stays in the folder; no mode enters a folder with a dot.
    Inputs.SetRecursive(0);
    EXPECT_EQ(List(Inputs).size(), 5u);
    Inputs.SetRecursive(2);
    EXPECT_EQ(List(Inputs).size(), 3u);
    // Names without the folder.
    Inputs.SetPathAndNameFlag(ENUM_NAME_ONLY);
    EXPECT_EQ(List(Inputs)[0], "a.WAV");
}

TEST_F(FileEnumTest, FoldersModeReportsFoldersWithTheirPrefix)
{
    WriteFile("Data/Music/Sub/x", "");
    WriteFile("Data/Music/-Dash/x", "");
    WriteFile("Data/Music/file", "");
    CFileEnumInputs Inputs;
    Inputs.SetFolders("Music/", false);
    Inputs.SetRecursive(2);
    EXPECT_EQ(Sorted(List(Inputs)), (std::vector<std::string>{"Music/-Dash", "Music/Sub"}));
    Inputs.SetFolders("Music/", true);
    EXPECT_EQ(List(Inputs), (std::vector<std::string>{"Music/-Dash"}));
}

TEST_F(FileEnumTest, ZipListingsSkipCacheFoldersInAnyCase)
{
    WriteFile("Data/Packs/Extra.zip", "");
    WriteFile("Data/Cache/a.zip", "");
    WriteFile("Data/CACHE2/b.ZIP", "");
    WriteFile("Data/Deep/cache/c.zip", "");
    CFileEnumInputs Inputs;
    Inputs.SetFiles("", "zip");
    Inputs.SetRecursive(0);
    EXPECT_EQ(Sorted(List(Inputs)), (std::vector<std::string>{"CACHE2/b.ZIP", "Packs/Extra.zip"}));
    // With a second extension the cache folders are entered.
    Inputs.AddExtension("txt");
    EXPECT_EQ(List(Inputs).size(), 4u);
}

TEST_F(FileEnumTest, FolderNamesAndTheDataRootMatchInAnyCase)
{
    WriteFile("Data/Resources/Frames/x.Frame", "abc");
    CFileEnumInputs Inputs;
    Inputs.SetFiles("resources/FRAMES/", "frame");
    CFileNameArray Names;
    ASSERT_EQ(Names.Fill(Inputs, 0), 1);
    EXPECT_STREQ(Names.GetItemName(0), "resources/FRAMES/x.Frame");
    EXPECT_EQ(Names.GetItem(0).Info, 3u);
    // A folder given as it stands reports names with that folder.
    Inputs.SetFiles("./Data/Resources/Frames/", "Frame");
    EXPECT_EQ(List(Inputs, CFile::modeAbsolutePath), (std::vector<std::string>{"./Data/Resources/Frames/x.Frame"}));
    // A missing folder gives nothing.
    Inputs.SetFiles("Nowhere/", "");
    EXPECT_TRUE(List(Inputs).empty());
}

TEST_F(FileEnumTest, EachFolderIsEnteredOnceWhateverLinksLeadToIt)
{
    // A second name for a folder is an alias, and a link back to the data root makes a loop: each folder is
    // listed once, under the first name met.
    WriteFile("Data/top.zip", "");
    WriteFile("Data/Packs/Extra.zip", "");
    ASSERT_EQ(symlink("Packs", PathOf("Data/Alias").c_str()), 0);
    CFileEnumInputs Inputs;
    Inputs.SetFiles("", "zip");
    Inputs.SetRecursive(0);
    // Stops here when aliases are entered: with the loop as well the listing would branch without end.
    ASSERT_EQ(CountFilesRoughly(Inputs, 0), 2);
    ASSERT_EQ(symlink("..", PathOf("Data/Packs/Loop").c_str()), 0);
    EXPECT_EQ(CountFilesRoughly(Inputs, 0), 2);
    const std::vector<std::string> Names = Sorted(List(Inputs));
    ASSERT_EQ(Names.size(), 2u);
    EXPECT_TRUE(Names[0] == "Alias/Extra.zip" || Names[0] == "Packs/Extra.zip") << Names[0];
    EXPECT_EQ(Names[1], "top.zip");
}

TEST_F(FileEnumTest, StaticTablesStopWhenFullAndSkipNamesTooLong)
{
    WriteFile("Data/T/a.kvb", "1");
    WriteFile("Data/T/bb.kvb", "22");
    WriteFile("Data/T/ccc.kvb", "333");
    WriteFile("Data/T/" + std::string(75, 'x') + ".kvb", "");
    WriteFile("Data/T/" + std::string(76, 'y') + ".kvb", "");
    CFileEnumInputs Inputs;
    Inputs.SetFiles("T/", "KVB");
    Inputs.SetPathAndNameFlag(ENUM_NAME_ONLY);
    EXPECT_EQ(CountFilesRoughly(Inputs, 0), 5);
    struct Slot
    {
        char Name[80];
    };
    Slot Table[8];
    u32 Infos[8 * 20];
    // 79 characters fit a slot of 80; 80 are reported and skipped, not fatal.
    EXPECT_EQ(EnumerateFilesWithExtension(Inputs, Table[0].Name, Infos, 80, 8, 0), 4);
    EXPECT_EQ(EnumerateFilesWithExtension(Inputs, Table[0].Name, nullptr, 80, 3, 0), 3);
    char Short[8][7];
    EXPECT_EQ(EnumerateFilesWithExtension(Inputs, Short[0], Infos, 7, 8, 0), 2);
    std::vector<std::string> Names{Short[0], Short[1]};
    EXPECT_EQ(Sorted(Names), (std::vector<std::string>{"a.kvb", "bb.kvb"}));
}

TEST_F(FileEnumTest, NameArraysFillOnceAndTrimFoldersAndExtensions)
{
    WriteFile("Data/Packs/Extra.ZIP", "");
    CFileEnumInputs Inputs;
    Inputs.SetFiles("packs/", "zip");
    CFileNameArray Names;
    EXPECT_EQ(Names.Fill(Inputs, 0), 1);
    EXPECT_EQ(Names.Fill(Inputs, 0), 1);
    Names.RemoveExtensions(Inputs);
    EXPECT_STREQ(Names.GetItemName(0), "packs/Extra");
    Names.RemoveFolder(Inputs);
    EXPECT_STREQ(Names.GetNameString(0).GetpChars(), "Extra");
    EXPECT_EQ(Names.Find("EXTRA", -1), 0);
    // A name offered twice is held once.
    const u32 Info[3] = {5, 6, 7};
    CEnumerateFilesCallbackTemplate<CFileNameArray> Callback(&Names);
    EXPECT_EQ(ReportFile(&Callback, "b", Info[0], Info[1], Info[2]), 1);
    EXPECT_EQ(ReportFile(&Callback, "B", 1, 2, 3), 0);
    EXPECT_EQ(Names.GetNumItems(), 2u);
    EXPECT_EQ(Names.GetItem(1).Info, 5u);
}

// Tests of the file lists' play orders and of the register of file-backed lists.
#include "object/FileList.h"

#include "object/FileListList.h"
#include "object/Translator.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
class FileListTest : public DataRootTest
{
protected:
    // The folder is given relative to the data root, which is why the tests write to "Data/Music/"
    // and list "Music/". The result is the number of files found.
    int Refresh(CFileList& List, int Mode)
    {
        CFileEnumInputs Inputs;
        Inputs.SetFiles("Music/", "ogg");
        return List.Refresh(Inputs, Mode, nullptr, 0);
    }
};
} // namespace

TEST_F(FileListTest, OneFileShuffledIsHandedOutEveryTime)
{
    WriteFile("Data/Music/Only.ogg", "");
    CFileList List;
    ASSERT_EQ(Refresh(List, CFileList::kOrderShuffled), 1);
    // With a single file, the rule against repeating a file across rounds cannot hold. It must
    // give way, so that the list goes on handing out the file.
    for (int i = 0; i < 5; ++i)
        EXPECT_STREQ(List.GetNextFileName(nullptr), "Only.ogg");
    EXPECT_STREQ(List.GetCurrentFileName(), "Only.ogg");
}

TEST_F(FileListTest, ShuffledRoundsHandOutEachFileOnceAndNeverRepeatAcrossTheBoundary)
{
    WriteFile("Data/Music/a.ogg", "");
    WriteFile("Data/Music/b.ogg", "");
    WriteFile("Data/Music/Sub/c.ogg", "");
    CFileList List;
    ASSERT_EQ(Refresh(List, CFileList::kOrderShuffled), 3);
    std::string Last;
    // Twenty rounds have 19 boundaries. A shuffle without the boundary rule would repeat at each
    // with a chance of one in three, so it would pass by luck only about once in 2000 runs.
    for (int Round = 0; Round < 20; ++Round)
    {
        std::set<std::string> Seen;
        for (int i = 0; i < 3; ++i)
        {
            const std::string Name = List.GetNextFileName(nullptr);
            // The first file of a round must differ from the last of the round before. In round 0
            // Last is still empty, so the check passes.
            if (i == 0)
            {
                EXPECT_NE(Name, Last);
            }
            Seen.insert(Name);
            Last = Name;
        }
        // Files in subfolders are listed too, and their names keep the path below the listed
        // folder.
        EXPECT_EQ(Seen, std::set<std::string>({"a.ogg", "b.ogg", "Sub/c.ogg"}));
    }
}

TEST_F(FileListTest, APreferredFileIsHandedOutNowAndCountsAsUsed)
{
    WriteFile("Data/Music/c.ogg", "");
    WriteFile("Data/Music/A.ogg", "");
    WriteFile("Data/Music/b.ogg", "");
    CFileList List;
    ASSERT_EQ(Refresh(List, CFileList::kOrderByName), 3);
    // Before the first file is handed out the position is -1, not 0.
    EXPECT_EQ(List.GetNextPos(), -1);
    // The preferred file takes the next place in the play order, which changes from A, b, c to b,
    // A, c. Later rounds keep the new order, so the next one starts with b again.
    EXPECT_STREQ(List.GetNextFileName("b.ogg"), "b.ogg");
    EXPECT_STREQ(List.GetNextFileName(nullptr), "A.ogg");
    // An unknown preferred name is no error: the list hands out the next file in turn, here c, as
    // b and A are used.
    EXPECT_STREQ(List.GetNextFileName("nothing"), "c.ogg");
    // After a and b, asking for a gives a again, then c.
    EXPECT_STREQ(List.GetNextFileName(nullptr), "b.ogg");
    EXPECT_STREQ(List.GetNextFileName(nullptr), "A.ogg");
    // A has already been used in this round, so asking for it repeats it without using up c's
    // turn. The name is matched without regard to case.
    EXPECT_STREQ(List.GetNextFileName("a.ogg"), "A.ogg");
    EXPECT_STREQ(List.GetNextFileName(nullptr), "c.ogg");
    EXPECT_STREQ(List.GetNextFilePath(nullptr), "Music/b.ogg");
    EXPECT_STREQ(List.GetFilePath(List.Find("C.OGG", -1)), "Music/c.ogg");
}

TEST_F(FileListTest, EmptyFolderGivesNoFilesAndAnUnknownModeTheOrderFound)
{
    CFileList List;
    EXPECT_EQ(Refresh(List, CFileList::kOrderShuffled), 0);
    // An empty list gives a null pointer, so a caller has to check the result before using it as a
    // string.
    EXPECT_EQ(List.GetNextFileName(nullptr), nullptr);
    WriteFile("Data/Music/x.ogg", "");
    // A second Refresh on the same list picks up the new file, and 7, which is no known mode, is
    // accepted.
    EXPECT_EQ(Refresh(List, 7), 1);
    EXPECT_STREQ(List.GetNextFileName(nullptr), "x.ogg");
    ASSERT_NE(List.GetDirectoryTree(), nullptr);
}

namespace
{
// A registered list of one "loaded" item.
class COneItemList : public CObjectFileArray
{
public:
    const char* GetItemName(int) override { return "Only"; }
    CJString GetItemNameString(int) override { return CJString("Only"); }
    unsigned GetNumItems() override { return 1; }
    bool IsItemLoaded(int) override { return m_bLoaded; }
    CObjectFileArrayItemStats* GetItemStats(int) override { return &m_Stats; }
    void LoadItem(int) override { m_bLoaded = true; }
    void UnloadItem(int) override
    {
        m_bLoaded = false;
        m_Stats.NoteUnloaded();
    }
    int FindIndexOfObject(const CObject* pObject) override { return pObject == m_pHeld ? 0 : -1; }
    bool GetObjectFilePath(const CObject* pObject, CJString* pPath) override
    {
        // The path is written only for the held object; otherwise it stays untouched and false
        // tells the register to look further.
        if (pObject != m_pHeld) return false;
        *pPath = "Held.txt";
        return true;
    }
    int Init(const char*, const char* Folder, int) override
    {
        // Assigning to std::string needs a real string, so a null Folder must not reach this line.
        // Second is registered with a null folder and must come through InitAllLists with
        // m_InitFolder still empty.
        m_InitFolder = Folder;
        return 0;
    }

    bool m_bLoaded = true;
    CObjectFileArrayItemStats m_Stats{};
    const CObject* m_pHeld = nullptr;
    std::string m_InitFolder;
};
} // namespace

TEST(CFileListList, FindsObjectsAndFilesAcrossListsAndForgetsDestroyedLists)
{
    CFileListList* pRegister = GetFileListList();
    // The number is taken before the first AddList. Another test may have caused the hook to be
    // added already, so the check below allows for one more hook or none.
    const u32 HooksBefore = GetFileNameHooks().GetNumItems();
    const CObject* pFake = reinterpret_cast<const CObject*>(&HooksBefore); // never dereferenced
    // The addresses are kept outside the block so that the register can be searched for them after
    // the lists are gone. They serve as plain values to compare.
    const void* pDestroyed[2] = {};
    {
        COneItemList First;
        COneItemList Second;
        pDestroyed[0] = &First;
        pDestroyed[1] = &Second;
        // The object is in the second list, so the search has to go on after the first one fails.
        Second.m_pHeld = pFake;
        pRegister->AddList("First", "FolderOne", &First, nullptr, 0);
        const int SecondIndex = pRegister->AddList("Second", nullptr, &Second, nullptr, 1);
        EXPECT_LE(GetFileNameHooks().GetNumItems(), HooksBefore + 1); // the saver's hook once only
        int ListIndex = -1;
        int ItemIndex = -1;
        EXPECT_TRUE(pRegister->FindObject(pFake, &ListIndex, &ItemIndex));
        EXPECT_EQ(ListIndex, SecondIndex);
        EXPECT_EQ(ItemIndex, 0);
        CJString Path;
        EXPECT_TRUE(GetObjectFileName(pFake, &Path));
        EXPECT_STREQ(Path.GetpChars(), "Held.txt");
        EXPECT_STREQ(pRegister->GetItemName(SecondIndex), "Second");

        pRegister->InitAllLists();
        EXPECT_EQ(First.m_InitFolder, "FolderOne");
        EXPECT_TRUE(Second.m_InitFolder.empty());

        pRegister->FlagLoadedItems();
        // FlagLoadedItems locks what is loaded at that moment. DisposeAllItems further down
        // unloads these items in spite of the lock.
        EXPECT_EQ(First.IsItemLocked(0), 1);
        pRegister->UnloadUnusedItems(0.0004f); // item 0 is never swept
        EXPECT_TRUE(Second.m_bLoaded);
        pRegister->DisposeAllItems();
        EXPECT_FALSE(First.m_bLoaded || Second.m_bLoaded);
        EXPECT_EQ(g_UnloadedEverything, 1u);
        // The flag is global, so it is set back here to keep this test from affecting later ones.
        g_UnloadedEverything = 0;
    }
    // Lists derived from the base directly leave the register when they are destroyed.
    for (const void* pList : pDestroyed)
        EXPECT_EQ(pRegister->FindIndex(static_cast<const CObjectFileArray*>(pList)), -1);
    CJString Path;
    // The same query succeeded inside the block. With both lists gone it must fail cleanly and not
    // call into a destroyed list.
    EXPECT_FALSE(GetObjectFileName(pFake, &Path));
}

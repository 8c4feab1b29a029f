// Tests of the file-backed list base: remapped names, usage records, locks, marks and the bulk operations.
#include "object/ObjectFileArray.h"

#include "files/DataBuildTracker.h"
#include "foundation/HalClock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A list of named items that are "loaded" by a flag, counting its loads.
class CFakeAssetList : public CObjectFileArray
{
public:
    explicit CFakeAssetList(std::vector<std::string> Names) : m_Names(std::move(Names))
    {
        m_Loaded.assign(m_Names.size(), false);
        m_Stats.resize(m_Names.size());
        for (CObjectFileArrayItemStats& Stats : m_Stats)
            Stats.Clear();
    }
    const char* GetItemName(int Index) override { return m_Names[static_cast<size_t>(Index)].c_str(); }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    CJString GetListName() override { return CJString("Fakes"); }
    bool IsItemLoaded(int Index) override { return m_Loaded[static_cast<size_t>(Index)]; }
    CObjectFileArrayItemStats* GetItemStats(int Index) override { return &m_Stats[static_cast<size_t>(Index)]; }
    void LoadItem(int Index) override
    {
        if (m_Loaded[static_cast<size_t>(Index)]) return;
        m_Loaded[static_cast<size_t>(Index)] = true;
        m_Stats[static_cast<size_t>(Index)].NoteLoaded();
        m_LoadLog.push_back(m_Names[static_cast<size_t>(Index)]);
    }
    void UnloadItem(int Index) override
    {
        if (!m_Loaded[static_cast<size_t>(Index)]) return;
        m_Loaded[static_cast<size_t>(Index)] = false;
        m_Stats[static_cast<size_t>(Index)].NoteUnloaded();
    }
    void PreloadItem(int Index) override
    {
        GetItemStats(Index)->m_Referenced = 1;
        LoadItem(Index);
    }
    bool CanDisposeItems() override { return m_bCanDispose; }

    std::vector<std::string> m_Names;
    std::vector<bool> m_Loaded;
    std::vector<CObjectFileArrayItemStats> m_Stats;
    std::vector<std::string> m_LoadLog;
    bool m_bCanDispose = true;
};
} // namespace

TEST(CObjectFileArray, OldNamesFindTheRenamedItemOnlyAfterTheRealNamesFailed)
{
    CFakeAssetList List({"!None", "Fast", "Slow"});
    List.AddRemap("No Power-Up", "!None");
    List.AddRemap("Slow", "Fast"); // a real item is never hidden by an old name
    EXPECT_EQ(List.Find("No Power-Up", -1), 0);
    EXPECT_EQ(List.Find("no power-up", 2), 0);
    EXPECT_EQ(List.Find(CJString("No Power-Up"), 1), 0);
    EXPECT_EQ(List.Find("Slow", -1), 2);
    EXPECT_EQ(List.Find("Medium", -1), -1);
}

TEST(CObjectFileArray, UnloadingClearsLockAndMarksAndCountsTheUnload)
{
    CFakeAssetList List({"a", "b"});
    List.PreloadItem(1);
    List.SetItemLocked(1, 1);
    List.GetItemStats(1)->m_ReferencesPreloaded = 1;
    EXPECT_EQ(List.IsItemReferenced(1), 1);
    EXPECT_EQ(List.IsItemLocked(1), 1);
    List.UnloadItem(1);
    EXPECT_EQ(List.IsItemLocked(1), 0);
    EXPECT_EQ(List.IsItemReferenced(1), 0);
    EXPECT_EQ(List.GetItemStats(1)->m_ReferencesPreloaded, 0);
    EXPECT_EQ(List.GetItemStats(1)->m_NumUnloads, 1u);
    EXPECT_EQ(List.GetItemStats(1)->m_NumLoads, 1u);
}

TEST(CObjectFileArray, AccessNotesClockAndCountsLoadRestartsTheCountSinceLoad)
{
    CObjectFileArrayItemStats Stats;
    Stats.Clear();
    Stats.NoteAccess();
    Stats.NoteAccess();
    EXPECT_EQ(Stats.m_AccessesSinceLoad, 2u);
    EXPECT_LE(HalGetMilliseconds() - Stats.m_LastAccessTime, 1000u);
    Stats.NoteLoaded();
    EXPECT_EQ(Stats.m_AccessesSinceLoad, 0u);
    EXPECT_EQ(Stats.m_TotalAccesses, 2u);
    EXPECT_EQ(Stats.m_NumLoads, 1u);
}

TEST(CObjectFileArray, LockedItemsSurviveTheSweepsButNotDisposal)
{
    CFakeAssetList List({"a", "b", "c"});
    List.LoadItem(1);
    List.LoadItem(2);
    List.LockLoadedItems();
    List.ClearReferenceMarks();
    List.UnloadUnreferencedItems();
    EXPECT_TRUE(List.UnloadUnusedAssets(0.0004f).IsEmpty());
    EXPECT_TRUE(List.IsItemLoaded(1) && List.IsItemLoaded(2));
    List.m_bCanDispose = false;
    List.DisposeAllItems();
    EXPECT_TRUE(List.IsItemLoaded(1) && List.IsItemLoaded(2));
    List.m_bCanDispose = true;
    List.DisposeAllItems();
    EXPECT_FALSE(List.IsItemLoaded(1) || List.IsItemLoaded(2));
}

TEST(CObjectFileArray, MarkAndSweepUnloadsWhatWasNotPreloaded)
{
    CFakeAssetList List({"a", "b", "c"});
    List.LoadAllItems(true);
    List.ClearReferenceMarks();
    List.PreloadItem(1);
    List.UnloadUnreferencedItems();
    EXPECT_FALSE(List.IsItemLoaded(0));
    EXPECT_TRUE(List.IsItemLoaded(1));
    EXPECT_FALSE(List.IsItemLoaded(2));
}

TEST(CObjectFileArray, UnusedAssetSweepSparesItemZeroRecentAndReservedItemsAndNamesTheOthers)
{
    CFakeAssetList List({"Ships/Old0", "Ships/Green", "Blue", "Recent", "Kept"});
    List.LoadAllItems(false);
    const u32 Now = HalGetMilliseconds();
    for (int i = 0; i < 5; ++i)
        List.GetItemStats(i)->m_LastAccessTime = Now - 3600000u; // an hour ago
    List.GetItemStats(3)->m_LastAccessTime = Now;
    List.GetItemStats(4)->m_Reserved = 1;
    const CJString Text = List.UnloadUnusedAssets(-5.f); // 180 seconds
    EXPECT_STREQ(Text.GetpChars(), "<><> Unloaded 2 Assets: Green,Blue,");
    const std::vector<bool> Expected = {true, false, false, true, true};
    EXPECT_EQ(List.m_Loaded, Expected);
    EXPECT_TRUE(List.UnloadUnusedAssets(0.f).IsEmpty()); // nothing left to unload: no text
    // A threshold far beyond any age unloads nothing.
    List.GetItemStats(3)->m_LastAccessTime = Now - 3600000u;
    EXPECT_TRUE(List.UnloadUnusedAssets(1e9f).IsEmpty());
}

class ObjectFileArrayBuildTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        CDataBuildTracker::Instance()->Reset();
    }
    void TearDown() override
    {
        CDataBuildTracker::Instance()->Reset();
        TempDirTest::TearDown();
    }
};

TEST_F(ObjectFileArrayBuildTest, BuildLoadsOnlyUnrecordedItemsAndLeavesTheLoadedSetAsItWas)
{
    CFakeAssetList List({"a", "b", "c"});
    CDataBuildTracker::Instance()->RecordBuilt("Fakes", CJString("b"));
    List.LoadItem(2);
    List.m_LoadLog.clear();
    List.BuildAllItems(false);
    EXPECT_EQ(List.m_LoadLog, std::vector<std::string>({"a"}));
    const std::vector<bool> Expected = {false, false, true};
    EXPECT_EQ(List.m_Loaded, Expected);
    EXPECT_TRUE(CDataBuildTracker::Instance()->IsBuilt("All Items in list: Fakes"));
    EXPECT_TRUE(CDataBuildTracker::Instance()->IsBuilt("fakes: A"));

    // A list recorded as built loads nothing.
    List.m_LoadLog.clear();
    List.BuildAllItems(true);
    EXPECT_TRUE(List.m_LoadLog.empty());
}

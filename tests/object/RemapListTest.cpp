// Tests of remap lists and the remap index manager.
#include "object/RemapList.h"

#include "foundation/VirtualArray.h"
#include "object/FileListList.h"
#include "object/RemapListIndexManager.h"

#include <gtest/gtest.h>

namespace
{
// Checks name lookup in a remap list, then the tables that the index manager keeps per list, with
// a fixed array of three names as the list. A table slot is unmapped, noted as sent, or mapped to
// an index. The first two both read back as 0, so IsMapped has to tell them apart. The last test
// reaches the manager through a message about another list instead of a direct call.
class CThreeItems : public CSimpleVirtualArray
{
public:
    const char* GetItemName(int Index) override
    {
        static const char* const Names[] = {"Ball", "Brick", "Ship"};
        // The cast turns a negative index into a huge unsigned number, so one comparison rejects
        // both ends: -1 becomes 4294967295 and gives null.
        return static_cast<unsigned>(Index) < 3 ? Names[Index] : nullptr;
    }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return 3; }
};
} // namespace

TEST(CRemapList, FindsTheFirstEntryOfAnOldNameWithoutRegardToCase)
{
    CRemapList Remaps;
    Remaps.Add("Ball Old", 3);
    Remaps.Add("Twice", 1);
    Remaps.Add("twice", 2);
    EXPECT_EQ(Remaps.Find("ball old"), 3);
    EXPECT_EQ(Remaps.Find("TWICE"), 1);
    EXPECT_EQ(Remaps.Find("Ball"), -1);
    EXPECT_EQ(Remaps.Find(nullptr), -1);
}

TEST(CRemapListIndexManager, SlotsTellUnmappedSentAndMappedApart)
{
    CThreeItems List;
    CRemapListIndexManager Manager;
    EXPECT_FALSE(Manager.HasTable(&List));
    EXPECT_EQ(Manager.GetMapped(&List, 0), 0);
    Manager.CreateTable(&List, 4);
    EXPECT_TRUE(Manager.HasTable(&List));
    EXPECT_EQ(Manager.GetCount(&List), 4u);
    EXPECT_FALSE(Manager.IsMapped(&List, 1));
    EXPECT_EQ(Manager.GetMapped(&List, 1), 0);
    Manager.NoteSent(&List, 1);
    EXPECT_TRUE(Manager.IsMapped(&List, 1));
    EXPECT_EQ(Manager.GetMapped(&List, 1), 0);
    EXPECT_TRUE(Manager.MapByName(&List, 2, "ship"));
    EXPECT_EQ(Manager.GetMapped(&List, 2), 2);
    EXPECT_FALSE(Manager.MapByName(&List, 3, "Nothing"));
    EXPECT_FALSE(Manager.IsMapped(&List, 3));
    Manager.ForgetTables();
    EXPECT_FALSE(Manager.HasTable(&List));
}

TEST(CRemapListIndexManager, AnAddedItemDropsTheTablesOfFileListIds)
{
    CThreeItems List;
    CRemapListIndexManager Manager;
    Manager.CreateTable(&List, 3);
    // Adds lists until the ID of List is a valid index in the file list: an ID of 5 needs at least
    // six entries.
    while (GetFileListList()->GetNumItems() <= static_cast<unsigned>(List.GetListID()))
        GetFileListList()->AddList("Test List", nullptr, nullptr, nullptr, 0);
    CThreeItems Other;
    SendItemAddedToVirtualArrayMessage(&Other, 0);
    EXPECT_FALSE(Manager.HasTable(&List));
}

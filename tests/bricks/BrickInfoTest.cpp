// Brick information records: defaults, the type table, and conversion into the basic style sheets.
#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickInfo.h"
#include "foundation/VirtualArray.h"
#include "support/TempDir.h"

#include <string>

namespace
{
class BrickInfoTest : public DataRootTest
{
protected:
    // The list is a singleton that outlives the test, so its records have to be removed here or
    // the next test would find them.
    void TearDown() override
    {
        CBrickInfoList::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }
    // Writes the record to a file and reads it back through the list, so the parser is tested too.
    // Returns null when the list has no such record; otherwise the record belongs to the list and
    // is good until TearDown.
    CBrickInfo* Load(const char* Name, const std::string& Lines)
    {
        // The closing brace follows Lines directly, so each line in it has to end with its own
        // line break.
        WriteFile(std::string("Data/Resources/") + Name + ".BrickInfo", "CBrickInfo\r\n{\r\n" + Lines + "}\r\n");
        CBrickInfoList* pList = CBrickInfoList::Instance();
        pList->Init("Brick Info", "Resources", 0);
        const int Index = pList->Find(Name, -1);
        return Index < 0 ? nullptr : pList->GetItem(Index);
    }
};
} // namespace

// An empty record still gets a usable collision polygon from the defaults, and a default record
// reports no problem.
TEST_F(BrickInfoTest, RecordWithoutTypeOrScoreReadsAsNormalWorthThree)
{
    CBrickInfo* pInfo = Load("Plain", "");
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->m_BrickType, CBrickInfo::TYPE_NORMAL);
    EXPECT_EQ(pInfo->m_ScoreValue, 3);
    ASSERT_EQ(pInfo->m_CollisionPolygon.GetNumPoints(), 5u);
    EXPECT_FLOAT_EQ(pInfo->m_CollisionPolygon.GetPoint(2).x, 15.75f);
    EXPECT_TRUE(pInfo->GetProblem().IsEmpty());
}

// Record files give their type by this text, so the spellings have to stay exactly as they are,
// and code relies on the position in the table as the type's number.
TEST_F(BrickInfoTest, TypeTableKeepsItsSpellingAndOrder)
{
    CVirtualArray* pTypes = CBrickInfo::GetBrickTypeList();
    ASSERT_EQ(pTypes->GetNumItems(), 20u);
    EXPECT_STREQ(pTypes->GetItemName(3), "Indestructible");
    EXPECT_STREQ(pTypes->GetItemName(8), "3 Hit Bottom");
    EXPECT_STREQ(pTypes->GetItemName(9), "3 Hit Top");
    EXPECT_STREQ(pTypes->GetItemName(12), "Detinator");
}

// A sheet takes a record only if the record's type is its own, and a refused record leaves the
// sheet's polygon at its default.
TEST_F(BrickInfoTest, EachKindConvertsOnlyItsOwnType)
{
    CBrickInfo* pInfo =
        Load("Armoured", "Brick Type=Indestructible\r\nScore Value=9\r\nBreak Particle Types=Array\r\n"
                         "{\r\nArray Count=1\r\nArray Item=CParticleType\r\n{\r\nWeight=7\r\n}\r\n}\r\n");
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->m_BrickType, CBrickInfo::TYPE_INDESTRUCTIBLE);

    CBrickStyleSheetNormal Normal;
    Normal.m_Score = 4;
    EXPECT_FALSE(Normal.InitFromBrickInfo(pInfo));
    EXPECT_EQ(Normal.m_GridPolygon.GetNumPoints(), 5u);
    // Still the sheet's own default of 20, not a value taken from the record.
    EXPECT_FLOAT_EQ(Normal.m_GridPolygon.GetPoint(2).x, 20.0f);

    CBrickStyleSheetNearlyIndestructible Armoured;
    EXPECT_TRUE(Armoured.InitFromBrickInfo(pInfo));
    ASSERT_EQ(Armoured.m_GridPolygon.GetNumPoints(), 5u);
    // Accepting the record replaces the grid polygon, with its corner now at (16, 9), while the
    // collision polygon comes from the record with its default of 15.75.
    EXPECT_FLOAT_EQ(Armoured.m_GridPolygon.GetPoint(2).x, 16.0f);
    EXPECT_FLOAT_EQ(Armoured.m_GridPolygon.GetPoint(2).y, 9.0f);
    EXPECT_FLOAT_EQ(Armoured.m_CollisionPoly.GetPoint(2).x, 15.75f);
    ASSERT_EQ(Armoured.m_BreakParticleTypes.GetNumItems(), 1u) << "the break particles come along";
    EXPECT_EQ(Armoured.m_BreakParticleTypes[0].m_Weight, 7u);

    // A default record is of the normal type, so the two sheets now answer the other way round.
    CBrickInfo NormalInfo;
    EXPECT_TRUE(Normal.InitFromBrickInfo(&NormalInfo));
    EXPECT_FALSE(Armoured.InitFromBrickInfo(&NormalInfo));
}

// A record with a problem is refused even when its type fits, and the sheet keeps the values it
// had.
TEST_F(BrickInfoTest, RecordWithAnIndexOutsideItsListIsNeverTaken)
{
    CBrickInfo Info;
    Info.m_BrickType = 57;
    EXPECT_FALSE(Info.GetProblem().IsEmpty());
    CBrickStyleSheetNormal Normal;
    // The type is made valid again, so the sound index is the one thing left to object to.
    Info.m_BrickType = CBrickInfo::TYPE_NORMAL;
    Info.m_DestroyedSound = 1000;
    EXPECT_FALSE(Info.GetProblem().IsEmpty());
    EXPECT_FALSE(Normal.InitFromBrickInfo(&Info));
    EXPECT_EQ(Normal.m_DestroyedSound, 0);
}

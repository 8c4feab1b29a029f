// Bricks that change their style after a delay: when, what the new brick keeps, and replacement from inside a
// sequence (the sanitizer pass covers the deletions).
#include "bricks/ChangeSelfPlugIn.h"

#include "bricks/BrickBasicDestructible.h"
#include "game/Playfield.h"
#include "records/Stats.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/ScriptTestKinds.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

// A plug-in that cannot be made by name, as those added at run time.
class CNotByNamePlugIn : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CNotByNamePlugIn)
    static void DeclareProperties() {}
};
IMPLEMENT_ABSTRACT_CLASS_INFO(CNotByNamePlugIn, CBrickPlugIn, 1.0f)

namespace
{
using Log = std::vector<std::string>;

// Two normal style sheets, "Red" (0) and "Blue" (1), and a playfield in play whose brick list updates as in a game.
class ChangeSelf : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        WriteFile("Data/Resources/Brick Style Sheets/Blue.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        WriteFile("Data/Resources/Brick Style Sheets/Red.BrickStyleSheet", "CBrickStyleSheetNormal\r\n{\r\n}\r\n");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        m_Red = CBrickStyleSheetArray::Instance()->Find("Red", -1);
        m_Blue = CBrickStyleSheetArray::Instance()->Find("Blue", -1);
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
        ScriptTestLog().clear();
    }
    void TearDown() override
    {
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        ScriptTestLog().clear();
        DataRootTest::TearDown();
    }
    // A brick of the style sheet named Name in the list, between two test bricks.
    CBrickBase* AddBrick(const char* Name, int StyleSheet)
    {
        AddTestBrick(m_pPlayfield.get(), "Before", CFPoint(0.0f, 0.0f));
        CLayeredSprite* pSprite = CBrickStyleSheetArray::Instance()->CreateBrick(StyleSheet);
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        pBrick->m_Name = Name;
        pSprite->SetPosition(CFPoint(123.4f, 222.0f));
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        AddTestBrick(m_pPlayfield.get(), "After", CFPoint(0.0f, 0.0f));
        return pBrick;
    }
    static CTestPlugIn* NewTestPlugIn(const char* Id)
    {
        auto* pPlugIn = JNEW CTestPlugIn;
        pPlugIn->m_Id = Id;
        return pPlugIn;
    }
    CSprite* Second() const { return m_pPlayfield->m_pBricks->pHead->pNext; }
    CBrickBase* SecondBrick() const { return CBrickBase::GetBrick(Second()); }
    void Update(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            m_pPlayfield->m_pBricks->Update();
    }

    std::unique_ptr<CPlayfield> m_pPlayfield;
    int m_Red = -1;
    int m_Blue = -1;
};
} // namespace

TEST_F(ChangeSelf, ChangesAtTheUpdateItsDelayCounts)
{
    ASSERT_GE(m_Red, 0);
    ASSERT_GE(m_Blue, 0);
    const struct
    {
        float Seconds;
        int Update;
    } Cases[] = {{0.5f, 30}, {0.01f, 1}, {0.0f, 1}, {-2.0f, 1}, {-std::numeric_limits<float>::infinity(), 1}};
    for (const auto& Case : Cases)
    {
        m_pPlayfield->DeleteAllSprites();
        CBrickBase* pBrick = AddBrick("A", m_Red);
        pBrick->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(Case.Seconds, m_Blue));
        Update(Case.Update - 1);
        EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Red) << Case.Seconds;
        Update();
        EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Blue) << Case.Seconds;
    }
    // The counts Create makes: the delay times 60, halves away from zero; a delay beyond the count is the longest.
    const struct
    {
        float Seconds;
        u32 Count;
    } Counts[] = {{0.5f, 30u}, {0.01f, 1u}, {0.0f, 0u}, {0.0083f, 0u}, {-0.5f, 0u}, {1e30f, 0xFFFFFFFFu}};
    for (const auto& Count : Counts)
    {
        std::unique_ptr<CBrickPlugInChangeSelfAfterDelay> pMade(
            CBrickPlugInChangeSelfAfterDelay::Create(Count.Seconds, 1));
        EXPECT_EQ(pMade->m_UpdatesUntilChange, Count.Count) << Count.Seconds;
        EXPECT_EQ(pMade->m_ChangeToBrickStyle, 1);
    }
    // Made by name, the count is its default of 10.
    m_pPlayfield->DeleteAllSprites();
    CBrickBase* pBrick = AddBrick("A", m_Red);
    auto* pPlugIn = JNEW CBrickPlugInChangeSelfAfterDelay;
    pPlugIn->SetPropertiesToDefaults();
    pPlugIn->m_ChangeToBrickStyle = m_Blue;
    pBrick->m_PlugIns.AddPlugIn(pPlugIn);
    Update(9);
    EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Red);
    Update();
    EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Blue);
}

TEST_F(ChangeSelf, TheNewBrickTakesTheOldPlaceNameAndRemainingPlugIns)
{
    CBrickBase* pOld = AddBrick("Changer", m_Red);
    pOld->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(1.0f / 60.0f, m_Blue));
    pOld->m_PlugIns.AddPlugIn(NewTestPlugIn("Q"));
    // Not made by name: the new brick must not carry it (nor an empty slot for it).
    pOld->m_PlugIns.AddPlugIn(JNEW CNotByNamePlugIn);
    const int NumSprites = m_pPlayfield->m_pBricks->GetNumSprites();
    Update();
    // A plug-in after the changer updates in that tick, but gets no post-update.
    EXPECT_EQ(ScriptTestLog(), (Log{"Q start", "Q update"}));
    ScriptTestLog().clear();
    CBrickBase* pNew = SecondBrick();
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->GetStyleSheetIndex(), m_Blue);
    EXPECT_TRUE(pNew->IsA(CBrickNormal::SGetClassInfo()));
    EXPECT_STREQ(pNew->m_Name.GetpChars(), "Changer");
    EXPECT_EQ(Second()->m_Position.x, 123.4f);
    EXPECT_EQ(Second()->m_Position.y, 222.0f);
    EXPECT_EQ(m_pPlayfield->m_pBricks->GetNumSprites(), NumSprites);
    ASSERT_EQ(pNew->m_PlugIns.GetNumPlugIns(), 1u);
    EXPECT_EQ(pNew->m_PlugIns.GetPlugIn(0)->m_pBrick, pNew);
    // The copies start afresh at the new brick's first update.
    Update();
    EXPECT_EQ(ScriptTestLog(), (Log{"Q start", "Q update", "Q post"}));
}

TEST_F(ChangeSelf, InsideASequenceTheChangerLeavesItsOwnContainer)
{
    CBrickBase* pOld = AddBrick("Nested", m_Red);
    auto* pSequence = JNEW CBrickPlugInSequence;
    pSequence->m_PlugIns.Add(CBrickPlugInChangeSelfAfterDelay::Create(0.0f, m_Blue));
    pSequence->m_PlugIns.Add(NewTestPlugIn("Next"));
    pOld->m_PlugIns.AddPlugIn(pSequence);
    Update(3);
    CBrickBase* pNew = SecondBrick();
    ASSERT_EQ(pNew->GetStyleSheetIndex(), m_Blue);
    auto* pCopy = DynamicCast<CBrickPlugInSequence>(pNew->m_PlugIns.GetPlugIn(0));
    ASSERT_NE(pCopy, nullptr);
    ASSERT_EQ(pCopy->m_PlugIns.GetNumItems(), 1u);
    EXPECT_TRUE(pCopy->m_PlugIns[0]->IsA(CTestPlugIn::SGetClassInfo()));
}

TEST_F(ChangeSelf, TwoChangersTheFirstToRunOutChangesAndTheOtherTravelsOn)
{
    CBrickBase* pOld = AddBrick("Twice", m_Red);
    pOld->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(5.0f / 60.0f, m_Red));
    pOld->m_PlugIns.AddPlugIn(CBrickPlugInChangeSelfAfterDelay::Create(2.0f / 60.0f, m_Blue));
    Update(2);
    CBrickBase* pMiddle = SecondBrick();
    EXPECT_EQ(pMiddle->GetStyleSheetIndex(), m_Blue);
    ASSERT_EQ(pMiddle->m_PlugIns.GetNumPlugIns(), 1u);
    auto* pCarried = DynamicCast<CBrickPlugInChangeSelfAfterDelay>(pMiddle->m_PlugIns.GetPlugIn(0));
    ASSERT_NE(pCarried, nullptr);
    EXPECT_EQ(pCarried->m_UpdatesUntilChange, 3u);
    Update(2);
    EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Blue);
    Update();
    EXPECT_EQ(SecondBrick()->GetStyleSheetIndex(), m_Red);
    EXPECT_EQ(SecondBrick()->m_PlugIns.GetNumPlugIns(), 0u);
}

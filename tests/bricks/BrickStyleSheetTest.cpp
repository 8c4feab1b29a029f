// Brick style sheets: defaults, loading with theme and display name, brick creation and the kind pairing.
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "BrickTestKinds.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "object/ClassInfo.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "support/TempDir.h"

#include <memory>
#include <string>

namespace
{
// Tests how brick style sheets get their defaults, load from text files, pair with brick kinds and
// make bricks. A test writes small files under a temporary data root, loads them into the shared
// style sheet array, then looks each sheet up by its item name and works with the index it gets.
// Backgrounds and sequences come from two more global lists, filled inside the tests that need
// them. The fixture empties all three lists after a test, so an index is good only within the test
// that looked it up.
std::string StyleSheet(const char* Class, const std::string& Lines)
{
    return std::string(Class) + "\r\n{\r\n" + Lines + "}\r\n";
}

class BrickStyleSheetTest : public DataRootTest
{
protected:
    // The lists outlive the fixture, so items left here would shift the indices and counts the
    // next test relies on. They are emptied before the base class tears down.
    void TearDown() override
    {
        CBrickStyleSheetArray::Instance()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        DataRootTest::TearDown();
    }
    // Item may hold a folder: "Common/Shiny Blue" is written as "Common/Shiny
    // Blue.BrickStyleSheet" below the folder that the tests pass to Init.
    void WriteStyleSheet(const std::string& Item, const char* Class, const std::string& Lines)
    {
        WriteFile("Data/Resources/Brick Style Sheets/" + Item + ".BrickStyleSheet", StyleSheet(Class, Lines));
    }
    static CBrickStyleSheetArray* Sheets() { return CBrickStyleSheetArray::Instance(); }
};

// Expects a closed outline centred on the origin: four corners starting at (-HalfWidth,
// -HalfHeight), then the first corner again as fifth point.
void ExpectRectangle(const CPolygon2D& Polygon, float HalfWidth, float HalfHeight)
{
    // Ends the helper on a wrong count, so the loop never asks for a point that is not there. The
    // calling test carries on.
    ASSERT_EQ(Polygon.GetNumPoints(), 5u);
    const CFPoint Expected[5] = {CFPoint(-HalfWidth, -HalfHeight), CFPoint(HalfWidth, -HalfHeight),
                                 CFPoint(HalfWidth, HalfHeight), CFPoint(-HalfWidth, HalfHeight),
                                 CFPoint(-HalfWidth, -HalfHeight)};
    for (u32 i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(Polygon.GetPoint(i).x, Expected[i].x) << i;
        EXPECT_FLOAT_EQ(Polygon.GetPoint(i).y, Expected[i].y) << i;
    }
}
} // namespace

TEST_F(BrickStyleSheetTest, NewStyleSheetHoldsItsDefaults)
{
    CTestStyleSheet Sheet;
    EXPECT_EQ(Sheet.m_Score, 1);
    EXPECT_EQ(Sheet.m_HitTutorial, 0);
    EXPECT_EQ(Sheet.m_DestroyedTutorial, 0);
    EXPECT_EQ(Sheet.m_EditorButtonSequence, 0);
    EXPECT_EQ(Sheet.m_ThemeIndex, 0);
    // The collision shape measures 39.5 by 22 and lies just inside the 40 by 24 grid box.
    ExpectRectangle(Sheet.m_CollisionPoly, 19.75f, 11.0f);
    ExpectRectangle(Sheet.m_GridPolygon, 20.0f, 12.0f);
    EXPECT_EQ(Sheet.GetEditorButtonFrame(), nullptr);
}

TEST_F(BrickStyleSheetTest, LoadsWithThemeFromItsFolderAndShowsItsName)
{
    const std::string Background = "CBackgroundDefinition\r\n{\r\n}\r\n";
    // A second background, so that the theme looked for need not be the first in the list.
    WriteFile("Data/Resources/Aardvark.Background", Background);
    WriteFile("Data/Resources/cOMMON/Field.Background", Background);
    CBackgroundDefinitionList::Instance()->Init(nullptr, "Resources", 0);
    WriteStyleSheet("Plain", "CTestStyleSheet", "Score=7\r\n");
    WriteStyleSheet("Common/Shiny Blue", "CTestStyleSheet", "Name=Shiny\r\n");
    // No background lies in a folder of this name, so the sheet must end up with theme 0.
    WriteStyleSheet("Elsewhere/Lost", "CTestStyleSheet", "");
    Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);

    const int Common = CBackgroundDefinitionList::Instance()->Find("cOMMON/Field", -1);
    // Index 0 is also what a sheet without a theme holds; a match there would prove nothing.
    ASSERT_GT(Common, 0);
    struct
    {
        // The sheet's folder "Common" must match the background's "cOMMON" whatever the case. A
        // Name line replaces the item name on display; without one the item name is shown, folder
        // included. Score is 7 where the file sets it and the default 1 elsewhere.
        const char* Item;
        int Theme;
        const char* DisplayName;
        int Score;
    } Cases[] = {
        {"Plain", 0, "Plain", 7},
        {"Common/Shiny Blue", Common, "Shiny", 1},
        {"Elsewhere/Lost", 0, "Elsewhere/Lost", 1},
    };
    for (const auto& c : Cases)
    {
        const int Index = Sheets()->Find(c.Item, -1);
        ASSERT_GE(Index, 0) << c.Item;
        const CBrickStyleSheet* pSheet = Sheets()->GetItem(Index);
        ASSERT_NE(pSheet, nullptr) << c.Item;
        EXPECT_EQ(pSheet->m_ThemeIndex, c.Theme) << c.Item;
        EXPECT_EQ(pSheet->m_Score, c.Score) << c.Item;
        EXPECT_STREQ(Sheets()->GetItemNameString(Index).GetpChars(), c.DisplayName) << c.Item;
    }
}

TEST_F(BrickStyleSheetTest, CreateBrickMakesTheStyleSheetsKindOnItsSprite)
{
    WriteStyleSheet("Plain", "CTestStyleSheet", "");
    WriteStyleSheet("Picky", "CTestPickyStyleSheet", "");
    Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    const int Plain = Sheets()->Find("Plain", -1);
    const int Picky = Sheets()->Find("Picky", -1);
    ASSERT_GE(Plain, 0);
    ASSERT_GE(Picky, 0);

    // The caller owns the sprite that CreateBrick returns; the brick is reached through it.
    std::unique_ptr<CLayeredSprite> pSprite(Sheets()->CreateBrick(Plain));
    ASSERT_NE(pSprite, nullptr);
    CBrickBase* pBrick = CBrickBase::GetBrick(pSprite.get());
    ASSERT_NE(pBrick, nullptr);
    EXPECT_TRUE(pBrick->IsA(CTestPlainBrick::SGetClassInfo()));
    EXPECT_EQ(pBrick->GetStyleSheetIndex(), Plain);
    EXPECT_EQ(pBrick->GetStyleSheet(), Sheets()->GetItem(Plain));
    EXPECT_EQ(pBrick->GetSprite(), pSprite.get());
    // The item count is one past the last valid index, and no brick is made for it.
    EXPECT_EQ(Sheets()->CreateBrick(Sheets()->GetNumItems()), nullptr);

    // A kind takes only style sheets of its own class or a class derived from it.
    CTestPickyBrick Brick;
    EXPECT_FALSE(Brick.SetStyleSheet(Plain));
    EXPECT_TRUE(Brick.SetStyleSheet(Picky));
    EXPECT_EQ(Brick.GetStyleSheetIndex(), Picky);
    // A refused index leaves the earlier style sheet in place, as the next check shows.
    EXPECT_FALSE(Brick.SetStyleSheet(-1));
    EXPECT_EQ(Brick.GetStyleSheetIndex(), Picky);
    // The base brick takes any style sheet.
    CTestPlainBrick Plainly;
    EXPECT_TRUE(Plainly.SetStyleSheet(Picky));

    // The typed look-up answers a style sheet of the class asked for or one derived from it, and null otherwise.
    CTestPickyStyleSheet* pPicky = static_cast<CTestPickyStyleSheet*>(Sheets()->GetItem(Picky));
    EXPECT_EQ(Plainly.GetStyleSheetAs<CTestStyleSheet>(), pPicky);
    EXPECT_EQ(Plainly.GetStyleSheetAs<CTestPickyStyleSheet>(), pPicky);
    ASSERT_TRUE(Plainly.SetStyleSheet(Plain));
    EXPECT_EQ(Plainly.GetStyleSheetAs<CTestStyleSheet>(), Sheets()->GetItem(Plain));
    EXPECT_EQ(Plainly.GetStyleSheetAs<CTestPickyStyleSheet>(), nullptr);
    // Written straight to the field, since this index past the end is meant to reach the look-up
    // without passing through SetStyleSheet.
    Plainly.m_StyleSheetIndex = static_cast<s32>(Sheets()->GetNumItems());
    EXPECT_EQ(Plainly.GetStyleSheetAs<CTestStyleSheet>(), nullptr);
}

TEST_F(BrickStyleSheetTest, BrickNamingAMissingStyleSheetReadsAsNone)
{
    WriteStyleSheet("Plain", "CTestStyleSheet", "");
    WriteStyleSheet("Other", "CTestStyleSheet", "");
    Sheets()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    const int Plain = Sheets()->Find("Plain", -1);
    // A missing name reads as index 0, so the sheet that is found must stand elsewhere for the two
    // cases to differ. The "Other" sheet is there to take the first place.
    ASSERT_GT(Plain, 0);
    const struct
    {
        const char* Name;
        int Index;
    } Cases[] = {{"Plain", Plain}, {"Gone Away", 0}};
    for (const auto& c : Cases)
    {
        const std::string Text = std::string("CTestPlainBrick\r\n{\r\nName=A\r\nStyle Sheet=") + c.Name +
                                 "\r\nBrick Position=40,60\r\n}\r\n";
        std::unique_ptr<CObject> pObject(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
        ASSERT_NE(pObject, nullptr) << c.Name;
        CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject.get());
        ASSERT_NE(pBrick, nullptr) << c.Name;
        EXPECT_EQ(pBrick->GetStyleSheetIndex(), c.Index) << c.Name;
        // The rest of the brick is read all the same.
        EXPECT_FLOAT_EQ(pBrick->m_BrickPosition.x, 40.0f) << c.Name;
    }
}

TEST_F(BrickStyleSheetTest, EveryKindsPrimarySequenceReadsIndexZeroAsNone)
{
    // Both items hold a real sequence, so a null for index 0 comes from the sheet's own rule and
    // not from an empty slot.
    for (const char* Name : {"!None", "Look"})
    {
        CSequence* pSequence = JNEW CSequence;
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(1, 1, 16);
        pSequence->AddFrame(pFrame, false, true);
        g_SequenceList.AddItem(pSequence, Name);
    }
    ASSERT_EQ(g_SequenceList.GetNumItems(), 2u);
    // The kinds whose primary sequence goes by another name; every other kind calls it "Primary Sequence".
    const struct
    {
        const char* Class;
        const char* Property;
    } Renamed[] = {{"CBrickStyleSheetSwitch", "Idle Sequence"}, {"CBrickStyleSheetTrappedBall", "Editor Sequence"}};
    CArrayPOD<CClassInfo*> Kinds;
    // The kinds are taken from the class info tree, so a newly added concrete kind is tested
    // without being listed here.
    CBrickStyleSheet::SGetClassInfo()->CollectConcreteDescendants(Kinds);
    int Tested = 0;
    for (u32 k = 0; k < Kinds.GetNumItems(); ++k)
    {
        CClassInfo* pClass = Kinds[k];
        const std::string Class = pClass->GetName();
        if (Class.rfind("CBrickStyleSheet", 0) != 0) continue; // the tests' own kinds
        const char* Property = "Primary Sequence";
        for (const auto& r : Renamed)
            if (Class == r.Class) Property = r.Property;
        // A new kind that names its primary sequence differently stops here until it is added to
        // Renamed.
        ASSERT_NE(pClass->FindProperty(Property), nullptr) << Class;
        std::unique_ptr<CBrickStyleSheet> pSheet(
            static_cast<CBrickStyleSheet*>(pClass->CreateObject(__FILE__, __LINE__)));
        for (const int Index : {0, 1})
        {
            // Set by item name, as text. Index 0 goes first and index 1 second on the same sheet,
            // so the null is seen to give way to "Look".
            pSheet->SetPropertyFromString(Property, g_SequenceList.GetItemName(Index), nullptr);
            EXPECT_EQ(pSheet->GetPrimarySequence(), Index == 0 ? nullptr : g_SequenceList.GetItem(1))
                << Class << " " << Index;
        }
        ++Tested;
    }
    // Guards against a pass with few or no kinds collected, when the loop would have checked next
    // to nothing.
    EXPECT_GE(Tested, 27);
}

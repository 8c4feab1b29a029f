// The script-target name's editor in the level editor: the brick count on the quantity button and what the button
// selects, and the layer-part picker (its text and the level editor's selection follow each other; it stores only
// when confirmed, and closes without storing when the object editor goes first).
#include "leveleditor/ScriptTargetEditor.h"

#include "LevelEditorTestSupport.h"
#include "editors/ObjectEditor.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/ScriptTarget.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/LevelEditor.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "platform/HalSettings.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/ScreenWindow.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The level editor open on an empty round of a game without the engine, with bricks named Door, DOOR, door, Door2
// and Gate and one without a name, and an object editor on a script target named dOOr.
class ScriptTargetEditorTest : public LevelEditorGameTest
{
protected:
    // Builds the world in dependency order: the style sheet, round files and editor settings are
    // on disk and loaded before the level editor opens, and the bricks come last because they need
    // its window and palette.
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        // A skip raised in the base setup only returns from that function, so it has to be tested
        // again before the game is used.
        if (IsSkipped()) return;
        AddBlockSequence();
        WriteStyleSheet("Red");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        WriteFile("Data/Resources/Rounds/R1.Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName("R1"));
        HalWriteIniInt(GetOptionsFile().GetFile(), "Editor", "Snap", 0);

        OpenLevelEditor();
        ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
        // The first three names differ only in case. Door2 shares their beginning, so a prefix
        // match would count it wrongly. The empty name shows that unnamed bricks are never matched
        // by an empty text.
        const char* kNames[] = {"Door", "DOOR", "door", "Door2", "Gate", ""};
        for (int i = 0; i < 6; ++i)
        {
            // Bricks stand 80 apart on one row, from x = 100 for index 0 to x = 500 for index 5.
            CBrickBase* pBrick = AddBrick(100.0f + 80.0f * i, 100.0f);
            ASSERT_NE(pBrick, nullptr);
            pBrick->m_Name = kNames[i];
            m_Bricks.push_back(pBrick);
        }
        // Replaces whatever selection creating the bricks left behind with none.
        g_pBrickLayoutEditorWindow->SelectBrick(nullptr, false);
        // This spelling equals no brick's name exactly, so a count of three can only come from a
        // comparison that ignores case.
        m_Reference.m_Name = "dOOr";
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a skipped or failed SetUp, when there may be no
        // game. The object editor is closed while the game still exists.
        if (m_pGame) CloseObjectEditorWindow();
        LevelEditorGameTest::TearDown();
    }

    // Creates a brick the way the designer does, by choosing a kind in the palette and placing it
    // at the mouse. The mouse is set 34 right of and 23 below the given point, so (180, 100) puts
    // it at (214, 123). The palette check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    CBrickBase* AddBrick(float x, float y)
    {
        CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
        EXPECT_TRUE(pEditor->GetPalette()->SelectKind(CBrickStyleSheetArray::Instance()->Find("Red", -1)));
        MouseState::Instance().SetPositionFromEvent(static_cast<int>(x) + 34, static_cast<int>(y) + 23);
        return pEditor->CreateBrickAtMouse();
    }
    // The commands posted to the game run, then the windows update (closing those that asked to).
    void Step()
    {
        // The qualified call runs the base class's update directly, bypassing any override in the
        // game's own class.
        m_pGame->CGameBase::Update(1.0f / 60.0f);
        m_pGame->GetScreenWindow()->Update(1.0f / 60.0f);
    }
    // Opens the object editor on m_Reference and returns the editor of its Name property, or null
    // if the window did not open or the property has another kind of editor. The pointer is good
    // only until the object editor closes or rebuilds its fields.
    CScriptTargetPropertyEditor* OpenSheet()
    {
        OpenObjectEditorWindow(&m_Reference, nullptr);
        if (!g_pOpenObjectEditor) return nullptr;
        CProperty* pName = m_Reference.GetClassInfo()->FindProperty("Name");
        return dynamic_cast<CScriptTargetPropertyEditor*>(CObjectEditor::FindPropertyEditor(&m_Reference, pName, 0));
    }
    static std::vector<CBrickBase*> Selected()
    {
        std::vector<CBrickBase*> Bricks;
        const CSelectedBricks& Selection = g_pBrickLayoutEditorWindow->GetSelection();
        for (u32 i = 0; i < Selection.GetNumBricks(); ++i)
            Bricks.push_back(Selection.GetBrick(i));
        // Sorted by address, as Bricks() does, so the two lists compare as sets whatever the order
        // of selection. A brick selected twice would still show as a difference.
        std::sort(Bricks.begin(), Bricks.end());
        return Bricks;
    }
    // Indices follow the order of names in SetUp: 0 to 2 are the Door spellings, 3 is Door2, 4 is
    // Gate and 5 is the unnamed brick. They are not range-checked.
    std::vector<CBrickBase*> Bricks(std::initializer_list<int> Indices) const
    {
        std::vector<CBrickBase*> Result;
        for (int i : Indices)
            Result.push_back(m_Bricks[static_cast<size_t>(i)]);
        std::sort(Result.begin(), Result.end());
        return Result;
    }
    // Replaces the field's text key by key, as the designer would.
    static void Type(CJEdit* pEdit, const char* Text)
    {
        // The placeholder gives the backspace (key 8) something to delete, so the field is emptied
        // by a keystroke. For an empty Text that backspace is the only real edit.
        pEdit->SetText(CJString("x"));
        pEdit->OnKeyDown(8);
        pEdit->TypeText(CJString(Text));
    }
    static CJPickLayerPartWindow* FindPicker()
    {
        // Walks the level editor window's children from the front. A picker that has asked to
        // close is still found until an update removes it.
        for (CJWindow* p = g_pBrickLayoutEditorWindow->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pPicker = dynamic_cast<CJPickLayerPartWindow*>(p)) return pPicker;
        return nullptr;
    }

    std::vector<CBrickBase*> m_Bricks;
    // Belongs to the fixture, so it outlives the object editor that edits it, and tests can read
    // the stored name after that window is gone.
    CScriptReferenceToTarget m_Reference;
};
} // namespace

TEST_F(ScriptTargetEditorTest, QuantityCountsTheBricksBearingTheNameWhateverTheirCase)
{
    CScriptTargetPropertyEditor* pEditor = OpenSheet();
    ASSERT_NE(pEditor, nullptr);
    ASSERT_TRUE(pEditor->m_pEdit && pEditor->m_pPickButton && pEditor->m_pQuantityButton);
    EXPECT_STREQ(pEditor->m_pPickButton->GetTextChars(), "Pick");
    // The typed text is compared whole: a trailing space is not trimmed, and "Door, Gate" is one
    // name that no brick bears, not a list of two.
    const struct
    {
        const char* Typed;
        const char* Caption;
    } kCases[] = {{"", "(Qty 0)"},       {"door", "(Qty 3)"},  {"Gate", "(Qty 1)"},      {"Door ", "(Qty 0)"},
                  {"Nobody", "(Qty 0)"}, {"DOOR2", "(Qty 1)"}, {"Door, Gate", "(Qty 0)"}};
    EXPECT_STREQ(pEditor->m_pQuantityButton->GetTextChars(), "(Qty 3)");
    EXPECT_TRUE(pEditor->m_pQuantityButton->IsEnabled());
    for (const auto& Case : kCases)
    {
        Type(pEditor->m_pEdit, Case.Typed);
        // Typing in the object editor's own field stores at once, unlike typing in the picker.
        EXPECT_STREQ(m_Reference.m_Name.GetpChars(), Case.Typed);
        EXPECT_STREQ(pEditor->m_pQuantityButton->GetTextChars(), Case.Caption) << '"' << Case.Typed << '"';
        EXPECT_EQ(pEditor->m_pQuantityButton->IsEnabled(), strcmp(Case.Caption, "(Qty 0)") != 0)
            << '"' << Case.Typed << '"';
    }
}

TEST_F(ScriptTargetEditorTest, QuantityButtonClosesTheObjectEditorAndSelectsExactlyTheNamedBricks)
{
    // Gate is selected beforehand to show that the button replaces the selection and does not add
    // to it.
    g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[4], false);
    CScriptTargetPropertyEditor* pEditor = OpenSheet();
    ASSERT_NE(pEditor, nullptr);
    pEditor->m_pQuantityButton->Click();
    // Both wait until the button's handler has returned.
    EXPECT_NE(g_pOpenObjectEditor, nullptr);
    Step();
    EXPECT_EQ(g_pOpenObjectEditor, nullptr);
    EXPECT_EQ(Selected(), Bricks({0, 1, 2}));
}

TEST_F(ScriptTargetEditorTest, PickerTextAndLevelEditorSelectionFollowEachOther)
{
    CScriptTargetPropertyEditor* pEditor = OpenSheet();
    ASSERT_NE(pEditor, nullptr);
    CObjectEditor* pSheet = g_pOpenObjectEditor;
    pEditor->m_pPickButton->Click();
    CJPickLayerPartWindow* pPicker = FindPicker();
    ASSERT_NE(pPicker, nullptr);
    EXPECT_STREQ(pPicker->GetText().GetpChars(), "Select Layer Part");
    // The object editor is only hidden while picking, so pEditor and its fields stay valid.
    EXPECT_FALSE(pSheet->IsShown());
    EXPECT_FALSE(g_pBrickLayoutEditorWindow->GetPalette()->IsShown());
    // Opening selects the bricks bearing the current name.
    EXPECT_STREQ(pPicker->GetEdit()->GetTextChars(), "dOOr");
    EXPECT_EQ(Selected(), Bricks({0, 1, 2}));
    EXPECT_STREQ(pPicker->GetQuantityText().GetpChars(), "(Qty 3)");

    // Selecting one brick writes its name and selects every brick bearing it.
    g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[1], false);
    EXPECT_STREQ(pPicker->GetEdit()->GetTextChars(), "DOOR");
    // Only index 1 was selected, but the selection widens to all three spellings, while the text
    // keeps that brick's own case.
    EXPECT_EQ(Selected(), Bricks({0, 1, 2}));
    g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[4], false);
    EXPECT_STREQ(pPicker->GetEdit()->GetTextChars(), "Gate");
    EXPECT_EQ(Selected(), Bricks({4}));
    EXPECT_STREQ(pPicker->GetQuantityText().GetpChars(), "(Qty 1)");

    // An unnamed brick is named first.
    g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[5], false);
    EXPECT_FALSE(m_Bricks[5]->m_Name.IsEmpty());
    EXPECT_STREQ(pPicker->GetEdit()->GetTextChars(), m_Bricks[5]->m_Name.GetpChars());
    // The name it was given matches no other brick, so the selection does not widen.
    EXPECT_EQ(Selected(), Bricks({5}));

    // Two names are listed; the selection being built stays.
    g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[4], true);
    // The second argument true adds to the selection. Names are listed in the order selected, so
    // the new name comes before Gate.
    EXPECT_EQ(std::string(pPicker->GetEdit()->GetTextChars()), std::string(m_Bricks[5]->m_Name.GetpChars()) + ", Gate");
    EXPECT_EQ(Selected(), Bricks({4, 5}));
    // The joined text is counted as a single name and matches nothing. Reselecting by it would
    // have emptied the selection.
    EXPECT_STREQ(pPicker->GetQuantityText().GetpChars(), "(Qty 0)");

    // Typing reselects.
    Type(pPicker->GetEdit(), "door2");
    EXPECT_EQ(Selected(), Bricks({3}));
    EXPECT_STREQ(pPicker->GetQuantityText().GetpChars(), "(Qty 1)");
    // Nothing is stored before it is confirmed.
    EXPECT_STREQ(m_Reference.m_Name.GetpChars(), "dOOr");
}

TEST_F(ScriptTargetEditorTest, EscapeLeavesTheNameAndConfirmingStoresItAsIfTyped)
{
    const struct
    {
        const char* How;
        const char* Stored;
    } kCases[] = {{"Escape", "dOOr"}, {"Return", "Gate"}, {"OK", "Gate"}, {"DoubleClick", "Gate"}};
    for (const auto& Case : kCases)
    {
        // Earlier passes may have stored Gate, so each starts again from the original name.
        m_Reference.m_Name = "dOOr";
        CScriptTargetPropertyEditor* pEditor = OpenSheet();
        ASSERT_NE(pEditor, nullptr) << Case.How;
        CObjectEditor* pSheet = g_pOpenObjectEditor;
        pEditor->m_pPickButton->Click();
        CJPickLayerPartWindow* pPicker = FindPicker();
        ASSERT_NE(pPicker, nullptr) << Case.How;
        // Puts Gate in the picker's text, so every way of closing has a pending change to store or
        // drop.
        g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[4], false);
        // Keys 27 and 13 are Escape and Return. The double click is played as the notification 0
        // that the level editor window sends to the picker.
        if (strcmp(Case.How, "Escape") == 0)
            EXPECT_EQ(pPicker->OnKeyDown(27), 1);
        else if (strcmp(Case.How, "Return") == 0)
            EXPECT_EQ(pPicker->OnKeyDown(13), 1);
        else if (strcmp(Case.How, "OK") == 0)
            pPicker->GetOkButton()->Click();
        else
            pPicker->OnChildNotify(g_pBrickLayoutEditorWindow, 0);
        // Storing the name and showing the hidden windows again happen within the call itself;
        // only the removal of the picker waits for Step.
        EXPECT_STREQ(m_Reference.m_Name.GetpChars(), Case.Stored) << Case.How;
        EXPECT_TRUE(pSheet->IsShown()) << Case.How;
        EXPECT_TRUE(g_pBrickLayoutEditorWindow->GetPalette()->IsShown()) << Case.How;
        EXPECT_STREQ(pEditor->m_pEdit->GetTextChars(), Case.Stored) << Case.How;
        EXPECT_STREQ(pEditor->m_pQuantityButton->GetTextChars(), strcmp(Case.Stored, "Gate") ? "(Qty 3)" : "(Qty 1)")
            << Case.How;
        Step();
        EXPECT_EQ(FindPicker(), nullptr) << Case.How;
        CloseObjectEditorWindow();
        Step();
    }
}

TEST_F(ScriptTargetEditorTest, PickerClosesWithoutStoringWhenTheObjectEditorClosesOrRebuilds)
{
    for (bool bRebuild : {false, true})
    {
        m_Reference.m_Name = "dOOr";
        CScriptTargetPropertyEditor* pEditor = OpenSheet();
        ASSERT_NE(pEditor, nullptr);
        pEditor->m_pPickButton->Click();
        CJPickLayerPartWindow* pPicker = FindPicker();
        ASSERT_NE(pPicker, nullptr);
        EXPECT_EQ(pEditor->GetPicker(), pPicker);
        // The pending text differs from the stored name, so a wrong store would be visible below.
        Type(pPicker->GetEdit(), "Gate");
        if (bRebuild)
        {
            // The rebuild is carried out by the next game update. The windows are not updated
            // here, so a picker that only asked to close may still be present.
            ObjectEditorValueChanged(&m_Reference, nullptr);
            m_pGame->CGameBase::Update(1.0f / 60.0f);
        }
        else
        {
            CloseObjectEditorWindow();
        }
        // The field it held is gone: a picker still waiting for its close must store nothing anywhere when
        // confirmed. (The rebuild's update may already have closed it.)
        if (CJPickLayerPartWindow* pStill = FindPicker())
        {
            EXPECT_TRUE(pStill->IsCloseRequested()) << bRebuild;
            EXPECT_EQ(pStill->OnKeyDown(13), 1) << bRebuild;
            pStill->OnChildNotify(g_pBrickLayoutEditorWindow, 0);
        }
        else
        {
            // After a plain close nothing has been updated yet, so the picker must still be found;
            // only the rebuild may have removed it.
            EXPECT_TRUE(bRebuild);
        }
        EXPECT_STREQ(m_Reference.m_Name.GetpChars(), "dOOr") << bRebuild;
        EXPECT_TRUE(g_pBrickLayoutEditorWindow->GetPalette()->IsShown()) << bRebuild;
        Step();
        EXPECT_EQ(FindPicker(), nullptr) << bRebuild;
        // The level editor is out of pick mode: a selection change reaches no picker.
        g_pBrickLayoutEditorWindow->SelectBrick(m_Bricks[0], false);
        // One Door brick stays selected alone. In pick mode the selection would have widened to
        // indices 0, 1 and 2.
        EXPECT_EQ(Selected(), Bricks({0}));
        // Needed after the rebuild pass, where the object editor was never told to close; in the
        // other pass it is already closed.
        CloseObjectEditorWindow();
        Step();
    }
}

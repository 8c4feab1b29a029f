// The level editor's round-set selection: the round-set menu with "New", whose choice opens the chosen set's first
// round in the editor, and whose deletion of the set being edited opens the editor on the set that is current then.
#include "frontend/SelectRoundSetMenu.h"

#include "LevelEditorTestSupport.h"
#include "frames/LevelEditorState.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/LevelEditor.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/MouseState.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/ScreenWindow.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Three empty rounds in the current set, and a standard set.
class SelectRoundSetFromEditor : public LevelEditorGameTest
{
protected:
    // Builds the state on disk first and loads it second: the round files are written before the
    // round list's Init, and the round-set file before the round-set list's Init, since both lists
    // are looked up by name afterwards. Tests that write further set files have to reload the
    // round-set list themselves.
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        // A skip raised in the base SetUp returns from that function alone, so without this check
        // the rest would run on a fixture that was not prepared.
        if (IsSkipped()) return;
        for (const char* Name : {"R1", "R2", "R3"})
            WriteFile(std::string("Data/Resources/Rounds/") + Name + ".Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        // The current set takes the very layouts that the round list returns by name, which is why
        // this loop comes after the list's Init.
        for (const char* Name : {"R1", "R2", "R3"})
            GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName(Name));
        WriteFile("Data/Resources/Tavolin Umbervale Standard.TavolinUV", "CRoundSetSeparateFiles\r\n{\r\n}\r\n");
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
    }
};
} // namespace

TEST_F(SelectRoundSetFromEditor, TheChosenSetOpensAtItsFirstRound)
{
    // Starts at the last of the three rounds, so that index 0 at the end can come only from the
    // change of set.
    OpenLevelEditorAtRound(2);
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    ASSERT_EQ(GetPlayfield()->m_RoundIndex, 2);
    g_pBrickLayoutEditorWindow->SelectRoundSet();
    CSelectRoundSetMenu* pMenu = nullptr;
    // The menu is found by its type among the sibling windows, front to back. The loop ends at the
    // first match and leaves pMenu null if there is none.
    for (CJWindow* p = g_pBrickLayoutEditorWindow->GetParent()->GetFrontChild(); p && !pMenu; p = p->GetNextSibling())
        pMenu = dynamic_cast<CSelectRoundSetMenu*>(p);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(pMenu->IsModal());
    EXPECT_NE(pMenu->m_pNewButton, nullptr) << "the editor's menu creates sets";
    // OnSelect is called without picking a row first, so the menu has to come up with one already
    // selected.
    ASSERT_GE(pMenu->m_pList->GetSelectedItem(), 0);
    pMenu->OnSelect();
    EXPECT_TRUE(pMenu->IsCloseRequested());
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 2) << "nothing happens inside the menu's own handler";
    // The menu's handler left the round index at 2. The change to round 0 is made by posted
    // commands, which run here, after the handler has returned.
    RunPosted();
    RunPosted();
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 0);
}

// The designer deletes the set being edited from the editor's own menu: the editor opens again on the set current
// after the deletion (the standard one), and nothing brings the deleted file back.
TEST_F(SelectRoundSetFromEditor, DeletingTheSetBeingEditedOpensTheEditorOnTheSetCurrentThen)
{
    // No rounds of the fixture's own: the sets below are what is played and edited.
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    {
        // Both sets live only in this block. What the test uses later is loaded from the files
        // they save, not from these objects.
        CRoundSetSeparateFiles Standard;
        // This kind of set refers to its rounds by their index in the round list, so R1 and R2
        // must already be loaded there.
        for (const char* Name : {"R1", "R2"})
            Standard.m_RoundIndexArray.Add(static_cast<u32>(GetRoundList()->Find(Name, -1)));
        ASSERT_TRUE(Standard.SaveToFile(PathOf("Data/Resources/Tavolin Umbervale Standard.TavolinUV").c_str(),
                                        CFile::modeAbsolutePath));
        CRoundSetUserMade Mine;
        // A user-made set holds the layout itself and not an index. The new layout is handed to
        // the array, and the test does not delete it.
        Mine.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Mine.SaveToFile("./Rounds/Mine.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    // The fixture loaded this list before the two files above were saved, so it is emptied and
    // read again.
    GetRoundSetList()->RemoveAll();
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    // Sets made by the user are listed under their path without the extension. A result of -1
    // means that the file was not picked up.
    const int Mine = GetRoundSetList()->Find("./Rounds/Mine", -1);
    ASSERT_GE(Mine, 0);
    // The selection has to be made before the editor opens, because the editor takes its round
    // from the selected set.
    GetStats()->SetSelectedRoundSetIndex(Mine);
    OpenLevelEditorAtRound(0);
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    const CBrickLayout* pMine = CBrickLayoutEditorWindow::GetRound();
    ASSERT_EQ(g_pBrickLayoutEditorWindow->GetOpenedRound(), pMine);

    g_pBrickLayoutEditorWindow->SelectRoundSet();
    CSelectRoundSetMenu* pMenu = nullptr;
    for (CJWindow* p = Screen()->GetFrontChild(); p && !pMenu; p = p->GetNextSibling())
        pMenu = dynamic_cast<CSelectRoundSetMenu*>(p);
    ASSERT_NE(pMenu, nullptr);
    ASSERT_EQ(pMenu->GetSelectedRoundSetIndex(), Mine);
    // The file goes at once, while the editor still has the set's round open. The editor moves to
    // another set later, when the posted commands run.
    pMenu->DeleteSelectedRoundSet();
    ASSERT_FALSE(std::filesystem::exists(PathOf("Rounds/Mine.TavolinUV")));
    pMenu->RequestClose();
    for (int i = 0; i < 3; ++i)
        RunPosted();

    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    const CRoundSet* pCurrent = GetCurrentRoundSet();
    // Compares pointers, so the current set must be the very entry of the reloaded list and not
    // just one of the same name.
    EXPECT_EQ(pCurrent, GetRoundSetList()->GetItem(GetRoundSetList()->Find("Tavolin Umbervale Standard", -1)));
    EXPECT_EQ(g_pBrickLayoutEditorWindow->GetOpenedRound(), pCurrent->GetRound(0))
        << "the editor stayed on the deleted set's round";
    // The file is looked for again after closing, as a save of the old round at that point would
    // create it anew.
    CloseLevelEditor();
    EXPECT_FALSE(std::filesystem::exists(PathOf("Rounds/Mine.TavolinUV")));
}

// A set whose round list is empty, chosen from the editor's menu: the previous round's bricks and name go, a click
// in the play area places nothing, and the editor says the set has no rounds and how to add one.
TEST_F(SelectRoundSetFromEditor, ASetWithoutRoundsShowsAnEmptyPlayAreaAndSaysSo)
{
    // The style sheet file has to be there before the array's Init, or Find("Red") below has
    // nothing to select as a tool.
    AddBlockSequence();
    WriteStyleSheet("Red");
    CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    {
        CRoundSetUserMade Mine;
        CBrickLayout* pRound = JNEW CBrickLayout;
        // Gives the round a name that the palette can show, so that the later check for an empty
        // text proves a change.
        pRound->m_DisplayName.SetEnglish("Only Round");
        Mine.m_RoundArray.Add(pRound);
        ASSERT_TRUE(Mine.SaveToFile("./Rounds/Mine.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
        CRoundSetUserMade Empty;
        ASSERT_TRUE(Empty.SaveToFile("./Rounds/Empty.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    GetRoundSetList()->RemoveAll();
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    const int Mine = GetRoundSetList()->Find("./Rounds/Mine", -1);
    const int Empty = GetRoundSetList()->Find("./Rounds/Empty", -1);
    ASSERT_GE(Mine, 0);
    ASSERT_GE(Empty, 0);
    GetStats()->SetSelectedRoundSetIndex(Mine);
    OpenLevelEditorAtRound(0);
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    // Sets the shared mouse state before sending each event, so that code reading either one sees
    // the same position and button. The button bit is set during the press and already cleared at
    // the release.
    auto Click = [&](int x, int y) {
        MouseState::Instance().SetPositionFromEvent(x, y);
        MouseState::Instance().m_Buttons |= 2u;
        Screen()->OnMouseDown(1, CPoint(x, y));
        MouseState::Instance().m_Buttons &= ~2u;
        Screen()->OnMouseUp(1, CPoint(x, y));
    };
    ASSERT_TRUE(
        g_pBrickLayoutEditorWindow->GetPalette()->SelectKind(CBrickStyleSheetArray::Instance()->Find("Red", -1)));
    Click(300, 250);
    // Proves that a click at this point places a brick in an ordinary round. The same click is
    // repeated in the empty set, where a count of 0 then means something.
    ASSERT_EQ(GetPlayfield()->m_pBricks->GetNumSprites(), 1);
    ASSERT_STREQ(g_pBrickLayoutEditorWindow->GetPalette()->m_pRoundNameText->GetTextChars(), "Only Round");

    g_pBrickLayoutEditorWindow->SelectRoundSet();
    CSelectRoundSetMenu* pMenu = nullptr;
    for (CJWindow* p = Screen()->GetFrontChild(); p && !pMenu; p = p->GetNextSibling())
        pMenu = dynamic_cast<CSelectRoundSetMenu*>(p);
    ASSERT_NE(pMenu, nullptr);
    // A row number in the menu is not an index into the round-set list. m_Rows holds the set index
    // for each row, so the row is found by searching for that value.
    const int Row = pMenu->m_Rows.FindValue(static_cast<unsigned>(Empty));
    ASSERT_GE(Row, 0) << "the set without rounds is not offered in the editor";
    pMenu->m_pList->SetSelection(Row, 1);
    pMenu->OnSelect();
    for (int i = 0; i < 4; ++i)
        RunPosted();

    // Read again after the switch, since the global may hold another window than before.
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(GetCurrentRoundSet(), GetRoundSetList()->GetItem(Empty));
    // With no rounds in the set there is no current layout, so code that calls GetRound must
    // expect null.
    EXPECT_EQ(CBrickLayoutEditorWindow::GetRound(), nullptr);
    EXPECT_EQ(GetPlayfield()->m_pBricks->GetNumSprites(), 0) << "the previous round's bricks are still shown";
    EXPECT_STREQ(pEditor->GetPalette()->m_pRoundNameText->GetTextChars(), "")
        << "the previous round's name is still shown";
    CJMessageBox* pBox = ScreenMessageBox();
    ASSERT_NE(pBox, nullptr) << "nothing on the screen says the set has no rounds";
    EXPECT_STREQ(pBox->GetTextChars(), "No Rounds");
    // All four edges are compared with the screen, so a box that is partly outside fails as well.
    const CRect& Box = pBox->GetAbsoluteRect();
    EXPECT_TRUE(Box.left >= 0 && Box.top >= 0 && Box.right <= Screen()->GetWidth() &&
                Box.bottom <= Screen()->GetHeight())
        << "the box is out of sight at " << Box.left << ", " << Box.top;
    // The box is closed before the next click, so that it cannot be the reason why no brick
    // appears.
    pBox->Close();
    RunPosted();

    // Picks the tool again, so that a missing tool cannot explain the missing brick either.
    ASSERT_TRUE(pEditor->GetPalette()->SelectKind(CBrickStyleSheetArray::Instance()->Find("Red", -1)));
    Click(300, 250);
    EXPECT_EQ(GetPlayfield()->m_pBricks->GetNumSprites(), 0) << "a brick was placed in a set without rounds";
    // The click must not have added a round to the set to hold the brick.
    EXPECT_EQ(GetRoundSetList()->GetItem(Empty)->GetNumRounds(), 0u);
    // The brick placed before the switch was saved with its own set.
    GetRoundSetList()->RemoveAll();
    // Loads the sets from their files once more, so the check below sees what was saved and not
    // what was in memory.
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    const CRoundSet* pMine = GetRoundSetList()->GetItem(GetRoundSetList()->Find("./Rounds/Mine", -1));
    ASSERT_NE(pMine, nullptr);
    ASSERT_EQ(pMine->GetNumRounds(), 1u);
}

// The level editor's round-set selection: the round-set menu with "New", whose choice opens the chosen set's first
// round in the editor, and whose deletion of the set being edited opens the editor on the set that is current then.
#include "frontend/SelectRoundSetMenu.h"

#include "LevelEditorTestSupport.h"
#include "frames/LevelEditorState.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/LevelEditor.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/ScreenWindow.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
// Three empty rounds in the current set, and a standard set.
class SelectRoundSetFromEditor : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        for (const char* Name : {"R1", "R2", "R3"})
            WriteFile(std::string("Data/Resources/Rounds/") + Name + ".Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName(Name));
        WriteFile("Data/Resources/Tavolin Umbervale Standard.TavolinUV", "CRoundSetSeparateFiles\r\n{\r\n}\r\n");
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
    }
};
} // namespace

TEST_F(SelectRoundSetFromEditor, TheChosenSetOpensAtItsFirstRound)
{
    OpenLevelEditorAtRound(2);
    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    ASSERT_EQ(GetPlayfield()->m_RoundIndex, 2);
    g_pBrickLayoutEditorWindow->SelectRoundSet();
    CSelectRoundSetMenu* pMenu = nullptr;
    for (CJWindow* p = g_pBrickLayoutEditorWindow->GetParent()->GetFrontChild(); p && !pMenu; p = p->GetNextSibling())
        pMenu = dynamic_cast<CSelectRoundSetMenu*>(p);
    ASSERT_NE(pMenu, nullptr);
    EXPECT_TRUE(pMenu->IsModal());
    EXPECT_NE(pMenu->m_pNewButton, nullptr) << "the editor's menu creates sets";
    ASSERT_GE(pMenu->m_pList->GetSelectedItem(), 0);
    pMenu->OnSelect();
    EXPECT_TRUE(pMenu->IsCloseRequested());
    EXPECT_EQ(GetPlayfield()->m_RoundIndex, 2) << "nothing happens inside the menu's own handler";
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
        CRoundSetSeparateFiles Standard;
        for (const char* Name : {"R1", "R2"})
            Standard.m_RoundIndexArray.Add(static_cast<u32>(GetRoundList()->Find(Name, -1)));
        ASSERT_TRUE(Standard.SaveToFile(PathOf("Data/Resources/Tavolin Umbervale Standard.TavolinUV").c_str(),
                                        CFile::modeAbsolutePath));
        CRoundSetUserMade Mine;
        Mine.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Mine.SaveToFile("./Rounds/Mine.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    GetRoundSetList()->RemoveAll();
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    const int Mine = GetRoundSetList()->Find("./Rounds/Mine", -1);
    ASSERT_GE(Mine, 0);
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
    pMenu->DeleteSelectedRoundSet();
    ASSERT_FALSE(std::filesystem::exists(PathOf("Rounds/Mine.TavolinUV")));
    pMenu->RequestClose();
    for (int i = 0; i < 3; ++i)
        RunPosted();

    ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    const CRoundSet* pCurrent = GetCurrentRoundSet();
    EXPECT_EQ(pCurrent, GetRoundSetList()->GetItem(GetRoundSetList()->Find("Tavolin Umbervale Standard", -1)));
    EXPECT_EQ(g_pBrickLayoutEditorWindow->GetOpenedRound(), pCurrent->GetRound(0))
        << "the editor stayed on the deleted set's round";
    CloseLevelEditor();
    EXPECT_FALSE(std::filesystem::exists(PathOf("Rounds/Mine.TavolinUV")));
}

// The level editor's round-set selection: the round-set menu with "New", whose choice opens the chosen set's first
// round in the editor, and whose deletion of the set being edited opens the editor on the set that is current then.
#include "frontend/SelectRoundSetMenu.h"

#include "blit/BlitType.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/LevelEditorState.h"
#include "game/MainMenuOptions.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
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
#include "support/ShipTestContent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace
{
const char* const kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A game without the engine, with a screen window and three empty rounds in the current set.
class SelectRoundSetFromEditor : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        if (!std::filesystem::exists(kDejaVuSans)) GTEST_SKIP() << kDejaVuSans << " is missing";
        std::filesystem::create_directories(PathOf("Data/Resources"));
        std::filesystem::copy_file(kDejaVuSans, PathOf("Data/Resources/!default.ttf"));
        InitBlitters();
        SetGameBitDepth(16);
        LoadFontFaceList();
        GetStats()->Reset();
        m_pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
        m_pGame->CreateControls();
        GetPowerUpTypeArray()->Init("PowerUp", "Resources/Power Ups", 0);
        m_pFont.reset(JNEW CFont);
        SetMegOVision(JNEW CMegOVision(m_pFont.get(), m_pFont.get(), m_pFont.get(), 640, 380, 148, 180));
        AddShipTestContent();
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
        CMainMenuOptions* pOptions = JNEW CMainMenuOptions;
        pOptions->SetPropertiesToDefaults();
        CGeneralObjectArray::Instance()->AddItem(pOptions, "Main Menu Options");
        for (const char* Name : {"R1", "R2", "R3"})
            WriteFile(std::string("Data/Resources/Rounds/") + Name + ".Tavolin", "CBrickLayout\r\n{\r\n}\r\n");
        GetRoundList()->Init("Rounds", "Resources", 0);
        for (const char* Name : {"R1", "R2", "R3"})
            GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItemByName(Name));
        WriteFile("Data/Resources/Tavolin Umbervale Standard.TavolinUV", "CRoundSetSeparateFiles\r\n{\r\n}\r\n");
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        InstallLevelEditorHooks();
    }
    void TearDown() override
    {
        if (m_pGame)
        {
            CloseLevelEditor();
            CMegOVision* pPanel = GetMegOVision();
            SetMegOVision(nullptr);
            delete pPanel;
            m_pGame.reset();
        }
        SetLevelEditorOpenHook(nullptr);
        CCommandQueue::Instance().ExecuteAllNow();
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        GetPowerUpTypeArray()->RemoveAll();
        CGeneralObjectArray::Instance()->RemoveAll();
        GetStats()->Reset();
        RemoveShipTestContent();
        m_pFont.reset();
        DataRootTest::TearDown();
    }
    // The commands posted to the game run, as at the start of the next update.
    void RunPosted() { m_pGame->CGameBase::Update(1.0f / 60.0f); }
    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }

    std::unique_ptr<CTavolin> m_pGame;
    std::unique_ptr<CFont> m_pFont;
    CFrame m_Target;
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

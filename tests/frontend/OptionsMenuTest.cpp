// The options menu: its buttons from the main menu and from play, Escape as Done, and round editing leaving the
// menus before the game acts.
#include "frontend/TavolinOptionsMenu.h"

#include "GameTestSupport.h"
#include "HeadlessVideo.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frontend/ConfigControlWindow.h"
#include "frontend/Credits.h"
#include "game/MainMenuOptions.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/VideoOptionsTavolin.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "foundation/VirtualArray.h"
#include "platform/HalSystem.h"
#include "foundation/VirtualArray.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"

#include <gtest/gtest.h>

namespace
{
class OptionsMenuTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        if (IsSkipped()) return;
        m_Target.Create(800, 600, 16);
        m_pGame->InitWindows(&m_Target, m_pFont.get(), nullptr);
        CMainMenuOptions* pOptions = JNEW CMainMenuOptions;
        pOptions->SetPropertiesToDefaults();
        CGeneralObjectArray::Instance()->AddItem(pOptions, "Main Menu Options");
    }
    CTavolinOptionsMenu* OpenFromMainMenu()
    {
        m_pGame->ActivateMainMenu();
        if (!g_pMainMenu) return nullptr;
        g_pMainMenu->GetOptionsButton()->Click();
        return dynamic_cast<CTavolinOptionsMenu*>(m_pGame->GetScreenWindow()->GetFrontChild());
    }
    CFrame m_Target;
};
} // namespace

TEST_F(OptionsMenuTest, HighScoresAreOfferedOnlyFromTheMainMenu)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(pMenu->GetHighScoresButton(), nullptr);
    EXPECT_LT(pMenu->GetHighScoresButton()->GetRect().top, pMenu->GetEditRoundButton()->GetRect().top);
    EXPECT_EQ(pMenu->GetSoundButton()->GetRect().Width(), pMenu->GetEditRoundButton()->GetRect().Width());

    m_pGame->StartNewGame(1, 0);
    ASSERT_FALSE(m_pGame->IsInMainMenu());
    CTavolinOptionsMenu* pInPlay = JNEW CTavolinOptionsMenu(m_pGame->GetScreenWindow());
    EXPECT_EQ(pInPlay->GetHighScoresButton(), nullptr);
    pInPlay->Destroy();
}

TEST_F(OptionsMenuTest, EscapeActsAsDone)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->OnKeyDown(27);
    EXPECT_TRUE(pMenu->IsCloseRequested());
}

TEST_F(OptionsMenuTest, EditRoundClosesTheMenusAndTheGameActsFromItsQueue)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->GetEditRoundButton()->Click();
    EXPECT_TRUE(pMenu->IsCloseRequested());
    EXPECT_FALSE(m_pGame->IsPlaying()) << "nothing happens inside the handler";
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsPlaying());
    EXPECT_EQ(g_pMainMenu, nullptr) << "the hidden main menu went with the history";
}

TEST_F(OptionsMenuTest, ControlsAndCreditsOpenInTheMenusPlace)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->GetControlsButton()->Click();
    auto* pControls = dynamic_cast<CConfigControlWindow*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pControls, nullptr);
    EXPECT_EQ(pControls->GetControls(), m_pGame->GetControls(0));
    EXPECT_FALSE(pMenu->IsVisible()) << "hidden until the dialog goes";
    pControls->GetOkButton()->Click();
    m_pGame->Update(1.0f / 60.0f);
    ASSERT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu);
    pMenu->GetCreditsButton()->Click();
    auto* pCredits = dynamic_cast<CCreditsWindow*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pCredits, nullptr);
    pCredits->OnKeyDown(27);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu);
}

TEST_F(OptionsMenuTest, AUserManualThatCannotBeOpenedIsReportedInAMessageBox)
{
    struct SOpener
    {
        static int Fails(const char*, char* const*) { return -1; }
        static int Opens(const char*, char* const*) { return 4242; }
    };
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    for (bool bOpens : {true, false})
    {
        HalSetSpawnFunction(bOpens ? SOpener::Opens : SOpener::Fails);
        pMenu->GetUserManualButton()->Click();
        CJWindow* pFront = m_pGame->GetScreenWindow()->GetFrontChild();
        HalSetSpawnFunction(nullptr);
        auto* pBox = dynamic_cast<CJMessageBox*>(pFront);
        EXPECT_EQ(pBox != nullptr, !bOpens) << "opens " << bOpens;
        if (pBox) pBox->Destroy();
        EXPECT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu) << "the menu stays";
    }
}

TEST_F(OptionsMenuTest, TheVideoDialogSetsTheBackgroundDetailAndFillsItsListOnce)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->GetVideoButton()->Click();
    auto* pVideo = dynamic_cast<CVideoOptionsTavolin*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pVideo, nullptr);
    EXPECT_EQ(pVideo->GetBackgroundChoice()->GetSelectedItem(), m_pGame->GetBackgroundDetailLevel());
    // The longest entry fits beside the drop-down button.
    CFont* pFont = pVideo->GetBackgroundChoice()->GetFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_GT(pVideo->GetBackgroundChoice()->GetWidth(),
              pFont->GetTextWidth("Animated Background") + 8 * pVideo->GetSpacingUnit());
    for (int Level : {0, 2, 1})
    {
        pVideo->GetBackgroundChoice()->SetSelection(Level, 0);
        EXPECT_EQ(m_pGame->GetBackgroundDetailLevel(), Level);
    }
    // The box follows the screen, whatever the click asked for.
    pVideo->GetFullScreenBox()->Click();
    EXPECT_EQ(pVideo->GetFullScreenBox()->GetState() != 0, GetScreenFrame() && GetScreenFrame()->IsFullScreen());
    // Alt+Return while the dialog is open changes the mode as the event pump does: the box shows the new mode from
    // the next update on.
    ASSERT_TRUE(StartHeadlessVideo());
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ChooseScreenMode(GetScreenFrame(), !GetScreenFrame()->IsFullScreen()));
        m_pGame->OnScreenModeChanged();
        m_pGame->GetScreenWindow()->Update(1.0f / 60.0f);
        EXPECT_EQ(pVideo->GetFullScreenBox()->GetState() != 0, GetScreenFrame()->IsFullScreen()) << i;
    }
    CVideoOptionsTavolin* pSecond = JNEW CVideoOptionsTavolin(m_pGame->GetScreenWindow());
    EXPECT_EQ(CVideoOptionsTavolin::GetBackgroundList().GetNumItems(), 3u);
    pSecond->Destroy();
}

// The options menu: its buttons from the main menu and from play, Escape as Done, and round editing leaving the
// menus before the game acts.
#include "frontend/TavolinOptionsMenu.h"

#include "GameTestSupport.h"
#include "HeadlessVideo.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frontend/ConfigControlWindow.h"
#include "frontend/Credits.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/TavolinPauseMenu.h"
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

#include <string>
#include <vector>

namespace
{
// Drives the options menu through a running game and checks what its buttons, keys and dialogs do
// to the windows and to the game. The fixture brings up the game's windows, and OpenFromMainMenu
// clicks the main menu's own Options button, so a test works on the menu that the click put in
// front of the screen. A click or key takes effect on the windows at once, but closed windows
// leave and queued game actions run in the next Update, so several tests check the state on both
// sides of an Update. AsShown turns a button into one string, which lets whole menus be compared
// as lists.
class OptionsMenuTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        // A skip raised in the base leaves just the base's SetUp, so it is looked for here before
        // any more set-up is done.
        if (IsSkipped()) return;
        AddMainMenuOptions();
    }
    // Returns null when there is no main menu or when the click brought some other window to the
    // front. It cannot assert by itself, since a fatal gtest assertion needs a function that
    // returns void, so the callers assert on the result.
    CTavolinOptionsMenu* OpenFromMainMenu()
    {
        m_pGame->ActivateMainMenu();
        if (!g_pMainMenu) return nullptr;
        g_pMainMenu->GetOptionsButton()->Click();
        return dynamic_cast<CTavolinOptionsMenu*>(m_pGame->GetScreenWindow()->GetFrontChild());
    }
};
} // namespace

// Whether High Scores is offered depends on the state of the game while the menu is built: in the
// main menu the button exists, during play its getter gives null.
TEST_F(OptionsMenuTest, HighScoresAreOfferedOnlyFromTheMainMenu)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_NE(pMenu->GetHighScoresButton(), nullptr);
    // A smaller top lies higher on the screen, so High Scores stands above Edit Round.
    EXPECT_LT(pMenu->GetHighScoresButton()->GetRect().top, pMenu->GetEditRoundButton()->GetRect().top);
    // The two captions differ in length, so equal widths show that the buttons do not each shrink
    // to their own text.
    EXPECT_EQ(pMenu->GetSoundButton()->GetRect().Width(), pMenu->GetEditRoundButton()->GetRect().Width());

    m_pGame->StartNewGame(1, 0);
    ASSERT_FALSE(m_pGame->IsInMainMenu());
    // This menu is built but not opened, so the test destroys it itself instead of closing it.
    CTavolinOptionsMenu* pInPlay = JNEW CTavolinOptionsMenu(m_pGame->GetScreenWindow());
    EXPECT_EQ(pInPlay->GetHighScoresButton(), nullptr);
    pInPlay->Destroy();
}

namespace
{
// A button as the player sees it: its caption with the underlined part in brackets, then its access key ("-" for
// none, "F6" for that key).
std::string AsShown(CJButton* pButton)
{
    // A missing button becomes a text that no expected list holds, so the comparison fails
    // readably instead of crashing on null.
    if (!pButton) return "(none)";
    std::string Text = pButton->GetTextChars();
    // A start of 255 means that nothing is underlined. For "Configure Sound" with start 10 and
    // length 1 the result is "Configure [S]ound". A range reaching past the end of the text adds
    // no brackets, which also keeps substr from throwing.
    const int Start = pButton->GetUnderlineStart(), Length = pButton->GetUnderlineLength();
    if (Start != 255 && Start + Length <= static_cast<int>(Text.size()))
        Text = Text.substr(0, Start) + "[" + Text.substr(Start, Length) + "]" + Text.substr(Start + Length);
    // Key 0 means no access key and 28 is the code for F6; other values are taken as the character
    // itself, so 'S' gives "Configure [S]ound S".
    const int Key = pButton->GetShortcutKey();
    return Text + " " + (Key == 28 ? "F6" : Key ? std::string(1, static_cast<char>(Key)) : std::string("-"));
}
} // namespace

// Every menu of the game underlines what its captions mark and takes those letters: the options' "Edit Round (F6)"
// underlines F6 and takes that key, not a letter (E is no key of that menu); the pause menu's High Scores, whose
// caption marks nothing, has none.
TEST_F(OptionsMenuTest, EachMenuUnderlinesAndTakesTheLettersItsCaptionsMark)
{
    m_pGame->ActivateMainMenu();
    ASSERT_NE(g_pMainMenu, nullptr);
    const CTavolinMainMenu* pMain = g_pMainMenu;
    const std::vector<std::string> Main = {AsShown(pMain->GetPlayGameButton()), AsShown(pMain->GetHighScoresButton()),
                                           AsShown(pMain->GetLevelEditorButton()), AsShown(pMain->GetOptionsButton()),
                                           AsShown(pMain->GetExitButton())};
    // Its captions come from "Main Menu Options" and mark nothing: each button is given its key, underlining none.
    EXPECT_EQ(Main,
              (std::vector<std::string>{"Play Game P", "High Scores S", "Level Editor E", "Options O", "Exit X"}));
    // The order is that of the getters in OptionsShown below. High Scores must stay at index 4,
    // because the list for play is made by erasing that entry.
    const std::vector<std::string> OptionsWithHighScores = {"Configure [S]ound S",
                                                            "Configure [V]ideo V",
                                                            "Configure [C]ontrols C",
                                                            "[U]ser Manual U",
                                                            "[H]igh Scores H",
                                                            "Edit Round ([F6]) F6",
                                                            "C[r]edits R",
                                                            "[D]one D"};
    // Null buttons are left out instead of being shown as "(none)", so the menu during play gives
    // a list one entry shorter.
    auto OptionsShown = [](const CTavolinOptionsMenu* pMenu) {
        std::vector<std::string> Shown;
        for (CJButton* pButton : {pMenu->GetSoundButton(), pMenu->GetVideoButton(), pMenu->GetControlsButton(),
                                  pMenu->GetUserManualButton(), pMenu->GetHighScoresButton(),
                                  pMenu->GetEditRoundButton(), pMenu->GetCreditsButton(), pMenu->GetDoneButton()})
            if (pButton) Shown.push_back(AsShown(pButton));
        return Shown;
    };
    g_pMainMenu->GetOptionsButton()->Click();
    auto* pOptions = dynamic_cast<CTavolinOptionsMenu*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pOptions, nullptr);
    EXPECT_EQ(OptionsShown(pOptions), OptionsWithHighScores);
    pOptions->GetDoneButton()->Click();
    // One update lets the closing menu go before a game is started from the main menu.
    m_pGame->Update(1.0f / 60.0f);

    m_pGame->StartNewGame(1, 0);
    ASSERT_TRUE(m_pGame->IsPlaying());
    auto* pPause = JNEW CTavolinPauseMenu(m_pGame->GetScreenWindow());
    m_pGame->AddWindow(pPause, false);
    const std::vector<std::string> Pause = {AsShown(pPause->m_pOptions),      AsShown(pPause->m_pHighScores),
                                            AsShown(pPause->m_pRestartRound), AsShown(pPause->m_pAbortGame),
                                            AsShown(pPause->m_pSuspendGame),  AsShown(pPause->m_pContinue)};
    EXPECT_EQ(Pause, (std::vector<std::string>{"[O]ptions O", "High Scores -", "[R]estart Round R", "[A]bort Game A",
                                               "[S]uspend Game S", "[C]ontinue C"}));
    // Opens the options the way a player does during play, so the menu is built while the game is
    // not in the main menu.
    pPause->m_pOptions->Click();
    auto* pInPlay = dynamic_cast<CTavolinOptionsMenu*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pInPlay, nullptr);
    // The same list without entry 4, counted from 0: "[H]igh Scores H".
    std::vector<std::string> InPlay = OptionsWithHighScores;
    InPlay.erase(InPlay.begin() + 4);
    EXPECT_EQ(OptionsShown(pInPlay), InPlay);
}

// In the options menu E, the letter a made-up key took, does nothing; F6, the key its caption names, presses Edit
// Round as a click does.
TEST_F(OptionsMenuTest, F6PressesEditRoundAndEIsNoKey)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    CScreenWindow* pScreen = m_pGame->GetScreenWindow();
    // The key goes to the screen and not straight to the menu, so it is handed down as a typed key
    // would be.
    pScreen->OnKeyDown('e');
    // Without this update the checks below would pass even if E had queued the editor, since
    // queued actions wait for the next turn.
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(pScreen->GetFrontChild(), pMenu);
    EXPECT_FALSE(m_pGame->IsPlaying()) << "E opened the editor";
    // The same code that AsShown prints as F6. The menu asks to close at once, while play begins
    // in the update that follows.
    pScreen->OnKeyDown(28);
    EXPECT_TRUE(pMenu->IsCloseRequested());
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_TRUE(m_pGame->IsPlaying()) << "F6 did not open the editor";
    EXPECT_EQ(g_pMainMenu, nullptr) << "the hidden main menu went with the history";
}

// Escape is key 27. The menu merely asks to be closed and is not destroyed inside the handler, so
// the pointer can still be read afterwards.
TEST_F(OptionsMenuTest, EscapeActsAsDone)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->OnKeyDown(27);
    EXPECT_TRUE(pMenu->IsCloseRequested());
}

// The click is checked in two stages: right after it the menu wants to close but the game is
// unchanged, and after one Update the round is running and the main menu is gone.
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

// Each dialog hides the menu instead of closing it, and closing the dialog brings back the same
// menu object, which the pointer comparisons prove.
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
    // OK asks for the close; the dialog leaves and the menu returns in this update. The check
    // after it is an ASSERT because the next click needs the menu back in front.
    m_pGame->Update(1.0f / 60.0f);
    ASSERT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu);
    pMenu->GetCreditsButton()->Click();
    auto* pCredits = dynamic_cast<CCreditsWindow*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pCredits, nullptr);
    // Escape ends the credits, again with the next update bringing the menu back.
    pCredits->OnKeyDown(27);
    m_pGame->Update(1.0f / 60.0f);
    EXPECT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu);
}

TEST_F(OptionsMenuTest, AUserManualThatCannotBeOpenedIsReportedInAMessageBox)
{
    // Replaces the starting of a process, so no real viewer is launched: -1 reports a failure, and
    // 4242 is a made-up process id that reports success.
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
        // Taken out right after the click, before the checks, so that the replacement does not
        // reach into later tests.
        HalSetSpawnFunction(nullptr);
        auto* pBox = dynamic_cast<CJMessageBox*>(pFront);
        EXPECT_EQ(pBox != nullptr, !bOpens) << "opens " << bOpens;
        // The box is removed by hand, so that in both passes the menu should be the front window
        // again.
        if (pBox) pBox->Destroy();
        EXPECT_EQ(m_pGame->GetScreenWindow()->GetFrontChild(), pMenu) << "the menu stays";
    }
}

// The dialog has no copy of the settings to be confirmed later: choosing a background changes the
// game at once, and the full-screen box reports the real mode.
TEST_F(OptionsMenuTest, TheVideoDialogSetsTheBackgroundDetailAndFillsItsListOnce)
{
    CTavolinOptionsMenu* pMenu = OpenFromMainMenu();
    ASSERT_NE(pMenu, nullptr);
    pMenu->GetVideoButton()->Click();
    auto* pVideo = dynamic_cast<CVideoOptionsTavolin*>(m_pGame->GetScreenWindow()->GetFrontChild());
    ASSERT_NE(pVideo, nullptr);
    // The index in the list is the detail level itself, so the order of the entries must match the
    // levels.
    EXPECT_EQ(pVideo->GetBackgroundChoice()->GetSelectedItem(), m_pGame->GetBackgroundDetailLevel());
    // The longest entry fits beside the drop-down button.
    CFont* pFont = pVideo->GetBackgroundChoice()->GetFont();
    ASSERT_NE(pFont, nullptr);
    EXPECT_GT(pVideo->GetBackgroundChoice()->GetWidth(),
              pFont->GetTextWidth("Animated Background") + 8 * pVideo->GetSpacingUnit());
    // Goes through the three entries in an order where neighbours differ, so each later selection
    // has to change the level. No OK is pressed between the selection and the check.
    for (int Level : {0, 2, 1})
    {
        pVideo->GetBackgroundChoice()->SetSelection(Level, 0);
        EXPECT_EQ(m_pGame->GetBackgroundDetailLevel(), Level);
    }
    // The box follows the screen, whatever the click asked for.
    pVideo->GetFullScreenBox()->Click();
    // With no screen frame the right side is false, so the box must then be clear although it was
    // just clicked.
    EXPECT_EQ(pVideo->GetFullScreenBox()->GetState() != 0, GetScreenFrame() && GetScreenFrame()->IsFullScreen());
    // Alt+Return while the dialog is open changes the mode as the event pump does: the box shows the new mode from
    // the next update on.
    ASSERT_TRUE(StartHeadlessVideo());
    // Two passes switch the mode there and back, so the box is seen both set and clear.
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE(ChooseScreenMode(GetScreenFrame(), !GetScreenFrame()->IsFullScreen()));
        // The order matters: the mode changes first, then the game is told, and the window update
        // lets the box read the new state.
        m_pGame->OnScreenModeChanged();
        m_pGame->GetScreenWindow()->Update(1.0f / 60.0f);
        EXPECT_EQ(pVideo->GetFullScreenBox()->GetState() != 0, GetScreenFrame()->IsFullScreen()) << i;
    }
    // The list of entries is shared by all dialogs of this class. A second dialog must find it
    // filled and leave it at 3 entries, not 6.
    CVideoOptionsTavolin* pSecond = JNEW CVideoOptionsTavolin(m_pGame->GetScreenWindow());
    EXPECT_EQ(CVideoOptionsTavolin::GetBackgroundList().GetNumItems(), 3u);
    pSecond->Destroy();
}

// The pause menu: building it from the game's state, the confirmations and the deferred game actions.
#include "frontend/TavolinPauseMenu.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/StatsDisplayWindow.h"
#include "frontend/TavolinOptionsMenu.h"
#include "game/GameHost.h"
#include "game/MainMenuOptions.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "object/Command.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
const CLocalizedString s_TitleText("Pause");
const CLocalizedString s_TimeoutText("Timeout");
// BestRingsForThisRound supplies the number, and the constructor puts it in place of the whole
// mark "%d[MostRings]". A translation has to keep that mark exactly, or the line appears without a
// count.
const CLocalizedString s_BestRingsText("Your historic best ring count for this round is %d[MostRings] rings.");
// The '&' stands before the letter that becomes the button's shortcut, so "&Restart Round" answers
// to R. The restart and suspend captions also label the action button of their confirmation boxes,
// so a change here shows in both places.
const CLocalizedString s_OptionsText("&Options");
const CLocalizedString s_RestartText("&Restart Round");
const CLocalizedString s_AbortText("&Abort Game");
const CLocalizedString s_SuspendText("&Suspend Game");
const CLocalizedString s_ContinueText("&Continue");
const CLocalizedString s_EndGameText("&End Game");
const CLocalizedString s_KeepPlayingText("Keep &Playing");
const CLocalizedString s_AbortTitle("End Game Confirmation");
const CLocalizedString s_AbortQuestion("Would you like to suspend this game so it can be continued later?");
const CLocalizedString s_SuspendTitle("Suspend Game Confirmation");
const CLocalizedString s_SuspendQuestion(
    "This option will stop the game in progress and allow you to continue playing it at a later time.  When you "
    "continue later, you will have to re-start from the beginning of this round.  Your score and rings will be reset "
    "to what you had when this round began.  You will not regain any Ion Spheres you have lost on this round, and "
    "extra ones you have collected on it are lost.");
const CLocalizedString s_RestartTitle("Restart Round Confirmation");
const CLocalizedString s_RestartQuestion(
    "This option will reset the current round back to its initial state.  You will lose all the points you have "
    "earned so far on this round.  You will also lose all rings and extra ion spheres you have collected on this "
    "round. You will not regain any ion spheres you have lost.  You will have to re-start from the beginning of this "
    "round.");
const CLocalizedString s_SuspendedTitle("Game Suspended");
// Shown once the main menu is up, where the "Play Game" button it names can be found.
const CLocalizedString s_SuspendedText(
    "Your game has been suspended.  Use the \"Play Game\" option to resume it at any time.");
const CLocalizedString s_NotSuspendedTitle("Game Not Suspended");
const CLocalizedString s_NotSuspendedText(
    "Your game has not been suspended: it goes on from here, and you can suspend it again once the statistics can be "
    "written.");

// The game's halves of the actions, run from the game's queue once the menu's handlers have returned.
class CEndGameCommand : public CCommand
{
public:
    // The playfield is looked up when the command runs, not when it is posted, because it may have
    // gone in between; then nothing happens.
    void Execute() override
    {
        if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->EndGame(0);
    }
};

// Holds no pointer to the menu, which may already be destroyed when this runs. The redraw is asked
// for after the restart, so that it covers the round's new state.
class CRestartRoundCommand : public CCommand
{
public:
    void Execute() override
    {
        if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->RestartRound();
        if (g_pGame) g_pGame->InvalidateAll();
    }
};

// Suspending can fail, and the outcome is known only here, after the menu has been asked to close.
// Success leads to the main menu and a message; failure leaves the game in progress and puts up a
// new pause menu.
class CSuspendGameCommand : public CCommand
{
public:
    void Execute() override
    {
        CPlayfield* pPlayfield = GetPlayfield();
        if (!pPlayfield || !g_pGame) return;
        if (!pPlayfield->SuspendGame())
        {
            // Paused again, with the way to suspend it once the player has made the file writable.
            g_pGame->AddPauseMenu();
            TellStatsNotSaved(s_NotSuspendedTitle.GetString(), s_NotSuspendedText.GetString());
            return;
        }
        // The main menu comes first and the message box second, so the box is added to a screen
        // that already has the menu on it.
        g_pGame->ActivateMainMenu();
        if (CScreenWindow* pScreen = g_pGame->GetScreenWindow())
            pScreen->ShowMessageBox(s_SuspendedTitle.GetString(), s_SuspendedText.GetString());
    }
};

// Takes over the command: it goes to the game's queue, or is deleted here when there is no game to
// run it. Callers must not touch it afterwards.
void Post(CCommand* pCommand)
{
    if (CGameBase* pGame = GetCurrentGame())
        pGame->PostCommand(pCommand);
    else
        delete pCommand;
}

// The best ring count of the current player in the playfield's round, 0 when none counts.
u32 BestRingsForThisRound()
{
    const CPlayfield* pPlayfield = GetPlayfield();
    // The index is signed and negative when there is no round. It must be turned away before the
    // cast below, which would make 4294967295 out of -1.
    if (!pPlayfield || pPlayfield->m_RoundIndex < 0) return 0;
    const u32 Round = static_cast<u32>(pPlayfield->m_RoundIndex);
    const CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
    // A round not yet completed counts as having no best, whatever number its record holds.
    if (!pRecord || !pRecord->IsRoundCompleted(Round)) return 0;
    return pRecord->GetMostRingsFound(Round);
}
} // namespace

bool HasGameScoredPoints()
{
    // Looks at the points of the whole game, not of the round, so restarting a round asks first
    // even when the points came from earlier rounds.
    return GetStats()->GetCurrentGame()->m_PointsScored != 0;
}

CTavolinPauseMenu::CTavolinPauseMenu(CJWindow* pParent) : CMenuWindow(pParent, s_TitleText.GetString())
{
    AddCloseButton();
    if (CMegOVision* pPanel = GetMegOVision())
    {
        pPanel->SetMessage(s_TimeoutText.GetString(), 1, 0.0f, true);
        // Zero means either no record or no rings; in both cases the panel shows "Timeout" alone.
        if (const u32 Rings = BestRingsForThisRound())
        {
            for (int i = 0; i < 4; ++i)
                pPanel->AddBlankLine();
            // Replaced by hand rather than formatted: with 42 rings, printf would leave
            // "42[MostRings] rings", while this gives "42 rings". A text without the mark is shown
            // as it stands.
            std::string Text = s_BestRingsText.GetpChars();
            const std::string Key = "%d[MostRings]";
            const std::size_t At = Text.find(Key);
            if (At != std::string::npos) Text.replace(At, Key.size(), std::to_string(Rings));
            pPanel->AddText(CJString(Text.c_str()), 0);
        }
    }

    const CPlayfield* pPlayfield = GetPlayfield();
    // Without a playfield the game counts as not over, so the restart and suspend buttons are then
    // offered.
    const bool bGameOver = pPlayfield && pPlayfield->m_bGameOver;
    m_pOptions = JNEW CJButton(this, s_OptionsText.GetString(), nullptr);
    AddChild(m_pOptions, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pHighScores = JNEW CJButton(this, GetMainMenuOptions()->m_HighScores.GetLocalized(), nullptr);
    AddChild(m_pHighScores, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    if (!bGameOver)
    {
        // When the game is over this pointer stays null, and so does m_pSuspendGame; code that
        // uses either must test it first.
        m_pRestartRound = JNEW CJButton(this, s_RestartText.GetString(), nullptr);
        AddChild(m_pRestartRound, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    }
    m_pAbortGame = JNEW CJButton(this, s_AbortText.GetString(), nullptr);
    AddChild(m_pAbortGame, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    if (!bGameOver)
    {
        m_pSuspendGame = JNEW CJButton(this, s_SuspendText.GetString(), nullptr);
        m_pSuspendGame->SetWidth(m_pSuspendGame->GetWidth() + 20);
        AddChild(m_pSuspendGame, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    }
    // The last button of the column is Suspend, or Abort once the game is over. Continue is added
    // afterwards and so keeps its own width.
    EqualizeWidths(m_pOptions, m_pSuspendGame ? m_pSuspendGame : m_pAbortGame, 0);
    m_pContinue = JNEW CJButton(this, s_ContinueText.GetString(), nullptr);
    AddChild(m_pContinue, kPlaceBelowPrevious, nullptr, kDefault, 6, 0);
    m_pContinue->CenterHorizontally();
    // Continue is both the default and the cancel button, so accepting and backing out of the menu
    // both resume play.
    SetDefaultButton(m_pContinue);
    SetCancelButton(m_pContinue);
    AssignShortcutKeys();
    // Its caption, from the main menu's options, marks no letter: it keeps none rather than one made up for it.
    m_pHighScores->ClearShortcut();
    ActivateChild(m_pContinue);
    // Done last, when every button is in and the window's size is read as it will be shown. A menu
    // 200 wide on a screen 800 wide lands at x = 300. The parent's size serves only when there is
    // no screen window.
    if (CScreenWindow* pScreen = GetScreenWindow())
        SetPosition((pScreen->GetWidth() - GetWidth()) / 2, (pScreen->GetHeight() - GetHeight()) / 2);
    else if (pParent)
        SetPosition((pParent->GetWidth() - GetWidth()) / 2, (pParent->GetHeight() - GetHeight()) / 2);
}

CTavolinPauseMenu::~CTavolinPauseMenu()
{
    // Done here so that the "Timeout" text goes whichever way the menu closes. A sub-menu only
    // hides this menu, so the text stays while one is open.
    if (CMegOVision* pPanel = GetMegOVision()) pPanel->Clear();
}

// The box's command keeps a plain pointer to this menu and calls Action on it, so the menu has to
// outlive the box. Action must therefore only ask for the close and post the rest, as the three
// action methods do.
void CTavolinPauseMenu::Confirm(const CJString& Title, const CJString& Text, const CJString& ActionLabel,
                                void (CTavolinPauseMenu::*Action)())
{
    CJMessageBox* pBox = JNEW CJMessageBox(this, Title, Text, nullptr, s_KeepPlayingText.GetpChars(), nullptr, false);
    pBox->AddButton(ActionLabel.GetpChars(), JNEW CObjectFunctionCommand<CTavolinPauseMenu>(this, Action));
    AddSiblingInFront(pBox, kPlaceCentred);
    pBox->SetModal(true);
}

void CTavolinPauseMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Code 0 is a button's click. A null sender is turned away before the comparisons below, since
    // the restart and suspend pointers can be null themselves.
    if (Code != 0 || !pFrom)
    {
        CMenuWindow::OnChildNotify(pFrom, Code);
        return;
    }
    const CPlayfield* pPlayfield = GetPlayfield();
    // Read again at each click instead of being kept from the constructor, so the choice below
    // follows the game's present state.
    const bool bGameOver = pPlayfield && pPlayfield->m_bGameOver;
    if (pFrom == m_pOptions)
        OpenSubMenu(JNEW CTavolinOptionsMenu(GetParent()), true);
    else if (pFrom == m_pHighScores)
    {
        // The statistics window takes this menu's place, centred on its players page; this menu is hidden meanwhile
        // and comes back when the statistics window closes.
        CStatsDisplayWindow* pStats = JNEW CStatsDisplayWindow(GetParent(), -1, nullptr, nullptr);
        pStats->SetModal(true);
        OpenSubMenu(pStats, true);
    }
    else if (pFrom == m_pAbortGame)
    {
        // With 0 points there is nothing to lose, and a finished game cannot be suspended, so both
        // end at once. A game with 500 points still in progress gets the question; the same game
        // once over does not.
        if (!HasGameScoredPoints() || bGameOver)
            EndGame();
        else
        {
            // Built here because Confirm offers a single action, while this question has two
            // besides "Keep Playing": suspend the game or end it for good.
            CJMessageBox* pBox = JNEW CJMessageBox(this, s_AbortTitle.GetString(), s_AbortQuestion.GetString(), nullptr,
                                                   s_KeepPlayingText.GetpChars(), nullptr, false);
            pBox->AddButton(s_SuspendText.GetpChars(), JNEW CObjectFunctionCommand<CTavolinPauseMenu>(
                                                           this, &CTavolinPauseMenu::SuspendAndReturnToMenu));
            pBox->AddButton(s_EndGameText.GetpChars(),
                            JNEW CObjectFunctionCommand<CTavolinPauseMenu>(this, &CTavolinPauseMenu::EndGame));
            AddSiblingInFront(pBox, kPlaceCentred);
            pBox->SetModal(true);
        }
    }
    else if (m_pRestartRound && pFrom == m_pRestartRound)
    {
        // Restarts at once when no points would be lost; otherwise the same method runs from the
        // confirmation box's button.
        if (!HasGameScoredPoints())
            RestartRound();
        else
            Confirm(s_RestartTitle.GetString(), s_RestartQuestion.GetString(), s_RestartText.GetString(),
                    &CTavolinPauseMenu::RestartRound);
    }
    else if (m_pSuspendGame && pFrom == m_pSuspendGame)
        Confirm(s_SuspendTitle.GetString(), s_SuspendQuestion.GetString(), s_SuspendText.GetString(),
                &CTavolinPauseMenu::SuspendAndReturnToMenu);
    else if (pFrom == m_pContinue)
        RequestClose();
    else
        CMenuWindow::OnChildNotify(pFrom, Code);
}

// Reached from the Abort button directly or from the confirmation box. The close is only
// requested, so the handler that called this can still return into a living menu.
void CTavolinPauseMenu::EndGame()
{
    RequestClose();
    Post(JNEW CEndGameCommand);
}

// The close is requested before the command is posted, and the round itself restarts only when the
// game works through its queue.
void CTavolinPauseMenu::RestartRound()
{
    RequestClose();
    Post(JNEW CRestartRoundCommand);
}

// The menu closes whether or not the suspension succeeds; if it fails, CSuspendGameCommand opens a
// fresh pause menu in its place.
void CTavolinPauseMenu::SuspendAndReturnToMenu()
{
    RequestClose();
    Post(JNEW CSuspendGameCommand);
}

// CTavolinPauseMenu: the window the game opens over play when the player calls a timeout.
#pragma once

#include "frontend/Tutorial.h"
#include "shell/windows/MenuWindow.h"

class CJButton;

// "Pause": options, high scores, restart the round, abort or suspend the game, continue. While it is open the
// message panel shows "Timeout" (and the player's best ring count for the round when there is one). The actions
// only ask the menu to close and post the game's part to the game's command queue, since they run from a button of
// the menu or of one of its confirmation boxes.
class CTavolinPauseMenu : public CMenuWindow
{
public:
    explicit CTavolinPauseMenu(CJWindow* pParent);
    // Empties the message panel.
    ~CTavolinPauseMenu() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;

    virtual void SuspendAndReturnToMenu();
    void EndGame();
    void RestartRound();

    CJButton* m_pOptions = nullptr;
    CJButton* m_pHighScores = nullptr;
    CJButton* m_pRestartRound = nullptr; // null once the game is over
    CJButton* m_pAbortGame = nullptr;
    CJButton* m_pSuspendGame = nullptr; // null once the game is over
    CJButton* m_pContinue = nullptr;

private:
    // A modal confirmation in front of the menu: "Keep &Playing" only closes it; the other button runs Action.
    void Confirm(const CJString& Title, const CJString& Text, const CJString& ActionLabel,
                 void (CTavolinPauseMenu::*Action)());
};

// Whether the game in progress has scored points (aborting or restarting it then asks first).
bool HasGameScoredPoints();

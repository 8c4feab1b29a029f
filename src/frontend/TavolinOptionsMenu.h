// CTavolinOptionsMenu: the hub of the settings dialogs, opened from the main menu and the pause menu.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;

// STAND-IN: the control configuration dialog, the game's own video dialog and the credits window are a later Front
// end 3 issue: until then "Configure &Video" opens the engine's video dialog, and the controls and credits buttons
// are not shown.
class CTavolinOptionsMenu : public CMenuWindow
{
public:
    explicit CTavolinOptionsMenu(CJWindow* pParent);
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJButton* GetSoundButton() const { return m_pSound; }
    CJButton* GetVideoButton() const { return m_pVideo; }
    CJButton* GetUserManualButton() const { return m_pUserManual; }
    CJButton* GetHighScoresButton() const { return m_pHighScores; }
    CJButton* GetEditRoundButton() const { return m_pEditRound; }
    CJButton* GetDoneButton() const { return m_pDone; }

private:
    CJButton* m_pSound = nullptr;
    CJButton* m_pVideo = nullptr;
    CJButton* m_pUserManual = nullptr;
    CJButton* m_pHighScores = nullptr; // only from the main menu
    CJButton* m_pEditRound = nullptr;
    CJButton* m_pDone = nullptr;
};

// The path of the user manual, "<application folder>/readme.htm"; empty when the folder is unknown.
CJString GetUserManualPath();

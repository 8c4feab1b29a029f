// CTavolinOptionsMenu: the hub of the settings dialogs, opened from the main menu and the pause menu.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;

// Each dialog opens as a centred sub-menu in the menu's place; the menu comes back when it closes.
class CTavolinOptionsMenu : public CMenuWindow
{
public:
    explicit CTavolinOptionsMenu(CJWindow* pParent);
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJButton* GetSoundButton() const { return m_pSound; }
    CJButton* GetVideoButton() const { return m_pVideo; }
    CJButton* GetControlsButton() const { return m_pControls; }
    CJButton* GetCreditsButton() const { return m_pCredits; }
    CJButton* GetUserManualButton() const { return m_pUserManual; }
    CJButton* GetHighScoresButton() const { return m_pHighScores; }
    CJButton* GetEditRoundButton() const { return m_pEditRound; }
    CJButton* GetDoneButton() const { return m_pDone; }

private:
    CJButton* m_pSound = nullptr;
    CJButton* m_pVideo = nullptr;
    CJButton* m_pControls = nullptr;
    CJButton* m_pUserManual = nullptr;
    CJButton* m_pEditRound = nullptr;
    CJButton* m_pHighScores = nullptr; // only from the main menu
    CJButton* m_pCredits = nullptr;
    CJButton* m_pDone = nullptr;
};

// The path of the user manual, "<application folder>/readme.htm"; empty when the folder is unknown.
CJString GetUserManualPath();

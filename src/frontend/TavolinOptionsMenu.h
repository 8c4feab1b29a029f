// CTavolinOptionsMenu: the menu of the game's option dialogs, opened from the main menu.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;

// STAND-IN: Front end 3 builds the options menu (controls, credits, the manual, round editing, the game's own video
// dialog). Until then it opens the sound and video option dialogs, and "&Done" goes back.
class CTavolinOptionsMenu : public CMenuWindow
{
public:
    explicit CTavolinOptionsMenu(CJWindow* pParent);
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJButton* GetSoundButton() const { return m_pSound; }
    CJButton* GetVideoButton() const { return m_pVideo; }
    CJButton* GetDoneButton() const { return m_pDone; }

private:
    CJButton* m_pSound = nullptr;
    CJButton* m_pVideo = nullptr;
    CJButton* m_pDone = nullptr;
};

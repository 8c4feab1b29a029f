// CResumeGameMenu: the offer to continue the suspended game of the current player's round set.
#pragma once

#include "shell/windows/MenuWindow.h"

class CJButton;

class CResumeGameMenu : public CMenuWindow
{
public:
    // RoundSetWording: the text speaks of the selected round set rather than of the player.
    CResumeGameMenu(CJWindow* pParent, bool RoundSetWording);
    ~CResumeGameMenu() override;
    // "&Cancel" closes the menu (the one before returns); "&Resume Play" forgets the menus and continues the game.
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJButton* m_pCancelButton = nullptr;
    CJButton* m_pResumeButton = nullptr;
};

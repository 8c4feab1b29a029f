// CTavolinPauseMenu: the window the game opens over play when the player calls a timeout.
#pragma once

#include "shell/windows/JFrameWindow.h"

// STAND-IN: Front end 4 builds the pause menu (options, controls, help). Until then: Continue closes it, Quit Game
// suspends the game and returns to the main menu.
class CTavolinPauseMenu : public CJFrameWindow
{
public:
    explicit CTavolinPauseMenu(CJWindow* pParent);
};

// STAND-IN: the tutorial pages are Front end 4's; showing one does nothing yet.
inline void ShowTutorial(int, bool) {}
// The page of that name in the tutorial list (each page is shown once).
inline void ShowTutorialByName(const char*, bool) {}

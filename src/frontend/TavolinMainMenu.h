// CTavolinMainMenu: the game's main menu window; the window textures the menus are drawn with.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CFrameList;

// STAND-IN: Front end 1 builds the main menu (new game, continue, players, options, round sets, credits). Until
// then it is a small themed window with a greeting: Play starts a game at "Normal" from the first round, Quit ends
// the program. At most one is open; the game object opens it centred.
class CTavolinMainMenu : public CJFrameWindow
{
public:
    CTavolinMainMenu();
    ~CTavolinMainMenu() override;

    // The open main menu, or null.
    static CTavolinMainMenu* GetOpen();
};

// Asks the open main menu, if any, to close.
void CloseMainMenu();

// STAND-IN: the game's frame list brings the shared window textures ("Window Texture", "Window Title Tile",
// "Inactive Window Title Tile") as content; until then the missing ones are painted into pList here. Call before
// the first window is made.
void PaintWindowTextures(CFrameList* pList);

// The program's first window: a small themed frame window over the stand-in game with a greeting, Play and Quit.
#pragma once

class CFrameList;
class CJFrameWindow;
class CScreenWindow;

// STAND-IN: the front end's menus replace this window; until then it shows the toolkit's look in the running
// program. Play (or Enter, or the close button) closes it; Quit ends the program.
CJFrameWindow* OpenWelcomeWindow(CScreenWindow* pScreen);

// STAND-IN: the game's frame list brings the shared window textures ("Window Texture", "Window Title Tile",
// "Inactive Window Title Tile") as content; until then they are painted into pList here. Call before the first
// window is made.
void PaintWindowTextures(CFrameList* pList);

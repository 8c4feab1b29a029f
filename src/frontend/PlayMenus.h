// OpenPlayMenus: what follows the choice of a player: the round-set, resume or new-game menu of the current player.
#pragma once

class CBlankMenuWindow;

// Opens the next menu of the current player from pFrom (a sub-menu of it, or after closing it).
void OpenPlayMenus(CBlankMenuWindow* pFrom);

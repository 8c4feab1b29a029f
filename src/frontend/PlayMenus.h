// OpenPlayMenus: what follows the choice of a player: the round-set, resume or new-game menu of the current player;
// and how those menus start play.
#pragma once

class CBlankMenuWindow;

// Opens the next menu of the current player from pFrom (a sub-menu of it, or after closing it).
void OpenPlayMenus(CBlankMenuWindow* pFrom);

// Starts a new game at FirstRound, or continues the current record's suspended game, through the game object.
void StartPlay(int Difficulty, int FirstRound);
void ResumePlay();

// What StartPlay and ResumePlay call instead of the game object while set (tests record the calls); null restores.
struct SPlayStarter
{
    void (*pStart)(int Difficulty, int FirstRound);
    void (*pResume)();
};
void SetPlayStarter(const SPlayStarter* pStarter);

// The menus between choosing a player and playing: which one opens first, and how they start play.
#include "frontend/PlayMenus.h"

#include "foundation/Debug.h"
#include "frontend/NewGameMenu.h"
#include "frontend/ResumeMenu.h"
#include "frontend/SelectRoundSetMenu.h"
#include "game/GameHost.h"
#include "records/Stats.h"
#include "rounds/RoundSet.h"
#include "shell/windows/MenuWindow.h"

namespace
{
const SPlayStarter* s_pStarter = nullptr;
} // namespace

void SetPlayStarter(const SPlayStarter* pStarter)
{
    s_pStarter = pStarter;
}

void StartPlay(int Difficulty, int FirstRound)
{
    if (s_pStarter)
        s_pStarter->pStart(Difficulty, FirstRound);
    else if (g_pGame)
        g_pGame->StartNewGame(Difficulty, FirstRound);
}

void ResumePlay()
{
    if (s_pStarter)
        s_pStarter->pResume();
    else if (g_pGame)
        g_pGame->ContinueSuspendedGame();
}

void OpenPlayMenus(CBlankMenuWindow* pFrom)
{
    // pFrom keeps the menus it came from (the main menu): closing the menus that follow leads back through them, and
    // starting play clears the whole history.
    CMenuWindow* pMenu = nullptr;
    // A set installed since the list was built makes a choice of sets.
    GetRoundSetList()->ListNewSetFiles();
    if (GetRoundSetList()->GetNumItems() > 1)
        pMenu = JNEW CSelectRoundSetMenu(nullptr, false);
    else if (GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame)
        pMenu = JNEW CResumeGameMenu(nullptr, false);
    else
        pMenu = JNEW CNewGameMenu(nullptr);
    pFrom->OpenSubMenu(pMenu, true);
}

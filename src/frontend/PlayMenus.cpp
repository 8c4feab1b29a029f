// The menus between choosing a player and playing.
#include "frontend/PlayMenus.h"

#include "foundation/Debug.h"
#include "game/Tavolin.h"
#include "rounds/Stats.h"
#include "shell/Command.h"
#include "shell/windows/MenuWindow.h"

namespace
{
class CStartGameCommand : public CCommand
{
public:
    void Execute() override
    {
        if (g_pGame) g_pGame->StartNewGame(static_cast<int>(GetStats()->GetLastSelectedDifficulty()), 0);
    }
};
} // namespace

void OpenPlayMenus(CBlankMenuWindow* pFrom)
{
    // STAND-IN: the round-set, resume and new-game menus are Rounds 3's (issue 60); until then the current player's
    // game starts on the first round.
    pFrom->ClearMenuHistory(); // the menus it came from (the main menu) go with it
    pFrom->RequestClose();
    if (g_pGame) g_pGame->PostCommand(JNEW CStartGameCommand);
}

// The stand-in pause menu.
#include "frontend/TavolinPauseMenu.h"

#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "shell/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

namespace
{
class CQuitGameCommand : public CCommand
{
public:
    void Execute() override
    {
        if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->SuspendGame();
        if (g_pGame) g_pGame->ActivateMainMenu();
    }
};

// Asks the menu to close and posts the rest, so nothing runs inside the menu's own click.
class CCloseThen : public CCommand
{
public:
    CCloseThen(CJWindow* pMenu, bool bQuitGame) : m_pMenu(pMenu), m_bQuitGame(bQuitGame) {}
    void Execute() override
    {
        m_pMenu->RequestClose();
        if (!m_bQuitGame) return;
        if (CGameBase* pGame = GetCurrentGame()) pGame->PostCommand(JNEW CQuitGameCommand);
    }

private:
    CJWindow* m_pMenu;
    bool m_bQuitGame;
};
} // namespace

CTavolinPauseMenu::CTavolinPauseMenu(CJWindow* pParent) : CJFrameWindow(pParent, CJString("Paused"))
{
    CJStatic* pText = JNEW CJStatic(this, "The game is paused.");
    AddChild(pText, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CJButton* pContinue = JNEW CJButton(this, "Continue", nullptr);
    CJButton* pQuit = JNEW CJButton(this, "Quit Game", nullptr);
    pContinue->SetCommand(JNEW CCloseThen(this, false));
    pQuit->SetCommand(JNEW CCloseThen(this, true));
    pContinue->SetShortcutKey(13);
    const int Width = std::max(pContinue->GetWidth(), pQuit->GetWidth()) + 4 * GetSpacingUnit();
    pContinue->SetWidth(Width);
    pQuit->SetWidth(Width);
    AddChild(pContinue, 7, pText, CJWindow::kDefault, 3, 0);
    AddChild(pQuit, 13, pContinue, 3, CJWindow::kDefault, 0);
}

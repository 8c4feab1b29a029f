// The stand-in main menu and the painted window textures.
#include "frontend/TavolinMainMenu.h"

#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "game/Tavolin.h"
#include "platform/HalSystem.h"
#include "shell/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JScreenWindow.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

namespace
{
CTavolinMainMenu* g_pOpenMainMenu = nullptr;

class CQuitCommand : public CCommand
{
public:
    void Execute() override { HalRequestQuit(); }
};

// Runs after the menu's click has returned: starting a game closes the menu.
class CStartGameCommand : public CCommand
{
public:
    void Execute() override
    {
        if (g_pGame) g_pGame->StartNewGame(1, 0);
    }
};

class CPlayCommand : public CCommand
{
public:
    explicit CPlayCommand(CJWindow* pMenu) : m_pMenu(pMenu) {}
    void Execute() override
    {
        m_pMenu->RequestClose();
        if (CGameBase* pGame = GetCurrentGame()) pGame->PostCommand(JNEW CStartGameCommand);
    }

private:
    CJWindow* m_pMenu;
};

// A warm stone grey with a fine, fixed grain; the sides are powers of two so that it tiles.
CFrame* PaintStone()
{
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(64, 64, 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const unsigned Hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
            const int Grain = static_cast<int>((Hash >> 7) % 13u) - 6;
            const int Grey = 132 + Grain;
            pFrame->FillRect(CRect(x, y, x + 1, y + 1), CColor(static_cast<u32>(Grey + 10), static_cast<u32>(Grey + 4),
                                                               static_cast<u32>(Grey - 8), 255));
        }
    return pFrame;
}

// A vertical blend from Top to Bottom, 8 wide and 32 high.
CFrame* PaintBand(const CColor& Top, const CColor& Bottom)
{
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(8, 32, 16);
    for (int y = 0; y < 32; ++y)
    {
        auto Mix = [y](u32 a, u32 b) {
            return static_cast<u32>((static_cast<int>(a) * (31 - y) + static_cast<int>(b) * y) / 31);
        };
        pFrame->FillRect(CRect(0, y, 8, y + 1),
                         CColor(Mix(Top.GetRed(), Bottom.GetRed()), Mix(Top.GetGreen(), Bottom.GetGreen()),
                                Mix(Top.GetBlue(), Bottom.GetBlue()), 255));
    }
    return pFrame;
}
} // namespace

void PaintWindowTextures(CFrameList* pList)
{
    if (pList->Find("Window Texture", -1) < 0) pList->AddItem(PaintStone(), "Window Texture");
    if (pList->Find("Window Title Tile", -1) < 0)
        pList->AddItem(PaintBand(CColor(70, 110, 170, 255), CColor(25, 50, 105, 255)), "Window Title Tile");
    if (pList->Find("Inactive Window Title Tile", -1) < 0)
        pList->AddItem(PaintBand(CColor(120, 120, 125, 255), CColor(80, 80, 85, 255)), "Inactive Window Title Tile");
}

CTavolinMainMenu::CTavolinMainMenu() : CJFrameWindow(nullptr, CJString("Tavolin"))
{
    g_pOpenMainMenu = this;
    CJStatic* pText = JNEW CJStatic(this, "Welcome to Tavolin!\n"
                                          "Play starts a game; Quit ends the program.");
    AddChild(pText, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);

    CJButton* pPlay = JNEW CJButton(this, "Play", nullptr);
    CJButton* pQuit = JNEW CJButton(this, "Quit", nullptr);
    pPlay->SetCommand(JNEW CPlayCommand(this));
    pQuit->SetCommand(JNEW CQuitCommand);
    pPlay->SetShortcutKey(13);
    // One width for both, side by side and centred under the text.
    const int Width = std::max(pPlay->GetWidth(), pQuit->GetWidth()) + 4 * GetSpacingUnit();
    pPlay->SetWidth(Width);
    pQuit->SetWidth(Width);
    AddChild(pPlay, 7, pText, CJWindow::kDefault, 3, 0);
    AddChild(pQuit, 13, pPlay, 3, CJWindow::kDefault, 0);
    const int Gap = pQuit->GetRect().left - pPlay->GetRect().right;
    const int Left = (GetWidth() - (2 * Width + Gap)) / 2;
    pPlay->SetX(Left);
    pQuit->SetX(Left + Width + Gap);
}

CTavolinMainMenu::~CTavolinMainMenu()
{
    if (g_pOpenMainMenu == this) g_pOpenMainMenu = nullptr;
}

CTavolinMainMenu* CTavolinMainMenu::GetOpen()
{
    return g_pOpenMainMenu;
}

void CloseMainMenu()
{
    if (g_pOpenMainMenu) g_pOpenMainMenu->RequestClose();
}

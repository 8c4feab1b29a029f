// The welcome window and the painted window textures of the stand-in program.
#include "program/WelcomeWindow.h"

#include "foundation/Debug.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "platform/HalSystem.h"
#include "shell/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JFrameWindow.h"
#include "shell/windows/JScreenWindow.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

namespace
{
// Paints the textures that windows are drawn with and puts together the welcome window. The
// textures are worked out in code, pixel by pixel for the stone and row by row for the title
// bands, and go into the frame list by name. The window is built from the inside out: text and
// buttons first, then the close button, and only then is it added to the screen and activated. Its
// buttons act through command objects.
class CQuitCommand : public CCommand
{
public:
    void Execute() override { HalRequestQuit(); }
};

// A warm stone grey with a fine, fixed grain; the sides are powers of two so that it tiles.
CFrame* PaintStone()
{
    CFrame* pFrame = JNEW CFrame;
    pFrame->Create(64, 64, 16);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The hash depends on x and y alone, so the grain is the same at each start. Unsigned
            // arithmetic lets the products wrap without undefined behaviour.
            const unsigned Hash = (static_cast<unsigned>(x) * 73856093u) ^ (static_cast<unsigned>(y) * 19349663u);
            const int Grain = static_cast<int>((Hash >> 7) % 13u) - 6;
            // Grain runs from -6 to 6, so Grey stays within 126 ... 138 and the three channels
            // below within 118 ... 148, clear of both ends of a byte.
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
        // 32 rows make 31 steps, so row 0 is exactly Top and row 31 exactly Bottom. Red from 70 to
        // 25 at row 10 gives (70 * 21 + 25 * 10) / 31 = 55.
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
    pList->AddItem(PaintStone(), "Window Texture");
    pList->AddItem(PaintBand(CColor(70, 110, 170, 255), CColor(25, 50, 105, 255)), "Window Title Tile");
    pList->AddItem(PaintBand(CColor(120, 120, 125, 255), CColor(80, 80, 85, 255)), "Inactive Window Title Tile");
}

CJFrameWindow* OpenWelcomeWindow(CScreenWindow* pScreen)
{
    CJFrameWindow* pWindow = JNEW CJFrameWindow(nullptr, CJString("Tavolin"));
    CJStatic* pText = JNEW CJStatic(pWindow, "Welcome! The game itself is still on its way.\n"
                                             "Play shows the scene behind this window; Quit ends the program.");
    pWindow->AddChild(pText, 1, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);

    CJButton* pPlay = JNEW CJButton(pWindow, "Play", nullptr);
    CJButton* pQuit = JNEW CJButton(pWindow, "Quit", nullptr);
    pPlay->SetCommand(JNEW CObjectFunctionCommand<CJWindow>(pWindow, &CJWindow::RequestClose));
    pQuit->SetCommand(JNEW CQuitCommand);
    pPlay->SetShortcutKey(13);
    // One width for both, side by side and centred under the text.
    const int Width = std::max(pPlay->GetWidth(), pQuit->GetWidth()) + 4 * pWindow->GetSpacingUnit();
    pPlay->SetWidth(Width);
    pQuit->SetWidth(Width);
    pWindow->AddChild(pPlay, 7, pText, CJWindow::kDefault, 3, 0);
    pWindow->AddChild(pQuit, 13, pPlay, 3, CJWindow::kDefault, 0);
    // Measured once both buttons are placed, since AddChild decides the spacing. With a window 300
    // wide, buttons of 80 and a gap of 10, Left is 65, Quit starts at 155 and 65 remain on the
    // right.
    const int Gap = pQuit->GetRect().left - pPlay->GetRect().right;
    const int Left = (pWindow->GetWidth() - (2 * Width + Gap)) / 2;
    pPlay->SetX(Left);
    pQuit->SetX(Left + Width + Gap);
    pWindow->AddCloseButton();

    pScreen->AddChild(pWindow, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    pScreen->ActivateChild(pWindow);
    return pWindow;
}

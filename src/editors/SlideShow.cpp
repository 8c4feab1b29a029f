// The stand-in slide show.
#include "editors/SlideShow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Color.h"
#include "foundation/HalClock.h"
#include "frames/Frame.h"
#include "shell/EventPump.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"

#include <SDL.h>

// Draws one frame centred on a black screen, then waits until a key, a mouse button or the clock
// ends it. ShowFrame leaves in m_bOnScreen whether the frame reached the screen, and
// WaitForNextSlide reads that flag, so each wait belongs after its ShowFrame.
void CSlideShow::ShowFrame(CFrame* pFrame, CFrameOverlayOptions*, void*)
{
    m_bOnScreen = false;
    if (!pFrame) return;
    ++m_NumSlidesShown;
    if (!IsScreenFrameCreated()) return;
    CScreenFrame* pScreen = GetScreenFrame();
    // A frame larger than the screen gives a negative offset (800 on a 640 wide screen starts at
    // -80), hence the clipped blit.
    const int X = (static_cast<int>(pScreen->GetWidth()) - static_cast<int>(pFrame->GetWidth())) / 2;
    const int Y = (static_cast<int>(pScreen->GetHeight()) - static_cast<int>(pFrame->GetHeight())) / 2;
    pScreen->LockSurface();
    pScreen->Fill(CColor(0, 0, 0, 255));
    pScreen->BlitClipped(pFrame, X, Y, &GetBlitNormal());
    pScreen->UnlockSurface();
    AddDirtyRect(CRect(0, 0, static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight())));
    pScreen->UpdateScreen();
    m_bOnScreen = true;
}

void CSlideShow::WaitForNextSlide()
{
    if (!m_bOnScreen) return;
    // Presses read before the slide appeared do not dismiss it; events still queued do.
    KeyboardState& Keys = KeyboardState::Instance();
    MouseState& Mouse = MouseState::Instance();
    Keys.ClearPressedFlags(true);
    Mouse.TakePressedButtons();
    // A button already held down does not end the slide; letting it go does.
    const u32 Buttons = Mouse.GetButtons();
    const u32 Start = HalGetMilliseconds();
    for (;;)
    {
        PumpSDLEvents();
        if (Keys.GetNextPressedKey() != 0) break;
        if (Mouse.TakePressedButtons() != 0 || Mouse.GetButtons() != Buttons) break;
        // The default 3.0 ends the slide after 3000 ms; zero ends it on the first pass.
        if (static_cast<float>(HalGetMilliseconds() - Start) * 0.001f >= m_SecondsPerSlide) break;
        SDL_Delay(10);
    }
}

// CScreenFrame: the screen frame singleton and the mode choice.
#include "shell/ScreenFrame.h"

#include "foundation/Debug.h"
#include "platform/HalSettings.h"

#include <SDL.h>

IMPLEMENT_CLASS_INFO(CScreenFrame, CFrame, 1.0f)

namespace
{
CScreenFrame* g_pScreenFrame = nullptr;
}

CScreenFrame* GetScreenFrame()
{
    if (!g_pScreenFrame) g_pScreenFrame = JNEW CScreenFrame;
    return g_pScreenFrame;
}

bool IsScreenFrameCreated()
{
    return g_pScreenFrame != nullptr;
}

// STAND-IN: a 16-bit mode only; the depth fallbacks come with the screen.
bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen)
{
    if (!pScreen) return false;
    if (!SDL_SetVideoMode(800, 600, 16, FullScreen ? SDL_FULLSCREEN : 0)) return false;
    pScreen->SetFullScreenFlag(FullScreen);
    GetOptionsFile().WriteInt("Full Screen", FullScreen ? 1 : 0);
    return true;
}

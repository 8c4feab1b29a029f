// CScreenFrame: the screen frame singleton and the mode choice.
#include "shell/ScreenFrame.h"

#include "blit/BlitNormalWithGammaCorrection.h"
#include "foundation/Debug.h"
#include "platform/HalSettings.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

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
    if (const SDL_Surface* pSurface = SDL_GetVideoSurface())
        pScreen->SetSurface555(std::popcount(static_cast<u32>(pSurface->format->Gmask)) != 6);
    // STAND-IN: the video set-up of the options reads the brightness at start-up; until it exists the mode set-up
    // applies it.
    pScreen->SetGamma(ReadScreenBrightnessSetting());
    GetOptionsFile().WriteInt("Full Screen", FullScreen ? 1 : 0);
    return true;
}

bool CScreenFrame::Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType)
{
    return CFrame::Blit(pSource, pSourceRect, pDestRect,
                        ChooseScreenBlitType(pBlitType, m_Gamma, GetFadeLevel(), m_bSurface555));
}

void CScreenFrame::SetGamma(float Gamma)
{
    m_Gamma = std::isnan(Gamma) ? 1.0f : std::max(Gamma, 0.0f);
}

float ReadScreenBrightnessSetting()
{
    const COptionsFile& Options = GetOptionsFile();
    const float Brightness = HalReadIniFloat(Options.GetFile(), Options.GetSection(), "Screen Brightness", 1.0f);
    if (std::isnan(Brightness)) return 1.0f;
    return std::clamp(Brightness, 0.0f, 4.0f);
}

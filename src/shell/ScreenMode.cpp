// The screen mode: setting the video mode over the screen frame, the choice between full screen and a window, and the
// brightness setting.
#include "shell/ScreenFrame.h"

#include "platform/HalSettings.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{
// A display the frame converts 5-6-5 pictures for: 32-bit pixels of 8-bit red, green and blue.
bool IsConvertibleDisplay(const SDL_PixelFormat& Format)
{
    return Format.BitsPerPixel == 32 && Format.Rloss == 0 && Format.Gloss == 0 && Format.Bloss == 0 &&
           std::popcount(Format.Rmask) == 8 && std::popcount(Format.Gmask) == 8 && std::popcount(Format.Bmask) == 8;
}

// The number of full-screen modes: SDL answers none (null), any size ((SDL_Rect**)-1) or a null-ended list.
int CountFullScreenModes()
{
    SDL_Rect** ppModes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    if (!ppModes || ppModes == reinterpret_cast<SDL_Rect**>(-1)) return 0;
    int Count = 0;
    while (ppModes[Count])
        ++Count;
    return Count;
}
} // namespace

bool SetScreenMode(int& Width, int& Height, int& BitDepth, int BitDepthValue)
{
    (void)BitDepth;
    MarkScreenModeSet();
    CScreenFrame* pScreen = GetScreenFrame();
    SDL_Surface* pOld = pScreen->GetSurface();
    if (pOld && pScreen->GetDisplaySurface() == SDL_GetVideoSurface() && BitDepthValue == pScreen->GetBitDepth() &&
        Width == static_cast<int>(pScreen->GetWidth()) && Height == static_cast<int>(pScreen->GetHeight()) &&
        ((pScreen->GetDisplaySurface()->flags & SDL_FULLSCREEN) != 0) == pScreen->IsFullScreen())
        return true;
    if (Width <= 0 || Height <= 0 || Width > 0x7FFF || Height > 0x7FFF) return false;
    CountFullScreenModes();
    SDL_WM_SetCaption("Tavolin: Umbervale", "tavolin");
    // Without character translation every typed character would reach the keyboard state as 0.
    SDL_EnableUNICODE(1);
    SDL_EnableKeyRepeat(500, 30);
    pScreen->AttachSurface(nullptr);
    const Uint32 Flags = pScreen->IsFullScreen() ? SDL_FULLSCREEN : SDL_SWSURFACE;
    SDL_Surface* pDisplay = nullptr;
    SDL_Surface* pSurface = nullptr;
    // A 16-bit picture on a display of 32-bit pixels: the display keeps its format and the frame converts only what
    // it presents, faster than the video layer would convert.
    const SDL_VideoInfo* pInfo = SDL_GetVideoInfo();
    if (BitDepthValue == 16 && pInfo && pInfo->vfmt && IsConvertibleDisplay(*pInfo->vfmt))
    {
        pDisplay = SDL_SetVideoMode(Width, Height, 32, Flags);
        if (pDisplay && IsConvertibleDisplay(*pDisplay->format))
            pSurface = SDL_CreateRGBSurface(SDL_SWSURFACE, Width, Height, 16, 0xF800, 0x07E0, 0x001F, 0);
        if (!pSurface) pDisplay = nullptr;
    }
    if (!pSurface) pSurface = SDL_SetVideoMode(Width, Height, BitDepthValue, Flags);
    if (!pSurface) return false;
    if (pScreen->IsFullScreen())
    {
        SDL_Event Focus;
        SDL_memset(&Focus, 0, sizeof(Focus));
        Focus.type = SDL_ACTIVEEVENT;
        Focus.active.gain = 1;
        Focus.active.state = SDL_APPINPUTFOCUS;
        SDL_PushEvent(&Focus);
    }
    pScreen->AttachSurface(pSurface, pDisplay);
    if (pSurface->format->BitsPerPixel == 8)
    {
        // A grey ramp until the game gives its own colours; it becomes the game palette too, so 8-bit pictures are
        // drawn and matched in the colours the display shows.
        CPalette Grey;
        Grey.SetType(CPalette::kTypeRGB);
        for (int i = 0; i < 256; ++i)
            Grey.SetColor(i, static_cast<u8>(i), static_cast<u8>(i), static_cast<u8>(i));
        pScreen->ApplyPalette(Grey, 1);
    }
    return true;
}

bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen)
{
    if (!pScreen) return false;
    pScreen->SetFullScreenFlag(FullScreen);
    int Width = 800, Height = 600, Depth = GetGameBitDepth();
    bool bSet = SetScreenMode(Width, Height, Depth, Depth);
    if (!bSet && Depth == 32)
    {
        int Depth24 = 24, Depth16 = 16;
        bSet = SetScreenMode(Width, Height, Depth24, 24) || SetScreenMode(Width, Height, Depth16, 16);
    }
    if (!bSet) return false;
    GetOptionsFile().WriteInt("Full Screen", FullScreen ? 1 : 0);
    return true;
}

void SetWindowedMode()
{
    if (IsScreenModeSet() && GetScreenFrame()->IsFullScreen()) ChooseScreenMode(GetScreenFrame(), false);
}

void SetFullScreenMode()
{
    if (IsScreenModeSet() && !GetScreenFrame()->IsFullScreen()) ChooseScreenMode(GetScreenFrame(), true);
}

float ReadScreenBrightnessSetting()
{
    const COptionsFile& Options = GetOptionsFile();
    const float Brightness = HalReadIniFloat(Options.GetFile(), Options.GetSection(), "Screen Brightness", 1.0f);
    if (!std::isfinite(Brightness)) return 1.0f;
    return std::clamp(Brightness, 0.0f, 4.0f);
}

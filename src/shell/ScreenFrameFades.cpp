// CScreenFrame's brightness, palettes and fades, and the pacer that shows a fade one picture a display frame.
#include "shell/ScreenFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "foundation/HalClock.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Changes what the screen shows by two routes. The palette route blends from the shown palette to
// a target and hands each mix to ShowPalette, which adds the brightness lift and passes the result
// to an 8-bit surface and to the game palette. The level route starts with StartFadeDown or
// StartFadeUp and moves m_FadeLevel in FadeStep, driven either by RunFade or by the caller. Fades
// run here read the replaceable clock for their progress, while the pacer only limits how often a
// picture is drawn.
u32 (*g_pFadeClock)() = nullptr;
void (*g_pFadeSleep)(u32) = nullptr;

u32 FadeClock()
{
    return g_pFadeClock ? g_pFadeClock() : HalGetMilliseconds();
}

void FadeSleep(u32 Milliseconds)
{
    if (g_pFadeSleep)
        g_pFadeSleep(Milliseconds);
    else
        SDL_Delay(Milliseconds);
}
} // namespace

// Null for either pointer brings back the default, HalGetMilliseconds or SDL_Delay.
void CScreenFrame::SetFadeClock(u32 (*pClock)(), void (*pSleep)(u32))
{
    g_pFadeClock = pClock;
    g_pFadeSleep = pSleep;
}

// The clock is read here, so a pacer belongs right before the loop it paces.
CDisplayFramePacer::CDisplayFramePacer(u32 (*pClock)(), void (*pSleep)(u32))
    : m_pClock(pClock), m_pSleep(pSleep), m_Start(pClock())
{
}

void CDisplayFramePacer::Wait()
{
    constexpr u32 kFramesPerSecond = 60;
    // Due times are counted from m_Start, not from the last wait, so rounding does not add up:
    // frames 1, 2 and 3 are due 17, 34 and 50 ms after it.
    ++m_Frames;
    // Whole milliseconds, rounded up: frame n is due n x 16.67 ms after the start.
    const u32 Due = m_Start + (m_Frames * 1000 + kFramesPerSecond - 1) / kFramesPerSecond;
    u32 Now = m_pClock();
    // A caller 16 ms or more behind starts a new schedule from now, instead of rushing through the
    // missed frames without a wait. The signed difference stays right when the millisecond counter
    // wraps.
    if (static_cast<s32>(Now - Due) >= static_cast<s32>(1000 / kFramesPerSecond))
    {
        m_Start = Now;
        m_Frames = 0;
        return;
    }
    // The clock is read again after each sleep, so one that ends early is followed by another for
    // the rest.
    while (static_cast<s32>(Due - Now) > 0)
    {
        m_pSleep(Due - Now);
        Now = m_pClock();
    }
}

void CScreenFrame::SetGamma(float Gamma)
{
    // NaN is caught first because std::max would let it through: its comparison with 0 is false.
    m_Gamma = std::isnan(Gamma) ? 1.0f : std::max(Gamma, 0.0f);
    if (GetBitDepth() == 8) ShowPalette(m_ShownPalette, 1);
}

void CScreenFrame::ApplyPalette(const CPalette& Palette, int AllEntries)
{
    if (Palette.GetType() != CPalette::kTypeRGB || !Palette.HasTable()) return;
    // The test lets m_ScreenPalette itself be passed in without being copied onto itself.
    if (&Palette != &m_ScreenPalette) m_ScreenPalette.Copy(Palette);
    m_ScreenPalette.SetColor(0, 0, 0, 0);
    m_ScreenPalette.SetColor(255, 255, 255, 255);
    ShowPalette(m_ScreenPalette, AllEntries);
}

void CScreenFrame::ShowPalette(const CPalette& Palette, int AllEntries)
{
    if (Palette.GetType() != CPalette::kTypeRGB || !Palette.HasTable()) return;
    // The colours are kept here without the lift, which goes only into the local copies. SetGamma
    // can therefore show them again without one lift piling on another.
    if (&Palette != &m_ShownPalette) m_ShownPalette.Copy(Palette);
    // A gamma of 1.5 adds 64 to each channel, and 4 adds 384, which the clamp turns into full
    // white. Values up to 1.01 add nothing, so a low gamma does not darken.
    const int Lift = m_Gamma > 1.01f ? static_cast<int>((std::min(m_Gamma, 4.0f) - 1.0f) * 128.0f) : 0;
    CPalette Shown;
    Shown.SetType(CPalette::kTypeRGB);
    SDL_Color Colours[256] = {};
    for (int i = 0; i < 256; ++i)
    {
        u8 Red, Green, Blue;
        m_ShownPalette.GetColor(i, Red, Green, Blue);
        Red = static_cast<u8>(std::clamp(Red + Lift, 0, 255));
        Green = static_cast<u8>(std::clamp(Green + Lift, 0, 255));
        Blue = static_cast<u8>(std::clamp(Blue + Lift, 0, 255));
        Shown.SetColor(i, Red, Green, Blue);
        if (AllEntries || (i >= 10 && i <= 244)) Colours[i] = SDL_Color{Red, Green, Blue, 0};
    }
    if (m_pSurface && m_pSurface->format->BitsPerPixel == 8)
        SDL_SetPalette(m_pSurface, SDL_LOGPAL | SDL_PHYSPAL, Colours, 0, 256);
    SetGamePalette(Shown);
}

// Only sets the fade up; the level first moves in FadeStep. Unless Blocking is exactly 1, the
// caller has to keep stepping. BlackHold is the number of seconds the screen may stay black before
// FadeStep starts a fade up by itself.
void CScreenFrame::StartFadeDown(float Duration, int Blocking, float BlackHold)
{
    m_BlackHold = BlackHold;
    m_FadeState = kFadeDown;
    m_FadeDuration = m_FadeTimeLeft = Duration;
    if (Blocking == 1) RunFade();
}

void CScreenFrame::StartFadeUp(float Duration, int Blocking)
{
    m_BlackHold = 5.0f;
    m_FadeState = kFadeUp;
    m_FadeDuration = m_FadeTimeLeft = Duration;
    if (Blocking == 1) RunFade();
}

void CScreenFrame::FadeStep(float Seconds)
{
    // This tests the level left by the step before and runs even when idle, so black does not last
    // for ever if steps keep coming. Once the hold is used up, a one-second fade up replaces the
    // current state, and this same step already counts towards it.
    if (m_FadeLevel <= 0.001f)
    {
        m_BlackHold -= Seconds;
        if (m_BlackHold < 0.0f)
        {
            m_FadeState = kFadeUp;
            m_FadeDuration = m_FadeTimeLeft = 1.0f;
            m_BlackHold = 5.0f;
        }
    }
    if (m_FadeState == kFadeIdle) return;
    m_FadeTimeLeft = std::max(m_FadeTimeLeft - Seconds, 0.0f);
    // A fade of no length is over at once.
    const float Part = m_FadeDuration > 0.0f ? m_FadeTimeLeft / m_FadeDuration : 0.0f;
    // With 0.4 s left of a 0.5 s fade, Part is 0.8: the level is 0.8 going down and 0.2 going up.
    m_FadeLevel = m_FadeState == kFadeDown ? Part : 1.0f - Part;
    if (m_FadeTimeLeft == 0.0f)
    {
        m_FadeLevel = m_FadeState == kFadeUp ? 1.0f : 0.0f;
        m_FadeState = kFadeIdle;
    }
}

void CScreenFrame::RunFade()
{
    if (!m_pSurface)
    {
        // Nothing to show: the fade only runs its course.
        while (m_FadeState != kFadeIdle)
            FadeStep(m_FadeDuration > 0.0f ? m_FadeDuration : 1.0f);
        return;
    }
    // The picture is taken once, before the loop, and every step draws from it rather than from
    // what the step before left on the screen.
    if (!m_pSnapshot) m_pSnapshot = JNEW CFrame;
    {
        CScreenLock Lock(this);
        if (Lock.HasPixels()) m_pSnapshot->CopyFrom(this);
    }
    // One picture a display frame: the fade's length comes from the clock, not from how often it is drawn.
    CDisplayFramePacer Pacer(FadeClock, FadeSleep);
    u32 Last = FadeClock();
    while (m_FadeState != kFadeIdle)
    {
        const u32 Now = FadeClock();
        FadeStep(static_cast<float>(Now - Last) * 0.001f);
        Last = Now;
        CRect Source(0, 0, m_pSnapshot->GetWidth(), m_pSnapshot->GetHeight()), Dest = Source;
        Blit(m_pSnapshot, &Source, &Dest, &GetBlitNormal());
        UpdateScreen();
        if (m_FadeState != kFadeIdle) Pacer.Wait();
    }
}

namespace
{
void DrawFadingFrame(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                     CBlitType* pBlitType)
{
    if (pSourceRect && pDestRect && pBlitType)
    {
        // Blit takes pointers it may write through, so it gets copies and the caller's rectangles
        // stay the same for the next step.
        CRect Source = *pSourceRect, Dest = *pDestRect;
        pScreen->Blit(pFrame, &Source, &Dest, pBlitType);
    }
    else
    {
        CRect Source, Dest;
        pFrame->GetRect(&Source);
        Dest = CRect(0, 0, Source.Width(), Source.Height());
        pScreen->Blit(pFrame, &Source, &Dest, &GetBlitNormal());
    }
    pScreen->UpdateScreen();
}

// The fade of FadePalette; toward black the screen palette is kept, so that the colours can come back.
void RunPaletteFade(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                    CBlitType* pBlitType, const CPalette* pPalette, u32 Milliseconds, int AllEntries, bool bToBlack)
{
    if (!pScreen) return;
    // At 8 bits the new palette alone recolours the picture; at other depths the frame has to be
    // drawn again to show the change.
    const bool bDraw = pFrame && pScreen->GetBitDepth() != 8;
    if (pPalette && pPalette->GetType() == CPalette::kTypeRGB && pPalette->HasTable())
    {
        // Copies: the game palette may be the target, and every step changes it.
        CPalette Target, Source, Work;
        Target.Copy(*pPalette);
        Source.Copy(pScreen->GetShownPalette());
        Work.Copy(Source);
        const u8* t = Target.GetTable();
        const u8* s = Source.GetTable();
        u8* w = Work.GetTable();
        const u32 Bytes = CPalette::GetTableSize(CPalette::kTypeRGB);
        CDisplayFramePacer Pacer(FadeClock, FadeSleep);
        const u32 Begin = FadeClock();
        // Between equal palettes there is nothing to see: no time is spent.
        while (Source.IsDifferent(Target))
        {
            const u32 Elapsed = FadeClock() - Begin;
            // Leaving before the division also covers a length of 0, where the target is set at
            // once.
            if (Elapsed >= Milliseconds) break;
            const float Part = static_cast<float>(Elapsed) / static_cast<float>(Milliseconds);
            // Each table byte is blended from the untouched source, so rounding does not build up:
            // from 200 to 100 at half time gives 200 - 50 = 150.
            for (u32 i = 0; i < Bytes; ++i)
                w[i] = static_cast<u8>(s[i] + static_cast<int>(static_cast<float>(t[i] - s[i]) * Part));
            pScreen->ShowPalette(Work, AllEntries);
            if (bDraw) DrawFadingFrame(pScreen, pFrame, pSourceRect, pDestRect, pBlitType);
            Pacer.Wait();
        }
        if (bToBlack)
            pScreen->ShowPalette(Target, AllEntries);
        else
            pScreen->ApplyPalette(Target, AllEntries);
    }
    // This also runs when no usable palette was given, so the frame is still shown; after a blend
    // it is drawn in the final colours.
    if (bDraw)
        for (int i = 0; i < 4; ++i)
            DrawFadingFrame(pScreen, pFrame, pSourceRect, pDestRect, pBlitType);
}
} // namespace

void FadePalette(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                 CBlitType* pBlitType, const CPalette* pPalette, u32 Milliseconds, int AllEntries)
{
    RunPaletteFade(pScreen, pFrame, pSourceRect, pDestRect, pBlitType, pPalette, Milliseconds, AllEntries, false);
}

void FadePaletteToBlack(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect,
                        const CRect* pDestRect, CBlitType* pBlitType, u32 Milliseconds)
{
    CPalette Black;
    Black.SetType(CPalette::kTypeRGB);
    std::memset(Black.GetTable(), 0, CPalette::GetTableSize(CPalette::kTypeRGB));
    RunPaletteFade(pScreen, pFrame, pSourceRect, pDestRect, pBlitType, &Black, Milliseconds, 1, true);
}

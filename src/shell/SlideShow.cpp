// The slide show: slides, their fades and the wait between them.
#include "shell/SlideShow.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/HalClock.h"
#include "foundation/JString.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FrameList.h"
#include "frames/Palette.h"
#include "shell/EventPump.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"

#include <SDL.h>

namespace
{
// Shows slides one after another, each call blocking until its slide has faded in. ShowSlide first
// lets EndSlide wait out the previous slide and fade it to black, then takes over the new one,
// copies its frame where needed, draws the overlays and fades in. Fades go through the palette
// when GetPaletteToFadeTo finds one, otherwise through the screen's fade level. Redraw must run
// before a palette fade is given m_SourceRect, m_DestRect and m_pBlitType, because DrawSlide sets
// them. Clock, event pump and sleep can be replaced, and null restores the defaults.
u32 (*s_pClock)() = nullptr;
void (*s_pPump)() = nullptr;
void (*s_pSleep)(u32) = nullptr;

u32 ReadClock()
{
    return s_pClock ? s_pClock() : HalGetMilliseconds();
}

void Sleep(u32 Milliseconds)
{
    if (s_pSleep)
        s_pSleep(Milliseconds);
    else
        SDL_Delay(Milliseconds);
}

void Pump()
{
    if (s_pPump)
        s_pPump();
    else
        PumpSDLEvents();
}

// A fade that has not finished after this long is given up, so that a screen that does not fade cannot hang the
// start-up.
const u32 kFadeGiveUpMs = 3000;
const u32 kPaletteFadeMs = 500;

// The same test RunPaletteFade makes before it blends; a palette that fails it would give no fade.
bool HasColours(const CPalette* pPalette)
{
    return pPalette && pPalette->GetType() == CPalette::kTypeRGB && pPalette->HasTable();
}
} // namespace

CSlide::~CSlide()
{
    // A slide made by ShowFrame only borrows its frame, while loaded files and copies made by
    // ShowSlide belong to their slide.
    if (m_bOwnsFrame) delete m_pFrame;
}

CSlideShow::~CSlideShow()
{
    delete m_pCurrentSlide;
}

void CSlideShow::SetClock(u32 (*pClock)())
{
    s_pClock = pClock;
}

void CSlideShow::SetEventPump(void (*pPump)())
{
    s_pPump = pPump;
}

void CSlideShow::SetSleep(void (*pSleep)(u32))
{
    s_pSleep = pSleep;
}

void CSlideShow::ShowFrame(CFrame* pFrame, CFrameOverlayOptions* pOverlays, CTextSubstitutionList* pSubstitutions)
{
    ShowSlide(JNEW CSlide(pFrame, false), pOverlays, pSubstitutions);
}

// Takes ownership of pSlide in every case: a slide without readable pixels is deleted here, and
// the one on show stays untouched.
void CSlideShow::ShowSlide(CSlide* pSlide, CFrameOverlayOptions* pOverlays, CTextSubstitutionList* pSubstitutions)
{
    if (!pSlide) return;
    if (!pSlide->m_pFrame || !pSlide->m_pFrame->GetBufferForRead())
    {
        delete pSlide;
        return;
    }
    // This has to come before m_pCurrentSlide is replaced, since the fade out still draws the old
    // slide.
    EndSlide();
    m_pCurrentSlide = pSlide;
    CFrame* pFrame = pSlide->m_pFrame;
    const bool bCompressed = (pFrame->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS) != 0;
    const bool bShared = pOverlays && !pSlide->m_bOwnsFrame;
    const bool bOtherDepth = pOverlays && pFrame->GetBitDepth() != GetGameBitDepth();
    if (bCompressed || bShared || bOtherDepth)
    {
        // Overlays are never drawn into a frame that is someone else's, and the screen draws plain frames.
        CRect Rect;
        pFrame->GetRect(&Rect);
        CFrame* pCopy = JNEW CFrame;
        pCopy->Create(Rect.Width(), Rect.Height(), GetGameBitDepth());
        pCopy->Fill(CColor(0, 0, 0, 255));
        // The negative offset moves the frame's rectangle to the copy's corner: one that starts at
        // (12, 8) is drawn at (-12, -8) and lands at (0, 0).
        pCopy->BlitClipped(pFrame, -Rect.left, -Rect.top, &GetBlitNormal());
        // Deletes pSlide, and its frame too if owned, so pFrame must not be used from here on.
        delete m_pCurrentSlide;
        m_pCurrentSlide = JNEW CSlide(pCopy, true);
    }
    if (pOverlays) pOverlays->DrawOverlays(m_pCurrentSlide->m_pFrame, pSubstitutions);
    FadeIn();
}

// False means no frame could be made from the file. True does not promise a picture, as ShowSlide
// may still turn the frame down.
bool CSlideShow::ShowSlideFromFile(const char* Folder, const char* Name, CFrameOverlayOptions* pOverlays)
{
    CFrameFilter Filters;
    Filters.AddFilter(FILTER_CHANGE_BIT_DEPTH_DITHER);
    CFrame* pFrame = CFrame::CreateFromSourceFile(Folder, Name, &Filters, false, 0, nullptr);
    if (!pFrame) return false;
    ShowSlide(JNEW CSlide(pFrame, true), pOverlays, nullptr);
    return true;
}

void CSlideShow::ShowMatchingFrames(const char* Text)
{
    const int NumFrames = static_cast<int>(g_FrameList.GetNumItems());
    for (int Index = 0; Index < NumFrames; ++Index)
    {
        const CJString Name = g_FrameList.GetItemNameString(Index);
        if (Name.FindStringNoCase(Text) < 0) continue;
        const int Options = g_FrameOverlayOptionsList.Find(Name, -1);
        ShowFrame(g_FrameList.GetItem(Index), Options >= 0 ? g_FrameOverlayOptionsList.GetItem(Options) : nullptr,
                  nullptr);
    }
}

// The local show ends without EndSlide, so the frame is faded in but not out, and the caller keeps
// the frame.
void CSlideShow::ShowSingleFrame(CFrame* pFrame)
{
    CSlideShow Show;
    Show.m_bUseGamePalette = true;
    Show.ShowFrame(pFrame, nullptr, nullptr);
}

void CSlideShow::EndSlide()
{
    WaitForNextSlide();
    if (!m_pCurrentSlide)
    {
        // A palette screen still shows the last colours: they go to black. Elsewhere there is nothing to fade.
        if (IsScreenFrameCreated() && GetScreenFrame()->GetBitDepth() == 8)
            FadePaletteToBlack(GetScreenFrame(), nullptr, &m_SourceRect, &m_DestRect, m_pBlitType, kPaletteFadeMs);
        return;
    }
    FadeOut();
    delete m_pCurrentSlide;
    m_pCurrentSlide = nullptr;
}

// The time runs from the end of the last wait, so fades count as part of it. With 5 s a slide and
// a wait that ended at 10000, the next ends at 15000, however long the fades between took. A zero
// m_LastSlideTime skips the wait.
void CSlideShow::WaitForNextSlide()
{
    KeyboardState& Keys = KeyboardState::Instance();
    MouseState& Mouse = MouseState::Instance();
    Keys.ClearPressedFlags(true);
    u32 Now = ReadClock();
    u32 Start = Mouse.GetButtons();
    if (m_LastSlideTime != 0)
    {
        const u32 Wait = static_cast<u32>(m_SecondsPerSlide * 1000.0f);
        // Input is looked at once a display frame: sooner than anyone sees the next picture, and no busier.
        CDisplayFramePacer Pacer(ReadClock, Sleep);
        while (Now - m_LastSlideTime < Wait)
        {
            Pump();
            Now = ReadClock();
            if (Keys.GetNextPressedKey() != 0)
            {
                Keys.ClearPressedFlags(true);
                break;
            }
            const u32 Held = Mouse.GetButtons();
            // A button already held at the start does not end the wait, but pressing it again
            // does. Start 1 and Held 0 make Start 0 and go on; Held 1 then differs from Start and
            // breaks.
            Start &= Held;
            if (Held != Start) break;
            Pacer.Wait();
        }
    }
    Keys.ClearPressedFlags(true);
    m_LastSlideTime = Now;
}

// Null tells the callers to fade by level. An 8-bit screen with a slide always gets a palette;
// other depths get one only if the frame has colours of its own.
const CPalette* CSlideShow::GetPaletteToFadeTo() const
{
    if (!IsScreenFrameCreated() || !m_pCurrentSlide) return nullptr;
    CScreenFrame* pScreen = GetScreenFrame();
    const CPalette* pOwn = m_pCurrentSlide->m_pFrame->GetPalette();
    if (!HasColours(pOwn)) pOwn = nullptr;
    if (!pOwn && pScreen->GetBitDepth() != 8) return nullptr;
    // The screen palette is the game's colours at full brightness: what a fade to the game palette comes back to.
    return m_bUseGamePalette || !pOwn ? &pScreen->GetScreenPalette() : pOwn;
}

void CSlideShow::FadeIn()
{
    if (!IsScreenFrameCreated()) return;
    CScreenFrame* pScreen = GetScreenFrame();
    if (const CPalette* pPalette = GetPaletteToFadeTo())
    {
        // From black, as the fade through the screen's level starts.
        FadePaletteToBlack(pScreen, nullptr, nullptr, nullptr, nullptr, 0);
        Redraw();
        FadePalette(pScreen, m_pCurrentSlide->m_pFrame, &m_SourceRect, &m_DestRect, m_pBlitType, pPalette,
                    kPaletteFadeMs, 1);
        return;
    }
    // A one-second fade stepped by one second puts the level at 0 in one go, so the fade up starts
    // from black. The 5-second hold keeps that step from turning into a fade up if the screen was
    // black already.
    pScreen->StartFadeDown(1.0f, 0, 5.0f);
    pScreen->FadeStep(1.0f);
    pScreen->StartFadeUp(0.5f, 0);
    // One picture a display frame; the clock steps the fade, so slow drawing gives fewer steps, not a longer fade.
    CDisplayFramePacer Pacer(ReadClock, Sleep);
    const u32 Begin = ReadClock();
    u32 Previous = Begin;
    while (pScreen->GetFadeLevel() < 1.0f && Previous - Begin < kFadeGiveUpMs)
    {
        Redraw();
        const u32 Now = ReadClock();
        pScreen->FadeStep(static_cast<float>(Now - Previous) * 0.001f);
        Previous = Now;
        if (pScreen->GetFadeLevel() < 1.0f) Pacer.Wait();
    }
    // The loop draws before it steps, so the picture at the final level is still to be drawn.
    Redraw();
}

void CSlideShow::FadeOut()
{
    if (!IsScreenFrameCreated()) return;
    CScreenFrame* pScreen = GetScreenFrame();
    // Only whether there is a palette matters here, as the target is black either way.
    if (GetPaletteToFadeTo())
    {
        FadePaletteToBlack(pScreen, m_pCurrentSlide->m_pFrame, &m_SourceRect, &m_DestRect, m_pBlitType, kPaletteFadeMs);
        return;
    }
    pScreen->StartFadeDown(0.5f, 0, 5.0f);
    CDisplayFramePacer Pacer(ReadClock, Sleep);
    const u32 Begin = ReadClock();
    u32 Previous = Begin;
    // Elapsed time bounds the loop as well, so it ends even if the level never reaches 0.
    while (pScreen->GetFadeLevel() > 0.0f && Previous - Begin < kFadeGiveUpMs)
    {
        const u32 Now = ReadClock();
        pScreen->FadeStep(static_cast<float>(Now - Previous) * 0.001f);
        Previous = Now;
        Redraw();
        if (pScreen->GetFadeLevel() > 0.0f) Pacer.Wait();
    }
    Redraw();
}

void CSlideShow::Redraw()
{
    if (!IsScreenFrameCreated() || !m_pCurrentSlide) return;
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->LockSurface();
    DrawSlide(pScreen);
    // The surface is unlocked before UpdateScreen presents it; the whole screen is listed because
    // DrawSlide fills all of it.
    pScreen->UnlockSurface();
    AddDirtyRect(CRect(0, 0, static_cast<int>(pScreen->GetWidth()), static_cast<int>(pScreen->GetHeight())));
    UpdateScreen();
}

void CSlideShow::DrawSlide(CFrameInterface* pScreen)
{
    pScreen->Fill(CColor(0, 0, 0, 255));
    CFrame* pFrame = m_pCurrentSlide->m_pFrame;
    pFrame->GetRect(&m_SourceRect);
    // Centres the frame: 640 pixels on a screen of 800 give dx = 80. For a frame wider than the
    // screen dx is negative, and BlitClipped cuts both sides about equally.
    const int dx = (static_cast<int>(pScreen->GetWidth()) - m_SourceRect.Width()) / 2;
    const int dy = (static_cast<int>(pScreen->GetHeight()) - m_SourceRect.Height()) / 2;
    m_DestRect =
        CRect(m_SourceRect.left + dx, m_SourceRect.top + dy, m_SourceRect.right + dx, m_SourceRect.bottom + dy);
    m_pBlitType = &GetBlitNormal();
    pScreen->BlitClipped(pFrame, dx, dy, m_pBlitType);
}

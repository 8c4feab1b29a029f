// CSlideShow: full-screen pictures shown one after another outside the game's loop (the company logo and splash at
// start-up, the end screens), each faded in, held until its time ends or a key or button cuts it short, and faded
// out; CSlide: one such picture.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Types.h"

class CBlitType;
class CFrame;
class CFrameInterface;
class CFrameOverlayOptions;
class CPalette;
class CTextSubstitutionList;

class CSlide
{
public:
    CSlide(CFrame* pFrame, bool bOwnsFrame) : m_pFrame(pFrame), m_bOwnsFrame(bOwnsFrame) {}
    ~CSlide();
    CSlide(const CSlide&) = delete;
    CSlide& operator=(const CSlide&) = delete;

    CFrame* m_pFrame;
    bool m_bOwnsFrame;
};

class CSlideShow
{
public:
    explicit CSlideShow(float SecondsPerSlide = 3.0f) : m_SecondsPerSlide(SecondsPerSlide) {}
    // Destroys the current slide without a fade: its picture stays on screen.
    ~CSlideShow();
    CSlideShow(const CSlideShow&) = delete;
    CSlideShow& operator=(const CSlideShow&) = delete;

    // Takes the slide. A slide without pixels is destroyed and the previous one stays; otherwise the previous one
    // gets the rest of its time and fades out, the overlays are drawn on (a copy of) the new one, and it fades in.
    void ShowSlide(CSlide* pSlide, CFrameOverlayOptions* pOverlays, CTextSubstitutionList* pSubstitutions);
    // The frame stays the caller's (a list's frame is copied before overlays are drawn on it).
    void ShowFrame(CFrame* pFrame, CFrameOverlayOptions* pOverlays, CTextSubstitutionList* pSubstitutions);
    // A picture built from a source image file at the game's depth; false when it cannot be built.
    bool ShowSlideFromFile(const char* Folder, const char* Name, CFrameOverlayOptions* pOverlays);
    // Every frame of the frame list whose name holds Text (any case), with the overlay options of its name if any.
    void ShowMatchingFrames(const char* Text);
    // Waits out the current slide, fades it out and destroys it; the screen is left black.
    void EndSlide();
    // Until the time per slide has passed since the last wait ended, or a key or a newly pressed button. The first
    // wait of a show returns at once and only starts the clock.
    void WaitForNextSlide();
    // Shows one frame with a passing slide show: the picture stays on screen.
    static void ShowSingleFrame(CFrame* pFrame);

    CSlide* GetCurrentSlide() const { return m_pCurrentSlide; }
    const CRect& GetDestRect() const { return m_DestRect; }

    // The clock, the event pump and the sleep the waits and fades use (null: the platform's); tests drive them.
    static void SetClock(u32 (*pClock)());
    static void SetEventPump(void (*pPump)());
    static void SetSleep(void (*pSleep)(u32));

    u32 m_LastSlideTime = 0;
    float m_SecondsPerSlide;
    bool m_bUseGamePalette = false;

private:
    void Redraw();
    void DrawSlide(CFrameInterface* pScreen);
    // Pictures with colours of their own, and every picture on an 8-bit screen, fade through the palette: the one
    // the slide fades to, or null when the slide fades through the screen's level.
    const CPalette* GetPaletteToFadeTo() const;
    void FadeIn();
    void FadeOut();

    CRect m_SourceRect;
    CRect m_DestRect;
    CBlitType* m_pBlitType = nullptr;
    CSlide* m_pCurrentSlide = nullptr;
};

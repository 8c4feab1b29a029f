// CScreenFrame: the frame over the video surface, its update list of changed rectangles, the mode choice and fades.
#pragma once

#include "frames/Frame.h"

#include <vector>

struct SDL_Surface;

// The display as a frame whose pixels are the video surface's while it is locked. Everything drawn on it is
// listed for the display's next update (UpdateScreen). Registered with the class list like any other frame.
class CScreenFrame : public CFrame
{
    DECLARE_CLASS_INFO(CScreenFrame)
    static void DeclareProperties() {}

public:
    enum
    {
        kMaxUpdateRects = 100,
        kFadeUp = 0,
        kFadeDown = 1,
        kFadeIdle = 2,
    };

    CScreenFrame();
    ~CScreenFrame() override;

    bool IsFullScreen() const { return m_bFullScreen; }
    void SetFullScreenFlag(bool bFullScreen) { m_bFullScreen = bFullScreen; }

    // Makes the surface's pixels the frame's buffer until UnlockSurface; nested calls while locked do nothing.
    void LockSurface();
    void UnlockSurface();
    bool IsLocked() const { return m_bLocked; }
    // The surface the frame stands for (the video surface once a mode is set; tests may give their own). With a
    // display surface, pSurface is the frame's own 5-6-5 picture, freed with the next surface, and presenting converts
    // what it hands the display into the display surface (32 bits, 8-bit channels), each channel shifted up with its
    // low bits clear as the video layer does, rather than leaving that conversion to the video layer.
    void AttachSurface(SDL_Surface* pSurface, SDL_Surface* pDisplay = nullptr);
    SDL_Surface* GetSurface() const { return m_pSurface; }
    // The surface the display shows: the display surface when the frame converts, else the frame's own.
    SDL_Surface* GetDisplaySurface() const { return m_pDisplay ? m_pDisplay : m_pSurface; }

    // Presenting with the global normal type applies the brightness and the fade: a gamma-corrected type, or the
    // 5-5-5 conversion on a 5-5-5 surface, takes its place. The destination rectangle is listed for the update.
    bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override;
    void Clear() override;
    void Fill(const CColor& Colour) override;
    // Opaque colours fill through the video layer; others blend through the frame.
    void FillRect(const CRect& Rect, const CColor& Colour) override;
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) override;
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) override;
    u32 GetPixel(int X, int Y) override;
    bool GetPixelColor(int X, int Y, CColor* pOut) override;
    void SetPixel(int X, int Y, const CColor& Colour) override;
    void RemapRect(const CRect& Rect, const u8* pTable) override;
    void FillRectBlack(const CRect& Rect);
    using CFrame::DrawLine;
    using CFrame::FillRect;
    using CFrame::RemapRect;

    // Lists a changed rectangle (right and bottom exclusive) for the next update, split around those already
    // listed so that no two overlap; it is first put in order and clipped to the surface. Beyond 100 rectangles
    // further ones are dropped and the update covers the whole surface.
    void AddDirtyRect(const CRect& Rect);
    // Hands the display what changed in the listed rectangles (the whole surface at 100) and empties the list; 1
    // when anything was listed. Each listed rectangle is compared, 32x32 cell by cell, with a copy of what the
    // display was last handed: only its parts in cells whose pixels differ go (a listed rectangle whose cells all
    // differ goes as it is, a picture drawn again unchanged not at all). A cell the copy does not know yet (after a
    // new surface, until the display was handed the whole cell once) counts as changed.
    int UpdateScreen();
    u32 GetNumDirtyRects() const { return m_NumNodes; }
    // What hands rectangles to the display: SDL_UpdateRects, or SDL_Flip when Count is 0. Null restores those;
    // tests watch the updates through it.
    typedef void (*UpdateFunction)(SDL_Surface* pSurface, int Count, const CRect* pRects);
    static void SetUpdateFunction(UpdateFunction pFunction);
    // The listed rectangles in list order (sorted by top).
    void GetDirtyRects(CRect* pOut, u32 Max) const;
    // Pixels handed to the display so far (each update's rectangles' areas), for measuring.
    u64 GetPresentedPixels() const { return m_PresentedPixels; }

    // The brightness (1.0 = unchanged); negative values become 0 and NaN 1.0. An 8-bit screen applies its palette
    // again with the new brightness.
    void SetGamma(float Gamma);
    float GetGamma() const { return m_Gamma; }
    float GetFadeLevel() const { return m_FadeLevel; }
    // What presenting applies: the fade level times the brightness (1.0 when neither dims the picture).
    float GetCurrentBrightness() const { return m_FadeLevel * m_Gamma; }
    bool GetPresentBrightness(float* pBrightness) override
    {
        *pBrightness = GetCurrentBrightness();
        return true;
    }
    // Whether the video surface's 16-bit pixels are 5-5-5 (its green mask is not 6 bits wide).
    bool IsSurface555() const { return m_bSurface555; }
    void SetSurface555(bool b555) { m_bSurface555 = b555; }

    // Fades to black over Duration seconds; BlackHold seconds after reaching black it fades up by itself over one
    // second. Blocking fades run to their end at once, drawing a snapshot of the screen.
    void StartFadeDown(float Duration, int Blocking, float BlackHold);
    void StartFadeUp(float Duration, int Blocking);
    void FadeStep(float Seconds);
    bool IsFading() const { return m_FadeState != kFadeIdle || m_FadeLevel <= 0.001f; }
    int GetFadeState() const { return m_FadeState; }
    // The clock and the sleep that blocking fades are paced by (null: the platform's); tests drive both.
    static void SetFadeClock(u32 (*pClock)(), void (*pSleep)(u32));

    // The screen palette (blue, green, red entries): the colours the screen shows when no palette fade dims them.
    const CPalette& GetScreenPalette() const { return m_ScreenPalette; }
    // The palette last shown, before the brightness lifts it: the screen palette, or a step of a fade.
    const CPalette& GetShownPalette() const { return m_ShownPalette; }
    // Makes the palette the screen's, with entry 0 black and entry 255 white, and shows it (ShowPalette). A palette
    // without colour data changes nothing.
    void ApplyPalette(const CPalette& Palette, int AllEntries);
    // Shows a palette without making it the screen's (a step of a palette fade): each entry, lifted by
    // (brightness - 1) x 128 when the brightness is above 1.01, becomes the game palette's entry and, when AllEntries
    // is set or the index lies in 10..244, the 8-bit display's (the others show black there); the game palette's
    // 16-bit forms are rebuilt, so 8-bit pictures drawn afterwards show the colours on any screen.
    void ShowPalette(const CPalette& Palette, int AllEntries);

private:
    struct SNode
    {
        s16 x, y;
        u16 w, h;
        SNode* pNext;
    };
    void ResetUpdateList();
    void InsertDirtyRect(const CRect& Rect);
    // The copy of what the display shows, sized to the surface, every cell unknown.
    void ResetShownCopy();
    // Fills m_Changed with the parts of the rectangles whose pixels differ from the copy, and brings the copy up to
    // date with them.
    void FindChangedParts(const CRect* pListed, u32 NumListed);
    // Whether *pPart (within one cell) differs from the copy; it narrows to the rows from the first to the last that
    // differ (stays whole in a cell the copy does not know), and the copy takes them.
    bool TakeChangedPart(const u8* pPixels, int Pitch, int BytesPerPixel, CRect* pPart, u8* pKnown);
    void AddChangedPart(const CRect& Part, size_t FirstOfRect);
    void Present(bool bOverflow);
    void ConvertToDisplay(const CRect& Rect);
    void RunFade();
    bool MustLock() const;

    SDL_Surface* m_pSurface = nullptr;
    SDL_Surface* m_pDisplay = nullptr;
    bool m_bLocked = false;
    bool m_bFullScreen = false;
    bool m_bSurface555 = false;
    float m_Gamma = 1.0f;
    float m_FadeLevel = 1.0f;
    float m_FadeDuration = 0.0f;
    float m_FadeTimeLeft = 0.0f;
    float m_BlackHold = 5.0f;
    int m_FadeState = kFadeIdle;
    SNode m_Pool[kMaxUpdateRects];
    SNode* m_pFree = nullptr;
    SNode* m_pUsed = nullptr;
    u32 m_NumNodes = 0;
    // What the display was last handed, in the surface's layout, and per cell whether the copy holds it.
    std::vector<u8> m_Shown;
    std::vector<u8> m_CellKnown;
    u32 m_CellsAcross = 0;
    std::vector<CRect> m_Changed;
    u64 m_PresentedPixels = 0;
    CFrame* m_pSnapshot = nullptr;
    CPalette m_ScreenPalette;
    CPalette m_ShownPalette;
};

// Every drawing call on the screen works on the locked surface: locked already, or locked around the call.
class CScreenLock
{
public:
    explicit CScreenLock(CScreenFrame* pScreen) : m_pScreen(pScreen), m_bOwn(!pScreen->IsLocked())
    {
        if (m_bOwn) m_pScreen->LockSurface();
    }
    ~CScreenLock()
    {
        if (m_bOwn) m_pScreen->UnlockSurface();
    }
    bool HasPixels() const { return m_pScreen->m_pBuffer != nullptr; }

private:
    CScreenFrame* m_pScreen;
    bool m_bOwn;
};

// Paces a loop that presents one picture per pass at the display's rate: each Wait returns once the next display
// frame (1/60 s after the previous one, counted from the pacer's making) is due, sleeping meanwhile. A pass that ran
// more than a frame late starts the count again rather than hurrying to catch up.
class CDisplayFramePacer
{
public:
    CDisplayFramePacer(u32 (*pClock)(), void (*pSleep)(u32));
    void Wait();

private:
    u32 (*m_pClock)();
    void (*m_pSleep)(u32);
    u32 m_Start;
    u32 m_Frames = 0;
};

// Cross-fades the screen palette to the palette over Milliseconds, one step a display frame: every byte goes from
// its value in the shown palette toward the new one by the elapsed part of the time (truncated). On a screen deeper
// than 8 bits the frame, when given, is drawn with each step (from the source to the destination rectangle with the
// blit type when all three are given, else whole at (0, 0)) and presented; there the palette only colours 8-bit
// pictures. It ends with the palette applied and, on those screens, the frame drawn and presented four times. A
// palette without colour data only does that final drawing.
void FadePalette(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect, const CRect* pDestRect,
                 CBlitType* pBlitType, const CPalette* pPalette, u32 Milliseconds, int AllEntries);
// The same toward black: every entry ends black. The screen palette stays what it was, so a fade to it brings the
// colours back.
void FadePaletteToBlack(CScreenFrame* pScreen, CFrameInterface* pFrame, const CRect* pSourceRect,
                        const CRect* pDestRect, CBlitType* pBlitType, u32 Milliseconds);

// "Screen Brightness" of the options file (default 1.0), kept within 0..4 so that no stored value can push the
// brightness arithmetic out of range.
float ReadScreenBrightnessSetting();

// The single screen frame, created on first use.
CScreenFrame* GetScreenFrame();
// Whether the screen frame exists yet; does not create it.
bool IsScreenFrameCreated();
// Whether a mode was ever set.
int IsScreenModeSet();
void MarkScreenModeSet();
// Opens the video surface at the size and depth (full screen as the screen's flag says) with the window caption,
// character translation and key repeat, and fits the frame to it. Unchanged when the same mode is asked again. At 16
// bits on a display of 32-bit pixels the display keeps its own format and the frame converts (AttachSurface).
bool SetScreenMode(int& Width, int& Height, int& BitDepth, int BitDepthValue);
// Sets an 800x600 mode at the game's depth (at 32 bits falling back to 24 and 16), full screen or in a window, and
// writes "Full Screen"; false when no mode could be set.
bool ChooseScreenMode(CScreenFrame* pScreen, bool FullScreen);
// Leave or enter full screen when a mode was set.
void SetWindowedMode();
void SetFullScreenMode();
// The screen's update list handed to the display.
int UpdateScreen();
void AddDirtyRect(const CRect& Rect);

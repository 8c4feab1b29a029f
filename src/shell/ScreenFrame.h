// CScreenFrame: the frame over the video surface, its update list of changed rectangles, the mode choice and fades.
#pragma once

#include "frames/Frame.h"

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
    // The surface the frame stands for (the video surface once a mode is set; tests may give their own).
    void AttachSurface(SDL_Surface* pSurface);
    SDL_Surface* GetSurface() const { return m_pSurface; }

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
    // Hands the listed rectangles to the display (the whole surface at 100) and empties the list; 1 when anything
    // was listed.
    int UpdateScreen();
    u32 GetNumDirtyRects() const { return m_NumNodes; }
    // What hands rectangles to the display: SDL_UpdateRects, or SDL_Flip when Count is 0. Null restores those;
    // tests watch the updates through it.
    typedef void (*UpdateFunction)(SDL_Surface* pSurface, int Count, const CRect* pRects);
    static void SetUpdateFunction(UpdateFunction pFunction);
    // The listed rectangles in list order (sorted by top).
    void GetDirtyRects(CRect* pOut, u32 Max) const;

    // The brightness (1.0 = unchanged); negative values become 0 and NaN 1.0.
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

private:
    struct SNode
    {
        s16 x, y;
        u16 w, h;
        SNode* pNext;
    };
    void ResetUpdateList();
    void InsertDirtyRect(const CRect& Rect);
    void RunFade();
    bool MustLock() const;

    SDL_Surface* m_pSurface = nullptr;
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
    CFrame* m_pSnapshot = nullptr;
};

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
// character translation and key repeat, and fits the frame to it. Unchanged when the same mode is asked again.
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

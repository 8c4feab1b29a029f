// CScreenWindow: the root of the window tree over the game frame: it turns the keyboard and mouse state into
// window events once per update, holds the single tool tip and keeps the controls' mouse auto-repeat
// (ScreenWindow.cpp); it draws the tree, kept in the back buffer between pictures, and the tip (ScreenWindowDraw.cpp).
#pragma once

#include "foundation/Assert.h"
#include "shell/windows/JWindow.h"

#include <array>
#include <bit>
#include <cstdint>

class CDirtyRectFrame;
class COffsetClippedProxyFrame;
struct SKeptLayerMark;
struct SRetainedWindows;

// Everything a piece of the window tree's drawing (a text, a bevel, an outline, a button's face) follows from, as
// words and a text: two pieces keyed alike and drawn at the same place through the same offset and clip leave the
// same records.
struct SWindowPieceKey
{
    static constexpr u32 kMaxWords = 96;
    std::array<u32, kMaxWords> Words; // only the first NumWords count
    u32 NumWords = 0;
    CJString Text;

    // The words of one value, checked against the room left once.
    template <std::size_t N> void AddWords(const u32 (&Values)[N])
    {
        JASSERT(NumWords + N <= kMaxWords);
        if (NumWords + N > kMaxWords) return;
        for (std::size_t i = 0; i < N; ++i)
            Words[NumWords + i] = Values[i];
        NumWords += N;
    }
    void Add(u32 Word) { AddWords({Word}); }
    void Add(int Value) { Add(static_cast<u32>(Value)); }
    void Add(bool b) { Add(b ? 1u : 0u); }
    void Add(float Value) { Add(std::bit_cast<u32>(Value)); }
    void Add(const void* p)
    {
        const u64 Address = reinterpret_cast<std::uintptr_t>(p);
        AddWords({static_cast<u32>(Address), static_cast<u32>(Address >> 32)});
    }
    void Add(const CPoint& p) { AddWords({static_cast<u32>(p.x), static_cast<u32>(p.y)}); }
    void Add(const CRect& r)
    {
        AddWords(
            {static_cast<u32>(r.left), static_cast<u32>(r.top), static_cast<u32>(r.right), static_cast<u32>(r.bottom)});
    }
    // A colour counts by its value, not by its padding or its cached palette match.
    void Add(const CColor& c)
    {
        AddWords({static_cast<u32>(c.m_Color32.Red) | static_cast<u32>(c.m_Color32.Green) << 8 |
                      static_cast<u32>(c.m_Color32.Blue) << 16 | static_cast<u32>(c.m_Color32.Alpha) << 24,
                  static_cast<u32>(c.m_Color24.Red) | static_cast<u32>(c.m_Color24.Green) << 8 |
                      static_cast<u32>(c.m_Color24.Blue) << 16,
                  static_cast<u32>(c.m_Color16)});
    }
    // An image counts by its address, its pixels (drawn into or made again, they take a new generation) and the
    // offsets that place them; null adds as many words.
    void AddImage(const CFrame* pImage);
};

class CScreenWindow : public CJWindow
{
public:
    CScreenWindow(CFrameInterface* pFrame, CFont* pDefaultFont);
    ~CScreenWindow() override;

    // The first screen window constructed; null when none.
    static CScreenWindow* Instance() { return s_pInstance; }

    void Update(float Seconds) override;
    void Draw(CFrameInterface* pFrame) override;
    int OnKeyDown(int Key) override;
    int IsScreenWindow() override { return 1; }
    // Adding children never resizes the root.
    void GrowToFitChild(CJWindow*, int) override {}
    // Clears the tip.
    int ShowToolTip(const CPoint& Point) override;
    virtual void DrawWindows();
    // Over a back buffer that keeps the windows' picture between pictures, before it repaints its dirty areas: records
    // the tree's drawing, compares it with the last picture's and has the back buffer repaint the tree's old and new
    // extent where they differ; the next DrawWindows then draws the recorded calls again only where the back buffer
    // is fresh (its kTrackRetained mode), nothing when no fresh area meets the tree, so the frames the tree draws
    // from must live until then. A tree drawn in a way that cannot be recorded (reading pixels, extended blits,
    // shapes, raw buffers, clears) is drawn whole that picture, as without this.
    void PrepareRetainedDrawing(CDirtyRectFrame* pBackBuffer);
    // Whether the coming DrawWindows draws nothing outside the fresh areas: the tree is hidden or was prepared above.
    bool DrawsOnlyWhereFresh() const;
    // A text of this tree's windows as pFont draws it at x, y through pFrame. While the tree is recorded, a text drawn
    // in the last picture by the same font (its letters, blit type and level unchanged) at the same place through the
    // same offset and clip has the calls recorded for it then recorded again, without being laid out letter by letter.
    void DrawWindowText(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text);
    // The same for a text pFont lays out in a rectangle (CFont::DrawMultiLineTextInRect with these arguments).
    void DrawWindowTextInRect(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text, int Width,
                              int LineGap, int Align, int FirstLeft, int FirstRight, int NextAlign, int NextLeft,
                              int NextRight);
    static constexpr int kNumTextLayoutArguments = 8;
    // pFrame->DrawRect(Rect, Colour), taken from the last picture in the same way (a window's outline or focus frame):
    // about 40,000 instructions a picture fewer for the palette's outlined buttons.
    void DrawWindowRect(CFrameInterface* pFrame, const CRect& Rect, const CColor& Colour);
    // Draw(pFrame), taken from the last picture in the same way when Key, which holds everything Draw's calls follow
    // from, is alike there: a classic button's face (its texture, image, caption and bevel). The level editor's palette
    // at rest, 42 faces, records about 126,000 fewer instructions a picture so.
    template <class TDraw> void DrawWindowPiece(CFrameInterface* pFrame, SWindowPieceKey& Key, const TDraw& Draw)
    {
        DrawKeyedPiece(
            pFrame, Key, [](const void* pDraw, CFrameInterface* pTo) { (*static_cast<const TDraw*>(pDraw))(pTo); },
            &Draw);
    }
    // What the records of DrawWindowText (DrawWindowTextInRect with pLayout) follow from.
    static void AddTextKey(SWindowPieceKey& Key, CFont* pFont, int x, int y, const CJString& Text, const int* pLayout);
    // How many texts, bevels, outlines and other pieces the last recording of the tree took from the one before.
    u32 GetNumPiecesRepeated() const;

    // Sizes the window to pFrame's rect and draws into it from now on.
    void SetFrame(CFrameInterface* pFrame);
    void EnableInput();
    void DisableInput();
    bool IsInputEnabled() const { return m_InputEnabled != 0; }
    // While suspended no key, click or wheel step reaches a window (a control capture reads them itself); the
    // windows still update. Resuming drops the keys and clicks of the suspension.
    void SuspendWindowInput() { m_InputSuspended = 1; }
    void ResumeWindowInput();
    bool IsWindowInputSuspended() const { return m_InputSuspended != 0; }
    // For the record of the button last pressed or released. 0 means the key-repeat delay or interval.
    void StartMouseRepeat(CJWindow* pWindow, int DelayMs, int IntervalMs);
    int IsMouseRepeating();
    void ShowToolTip(int Floating, CJWindow* pFrom, int HighlightStart, const CJString& Text, int x, int y,
                     int HighlightLength);
    void ShowToolTip(int Floating, CJWindow* pFrom, int HighlightStart, const char* Text, int x, int y,
                     int HighlightLength)
    {
        ShowToolTip(Floating, pFrom, HighlightStart, CJString(Text), x, y, HighlightLength);
    }
    void ShowToolTip(int Floating, CJWindow* pFrom, const CJString& Text, int x, int y)
    {
        ShowToolTip(Floating, pFrom, -1, Text, x, y, 1);
    }
    void ShowToolTip(int Floating, CJWindow* pFrom, const char* Text, int x, int y)
    {
        ShowToolTip(Floating, pFrom, -1, CJString(Text), x, y, 1);
    }
    void ClearToolTip() { ShowToolTip(0, nullptr, CJString(), -1, -1); }
    const CJString& GetToolTipText() const { return m_TipText; }
    // The window whose tip is shown; null when none is.
    CJWindow* GetToolTipOwner() const { return m_pTipOwner; }
    bool GetToolTipRect(CRect* pOut) const;
    // Tips go into pWindow's text instead of floating: every tip with TakesEveryTip 1, else only non-floating ones.
    // The window shows them as written, as a floating tip does (a round's name with a '&' marks no access letter).
    void SetStatusTextWindow(CJWindow* pWindow, int TakesEveryTip);
    // Every tip goes into pWindow's text instead of a pop-up; null brings the pop-ups back.
    void SetToolTipDisplay(CJWindow* pWindow) { SetStatusTextWindow(pWindow, 1); }
    void ProcessMouseMove();
    void RefreshCursor();
    // Called by every window's destructor: a destroyed window is never called or written again.
    void ForgetWindow(CJWindow* pWindow);

    static constexpr int kNumButtons = 5;

private:
    // Whether Ctrl/Command with Key goes to the focused edit field before the shortcut keys.
    bool FocusedFieldTakesCommandKey(int Key);
    struct ButtonRecord
    {
        CJWindow* pRepeatWindow = nullptr;
        u32 NextTime = 0;
        u32 Interval = 0;
        int Repeating = 0;
    };
    void ApplyCursor(CSequence* pCursor);
    void FreeRetainedDrawing();
    // DrawWindowText, laid out in a rectangle by the kNumTextLayoutArguments numbers at pLayout when not null.
    void DrawRecordedText(CFont* pFont, CFrameInterface* pFrame, int x, int y, const CJString& Text,
                          const int* pLayout);
    void DrawKeyedPiece(CFrameInterface* pFrame, SWindowPieceKey& Key,
                        void (*pDraw)(const void* pContext, CFrameInterface* pTo), const void* pContext);
    // Under the memos' checking mode: the piece repeated from Repeated on drawn anew and compared with it.
    void CheckRepeatedPiece(const SKeptLayerMark& Repeated, void (*pDraw)(const void* pContext, CFrameInterface* pTo),
                            const void* pContext, CFrameInterface* pFrame);

    static CScreenWindow* s_pInstance;
    static u32 s_PreviousButtons;

    COffsetClippedProxyFrame* m_pDrawingFrame = nullptr;
    SRetainedWindows* m_pRetained = nullptr;
    CFrameInterface* m_pCoveredFrame = nullptr;
    int m_InputEnabled = 1;
    int m_InputSuspended = 0;
    int m_PreviousCursorVisible = 0;
    CFont* m_pTipFont = nullptr;
    CColor m_TipBackgroundColor;
    CColor m_TipOutlineColor;
    CJString m_TipText;
    CJString m_TipLines;
    CRect m_TipRect;
    CJWindow* m_pTipOwner = nullptr;
    int m_HighlightFlag = 0;
    int m_HighlightOffset = 0;
    int m_HighlightStartX = 0;
    int m_HighlightEndX = 0;
    CJWindow* m_pStatusTextWindow = nullptr;
    int m_StatusTakesEveryTip = 0;
    CPoint m_LastPointer;
    // The cursor last asked for by a window, and the one it replaced; a window went since the last update.
    CSequence* m_pWindowCursor = nullptr;
    CSequence* m_pPlainCursor = nullptr;
    int m_bCursorStale = 0;
    ButtonRecord m_Buttons[kNumButtons];
    int m_CurrentButton = 0;
};

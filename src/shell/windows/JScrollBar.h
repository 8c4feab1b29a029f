// CJScrollBar: the scroll bar over a float range, with an arrow button at each end and a proportional thumb; the
// window base makes and docks a window's own bars, lists make free-standing ones.
#pragma once

#include "shell/windows/JWindow.h"

// Notifies its parent with code 1 when the position changes (unless silent) and moves its target window's scroll
// offset along. Rects are in the bar's own coordinates.
class CJScrollBar : public CJWindow
{
public:
    // Press states.
    enum
    {
        kIdle,
        kDraggingThumb,
        kFirstArrowHeld,
        kSecondArrowHeld,
        kPagingBack,
        kPagingForward,
    };

    // The arrows' glyphs: 0 up, 1 down, 2 left, 3 right.
    static const CJString& GetArrowText(int Which);

    // Orientation 1 vertical, 0 horizontal.
    CJScrollBar(CJWindow* pParent, int Orientation);

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor) override;
    int OnMouseWheel(int Delta, const CPoint& Point) override;
    void SetRect(const CRect& Rect) override;
    void SetSize(int Width, int Height) override;
    CSequence* GetCursor(const CPoint& Point) override;

    virtual void DrawTrough(CFrameInterface* pFrame, const CRect& Rect, const CColor& Light, const CColor& Dark,
                            int Raised);
    virtual void DrawFirstArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised);
    virtual void DrawSecondArrow(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised);
    virtual void DrawThumb(CFrameInterface* pFrame, const CRect& Rect);
    virtual void Layout();
    virtual void LayoutThumb();

    void SetRange(float Min, float Max);
    void SetPosition(float Position, int Silent);
    void SetFromWindow(CJWindow* pWindow);
    void SetTargetWindow(CJWindow* pTarget) { m_pTarget = pTarget; }
    void SetLineStep(float Step) { m_LineStep = Step; }
    void SetPageStep(float Step) { m_PageStep = Step; }
    // Keeps a list's rows clear of the bar: 1 when Rect (relative to Origin) was shortened.
    int ExcludeFromRect(CRect& Rect, const CPoint& Origin);

    bool IsVertical() const { return m_Orientation != 0; }
    float GetMin() const { return m_Min; }
    float GetMax() const { return m_Max; }
    float GetPosition() const { return m_Position; }
    float GetLineStep() const { return m_LineStep; }
    float GetPageStep() const { return m_PageStep; }
    int GetPressState() const { return m_PressState; }
    const CRect& GetTroughRect() const { return m_TroughRect; }
    const CRect& GetFirstArrowRect() const { return m_FirstArrowRect; }
    const CRect& GetSecondArrowRect() const { return m_SecondArrowRect; }
    const CRect& GetThumbRect() const { return m_ThumbRect; }

protected:
    // Tiles the window texture, bevels and centres the text: the look of every part.
    void DrawPart(CFrameInterface* pFrame, const CRect& Rect, const CJString& Text, int Raised, bool bAnchorToParent);

    CRect m_TroughRect;
    CRect m_FirstArrowRect;
    CRect m_SecondArrowRect;
    CRect m_ThumbRect;
    int m_Orientation;
    float m_Min = 0.0f;
    float m_Max = 1000.0f;
    float m_Position = 0.0f;
    float m_LineStep = 1.0f;
    float m_PageStep = 10.0f;
    float m_PixelsPerUnit = 0.0f;
    int m_PressState = kIdle;
    CJWindow* m_pTarget = nullptr;
};

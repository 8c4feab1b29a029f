// CJScrollBar: the scroll bar over a float range that scrollable windows create and dock.
#pragma once

#include "shell/windows/JWindow.h"

// STAND-IN: the scroll bar's drawing, dragging, paging and wheel steps come with the scroll-bar controls; this
// holds what scrollable windows set on it (range, position, target window) so that docking and ranges work.
class CJScrollBar : public CJWindow
{
public:
    explicit CJScrollBar(bool bVertical) : CJWindow(nullptr, "~CJScrollBar"), m_Vertical(bVertical) {}
    bool IsVertical() const { return m_Vertical; }
    void SetRange(float Min, float Max)
    {
        m_Min = Min;
        m_Max = Max;
    }
    float GetMin() const { return m_Min; }
    float GetMax() const { return m_Max; }
    // Silent: the target window is not told.
    void SetPosition(float Position, int Silent)
    {
        m_Position = Position;
        if (!Silent && m_pTarget)
        {
            if (m_Vertical)
                m_pTarget->SetScrollY(static_cast<int>(Position));
            else
                m_pTarget->SetScrollX(static_cast<int>(Position));
        }
    }
    float GetPosition() const { return m_Position; }
    void SetTargetWindow(CJWindow* pTarget) { m_pTarget = pTarget; }
    void SetFromWindow(CJWindow* pWindow)
    {
        m_pTarget = pWindow;
        if (m_Vertical)
            SetRange(0.0f, static_cast<float>(pWindow->GetContentHeight() - pWindow->GetClientHeight()));
        else
            SetRange(0.0f, static_cast<float>(pWindow->GetContentWidth() - pWindow->GetClientWidth()));
        m_Position = static_cast<float>(m_Vertical ? pWindow->GetScrollY() : pWindow->GetScrollX());
    }

private:
    bool m_Vertical;
    float m_Min = 0.0f;
    float m_Max = 0.0f;
    float m_Position = 0.0f;
    CJWindow* m_pTarget = nullptr;
};

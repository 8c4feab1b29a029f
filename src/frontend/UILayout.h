// CUILayout: where the game's user interface puts its panels (the general object "UI Layout").
#pragma once

#include "foundation/Rect.h"
#include "object/Object.h"

// STAND-IN: the score-board layout is Front end 2's (numbers, fonts, flashes, the message panel's layout object).
// Until then this holds the message panel's rectangle.
class CUILayout : public CObject
{
    DECLARE_CLASS_INFO(CUILayout)
    static void DeclareProperties();

public:
    CUILayout();
    ~CUILayout() override;

    int m_MessagePanelX = 0;
    int m_MessagePanelY = 0;
    int m_MessagePanelWidth = 0;
    int m_MessagePanelHeight = 0;
};

// STAND-IN: the score board's advertisement panel is Front end 2's; it shows nothing yet.
class CScoreBoardAdvertisement
{
public:
    void Update(float) {}
    void Draw(class CFrameInterface*) {}
};

// STAND-IN: the timed on-screen message box is Front end 2's; it keeps the last text and its time, and draws
// nothing yet.
class COnScreenMessage
{
public:
    // Seconds -1 means the default 4 s; Y -1 centres the text vertically.
    void Show(const CJString& Text, float Seconds, int Y)
    {
        m_Text = Text;
        m_TimeLeft = Seconds < 0.0f ? 4.0f : Seconds;
        m_Y = Y;
    }
    void Update(float Seconds)
    {
        if (m_TimeLeft > 0.0f) m_TimeLeft -= Seconds;
    }
    void Draw(class CFrameInterface*) {}
    void SetRect(const CRect& Rect) { m_Rect = Rect; }
    const CJString& GetText() const { return m_Text; }

private:
    CJString m_Text;
    float m_TimeLeft = 0.0f;
    int m_Y = -1;
    CRect m_Rect;
};
COnScreenMessage* GetOnScreenMessage();

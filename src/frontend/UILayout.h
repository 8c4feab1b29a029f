// CUILayout: where the game's user interface puts its panels (the general object "UI Layout").
#pragma once

#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "object/Object.h"

// STAND-IN: the score-board layout is Front end 2's (its editable entries, localised labels, flashes, the message
// panel's layout object). Until then this holds the message panel's rectangle and the score board's places, label
// texts and font names at fixed values beside the play area.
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

    // One label and its value: the label right-aligned at (LabelX, LabelY), the value right-aligned at (X, Y).
    struct SEntry
    {
        const char* pLabel;
        int LabelX, LabelY, X, Y;
    };
    SEntry m_Time = {"Time", 786, 16, 786, 34};
    SEntry m_Score = {"Score", 786, 62, 786, 80};
    SEntry m_Speed = {"Speed", 786, 108, 786, 126};
    SEntry m_Balls = {"Ion Spheres", 786, 154, 786, 172};
    SEntry m_Coins = {"Rings", 786, 200, 786, 218};
    SEntry m_CoinsOnLevel = {"?", 786, 246, 786, 264};
    const char* m_pCoinsOnLevelFormat = "%d[PickedUpCount]/5";
    CPoint m_RoundNamePrintPosition = CPoint(634, 318);
    CRect m_RoundNameBox = CRect(634, 312, 792, 340);
    const char* m_pLabelFont = "Small Blue";
    const char* m_pNumbersFont = "OCR Monospaced Numbers";
    const char* m_pLevelNameFont = "Megovision";
};

// STAND-IN: the changed-number display (a value that flashes when it changes) is Front end 2's; this one draws the
// value right-aligned and does not flash.
class CNumberFlash
{
public:
    void Trigger() {}
    void Draw(class CFrameInterface* pFrame, class CFont* pFont, int X, int Y, const CJString& Value);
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

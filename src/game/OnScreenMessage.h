// COnScreenMessage: one timed text over the play area, centred on a translucent box and faded out at its end.
#pragma once

#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "frames/Color.h"

class CFont;
class CFrameInterface;

class COnScreenMessage
{
public:
    COnScreenMessage();

    void SetFont(CFont* pFont) { m_pFont = pFont; }
    CFont* GetFont() const { return m_pFont; }
    // The rectangle messages are placed in; an empty one becomes the destination's rectangle on the first draw.
    void SetArea(const CRect& Area) { m_Area = Area; }
    // Replaces the message. Seconds -1 means 4 s; Y is where the text's middle lies below the area's top, -1 the
    // area's middle. A blank text removes the message at once.
    void Show(const CJString& Text, float Seconds, int Y);
    void Clear();
    void Update(float Seconds);
    void Draw(CFrameInterface* pDest);

    const CJString& GetText() const { return m_Text; }
    float GetTimeLeft() const { return m_TimeLeft; }
    // The rectangle of the text; the box drawn is 5 pixels larger on every side.
    const CRect& GetBox() const { return m_Box; }

private:
    CFont* m_pFont = nullptr;
    CJString m_Text;
    float m_TimeLeft = 0.0f;
    CRect m_Area;
    CRect m_Box;
    CColor m_BackgroundColor;
};

// The one message box. Its font is set when the game starts ("Big White").
COnScreenMessage* GetOnScreenMessage();

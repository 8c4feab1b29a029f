// The credits screen: a framed box that rolls the lines of a credits file upwards (headings, two-column lines and
// pictures), fading them in at the bottom and out at the top, and begins again when the last line has left.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "frames/Color.h"
#include "shell/windows/MenuWindow.h"

class CFont;
class CFrame;
class CFrameInterface;
class CJButton;

// One line of the file: a picture ("FRAME:" and a name the frame list holds) or a text.
struct CCreditLine
{
    CCreditLine(const CJString& Line, CFont* pFont);

    CJString Text;            // the text, or the picture's frame name
    CFrame* pFrame = nullptr; // the frame list's; null for text
    s32 Height = 0;           // pixels
};

class CScrollingCredits
{
public:
    // Lines beginning "//" are left out; longer lines than kMaxLineLength are cut. A file that does not open, or
    // holds no line, leaves the roll empty.
    CScrollingCredits(const char* FileName, CFont* pFont);
    ~CScrollingCredits();
    CScrollingCredits(const CScrollingCredits&) = delete;
    CScrollingCredits& operator=(const CScrollingCredits&) = delete;

    void SetSpeed(float PixelsPerSecond);
    // The first line's bottom on the area's bottom edge.
    void Rewind();
    // Draws into the area (0, 0)-(Width, Height) of pDest.
    void Draw(CFrameInterface* pDest, int Width, int Height);
    // The underline colours of "_" and "+" headings (opaque; the roll's fade gives their alpha). Until set, a dark
    // red and a dark green.
    void SetUnderlineColors(const CColor& First, const CColor& Second);

    u32 GetNumLines() const { return m_Lines.GetNumItems(); }
    const CCreditLine& GetLine(u32 Index) const { return *m_Lines[Index]; }
    // The microsecond clock the roll reads; null restores the platform's. For tests.
    static void SetClock(u64 (*pClock)());

    static constexpr int kMaxLineLength = 1000;

private:
    CArrayPOD<CCreditLine*> m_Lines;
    double m_ZeroTime = 0.0;
    CFont* m_pFont;
    float m_SpeedPerMicrosecond = 0.0f;
    CColor m_UnderlineColors[2] = {CColor(156, 0, 0, 255), CColor(0, 156, 0, 255)};
};

// The box: 320 x 200 spacing units, optionally framed with a bevel over the background colour.
class CJCreditsControl : public CJWindow
{
public:
    CJCreditsControl(CJWindow* pParent, bool Framed, const char* FileName);
    ~CJCreditsControl() override;
    void Draw(CFrameInterface* pFrame) override;
    CScrollingCredits* GetCredits() const { return m_pCredits; }

private:
    CScrollingCredits* m_pCredits = nullptr;
    s32 m_IsFramed = 0;
};

class CCreditsWindow : public CMenuWindow
{
public:
    CCreditsWindow(CJWindow* pParent, const char* FileName);
    ~CCreditsWindow() override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    CJCreditsControl* GetCreditsControl() const { return m_pCreditsControl; }
    CJButton* GetDoneButton() const { return m_pDoneButton; }

private:
    CJCreditsControl* m_pCreditsControl = nullptr;
    CJButton* m_pDoneButton = nullptr;
};

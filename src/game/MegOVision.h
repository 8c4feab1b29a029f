// CMegOVision: the score board's message panel, word-wrapped lines in three font styles that fade and blink.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/JString.h"
#include "foundation/Types.h"
#include "frames/Font.h"

#include <memory>
#include <vector>

class CFrame;
class CFrameInterface;

// Up to kMaxLines lines, centred in the panel; text that does not fit is dropped. A time left of 0 keeps the
// content until it is replaced; a positive time counts down in Update and clears the panel when it runs out, the
// last half second fading. Blinking makes the picture and the first line show 0.75 s, fade over 0.25 s and stay
// hidden 0.5 s in every 1.5 s. Main thread only.
class CMegOVision
{
public:
    enum
    {
        kMaxLines = 10
    };

    // The panel covers (X, Y)-(X + Width, Y + Height); it starts with the start-up message for 4 s.
    CMegOVision(CFont* pStyle0, CFont* pStyle1, CFont* pStyle2, int X, int Y, int Width, int Height);

    // Replaces the content by Text.
    void SetMessage(const CJString& Text, int Style, float Seconds, bool Blink);
    // Appends Text word-wrapped to the panel's width; leading and trailing white space of each line dropped.
    void AddText(const CJString& Text, int Style);
    // A line holding one blank in style 0.
    void AddBlankLine();
    // Replaces the content by a picture (not owned) without text.
    void SetPicture(CFrame* pPicture, float Seconds, bool Blink);
    // The time left becomes at least Seconds.
    void ExtendTime(float Seconds);
    // No lines, no picture; time and blink unchanged.
    void Clear();
    void Update(float Seconds);
    void Draw(CFrameInterface* pFrame);

    // Styles 0 and 2 choose their own fonts; every other value the headline font of style 1.
    CFont* GetStyleFont(int Style) const;
    u32 GetNumLines() const { return m_NumLines; }
    const CJString& GetLine(u32 Index) const { return m_Lines[Index]; }
    CFont* GetLineFont(u32 Index) const { return m_pLineFonts[Index]; }
    float GetTimeLeft() const { return m_TimeLeft; }
    // The lines' heights added up: each its font's point size, or more where its letters reach lower.
    int GetHeightUsed() const { return m_HeightUsed; }
    bool IsBlinking() const { return m_bBlink != 0; }
    float GetBlinkPhase() const { return m_BlinkPhase; }
    CFrame* GetPicture() const { return m_pPicture; }
    // The opacities of one draw: the whole panel's fade (A) and that of the blinking part (B), advancing the blink
    // phase by one step of 1/60 s when blinking.
    void StepOpacities(float* pFade, float* pBlink);

private:
    void AddLine(const CJString& Source, int NumChars, CFont* pFont);
    // The same face as pFont in the largest smaller size in which the first word of Text is at most Width wide (at
    // the smallest size, whatever its width); kept with the content.
    CFont* GetSmallerFont(CFont* pFont, const CJString& Text, int Width);

    s32 m_Left, m_Top, m_Right, m_Bottom;
    CFrame* m_pPicture = nullptr;
    CJString m_Lines[kMaxLines];
    CFont* m_pLineFonts[kMaxLines] = {};
    s32 m_LineHeights[kMaxLines] = {}; // the font's point size, or the bottom of the line's letters when lower
    u32 m_NumLines = 0;
    CFont* m_pStyleFonts[3];
    std::vector<std::unique_ptr<CFont>> m_SmallerFonts;
    float m_TimeLeft = 0.0f;
    s32 m_HeightUsed = 0;
    int m_bBlink = 0;
    float m_BlinkPhase = 0.0f;
};

extern CLocalizedString g_MegOVisionStartupMessage;

// The game object's panel; null before the game object made it.
CMegOVision* GetMegOVision();
// Set by the game object when it makes its panel (tests set their own).
void SetMegOVision(CMegOVision* pPanel);

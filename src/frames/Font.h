// CFont: a bitmap font that measures and draws text.
#pragma once

class CFrameInterface;
class CJString;

// STAND-IN: only the point size, and number and text drawing that polygon labels and the music mixer's debug display
// use, drawing nothing; the fonts of the frames subsystem replace it.
class CFont
{
public:
    virtual ~CFont() = default;

    // The point size rounded to a whole number.
    int GetPointSize() const { return m_PointSize; }
    // Number in decimal as text at (X, Y) with the given justification.
    virtual void DrawNumber(CFrameInterface* pFrame, int X, int Y, int Number, int Justification)
    {
        (void)pFrame, (void)X, (void)Y, (void)Number, (void)Justification;
    }

    // One line of text at (X, Y): Alignment 0 starts at X, 1 centres on X, 2 ends at X; a FixedWidthChar other than
    // 0 gives every letter that character's width.
    virtual void DrawText(CFrameInterface* pFrame, int X, int Y, const CJString& Text, int Alignment,
                          int FixedWidthChar)
    {
        (void)pFrame, (void)X, (void)Y, (void)Text, (void)Alignment, (void)FixedWidthChar;
    }

    int m_PointSize = 0;
};

// CFont: a bitmap font that measures and draws text.
#pragma once

class CFrameInterface;

// STAND-IN: only the point size and number drawing that polygon labels use, drawing nothing; the fonts of the
// frames subsystem replace it.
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

    int m_PointSize = 0;
};

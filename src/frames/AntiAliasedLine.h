// DrawAALine: one-pixel anti-aliased lines with fractional end points.
#pragma once

class CColor;
class CFrameInterface;

// STAND-IN: the anti-aliased line drawing is not built yet; this draws nothing.
void DrawAALine(CFrameInterface* pFrame, float X1, float Y1, float X2, float Y2, const CColor& Colour);

// Outline drawing helpers: circles, elliptic arcs, pie slices and arrows in anti-aliased lines.
#pragma once

#include "math/FPoint.h"

class CColor;
class CFrameInterface;

// Angles in radians. Arcs use 10 to 25 segments, a quarter of the larger radius.
void DrawCircle(CFrameInterface* pDest, const CFPoint& Centre, float Radius, const CColor& Colour);
void DrawEllipseArc(CFrameInterface* pDest, const CFPoint& Centre, float Radius, float YScale, float StartAngle,
                    float EndAngle, const CColor& Colour);
// The arc closed by lines to and from the centre.
void DrawPie(CFrameInterface* pDest, const CFPoint& Centre, float Radius, float YScale, float StartAngle,
             float EndAngle, const CColor& Colour);
// A 30-pixel shaft from Start in the direction Angle, with a head of two 10-pixel strokes.
void DrawArrow(CFrameInterface* pDest, const CFPoint& Start, float Angle, const CColor& Colour, float YScale);
// The number of segments an arc of these radii is drawn with.
int GetOutlineSegmentCount(float Radius, float YScale);

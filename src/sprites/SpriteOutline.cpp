// Outline drawing helpers over the frame's anti-aliased lines.
#include "sprites/SpriteOutline.h"

#include "frames/FrameInterface.h"
#include "math/FastMath.h"

#include <algorithm>

// Draws curves as chains of short straight lines. The circle, arc and pie calls all end in one
// static routine, which walks the angle range in equal steps and joins each point to the next. The
// larger of the two radii sets the number of steps, within fixed bounds, while arrows are built
// apart from three rotated strokes.
int GetOutlineSegmentCount(float Radius, float YScale)
{
    const int n = static_cast<int>(std::max(Radius, Radius * YScale)) / 4;
    // A radius of 60 at scale 0.5 gives 60 / 4 = 15; 20 gives 5, raised to 10; 200 gives 50, cut
    // to 25.
    return std::clamp(n, 10, 25);
}

static CFPoint ArcPoint(const CFPoint& Centre, float Radius, float YScale, float Angle)
{
    return CFPoint(Centre.x + FastCos(Angle) * Radius, Centre.y + FastSin(Angle) * Radius * YScale);
}

static void DrawArc(CFrameInterface* pDest, const CFPoint& Centre, float Radius, float YScale, float StartAngle,
                    float EndAngle, const CColor& Colour, bool bPie)
{
    const int n = GetOutlineSegmentCount(Radius, YScale);
    // n is at least 10, so the division is sound; an EndAngle below StartAngle gives a negative
    // step and walks backwards.
    const float Step = (EndAngle - StartAngle) / static_cast<float>(n);
    float Angle = StartAngle;
    CFPoint Previous = ArcPoint(Centre, Radius, YScale, Angle);
    if (bPie) pDest->DrawLineF(Centre.x, Centre.y, Previous.x, Previous.y, Colour, 1.0f);
    for (int i = 1; i <= n; ++i)
    {
        Angle += Step;
        const CFPoint Next = ArcPoint(Centre, Radius, YScale, Angle);
        pDest->DrawLineF(Previous.x, Previous.y, Next.x, Next.y, Colour, 1.0f);
        Previous = Next;
    }
    // Previous now holds the arc's last point, so this line closes the slice.
    if (bPie) pDest->DrawLineF(Previous.x, Previous.y, Centre.x, Centre.y, Colour, 1.0f);
}

void DrawCircle(CFrameInterface* pDest, const CFPoint& Centre, float Radius, const CColor& Colour)
{
    DrawEllipseArc(pDest, Centre, Radius, 1.0f, 0.0f, 6.2831855f, Colour);
}

void DrawEllipseArc(CFrameInterface* pDest, const CFPoint& Centre, float Radius, float YScale, float StartAngle,
                    float EndAngle, const CColor& Colour)
{
    DrawArc(pDest, Centre, Radius, YScale, StartAngle, EndAngle, Colour, false);
}

void DrawPie(CFrameInterface* pDest, const CFPoint& Centre, float Radius, float YScale, float StartAngle,
             float EndAngle, const CColor& Colour)
{
    DrawArc(pDest, Centre, Radius, YScale, StartAngle, EndAngle, Colour, true);
}

static CFPoint ArrowStroke(float Length, float Angle, float YScale)
{
    CFPoint V(Length, 0.0f);
    V.Rotate(Angle);
    // Squashed after the rotation: before it, y is still 0 and the scale would have no effect.
    V.y *= YScale;
    return V;
}

void DrawArrow(CFrameInterface* pDest, const CFPoint& Start, float Angle, const CColor& Colour, float YScale)
{
    // 145 degrees back from the shaft on each side.
    const float HeadAngle = 2.5307276f;
    const CFPoint Tip = Start + ArrowStroke(30.0f, Angle, YScale);
    pDest->DrawLineF(Start.x, Start.y, Tip.x, Tip.y, Colour, 1.0f);
    const CFPoint Left = Tip + ArrowStroke(10.0f, Angle + HeadAngle, YScale);
    pDest->DrawLineF(Tip.x, Tip.y, Left.x, Left.y, Colour, 1.0f);
    const CFPoint Right = Tip + ArrowStroke(10.0f, Angle - HeadAngle, YScale);
    pDest->DrawLineF(Tip.x, Tip.y, Right.x, Right.y, Colour, 1.0f);
}

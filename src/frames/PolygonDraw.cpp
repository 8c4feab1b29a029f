// Drawing a collision outline.
#include "frames/PolygonDraw.h"

#include "foundation/Assert.h"
#include "frames/Color.h"
#include "frames/Font.h"
#include "frames/FrameInterface.h"
#include "math/FastMath.h"
#include "math/Polygon2D.h"

// Joins each point to the next, shifted by (X, Y). No line runs from the last point back to the
// first, so the outline closes only if its last point repeats the first. An empty polygon draws
// nothing; a single point returns early and ignores the font and SkipLast.
void DrawPolygon(CFrameInterface* pFrame, const CPolygon2D& Polygon, float X, float Y, const CColor& Colour,
                 CFont* pIndexFont, int SkipLast)
{
    const u32 NumPoints = Polygon.GetNumPoints();
    const CFPoint* pPoints = Polygon.GetPoints();
    if (NumPoints == 1)
    {
        const CFPoint& p = pPoints[0];
        pFrame->SetPixel(RoundToInt(p.x + X), RoundToInt(p.y + Y), Colour);
        pFrame->DrawRect(RoundToInt(p.x + X - 5.0f), RoundToInt(p.y + Y - 5.0f), RoundToInt(p.x + X + 5.0f),
                         RoundToInt(p.y + Y + 5.0f), Colour);
        return;
    }
    if (NumPoints < 2) return;
    // n points make n - 1 edges: 5 points with SkipLast 1 draw edges 0 to 2.
    const int NumEdges = static_cast<int>(NumPoints) - 1 - SkipLast;
    JASSERT(SkipLast >= 0 && NumEdges >= 0);
    for (int i = 0; i < NumEdges; ++i)
    {
        const CFPoint& a = pPoints[i];
        const CFPoint& b = pPoints[i + 1];
        pFrame->DrawLineF(a.x + X, a.y + Y, b.x + X, b.y + Y, Colour, 1.0f);
        if (pIndexFont)
        {
            // The label sits half a point size outside the edge's start.
            const int Size = pIndexFont->GetPointSize();
            // Halves rounding down for negative sizes too: 12 gives 6, and -5 gives -3 where plain
            // division gives -2.
            const int HalfSize = Size >= 0 ? Size / 2 : -((1 - Size) / 2);
            const CFPoint& n = Polygon.GetEdges()[i].normal;
            const float s = static_cast<float>(Size);
            pIndexFont->DrawNumber(pFrame, RoundToInt(a.x + X + n.x * s * 0.5f),
                                   RoundToInt(a.y + Y + n.y * s * 0.5f - static_cast<float>(HalfSize)), i, 1);
        }
    }
}

// Drawing a collision outline: the level editor's and the path brick's view of a CPolygon2D.
#pragma once

class CColor;
class CFont;
class CFrameInterface;
class CPolygon2D;

// The outline offset by (X, Y), leaving out the last SkipLast edges; with an index font each edge's index is drawn
// beside its start. A single point is drawn as a pixel in a small square.
void DrawPolygon(CFrameInterface* pFrame, const CPolygon2D& Polygon, float X, float Y, const CColor& Colour,
                 CFont* pIndexFont, int SkipLast);

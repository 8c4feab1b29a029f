// CFrameInterface: the drawing operations of a frame.
#pragma once

class CColor;

// STAND-IN: only the drawing calls the geometry code makes, doing nothing; the frames subsystem supplies the
// real interface (clipping, offsets, opacity, blits) and the pixel loops behind it.
class CFrameInterface
{
public:
    virtual ~CFrameInterface() = default;

    // A line of the given width between two float points in the frame's drawing coordinates.
    virtual void DrawLineF(float X1, float Y1, float X2, float Y2, float Width, const CColor& Colour)
    {
        (void)X1, (void)Y1, (void)X2, (void)Y2, (void)Width, (void)Colour;
    }
    virtual void SetPixel(int X, int Y, const CColor& Colour) { (void)X, (void)Y, (void)Colour; }
    // The outline of a rectangle.
    virtual void DrawRect(int Left, int Top, int Right, int Bottom, const CColor& Colour)
    {
        (void)Left, (void)Top, (void)Right, (void)Bottom, (void)Colour;
    }
};

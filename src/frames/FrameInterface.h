// CFrameInterface: the drawing contract of every image (frames, views onto frames, the screen), its flags word,
// the rectangle and line clipping it uses, and the paint record of filled shapes.
#pragma once

#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "frames/Color.h"
#include "object/Object.h"

class CBlitType;
class CFPoint;
class CFrameInterface;
class CPalette;
namespace Quorvane
{
class CShape2D;
}
using Quorvane::CShape2D;

// The colours the interface draws with by reference.
extern const CColor g_OpaqueBlack;
extern const CColor g_OpaqueWhite;
extern const CColor g_TransparentBlack;

// The paint of RenderShape2D: a colour, bit 0 of the flags for additive blending, and the drawn bounds (output).
class CShapeFill
{
public:
    CShapeFill() : m_Color(g_OpaqueWhite) {}
    CColor m_Color;
    u32 m_Flags = 0;
    CRect m_DrawnRect;
};

// The request of the extended blit (BlitX): a whole source frame drawn with opacity, a tint or an added colour,
// scale, rotation and mirroring about a pivot. A plain value; copies copy every field.
class CBlitXParams
{
public:
    enum : u32
    {
        FLAG_ADDITIVE = 1, // add the colour instead of tinting with it
        FLAG_MIRROR_X = 2, // mirror horizontally
        FLAG_MIRROR_Y = 4, // mirror vertically
    };

    CBlitXParams() : m_Color(g_OpaqueWhite) {}
    // The drawn rect is left unset.
    CBlitXParams(CFrameInterface* pSource, float X, float Y, float Angle = 0.0f, float ScaleX = 1.0f,
                 float ScaleY = 1.0f, const CColor& Colour = g_OpaqueWhite, float PivotX = 0.0f, float PivotY = 0.0f,
                 u32 Flags = 0, u32 bDraw = 1)
        : m_Color(Colour), m_Flags(Flags), m_pSource(pSource), m_X(X), m_Y(Y), m_Angle(Angle), m_ScaleX(ScaleX),
          m_ScaleY(ScaleY), m_PivotX(PivotX), m_PivotY(PivotY), m_bDraw(bDraw)
    {
    }

    CColor m_Color; // the tint; its alpha is the opacity of the draw
    u32 m_Flags = 0;
    CRect m_DrawnRect; // output: the destination pixels the draw covers (drawing coordinates of the destination)
    CFrameInterface* m_pSource = nullptr;
    float m_X = 0.0f, m_Y = 0.0f; // where the pivot lands in the destination
    float m_Angle = 0.0f;         // degrees
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    float m_PivotX = 0.0f, m_PivotY = 0.0f; // relative to the source's hot spot
    u32 m_bDraw = 1;                        // 0: compute m_DrawnRect only
};

// Drawing coordinates: a frame's rect is (x offset, y offset, x offset + width, y offset + height); the offsets are
// the negated hot spot. Pixel operations take drawing coordinates; only the blit loops work in pixel coordinates.
class CFrameInterface : public CObject
{
    DECLARE_CLASS_INFO(CFrameInterface)
    static void DeclareProperties() {}

public:
    enum : u32
    {
        FLAG_RLE_OPACITY_LAYERS = 0x0002, // five colour-0 run-length planes by opacity (8-bit pixels)
        FLAG_RLE_ALPHA_PLANE = 0x0004,    // opaque runs, translucent runs and their alpha plane (16 or 24 bits)
        FLAG_COMPRESSION_BITS = 0x0006,
        FLAG_DEPTH_8 = 0x0020,
        FLAG_DEPTH_16 = 0x0040,
        FLAG_DEPTH_24 = 0x0080,
        FLAG_DEPTH_32 = 0x0100,
        FLAG_DEPTH_BITS = 0x01E0,
        FLAG_HAS_COLOR0 = 0x0200,
        FLAG_COLOR0_TESTED = 0x0400,
        // A 32-bit frame whose alpha the run-length compression would have kept in planes at 16 or 24 bits: the
        // normal blit draws it blended by that alpha, as it draws the run-length form.
        FLAG_ALPHA_KEPT = 0x1000,
        FLAG_IN_FILE_IMAGE = 0x4000, // buffers point into a file image held elsewhere and are not owned
    };

    CFrameInterface() = default;
    ~CFrameInterface() override = default;
    u32 GetMemoryUsage() const override = 0;

    // Copies the source rect (source drawing coordinates) to the dest rect (this frame's); both clipped in place.
    // False when nothing is drawn.
    virtual bool Blit(CFrameInterface* pSource, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) = 0;
    // The extended blit; writes the covered rect into Params.m_DrawnRect. False when the source is this frame or a
    // scale is not above 0.
    virtual bool BlitX(CBlitXParams& Params) = 0;
    virtual bool RenderShape2D(const CShape2D& Shape, CShapeFill& Fill) = 0;
    virtual void Clear() = 0;
    virtual void ClearRect(const CRect& Rect) = 0;
    virtual void Fill(const CColor& Colour) = 0;
    virtual void FillWithByte(int Value) = 0;
    // Corners normalised, clipped; alpha below 255 blends.
    virtual void FillRect(const CRect& Rect, const CColor& Colour) = 0;
    virtual int GetBitDepth() = 0;
    virtual int GetBytesPerPixel() = 0;
    // The main buffer for writing; Area announces where the caller writes (recorded by frames that track changes).
    virtual u8* GetBuffer(const CRect& Area) = 0;
    // The main buffer without recording anything; the blit loops read and write through it.
    virtual u8* GetBufferForRead() = 0;
    // The four planes beside the main buffer, named for the opacity they hold in a frame of opacity layers
    // (FLAG_RLE_OPACITY_LAYERS: the run-length planes of the pixels about 20, 40, 60 and 80 % opaque; the main plane
    // holds the opaque ones). A frame with an alpha plane (FLAG_RLE_ALPHA_PLANE) keeps its translucent runs in plane
    // 80 and their alpha values in plane 60; an uncompressed frame may carry a plain alpha plane among them. Null when
    // unused.
    virtual u8* GetBuffer20() = 0;
    virtual u8* GetBuffer40() = 0;
    virtual u8* GetBuffer60() = 0;
    virtual u8* GetBuffer80() = 0;
    virtual void GetRect(CRect* pOut) = 0;
    virtual u32 GetFlags() = 0;
    virtual u32 GetHeight() = 0;
    virtual u32 GetScanWidth() = 0;
    virtual u32 GetShiftX() = 0;
    virtual u32 GetShiftY() = 0;
    virtual int GetXOffset() = 0;
    virtual int GetYOffset() = 0;
    virtual u32 GetWidth() = 0;
    virtual const u32* GetRowTable() = 0;
    virtual const u32* GetRowTable20() = 0;
    virtual const u32* GetRowTable40() = 0;
    virtual const u32* GetRowTable60() = 0;
    virtual const u32* GetRowTable80() = 0;
    // A one-pixel line, both end points included, clipped to the frame.
    virtual void DrawLine(int X1, int Y1, int X2, int Y2, const CColor& Colour) = 0;
    virtual void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor& Colour, float Width) = 0;
    // The raw pixel value; 0 outside.
    virtual u32 GetPixel(int X, int Y) = 0;
    // Outside the frame: transparent black and false.
    virtual bool GetPixelColor(int X, int Y, CColor* pOut) = 0;
    virtual void SetPixel(int X, int Y, const CColor& Colour) = 0;
    virtual bool HitTest(int X, int Y) = 0;
    virtual void RemapRect(const CRect& Rect, const u8* pTable) = 0;
    // The brightness a screen applies when it presents (fades and the player's brightness); false for a frame that
    // is not presented.
    virtual bool GetPresentBrightness(float* /*pBrightness*/) { return false; }
    virtual CPalette* GetPalette() { return nullptr; }
    // Whether the blitters take the frame's palette; no frame class reports one.
    virtual bool HasPalette() { return false; }

    // The whole source with its hot spot at (X, Y).
    void BlitClipped(CFrameInterface* pSource, int X, int Y, CBlitType* pBlitType);
    // The same, first clipped to pDestClipRect.
    void BlitClipped(CFrameInterface* pSource, int X, int Y, const CRect* pDestClipRect, CBlitType* pBlitType);
    bool BlitRect(CFrameInterface* pSource, CRect* pSourceRect, int X, int Y, CBlitType* pBlitType);
    void ClearRect(int Left, int Top, int Right, int Bottom) { ClearRect(CRect(Left, Top, Right, Bottom)); }
    void FillRect(int Left, int Top, int Right, int Bottom, const CColor& Colour);
    void RemapRect(int Left, int Top, int Right, int Bottom, const u8* pTable);
    // The one-pixel outline, as four filled strips.
    void DrawRect(const CRect& Rect, const CColor& Colour);
    void DrawRect(int Left, int Top, int Right, int Bottom, const CColor& Colour);
    void DrawShadedRect(const CRect& Rect, const CColor& TopLeft, const CColor& BottomRight);
    void DrawLine(const CFPoint& From, const CFPoint& To, const CColor& Colour, float Width);
    // The outline of the opaque area of a source drawn at (X, Y).
    void DrawOutline(CFrameInterface* pSource, int X, int Y, const CColor& Colour);
    void FillGradientVertical(const CRect& Rect, const CColor& Top, const CColor& Bottom);
    void FillGradientHorizontal(const CRect& Rect, const CColor& Left, const CColor& Right);
    int GetRight() { return static_cast<int>(GetWidth()) + GetXOffset(); }
    int GetHotSpotX() { return -GetXOffset(); }
};

// Clips Dest to Clip and moves the matching edges of Source alike; false as soon as Dest is empty, false at once when
// Clip or Dest has an edge beyond the coordinate limit, and false when a moved edge of Source would leave the int
// range.
bool ClipRects(const CRect& Clip, CRect* pSourceRect, CRect* pDestRect);
// Intersects Rect with Clip in place; false when the result is empty.
bool ClipRect(const CRect& Clip, CRect* pRect);
// The rectangle with its corners in order: what a fill given its corners in either order covers.
inline CRect Normalised(const CRect& r)
{
    return CRect(r.left < r.right ? r.left : r.right, r.top < r.bottom ? r.top : r.bottom,
                 r.left < r.right ? r.right : r.left, r.top < r.bottom ? r.bottom : r.top);
}
// Clips a line to Clip (right and bottom exclusive); false when nothing of it is inside or an end point lies beyond
// the coordinate limit.
bool ClipLine(const CRect& Clip, int* pX1, int* pY1, int* pX2, int* pY2);
// The same on floats; non-finite coordinates are refused.
bool ClipLineF(const float Clip[4], float* pX1, float* pY1, float* pX2, float* pY2);

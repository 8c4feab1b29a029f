// CFrame::BlitX (a whole frame drawn with opacity, tint or added colour, scale, rotation and mirroring) and
// CFrame::RenderShape2D (a filled path), both rasterised by AGG through the engine's pixel formats.
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/Pixels.h"
#include "foundation/PerformanceMonitor.h"
#include "frames/AggFrame.h"
#include "frames/Frame.h"
#include "frames/FrameProperty.h"
#include "math/FastMath.h"
#include "math/Shape2D.h"
#include "object/ClassInfo.h"
#include "properties/PObjectProperty.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Positions and pivots further out, and drawn corners beyond this, draw nothing: AGG holds coordinates in 24.8
// fixed point and the drawn rect in ints.
constexpr double kMaxCoordinate = 1 << 22;
// A remaining scale below this in either axis is invisible; it would also make the inverse transform overflow.
constexpr double kMinScale = 1.0 / 4096.0;

struct SBlitXState
{
    SBlitXState() : Interpolator(Inverse) {}
    CAggRasterizer Rasterizer;
    CAggScanline Scanline;
    agg::trans_affine Inverse;
    CAggInterpolator Interpolator;
    CAggSpanAllocator Allocator;
    CBlitTransBlendMultColor TintBlit;
    CBlitTransBlendAddColor AddBlit;
};
SBlitXState& BlitXState()
{
    static SBlitXState s_State;
    return s_State;
}

struct SShapeState
{
    CAggRasterizer Rasterizer;
    CAggScanline Scanline;
};
SShapeState& ShapeState()
{
    static SShapeState s_State;
    return s_State;
}

struct SBlitXMonitors
{
    CPerformanceMonitor Whole{"CFrame_BlitX"};
    CPerformanceMonitor Fast{"CFrame_BlitX_Fast"};
    CPerformanceMonitor Agg{"CFrame_BlitX_AGG"};
    CPerformanceMonitor AggSetup{"CFrame_BlitX_AGG_Setup"};
    CPerformanceMonitor Shape{"CFrame_RenderShape2D"};
};
SBlitXMonitors& Monitors()
{
    static SBlitXMonitors s_Monitors;
    return s_Monitors;
}

bool IsBounded(float v, double Limit)
{
    return std::isfinite(v) && std::fabs(static_cast<double>(v)) <= Limit;
}

u32 ColourWord(const CColor& Colour)
{
    u32 Word;
    std::memcpy(&Word, &Colour.m_Color32, 4);
    return Word;
}

// Whether a position lies so far outside [0, Extent] that a sprite of squared diagonal d cannot reach in.
bool IsFarOutside(float Position, float Extent, float d)
{
    const float Past = Position - Extent;
    return (Position < 0.0f && Position * Position > d) || (Past > 0.0f && Past * Past > d);
}

} // namespace

// The 32-bit copy of a frame of another depth: what the transformed draw samples, and what the untransformed one
// draws when no loop honours the opacity and colour for the frame's own format. Made on first use and kept with the
// frame, never in place of its pixels; made again when the frame's pixels were replaced (another buffer, size,
// depth, format or hot spot). Pixels changed in place keep the old copy, as they keep the old mip levels.
class CConverted32FrameProperty : public CObject
{
    DECLARE_CLASS_INFO(CConverted32FrameProperty)
    static void DeclareProperties() {}

public:
    CConverted32FrameProperty() = default;
    ~CConverted32FrameProperty() override { delete m_pFrame; }
    CConverted32FrameProperty(const CConverted32FrameProperty&) = delete;
    CConverted32FrameProperty& operator=(const CConverted32FrameProperty&) = delete;

    // Whether the copy was made from the frame as it is now.
    bool IsCopyOf(CFrameInterface* pSource)
    {
        return m_pFrame && m_pSourceBuffer == pSource->GetBufferForRead() && m_SourceWidth == pSource->GetWidth() &&
               m_SourceHeight == pSource->GetHeight() && m_SourceDepth == pSource->GetBitDepth() &&
               m_SourceFlags == pSource->GetFlags() && m_SourceXOffset == pSource->GetXOffset() &&
               m_SourceYOffset == pSource->GetYOffset();
    }
    // Draws the frame with its hot spot at the copy's negated offsets into a new frame (so that nothing kept with an
    // older copy, such as its mip levels, outlives it); false when no loop converts it.
    bool Make(CFrameInterface* pSource)
    {
        delete m_pFrame;
        m_pFrame = nullptr;
        m_pSourceBuffer = nullptr;
        const int XOffset = pSource->GetXOffset(), YOffset = pSource->GetYOffset();
        CFrame* pFrame = JNEW CFrame;
        if (!pFrame->Create(static_cast<int>(pSource->GetWidth()), static_cast<int>(pSource->GetHeight()), 32) ||
            !pFrame->m_pBuffer || !GetBlitNormal().GetBlitFunc(pSource, pFrame))
        {
            delete pFrame;
            return false;
        }
        pFrame->BlitClipped(pSource, -XOffset, -YOffset, &GetBlitNormal());
        pFrame->SetOffset(XOffset, YOffset);
        m_pFrame = pFrame;
        m_pSourceBuffer = pSource->GetBufferForRead();
        m_SourceWidth = pSource->GetWidth();
        m_SourceHeight = pSource->GetHeight();
        m_SourceDepth = pSource->GetBitDepth();
        m_SourceFlags = pSource->GetFlags();
        m_SourceXOffset = XOffset;
        m_SourceYOffset = YOffset;
        return true;
    }

    CFrame* m_pFrame = nullptr;

private:
    const u8* m_pSourceBuffer = nullptr;
    u32 m_SourceWidth = 0;
    u32 m_SourceHeight = 0;
    int m_SourceDepth = 0;
    u32 m_SourceFlags = 0;
    int m_SourceXOffset = 0;
    int m_SourceYOffset = 0;
};

IMPLEMENT_CLASS_INFO(CConverted32FrameProperty, CObject, 1.0f)

namespace
{
CPObjectProperty* g_pConverted32Property = nullptr;

void RegisterConverted32Property(void*)
{
    g_pConverted32Property =
        JNEW CPObjectProperty("Converted 32 Bit Frame Property", 0, sizeof(CObject*), 0,
                              CConverted32FrameProperty::SGetClassInfo(), EDIT_MODE_HIDDEN, nullptr);
    // A run-time cache: never written to files.
    g_pConverted32Property->m_bWriteText = 0;
    g_pConverted32Property->m_bWriteBinary = 0;
    g_pConverted32Property->AddAsDynamicPropertyOf(CFrameInterface::SGetClassInfo(), 1);
}
const int s_RegisterConverted32Property = (CallStaticFunction(nullptr, RegisterConverted32Property), 0);

// A 32-bit source as it is, else its kept 32-bit copy; null when it cannot be converted.
CFrameInterface* Get32BitSource(CFrameInterface* pSource)
{
    if (pSource->GetBitDepth() == 32) return pSource;
    CObject* pHeld = g_pConverted32Property->GetDynamicObject(pSource);
    CConverted32FrameProperty* pCopy = nullptr;
    if (pHeld && pHeld->IsA(CConverted32FrameProperty::SGetClassInfo()))
        pCopy = static_cast<CConverted32FrameProperty*>(pHeld);
    else
    {
        pCopy = JNEW CConverted32FrameProperty;
        g_pConverted32Property->SetDynamicObject(pSource, pCopy);
    }
    if (!pCopy->IsCopyOf(pSource) && !pCopy->Make(pSource)) return nullptr;
    return pCopy->m_pFrame;
}

// Whether the untransformed draw can take the source as it is: 32-bit sources, and 16-bit ones (plain or run-length)
// into 16 bits, have loops that honour the opacity, the tint and the added colour.
bool DrawsAsItIs(CFrameInterface* pSource, CFrameInterface* pDest)
{
    return pSource->GetBitDepth() == 32 || (pSource->GetBitDepth() == 16 && pDest->GetBitDepth() == 16);
}
} // namespace

bool CFrame::BlitX(CBlitXParams& Params)
{
    MarkPixelsChanged();
    SBlitXMonitors& Monitor = Monitors();
    CPerformanceMonitorScope WholeTiming(Monitor.Whole);
    CFrameInterface* pSource = Params.m_pSource;
    if (!pSource) return false;
    const CColor& Colour = Params.m_Color;
    const u32 Word = ColourWord(Colour);

    // Nearly invisible draws cost nothing.
    const CMaxAlphaFrameProperty* pMaxAlpha = CMaxAlphaFrameProperty::Get(pSource);
    const u32 MaxAlpha = pMaxAlpha ? static_cast<u32>(pMaxAlpha->m_MaxAlpha) : 255;
    if (((MaxAlpha * Colour.GetAlpha()) >> 8) <= 8) return true;

    if (pSource == this || !(Params.m_ScaleX > 0.0f) || !(Params.m_ScaleY > 0.0f)) return false;

    // Coordinates become ints and AGG fixed point below: what cannot be drawn at a real place draws nothing.
    Params.m_DrawnRect.Set(0, 0, 0, 0);
    if (!IsBounded(Params.m_X, kMaxCoordinate) || !IsBounded(Params.m_Y, kMaxCoordinate) ||
        !IsBounded(Params.m_PivotX, kMaxCoordinate) || !IsBounded(Params.m_PivotY, kMaxCoordinate) ||
        !std::isfinite(Params.m_Angle) || !std::isfinite(Params.m_ScaleX) || !std::isfinite(Params.m_ScaleY))
        return true;
    if (pSource->GetWidth() == 0 || pSource->GetHeight() == 0) return true;

    std::memcpy(g_BlitColor, &Word, 4);
    float sx = Params.m_ScaleX, sy = Params.m_ScaleY;
    const bool bScaled = sx != 1.0f || sy != 1.0f;
    const bool bAdditive = (Params.m_Flags & CBlitXParams::FLAG_ADDITIVE) != 0;
    const u32 Mirror = Params.m_Flags & (CBlitXParams::FLAG_MIRROR_X | CBlitXParams::FLAG_MIRROR_Y);
    const bool bFast = !bScaled && std::fabs(Params.m_Angle) <= 0.5f && !Mirror &&
                       Params.m_X == std::round(Params.m_X) && Params.m_Y == std::round(Params.m_Y);
    // The caller's frame is never changed: a source the chosen path cannot take as it is is drawn from its copy.
    if (!bFast || !DrawsAsItIs(pSource, this))
    {
        pSource = Get32BitSource(pSource);
        if (!pSource) return true;
    }
    if (bScaled)
        if (CMipMapFrameProperty* pMipMap = CMipMapFrameProperty::Get(pSource))
            if (CFrameInterface* pLevel = pMipMap->GetFrameForScale(&sx, &sy)) pSource = pLevel;
    if (pSource->GetWidth() == 0 || pSource->GetHeight() == 0) return true;

    if (bFast)
    {
        CPerformanceMonitorScope FastTiming(Monitor.Fast);
        const float px = Params.m_X - Params.m_PivotX, py = Params.m_Y - Params.m_PivotY;
        const int x = static_cast<int>(px), y = static_cast<int>(py);
        if (Params.m_bDraw)
        {
            if (bAdditive)
                BlitClipped(pSource, x, y, &BlitXState().AddBlit);
            else if (Colour.GetRed() == 255 && Colour.GetGreen() == 255 && Colour.GetBlue() == 255)
            {
                CBlitTrans& Trans = GetBlitTrans();
                Trans.SetBlendLevel(static_cast<float>(Colour.GetAlpha()) / 255.0f);
                BlitClipped(pSource, x, y, &Trans);
                Trans.SetBlendLevel(1.0f);
            }
            else
                BlitClipped(pSource, x, y, &BlitXState().TintBlit);
        }
        const float Left = px + static_cast<float>(pSource->GetXOffset());
        const float Top = py + static_cast<float>(pSource->GetYOffset());
        Params.m_DrawnRect.Set(static_cast<int>(Left), static_cast<int>(Top),
                               static_cast<int>(Left + static_cast<float>(pSource->GetWidth())),
                               static_cast<int>(Top + static_cast<float>(pSource->GetHeight())));
        return true;
    }

    // Culling, in this frame's pixel coordinates.
    const float Width = static_cast<float>(pSource->GetWidth()) * sx;
    const float Height = static_cast<float>(pSource->GetHeight()) * sy;
    const float d = Width * Width + Height * Height;
    const float XInPixels = Params.m_X - static_cast<float>(m_XOffset);
    const float YInPixels = Params.m_Y - static_cast<float>(m_YOffset);
    if (IsFarOutside(XInPixels, static_cast<float>(m_Width), d) ||
        IsFarOutside(YInPixels, static_cast<float>(m_Height), d))
        return true;

    if (Params.m_Flags & CBlitXParams::FLAG_MIRROR_X) sx = -sx;
    if (Params.m_Flags & CBlitXParams::FLAG_MIRROR_Y) sy = -sy;

    CPerformanceMonitorScope AggTiming(Monitor.Agg);
    SBlitXState& State = BlitXState();
    agg::trans_affine Transform;
    {
        CPerformanceMonitorScope SetupTiming(Monitor.AggSetup);
        // The pivot is given in the full-size frame's pixels: a mip level holds fewer of them.
        const double LevelX = static_cast<double>(sx) / Params.m_ScaleX,
                     LevelY = static_cast<double>(sy) / Params.m_ScaleY;
        const double PivotX = Params.m_PivotX / std::fabs(LevelX) - pSource->GetXOffset();
        const double PivotY = Params.m_PivotY / std::fabs(LevelY) - pSource->GetYOffset();
        if (PivotX != 0.0 || PivotY != 0.0) Transform *= agg::trans_affine_translation(-PivotX, -PivotY);
        if (sx != 1.0f || sy != 1.0f) Transform *= agg::trans_affine_scaling(sx, sy);
        const float Angle = Params.m_Angle * 0.017453294f;
        if (Angle != 0.0f)
        {
            float Sin, Cos;
            FastSinCos(Angle, &Sin, &Cos);
            Transform *= agg::trans_affine(Cos, Sin, -Sin, Cos, 0.0, 0.0);
        }
        if (Params.m_X != 0.0f || Params.m_Y != 0.0f)
            Transform *= agg::trans_affine_translation(Params.m_X, Params.m_Y);
    }

    double Corners[4][2] = {{0.0, 0.0},
                            {static_cast<double>(pSource->GetWidth()), 0.0},
                            {static_cast<double>(pSource->GetWidth()), static_cast<double>(pSource->GetHeight())},
                            {0.0, static_cast<double>(pSource->GetHeight())}};
    double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    for (int i = 0; i < 4; ++i)
    {
        Transform.transform(&Corners[i][0], &Corners[i][1]);
        if (!(std::fabs(Corners[i][0]) <= kMaxCoordinate && std::fabs(Corners[i][1]) <= kMaxCoordinate)) return true;
        MinX = i ? std::min(MinX, Corners[i][0]) : Corners[i][0];
        MinY = i ? std::min(MinY, Corners[i][1]) : Corners[i][1];
        MaxX = i ? std::max(MaxX, Corners[i][0]) : Corners[i][0];
        MaxY = i ? std::max(MaxY, Corners[i][1]) : Corners[i][1];
    }
    Params.m_DrawnRect.Set(static_cast<int>(std::floor(MinX)), static_cast<int>(std::floor(MinY)),
                           static_cast<int>(std::ceil(MaxX)), static_cast<int>(std::ceil(MaxY)));
    if (!Params.m_bDraw) return true;
    if (std::fabs(sx) < kMinScale || std::fabs(sy) < kMinScale || !CanAggRenderInto(this)) return true;

    // The rasteriser and the sampling work in this frame's pixel coordinates.
    const double OffsetX = m_XOffset, OffsetY = m_YOffset;
    State.Rasterizer.reset();
    State.Rasterizer.clip_box(0, 0, m_Width, m_Height);
    State.Rasterizer.move_to_d(Corners[0][0] - OffsetX, Corners[0][1] - OffsetY);
    for (int i = 1; i < 4; ++i)
        State.Rasterizer.line_to_d(Corners[i][0] - OffsetX, Corners[i][1] - OffsetY);
    State.Rasterizer.close_polygon();
    State.Inverse = Transform;
    State.Inverse *= agg::trans_affine_translation(-OffsetX, -OffsetY);
    State.Inverse.invert();

    // Sampling is nearest-neighbour; an additive draw takes the additive pixel format.
    const EAggImageSetup Setup = bAdditive             ? AGG_NEAREST_ADDITIVE
                                 : Word == 0xFFFFFFFFu ? AGG_NEAREST_NORMAL
                                                       : AGG_NEAREST_TINTED;
    RenderAggImage(Setup, this, pSource, Word, State.Interpolator, State.Allocator, State.Rasterizer, State.Scanline);
    return true;
}

bool CFrame::RenderShape2D(const CShape2D& Shape, CShapeFill& Fill)
{
    return RenderShapePart(Shape, Fill, nullptr);
}

bool CFrame::RenderShapePart(const CShape2D& Shape, CShapeFill& Fill, const CRect* pPart)
{
    MarkPixelsChanged();
    CPerformanceMonitorScope Timing(Monitors().Shape);
    const u32 NumCommands = Shape.m_Commands.GetNumItems();
    if (NumCommands == 0) return false;
    Fill.m_DrawnRect.Set(m_Width, m_Height, 0, 0);
    SShapeState& State = ShapeState();
    State.Rasterizer.reset();
    State.Rasterizer.clip_box(0, 0, m_Width, m_Height);
    // Points are in this frame's drawing coordinates; points that cannot be placed leave the shape undrawn.
    bool bPlaceable = true;
    u32 Point = 0;
    const u32 NumPoints = Shape.m_Points.GetNumItems();
    for (u32 i = 0; i < NumCommands; ++i)
    {
        const s32 Command = Shape.m_Commands[i];
        if (Command == CShape2D::COMMAND_MOVE_TO || Command == CShape2D::COMMAND_LINE_TO)
        {
            if (Point >= NumPoints) break;
            const CFPoint& p = Shape.m_Points[Point++];
            if (!IsBounded(p.x, kMaxCoordinate) || !IsBounded(p.y, kMaxCoordinate))
            {
                bPlaceable = false;
                continue;
            }
            CRect& r = Fill.m_DrawnRect;
            r.left = std::min(r.left, FloorToInt(p.x));
            r.top = std::min(r.top, FloorToInt(p.y));
            r.right = std::max(r.right, CeilToInt(p.x));
            r.bottom = std::max(r.bottom, CeilToInt(p.y));
            const double x = static_cast<double>(p.x) - m_XOffset, y = static_cast<double>(p.y) - m_YOffset;
            if (Command == CShape2D::COMMAND_MOVE_TO)
                State.Rasterizer.move_to_d(x, y);
            else
                State.Rasterizer.line_to_d(x, y);
        }
        else
            // Curves are not rendered; their points are passed over.
            Point += Command == CShape2D::COMMAND_QUAD_TO ? 2 : Command == CShape2D::COMMAND_CUBIC_TO ? 3 : 0;
    }
    State.Rasterizer.close_polygon();
    if (bPlaceable && CanAggRenderInto(this))
        RenderAggSolid(this, ColourWord(Fill.m_Color), (Fill.m_Flags & 1) != 0, State.Rasterizer, State.Scanline,
                       pPart);
    return true;
}

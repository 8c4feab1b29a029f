// The path-polygon brick and its style sheet.
#include "bricks/BrickPathPolygon.h"

#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "frames/PolygonDraw.h"
#include "frames/Sequence.h"
#include "game/BrickChoiceProperty.h"
#include "game/Playfield.h"
#include "math/FastMath.h"
#include "properties/Polygon2DProperty.h"
#include "properties/PropertyTypes.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Sprite.h"

IMPLEMENT_CLASS_INFO(CBrickStyleSheetPathPolygon, CBrickStyleSheet, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPathPolygon, CBrickBase, 1.0f)

namespace
{
// A curve is drawn as dots along its length; a path a file makes enormous must not stall the editor.
const int kMaxCurveDots = 20000;

const CPolygon2D& EmptyPolygon()
{
    static const CPolygon2D s_Empty;
    return s_Empty;
}

// The path shows its picture while the editor lays a round out and during a test play with markers.
bool ShowsEditorBricks()
{
    const CPlayfield* pPlayfield = GetPlayfield();
    return g_bShowingLayoutInEditor || (pPlayfield && pPlayfield->IsShowingEditorBricks());
}
} // namespace

// ---- The style sheet ----------------------------------------------------------------------------------------------

void CBrickStyleSheetPathPolygon::DeclareProperties()
{
    using C = CBrickStyleSheetPathPolygon;
    // The inherited polygons are empty for paths: the path brick has none of its own shape.
    for (int Offset : {JMEMBER_OFFSET(C, m_CollisionPoly), JMEMBER_OFFSET(C, m_GridPolygon)})
        if (auto* pPolygon = dynamic_cast<CPolygon2DProperty*>(SGetClassInfo()->FindPropertyByOffset(Offset)))
            pPolygon->m_pDefault = &EmptyPolygon();
    ADD_PROPERTY(C, JNEW CBrickChoiceProperty("Primary Sequence", JMEMBER_OFFSET(C, m_PrimarySequence), 4, 0,
                                              &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CBrickStyleSheetPathPolygon::CBrickStyleSheetPathPolygon()
{
    InitializeProperties();
    // The base set its own rectangles before this class's defaults were in place.
    SetPropertiesToDefaults();
}

CBrickStyleSheetPathPolygon::~CBrickStyleSheetPathPolygon()
{
    DestroyProperties();
}

CClassInfo* CBrickStyleSheetPathPolygon::GetBrickClassInfo()
{
    return CBrickPathPolygon::SGetClassInfo();
}

// ---- The brick ----------------------------------------------------------------------------------------------------

void CBrickPathPolygon::DeclareProperties()
{
    using C = CBrickPathPolygon;
    ADD_PROPERTY(C, JNEW CPolygon2DProperty("m_Polygon", JMEMBER_OFFSET(C, m_Polygon), JMEMBER_SIZE(C, m_Polygon), 0,
                                            EDIT_MODE_EDITABLE, &EmptyPolygon()));
    CBoolProperty* pCurved =
        JNEW CBoolProperty("Curved Path", JMEMBER_OFFSET(C, m_bCurvedPath), 4, 0, EDIT_MODE_EDITABLE, 0);
    pCurved->SetAlternativeName("Experimental Curved Path");
    ADD_PROPERTY(C, pCurved);
}

CBrickPathPolygon::CBrickPathPolygon()
{
    InitializeProperties();
}

CBrickPathPolygon::~CBrickPathPolygon()
{
    DestroyProperties();
}

CPolygon2D* CBrickPathPolygon::GetCollisionPolygon(CSprite* pSprite)
{
    if (pSprite) pSprite->m_Flags &= ~static_cast<u32>(SPRITE_FLAG_SOLID);
    return &m_Polygon;
}

void CBrickPathPolygon::OnAttachedToSprite()
{
    CSprite* pSprite = GetSprite();
    if (!pSprite) return;
    CBrickStyleSheet* pStyleSheet = GetStyleSheet();
    CLayeredSprite* pLayered = dynamic_cast<CLayeredSprite*>(pSprite);
    if (ShowsEditorBricks() && pStyleSheet && pLayered)
        if (CSequence* pSequence = pStyleSheet->GetPrimarySequence())
        {
            pLayered->AddLayer(pSequence);
            pLayered->GetLayer(0)->SetRandomFraction();
        }
    pSprite->m_Flags &= ~static_cast<u32>(SPRITE_FLAG_SOLID);
}

void CBrickPathPolygon::DrawEditorOverlay(CBrickEditorDrawInfo* pInfo)
{
    // The plug-ins' information, but none of the outlines other kinds show.
    m_PlugIns.SetBrick(this);
    CBrickPlugInEditorDrawContext Context;
    Context.m_pEditorDrawInfo = pInfo;
    m_PlugIns.DrawEditorInfo(&Context);
    if (pInfo && pInfo->m_bSelected && pInfo->m_pDest) DrawPath(pInfo->m_pDest, false, CColor(200, 255, 255, 255));
}

CFPoint CBrickPathPolygon::GetOrigin() const
{
    return GetSprite() ? GetSprite()->m_Position : GetCenter();
}

u32 CBrickPathPolygon::GetNumTravelEdges(bool bOpen) const
{
    const u32 n = m_Polygon.GetNumPoints();
    if (n < 2) return 0;
    return bOpen ? n - 2 : n - 1;
}

float CBrickPathPolygon::GetTravelLength(bool bOpen) const
{
    // A count of 0 measures every edge: an open path of two points travels its one edge.
    return m_Polygon.GetLength(static_cast<int>(GetNumTravelEdges(bOpen)));
}

void CBrickPathPolygon::GetPointAtFraction(float Fraction, bool bOpen, float TotalLength, CFPoint* pOut) const
{
    const CFPoint Origin = GetOrigin();
    const u32 n = m_Polygon.GetNumPoints();
    if (n < 2)
    {
        *pOut = n == 1 ? Origin + m_Polygon.GetPoint(0) : Origin;
        return;
    }
    const float L = TotalLength < 0.0f ? GetTravelLength(bOpen) : TotalLength;
    float d = L * Fraction;
    if (d != d) d = 0.0f;
    // The edge the distance falls on; edges of no length are stepped over, so no division below is by 0.
    u32 i = 0;
    const SPolygonEdge* pEdges = m_Polygon.GetEdges();
    while (i < n - 1 && (d > pEdges[i].length || !(pEdges[i].length > 0.0f)))
    {
        if (pEdges[i].length > 0.0f) d -= pEdges[i].length;
        ++i;
    }
    if (i >= n - 1)
    {
        *pOut = Origin + m_Polygon.GetPoint(n - 1);
        return;
    }
    const float t = d / pEdges[i].length;
    const CFPoint& P1 = m_Polygon.GetPoint(i);
    if (!m_bCurvedPath || n <= 3)
    {
        const CFPoint& P2 = m_Polygon.GetPoint(i + 1);
        *pOut = Origin + P1 + (P2 - P1) * t;
        return;
    }
    // A uniform cubic B-spline segment over the neighbouring points; every index stays below n.
    const u32 N = bOpen ? n - 2 : n - 1;
    const u32 Prev = i > 0 ? i - 1 : N - 1;
    const u32 Next = i + 1 < N ? i + 1 : 0;
    const CFPoint& Q0 = m_Polygon.GetPoint(Prev);
    const CFPoint& Q2 = m_Polygon.GetPoint(Next);
    const CFPoint& Q3 = m_Polygon.GetPoint(Next + 1);
    auto Spline = [t](float q0, float q1, float q2, float q3) {
        const float a = (q3 - 3.0f * q2 + 3.0f * q1 - q0) / 6.0f;
        const float b = (3.0f * q0 - 6.0f * q1 + 3.0f * q2) / 6.0f;
        const float c = (3.0f * q2 - 3.0f * q0) / 6.0f;
        const float e = (q0 + 4.0f * q1 + q2) / 6.0f;
        return ((a * t + b) * t + c) * t + e;
    };
    *pOut = Origin + CFPoint(Spline(Q0.x, P1.x, Q2.x, Q3.x), Spline(Q0.y, P1.y, Q2.y, Q3.y));
}

void CBrickPathPolygon::DrawPath(CFrameInterface* pDest, bool bOpen, const CColor& Colour) const
{
    if (!pDest) return;
    const CFPoint Origin = GetOrigin();
    const u32 n = m_Polygon.GetNumPoints();
    if (!m_bCurvedPath)
    {
        DrawPolygon(pDest, m_Polygon, Origin.x, Origin.y, Colour, nullptr, bOpen && n >= 2 ? 1 : 0);
        return;
    }
    if (n <= 1) return;
    const float L = GetTravelLength(bOpen);
    // One dot per pixel of length: k / L for k = 0 .. L; shorter than a pixel, just the first point.
    int NumDots = 1;
    if (L >= 1.0f) NumDots = L < static_cast<float>(kMaxCurveDots) ? static_cast<int>(L) + 1 : kMaxCurveDots;
    for (int k = 0; k < NumDots; ++k)
    {
        CFPoint p;
        GetPointAtFraction(L >= 1.0f ? static_cast<float>(k) / L : 0.0f, bOpen, L, &p);
        pDest->SetPixel(RoundToInt(p.x), RoundToInt(p.y), Colour);
    }
}

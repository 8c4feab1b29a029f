// The blend-positions plug-in.
#include "scripting/BlendPositionsPlugIn.h"

#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "game/BrickBase.h"
#include "math/FastMath.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "scripting/PlugInTime.h"
#include "scripting/ScriptPosition.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteOutline.h"

// Keeps a brick in a fixed relation to the line between two movable points. Start measures once:
// the fraction along the line, the offset from the rounded line point and the line's angle. Update
// only reads these members, so Start has to run first. Both get the line point from GetBlendPoint,
// so its rounding is already allowed for in the offset. DrawEditorInfo works from the sprite's
// current position instead and needs no Start.
IMPLEMENT_CLASS_INFO(CBrickPlugInBlendPositions, CBrickPlugIn, 1.0f)

namespace
{
// Both points are declared through here, so they accept the same kinds of position.
template <class C> void DeclarePoint(const char* Name, int Offset)
{
    CPObjectProperty* pPoint = JNEW CPObjectProperty(Name, Offset, sizeof(void*), 0, CScriptPosition::SGetClassInfo(),
                                                     EDIT_MODE_EDITABLE, CScriptPositionNamedObject::SGetClassInfo());
    pPoint->SetTraverse(1);
    ADD_PROPERTY(C, pPoint);
}
} // namespace

void CBrickPlugInBlendPositions::DeclareProperties()
{
    using C = CBrickPlugInBlendPositions;
    SGetClassInfo()->SetCategory("Move");
    DeclarePoint<C>("Point 1", JMEMBER_OFFSET(C, m_pPoint1));
    DeclarePoint<C>("Point 2", JMEMBER_OFFSET(C, m_pPoint2));
    ADD_PROPERTY(C, JNEW CBoolProperty("Rotate", JMEMBER_OFFSET(C, m_bRotate), 4, 0, EDIT_MODE_EDITABLE, 0));
}

// The far-off offset stands only until Start measures the real one.
CBrickPlugInBlendPositions::CBrickPlugInBlendPositions() : m_Offset(-99999.0f, -99999.0f)
{
    InitializeProperties();
}

CBrickPlugInBlendPositions::~CBrickPlugInBlendPositions()
{
    DestroyProperties();
}

// Turning both vectors by -Angle lays the segment on the x axis, so Line.x is its length and
// Along.x the projection of q. With p1 (0, 0), p2 (0, 100) and q (30, 25) these are 100 and 25,
// which gives 0.25; the sideways 30 plays no part.
float CBrickPlugInBlendPositions::GetBlendFraction(const CFPoint& p1, const CFPoint& p2, const CFPoint& q,
                                                   float* pAngleOut)
{
    CFPoint Line = p2 - p1;
    const float Angle = Line.GetAngle();
    if (pAngleOut) *pAngleOut = Angle;
    CFPoint Along = q - p1;
    Line.Rotate(-Angle);
    Along.Rotate(-Angle);
    if (Along.x < 0.0f) return 0.0f;
    if (Along.x > Line.x) return 1.0f;
    // Guards the division. On a segment 0.5 long, a projection of 3 has already returned 1 above,
    // while one of 0.25 gives 0 here.
    if (FAbs(Line.x) <= 1.0f) return 0.0f;
    return Along.x / Line.x;
}

CFPoint CBrickPlugInBlendPositions::GetBlendPoint(const CFPoint& p1, const CFPoint& p2, float t)
{
    return CFPoint(LerpRounded(p1.x, p2.x, t), LerpRounded(p1.y, p2.y, t));
}

void CBrickPlugInBlendPositions::Start(CBrickPlugInStartContext*)
{
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    // Without both points there is no line to measure against: the brick stays where it is.
    if (!m_pPoint1 || !m_pPoint2 || !pSprite) return;
    const CFPoint p1 = m_pPoint1->GetPosition(m_pBrick);
    const CFPoint p2 = m_pPoint2->GetPosition(m_pBrick);
    // Asks the position objects, not the coordinates: two different positions may coincide now and
    // part later.
    m_bPointsEqual = m_pPoint1->IsEqual(m_pPoint2) ? 1 : 0;
    const CFPoint q = pSprite->m_Position;
    float t = 0.0f;
    // Coinciding points give no direction, so the fraction stays 0 and m_StartAngle keeps its
    // earlier value.
    if (!(p1 == p2)) t = GetBlendFraction(p1, p2, q, &m_StartAngle);
    m_BlendFraction = t;
    // With p1 (100, 100), p2 (200, 100) and q (150, 130) the fraction is 0.5 and the offset (0,
    // 30); once p2 is at (300, 100), Update aims for (200, 130).
    m_Offset = q - GetBlendPoint(p1, p2, t);
}

void CBrickPlugInBlendPositions::Update(CBrickPlugInUpdateContext*)
{
    if (!m_pBrick || !m_pBrick->CanBeMovedByPlugIn() || !m_pPoint1 || !m_pPoint2) return;
    const CFPoint p1 = m_pPoint1->GetPosition(m_pBrick);
    CFPoint Target;
    if (m_bPointsEqual)
    {
        Target = p1 + m_Offset;
    }
    else
    {
        const CFPoint p2 = m_pPoint2->GetPosition(m_pBrick);
        const CFPoint Blend = GetBlendPoint(p1, p2, m_BlendFraction);
        CFPoint Offset = m_Offset;
        // Only the turn since Start is applied, so an unturned line leaves the offset as measured.
        if (m_bRotate) Offset.Rotate((p2 - p1).GetAngle() - m_StartAngle);
        Target = Blend + Offset;
    }
    m_pBrick->MoveTo(&Target, EBrickMove::Soft, 0, nullptr);
}

void CBrickPlugInBlendPositions::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    if (!pContext || !pContext->m_pEditorDrawInfo || !pContext->m_pEditorDrawInfo->m_bSelected) return;
    CFrameInterface* pDest = pContext->m_pEditorDrawInfo->m_pDest;
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pDest || !pSprite || !m_pPoint1 || !m_pPoint2) return;
    const float b = static_cast<float>(pContext->m_pEditorDrawInfo->m_Brightness);
    const CColor c1(EditorColourComponent(255.0f, b), EditorColourComponent(100.0f, b),
                    EditorColourComponent(100.0f, b), 255);
    const CColor c2(EditorColourComponent(100.0f, b), EditorColourComponent(100.0f, b),
                    EditorColourComponent(255.0f, b), 255);
    const CColor c3(EditorColourComponent(100.0f, b), EditorColourComponent(255.0f, b),
                    EditorColourComponent(100.0f, b), 255);
    const CFPoint p1 = m_pPoint1->GetPosition(m_pBrick);
    const CFPoint p2 = m_pPoint2->GetPosition(m_pBrick);
    DrawCircle(pDest, p1, 2.0f, c1);
    DrawCircle(pDest, p2, 2.0f, c2);
    pDest->DrawLine(p1, p2, c3, 1.0f);
    // Worked out afresh from the sprite, so the drawing follows a brick or point being moved and
    // leaves the measured members alone.
    const CFPoint Blend = GetBlendPoint(p1, p2, GetBlendFraction(p1, p2, pSprite->m_Position, nullptr));
    DrawCircle(pDest, Blend, 2.0f, c3);
    pDest->DrawLine(Blend, pSprite->m_Position, c3, 1.0f);
}

// The orbit plug-in.
#include "scripting/OrbitPlugIn.h"

#include "foundation/StringUtil.h"
#include "frames/Color.h"
#include "game/BrickBase.h"
#include "math/FastMath.h"
#include "properties/PObjectProperty.h"
#include "properties/TemplateValueProperty.h"
#include "scripting/PlugInTime.h"
#include "scripting/ScriptPosition.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteOutline.h"

#include <cmath>
#include <cstdio>

// Turns a brick round a centre by keeping an angle and a radius and working out the target afresh
// from them on every update. Start takes the angle from the brick's position and, the first time
// only, the radius. Update advances the angle, counts the turns and places the brick relative to
// wherever the centre is now, so a moving centre carries the brick along. The plug-in owns its
// centre object, and both the defaults and the older text key replace it.
IMPLEMENT_CLASS_INFO(CBrickPlugInOrbit, CBrickPlugIn, 1.0f)

namespace
{
// One float step above the float nearest 2*pi, and that nearest float, as the angle is advanced and wrapped.
const float kTurnStep = 6.2831859f;
const float kTurn = 6.2831855f;

// The caller takes ownership. The defaults are applied before the position, which they would
// otherwise overwrite.
CScriptPosition* NewRelativeCenter(float x, float y)
{
    auto* pCenter = JNEW CScriptPositionPointRelativeToBrickStartingPosition;
    pCenter->SetPropertiesToDefaults();
    pCenter->m_Position = CFPoint(x, y);
    return pCenter;
}
} // namespace

void CBrickPlugInOrbit::DeclareProperties()
{
    using C = CBrickPlugInOrbit;
    SGetClassInfo()->SetCategory("Move");
    CPObjectProperty* pCenter = JNEW CPObjectProperty(
        "Center", JMEMBER_OFFSET(C, m_pCenter), sizeof(void*), 0, CScriptPosition::SGetClassInfo(), EDIT_MODE_EDITABLE,
        CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo());
    pCenter->SetTraverse(1);
    ADD_PROPERTY(C, pCenter);
    ADD_PROPERTY(C, JNEW CFloatProperty("Seconds Per Rotation", "Seconds", JMEMBER_OFFSET(C, m_SecondsPerRotation), 4,
                                        0, EDIT_MODE_EDITABLE, 5.0f, nullptr, 0.0f, 0.0f, 0.0f));
    CFloatProperty* pStop = JNEW CFloatProperty("Stop", "After Rotation", JMEMBER_OFFSET(C, m_StopAfterRotations), 4, 0,
                                                EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 999999.0f, 0.25f);
    // There is no "At End" here, since a circle has none. The value -2 fails the test for a limit
    // above 0, just as 0 does.
    pStop->AddNamedValue(-2.0f, "Never");
    ADD_PROPERTY(C, pStop);
}

CBrickPlugInOrbit::CBrickPlugInOrbit()
{
    InitializeProperties();
}

CBrickPlugInOrbit::~CBrickPlugInOrbit()
{
    DestroyProperties();
}

void CBrickPlugInOrbit::SetPropertiesToDefaults()
{
    CBrickPlugIn::SetPropertiesToDefaults();
    delete m_pCenter;
    m_pCenter = NewRelativeCenter(50.0f, 0.0f);
}

void CBrickPlugInOrbit::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    if (StrICmp(Name, "Center Point") == 0)
    {
        // A number that cannot be read stays 0, so "30" gives the centre (30, 0).
        float x = 0.0f, y = 0.0f;
        std::sscanf(Value, "%f,%f", &x, &y);
        delete m_pCenter;
        m_pCenter = NewRelativeCenter(x, y);
        return;
    }
    CBrickPlugIn::ReadCustomProperties(Name, Value, pStream);
}

void CBrickPlugInOrbit::Start(CBrickPlugInStartContext*)
{
    if (!m_pCenter) return;
    // The sign is the direction; 0 and values that are no time at all turn as fast as a tenth of a second allows.
    if (m_SecondsPerRotation == 0.0f || !std::isfinite(m_SecondsPerRotation)) m_SecondsPerRotation = 0.1f;
    m_RotationsDone = 0.0f;
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pSprite) return;
    const CFPoint d = pSprite->m_Position - m_pCenter->GetPosition(m_pBrick);
    m_Angle = d.GetAngle();
    // Later starts keep the first radius, so a brick that was pushed off its circle returns to it
    // instead of taking up a new one.
    if (!m_bRadiusKnown)
    {
        m_Radius = d.GetLength();
        m_bRadiusKnown = 1;
    }
}

void CBrickPlugInOrbit::Update(CBrickPlugInUpdateContext* pContext)
{
    // Tested before the move: the update that passes the limit still moves the brick, and the next
    // one reports done.
    if (m_StopAfterRotations > 0.0f && m_RotationsDone > m_StopAfterRotations)
    {
        pContext->m_bDone = 1;
        return;
    }
    if (!m_pBrick || !m_pBrick->CanBeMovedByPlugIn() || !m_pCenter) return;
    // Not started yet (a plug-in fed updates alone): no speed to turn with.
    if (m_SecondsPerRotation == 0.0f || !std::isfinite(m_SecondsPerRotation)) return;
    const float Step = kPlugInUpdateSeconds / m_SecondsPerRotation;
    // Counted without its sign, so turns in the negative direction also add up towards the limit.
    m_RotationsDone += std::fabs(Step);
    m_Angle += Step * kTurnStep;
    // The order matters: a tiny negative angle plus a full turn can round to the full turn itself,
    // which the next line brings back to 0. At 5 seconds a turn, 6.28 + 0.02094 = 6.30094 wraps to
    // about 0.0178.
    if (m_Angle < 0.0f) m_Angle += kTurn;
    if (!(m_Angle < kTurn)) m_Angle -= kTurn;
    // A turn time so short that the step overflows leaves no angle to speak of.
    if (!std::isfinite(m_Angle)) m_Angle = 0.0f;
    // Built from the stored radius and not from the brick's present place, so rounding or a
    // blocked move does not change the circle.
    CFPoint Offset(m_Radius, 0.0f);
    Offset.Rotate(m_Angle);
    const CFPoint Target = m_pCenter->GetPosition(m_pBrick) + Offset;
    m_pBrick->MoveTo(&Target, EBrickMove::Soft, 0, nullptr);
}

void CBrickPlugInOrbit::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    if (!m_pCenter || !pContext || !pContext->m_pEditorDrawInfo || !pContext->m_pEditorDrawInfo->m_pDest) return;
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pSprite) return;
    const float b = static_cast<float>(pContext->m_pEditorDrawInfo->m_Brightness);
    const CColor Colour(EditorColourComponent(100.0f, b), EditorColourComponent(255.0f, b),
                        EditorColourComponent(100.0f, b), 255);
    const CFPoint c = m_pCenter->GetPosition(m_pBrick);
    const CFPoint d = pSprite->m_Position - c;
    // Measured from the sprite, as m_Radius is not set until Start has run. The small circle marks
    // the centre and the large one the course.
    const float r = FastSqrt(d.x * d.x + d.y * d.y);
    CFrameInterface* pDest = pContext->m_pEditorDrawInfo->m_pDest;
    DrawCircle(pDest, c, 2.0f, Colour);
    DrawCircle(pDest, c, r, Colour);
}

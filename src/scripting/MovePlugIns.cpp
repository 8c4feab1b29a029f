// The move-between-points and move-to-point plug-ins.
#include "scripting/MovePlugIns.h"

#include "bricks/BrickBase.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "math/FastMath.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/TemplateValueProperty.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/PlugInTime.h"
#include "scripting/ScriptPosition.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteOutline.h"

#include <cmath>

// Moves bricks along straight lines by advancing a linear fraction on each update, easing a copy
// of it and blending between two positions. One mover runs to and fro and keeps the offset from
// the line that Start measured; the other goes once from the position Start recorded to its end
// point. Start resets the progress, so it has to come before each run, and Update reports
// completion through the context. The end positions are owned script position objects that are
// asked for their place at every update. The editor drawing of both shares the colour and line
// helpers here.
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveBetweenPoints, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveToPoint, CBrickPlugIn, 1.0f)

namespace
{
// The time that replaces a leg or move time of 0: the move is over in one update.
const float kShortestMove = 0.0001f;

// Shared by both movers through NewEase, so a change to this text shows in both.
const char kEaseHelp[] =
    "The Ease In/Out % defines what percent of the time the brick is accelerating and decelerating.  With the default "
    "value of 20%, the brick quickly accelerates for 10% of the time at the start of the path, moves at a constant "
    "speed 80% of the time, and decelerates the remaining 10% of the time at the end of the path.  A setting of 0% "
    "causes a jerky motion and the end points and a setting of 100% causes the brick to be always either "
    "accelerating or decelerating.";

const SCodeTableRow kStartTypeRows[] = {
    {CBrickPlugInMoveBetweenPoints::kStartFromRelativePosition, "Start From Relative Position Along Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStayInSync, "Stay In Sync With Other Bricks On Same Line", nullptr},
    {CBrickPlugInMoveBetweenPoints::kStartFromPoint1, "Start From Point 1", nullptr},
    {0, nullptr, nullptr}};

// The list is made on first use and lives until the program ends, so the property may keep the
// address it is given.
CCodeTableList& StartTypeList()
{
    static CCodeTableList s_List(kStartTypeRows);
    return s_List;
}

// For a field that holds a pointer, hence the size of a pointer. CScriptPosition is abstract, so
// the property is also given a concrete class, the relative point.
template <class C> void DeclarePoint(const char* Name, int Offset)
{
    CPObjectProperty* pPoint =
        JNEW CPObjectProperty(Name, Offset, sizeof(void*), 0, CScriptPosition::SGetClassInfo(), EDIT_MODE_EDITABLE,
                              CScriptPositionPointRelativeToBrickStartingPosition::SGetClassInfo());
    pPoint->SetTraverse(1);
    ADD_PROPERTY(C, pPoint);
}

// The property is only created here; the caller has to register it with ADD_PROPERTY for its own
// class. Offset has to lead to a float field.
CFloatProperty* NewEase(int Offset)
{
    CFloatProperty* pEase =
        JNEW CFloatProperty("Ease InOut", "%", Offset, 4, 0, EDIT_MODE_EDITABLE, 20.0f, nullptr, 0.0f, 100.0f, 1.0f);
    pEase->SetHelpText(kEaseHelp);
    return pEase;
}

// Replaces the point held in *ppPoint by a relative point at (x, y).
void SetRelativePoint(CScriptPosition** ppPoint, float x, float y)
{
    // The plug-in owns its point, so the old one is released first. Deleting null does nothing,
    // which lets this serve a field that was never filled.
    delete *ppPoint;
    auto* pPoint = JNEW CScriptPositionPointRelativeToBrickStartingPosition;
    // The defaults come before the position, because they would otherwise overwrite it.
    pPoint->SetPropertiesToDefaults();
    pPoint->m_Position = CFPoint(x, y);
    *ppPoint = pPoint;
}

struct SEditorColours
{
    CColor c1, c2, c3;
};

// Null when there is nothing to draw into.
CFrameInterface* GetEditorColours(CBrickPlugInEditorDrawContext* pContext, SEditorColours* pColours)
{
    // On a null return the colours have not been assigned, so callers test the result before using
    // them.
    if (!pContext || !pContext->m_pEditorDrawInfo || !pContext->m_pEditorDrawInfo->m_pDest) return nullptr;
    const float b = static_cast<float>(pContext->m_pEditorDrawInfo->m_Brightness);
    // At brightness 255 the components are 100 and 255, giving a light red, blue and green; at 0
    // all of them are 0 and the drawing is black.
    const unsigned Low = EditorColourComponent(100.0f, b);
    const unsigned High = EditorColourComponent(255.0f, b);
    pColours->c1 = CColor(High, Low, Low, 255);
    pColours->c2 = CColor(Low, Low, High, 255);
    pColours->c3 = CColor(Low, High, Low, 255);
    return pContext->m_pEditorDrawInfo->m_pDest;
}

void DrawLineBetween(CFrameInterface* pDest, const SEditorColours& Colours, const CFPoint& From, const CFPoint& To)
{
    // The circles tell the ends apart: c1 marks the start, c2 the finish, and the line between
    // them has c3.
    DrawCircle(pDest, From, 2.0f, Colours.c1);
    DrawCircle(pDest, To, 2.0f, Colours.c2);
    pDest->DrawLine(From, To, Colours.c3, 1.0f);
}
} // namespace

float EasePlugInFraction(float t, float EaseInOutPercent)
{
    float Percent = EaseInOutPercent;
    // Written as a negated test because a comparison with a value that is not a number is false,
    // so that case also leaves here.
    if (!(Percent > 0.0f)) return t; // 0, negative or not a number: no easing
    if (Percent > 100.0f) Percent = 100.0f;
    // Half of the percentage goes to each end: 20 gives 0.1 for speeding up and 0.1 for slowing
    // down. The limit of 100 gives 0.5 each, where the two parts meet in the middle without
    // overlapping.
    return EaseInOutSymmetric(t, Percent * 0.005f);
}

// ---- Move between points ----------------------------------------------------------------------------------------

void CBrickPlugInMoveBetweenPoints::DeclareProperties()
{
    using C = CBrickPlugInMoveBetweenPoints;
    SGetClassInfo()->SetCategory("Move");
    DeclarePoint<C>("Point 1", JMEMBER_OFFSET(C, m_pPoint1));
    DeclarePoint<C>("Point 2", JMEMBER_OFFSET(C, m_pPoint2));
    CFloatProperty* pTime =
        JNEW CFloatProperty("Time To Complete One Leg", "Seconds", JMEMBER_OFFSET(C, m_TimeToCompleteOneLeg), 4, 0,
                            EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 0.0f, 0.0f);
    pTime->SetAlternativeName("Time To Compleat One Leg");
    ADD_PROPERTY(C, pTime);
    CFloatProperty* pStop = JNEW CFloatProperty("Stop", "After Leg", JMEMBER_OFFSET(C, m_StopAfterLegs), 4, 0,
                                                EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 999999.0f, 0.25f);
    pStop->AddNamedValue(-1.0f, "At End");
    pStop->AddNamedValue(-2.0f, "Never");
    ADD_PROPERTY(C, pStop);
    ADD_PROPERTY(C, NewEase(JMEMBER_OFFSET(C, m_EaseInOutPercent)));
    CListProperty* pStart =
        JNEW CListProperty("Start Type", JMEMBER_OFFSET(C, m_StartType), 4, 0, &StartTypeList(), EDIT_MODE_EDITABLE,
                           "Start From Relative Position Along Line", nullptr, 0);
    pStart->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pStart);
}

CBrickPlugInMoveBetweenPoints::CBrickPlugInMoveBetweenPoints()
{
    InitializeProperties();
    // A placeholder until Start measures the real offset, which needs a sprite and both points.
    m_Offset = CFPoint(-99999.0f, -99999.0f);
}

CBrickPlugInMoveBetweenPoints::~CBrickPlugInMoveBetweenPoints()
{
    DestroyProperties();
}

void CBrickPlugInMoveBetweenPoints::SetPropertiesToDefaults()
{
    // The base call comes first, so the two points set afterwards are the ones that remain.
    CBrickPlugIn::SetPropertiesToDefaults();
    SetRelativePoint(&m_pPoint1, 0.0f, 0.0f);
    SetRelativePoint(&m_pPoint2, 100.0f, 0.0f);
}

void CBrickPlugInMoveBetweenPoints::Start(CBrickPlugInStartContext*)
{
    m_Direction = 1.0f;
    m_LineFraction = 0.0f;
    m_LegsDone = 0.0f;
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pSprite || !m_pPoint1 || !m_pPoint2) return;
    const CFPoint p1 = m_pPoint1->GetPosition(m_pBrick);
    const CFPoint q = pSprite->m_Position;
    const CFPoint p2 = m_pPoint2->GetPosition(m_pBrick);
    // The other start types keep fraction 0. Bricks that start together with equal leg times then
    // share the same fraction, and their spacing is carried by m_Offset alone.
    if (m_StartType == kStartFromRelativePosition)
        m_LineFraction = CBrickPlugInBlendPositions::GetBlendFraction(p1, p2, q, nullptr);
    // What is left between the brick and its point on the line is added to every later target, so
    // a brick beside the line travels parallel to it.
    m_Offset = q - CBrickPlugInBlendPositions::GetBlendPoint(p1, p2, m_LineFraction);
    // With no offset the brick runs on the line itself, and its first move takes it there from
    // wherever it stood.
    if (m_StartType == kStartFromPoint1) m_Offset = CFPoint(0.0f, 0.0f);
}

void CBrickPlugInMoveBetweenPoints::Update(CBrickPlugInUpdateContext* pContext)
{
    if (m_LegsDone == -1.0f || (m_StopAfterLegs > 0.0f && m_LegsDone >= m_StopAfterLegs))
    {
        pContext->m_bDone = 1;
        return;
    }
    if (!m_pBrick || !m_pBrick->CanBeMovedByPlugIn() || !m_pPoint1 || !m_pPoint2) return;
    // Checked on every update, as Start does not do it. The result is stored, so a time of 0 reads
    // as the replacement afterwards.
    m_TimeToCompleteOneLeg = SafePlugInSeconds(m_TimeToCompleteOneLeg, kShortestMove);
    float Step = kPlugInUpdateSeconds / m_TimeToCompleteOneLeg;
    m_LegsDone += Step;
    if (m_StopAfterLegs > 0.0f && m_LegsDone >= m_StopAfterLegs)
    {
        pContext->m_bDone = 1;
        // The last step ends where the leg count does.
        Step -= m_LegsDone - m_StopAfterLegs;
    }
    const bool bAtEnd = m_StopAfterLegs == -1.0f;
    m_LineFraction += Step * m_Direction;
    // At most one of the two end blocks runs in an update: this one leaves a fraction from 0 to
    // below 1, which does not meet the next test.
    if (m_LineFraction <= 0.0f)
    {
        if (bAtEnd)
        {
            pContext->m_bDone = 1;
            // Marks the run as finished, so that later updates report done at once and leave the
            // brick alone.
            m_LegsDone = -1.0f;
            m_LineFraction = 0.0f;
        }
        else
        {
            // The overshoot folds back onto the line.
            m_LineFraction = std::fmod(-m_LineFraction, 1.0f);
        }
        m_Direction = -m_Direction;
    }
    if (m_LineFraction >= 1.0f)
    {
        if (bAtEnd)
        {
            pContext->m_bDone = 1;
            m_LegsDone = -1.0f;
            m_LineFraction = 1.0f;
        }
        else
        {
            // For example 1.02 becomes 1 - 0.02 = 0.98 with the direction reversed. The remainder
            // also keeps the fraction on the line when one step spans several legs, as with a leg
            // time of 0.
            m_LineFraction = 1.0f - std::fmod(m_LineFraction, 1.0f);
        }
        m_Direction = -m_Direction;
    }
    // The points are asked for anew, so a line tied to a moving brick moves with it.
    const CFPoint p1 = m_pPoint1->GetPosition(m_pBrick);
    const CFPoint p2 = m_pPoint2->GetPosition(m_pBrick);
    const float f = EasePlugInFraction(m_LineFraction, m_EaseInOutPercent);
    const CFPoint Target = CBrickPlugInBlendPositions::GetBlendPoint(p1, p2, f) + m_Offset;
    m_pBrick->MoveTo(&Target, 0, 0, nullptr);
}

void CBrickPlugInMoveBetweenPoints::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    SEditorColours Colours;
    CFrameInterface* pDest = GetEditorColours(pContext, &Colours);
    if (!pDest || !m_pPoint1 || !m_pPoint2) return;
    DrawLineBetween(pDest, Colours, m_pPoint1->GetPosition(m_pBrick), m_pPoint2->GetPosition(m_pBrick));
}

// ---- Move to point ----------------------------------------------------------------------------------------------

void CBrickPlugInMoveToPoint::DeclareProperties()
{
    using C = CBrickPlugInMoveToPoint;
    SGetClassInfo()->SetCategory("Move");
    DeclarePoint<C>("End Point", JMEMBER_OFFSET(C, m_pEndPoint));
    ADD_PROPERTY(C, JNEW CFloatProperty("Time To Complete", "Seconds", JMEMBER_OFFSET(C, m_TimeToComplete), 4, 0,
                                        EDIT_MODE_EDITABLE, 2.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, NewEase(JMEMBER_OFFSET(C, m_EaseInOutPercent)));
}

CBrickPlugInMoveToPoint::CBrickPlugInMoveToPoint()
{
    InitializeProperties();
}

CBrickPlugInMoveToPoint::~CBrickPlugInMoveToPoint()
{
    DestroyProperties();
}

void CBrickPlugInMoveToPoint::SetPropertiesToDefaults()
{
    CBrickPlugIn::SetPropertiesToDefaults();
    SetRelativePoint(&m_pEndPoint, 100.0f, 0.0f);
}

void CBrickPlugInMoveToPoint::Start(CBrickPlugInStartContext*)
{
    // Without a sprite only the progress is reset, and the start position keeps its former value.
    m_Progress = 0.0f;
    if (CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr) m_StartPosition = pSprite->m_Position;
}

void CBrickPlugInMoveToPoint::Update(CBrickPlugInUpdateContext* pContext)
{
    // Once arrived, the brick is no longer moved, even if the end point goes elsewhere.
    if (m_Progress >= 1.0f)
    {
        pContext->m_bDone = 1;
        return;
    }
    if (!m_pBrick || !m_pBrick->CanBeMovedByPlugIn() || !m_pEndPoint) return;
    m_TimeToComplete = SafePlugInSeconds(m_TimeToComplete, kShortestMove);
    // A time of 2 seconds adds about 0.00833 per update, so the move takes 120 updates.
    m_Progress += kPlugInUpdateSeconds / m_TimeToComplete;
    if (m_Progress >= 1.0f)
    {
        // Held at 1 so that the last blend does not run past the end point. The code goes on to
        // make that final move in the same update that reports done.
        m_Progress = 1.0f;
        pContext->m_bDone = 1;
    }
    const CFPoint e = m_pEndPoint->GetPosition(m_pBrick);
    const float f = EasePlugInFraction(m_Progress, m_EaseInOutPercent);
    // The blend runs from the fixed start to the current end point, so a moving target bends the
    // course but does not change the arrival time.
    const CFPoint Target = CBrickPlugInBlendPositions::GetBlendPoint(m_StartPosition, e, f);
    m_pBrick->MoveTo(&Target, 0, 0, nullptr);
}

void CBrickPlugInMoveToPoint::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    SEditorColours Colours;
    CFrameInterface* pDest = GetEditorColours(pContext, &Colours);
    // Uses the sprite supplied by the editor, as m_StartPosition is only set by Start. The context
    // is tested again because this line runs before the result of GetEditorColours is checked.
    CSprite* pSprite = pContext && pContext->m_pEditorDrawInfo ? pContext->m_pEditorDrawInfo->m_pSprite : nullptr;
    if (!pDest || !m_pEndPoint || !pSprite) return;
    DrawLineBetween(pDest, Colours, pSprite->m_Position, m_pEndPoint->GetPosition(m_pBrick));
}

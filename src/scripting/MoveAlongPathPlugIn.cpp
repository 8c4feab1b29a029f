// The move-along-path plug-in.
#include "scripting/MoveAlongPathPlugIn.h"

#include "bricks/BrickPathPolygon.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "frames/Color.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/TemplateValueProperty.h"
#include "scripting/MovePlugIns.h"
#include "scripting/PlugInTime.h"
#include "sprites/Sprite.h"

// Moves a brick along a polygon path by advancing a fraction of the path's length, from 0 to 1,
// and turning it into a point on each update. Start makes the loop time usable, picks the
// direction from the loop type and sets the fraction from where the brick stands. Update then
// counts loops, advances and wraps or reverses the fraction, and moves the brick. Both look the
// path brick up through FindPath, so no pointer to it is kept between calls. Start has to run
// before a repeat run, since it alone clears the loop count.
IMPLEMENT_CLASS_INFO(CBrickPlugInMoveAlongPath, CBrickPlugIn, 1.0f)

namespace
{
// The time that replaces a loop time of 0: a loop in six updates.
const float kShortestLoop = 0.1f;

const SCodeTableRow kLoopTypeRows[] = {{CBrickPlugInMoveAlongPath::kLoopForward, "Loop Forward", nullptr},
                                       {CBrickPlugInMoveAlongPath::kLoopBackwards, "Loop Backwards", nullptr},
                                       {CBrickPlugInMoveAlongPath::kBackAndForth, "Back And Forth", nullptr},
                                       {CBrickPlugInMoveAlongPath::kForthAndBack, "Forth And Back", nullptr},
                                       {0, nullptr, nullptr}};

CCodeTableList& LoopTypeList()
{
    // Built on the first call and shared by later ones, so it does not depend on the order in
    // which static objects of different source files are constructed.
    static CCodeTableList s_List(kLoopTypeRows);
    return s_List;
}
} // namespace

void CBrickPlugInMoveAlongPath::DeclareProperties()
{
    using C = CBrickPlugInMoveAlongPath;
    SGetClassInfo()->SetCategory("Move");
    ADD_PROPERTY(C, JNEW CObjectProperty("Path", JMEMBER_OFFSET(C, m_Path), JMEMBER_SIZE(C, m_Path), 0,
                                         CScriptReferenceToTarget::SGetClassInfo(), EDIT_MODE_EDITABLE));
    CFloatProperty* pTime =
        JNEW CFloatProperty("Time To Complete One Loop", "Seconds", JMEMBER_OFFSET(C, m_TimeToCompleteOneLoop), 4, 0,
                            EDIT_MODE_EDITABLE, 5.0f, nullptr, 0.0f, 999999.0f, 0.0f);
    // A second spelling under which the same property is known; the two names share one field.
    pTime->SetAlternativeName("Time To Compleat One Loop");
    ADD_PROPERTY(C, pTime);
    CFloatProperty* pStop = JNEW CFloatProperty("Stop", "After Loop", JMEMBER_OFFSET(C, m_StopAfterLoops), 4, 0,
                                                EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 999999.0f, 0.25f);
    // Update compares with exactly -1 for "At End". The value -2 matches neither that test nor the
    // one for a count above 0, so it behaves as 0 does.
    pStop->AddNamedValue(-1.0f, "At End");
    pStop->AddNamedValue(-2.0f, "Never");
    ADD_PROPERTY(C, pStop);
    CListProperty* pLoopType = JNEW CListProperty("Loop Type", JMEMBER_OFFSET(C, m_LoopType), 4, 0, &LoopTypeList(),
                                                  EDIT_MODE_EDITABLE, "Loop Forward", nullptr, 0);
    pLoopType->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pLoopType);
    CFloatProperty* pEase = JNEW CFloatProperty("Ease InOut", "%", JMEMBER_OFFSET(C, m_EaseInOutPercent), 4, 0,
                                                EDIT_MODE_EDITABLE, 20.0f, nullptr, 0.0f, 100.0f, 1.0f);
    pEase->SetHelpText(
        "Ignored when looping. Only used for Back and Forth settings.\n\nThe Ease In/Out % defines what percent of the "
        "time the brick is accelerating and decelerating.  With the default value of 20%, the brick quickly "
        "accelerates for 10% of the time at the start of the path, moves at a constant speed 80% of the time, and "
        "decelerates the remaining 10% of the time at the end of the path.  A setting of 0% causes a jerky motion and "
        "the end points and a setting of 100% causes the brick to be always either accelerating or decelerating.");
    ADD_PROPERTY(C, pEase);
}

CBrickPlugInMoveAlongPath::CBrickPlugInMoveAlongPath()
{
    InitializeProperties();
}

CBrickPlugInMoveAlongPath::~CBrickPlugInMoveAlongPath()
{
    DestroyProperties();
}

void CBrickPlugInMoveAlongPath::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    // The comparison ignores case. Only the name inside m_Path is filled in; other keys go on to
    // the base class.
    if (StrICmp(Name, "Path Name") == 0)
    {
        m_Path.m_Name = Value;
        return;
    }
    CBrickPlugIn::ReadCustomProperties(Name, Value, pStream);
}

CBrickPathPolygon* CBrickPlugInMoveAlongPath::FindPath() const
{
    CPlayfield* pPlayfield = GetPlayfield();
    // Null without a playfield, when no brick matches the reference, and when the brick found is
    // not a path polygon. Callers have to test the result.
    return pPlayfield ? DynamicCast<CBrickPathPolygon>(pPlayfield->FindBrick(&m_Path)) : nullptr;
}

void CBrickPlugInMoveAlongPath::Start(CBrickPlugInStartContext*)
{
    // Written back to the field, so the property itself holds the replacement from here on.
    m_TimeToCompleteOneLoop = SafePlugInSeconds(m_TimeToCompleteOneLoop, kShortestLoop);
    m_LoopsDone = 0.0f;
    // The fraction set here is the fallback for the early returns below. The direction stays as
    // chosen even when the nearest point replaces the fraction.
    if (m_LoopType == kLoopForward || m_LoopType == kBackAndForth)
    {
        m_PathFraction = 0.0f;
        m_Direction = 1.0f;
    }
    else if (m_LoopType == kLoopBackwards || m_LoopType == kForthAndBack)
    {
        m_PathFraction = 1.0f;
        m_Direction = -1.0f;
    }
    CBrickPathPolygon* pPath = FindPath();
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pPath || !pPath->GetSprite() || !pSprite) return;
    const CPolygon2D& Polygon = pPath->m_Polygon;
    if (Polygon.GetNumPoints() < 2) return;
    // From the point of the travelled edges nearest to the brick. A to-and-fro path of two points has no edge to
    // search and keeps the end chosen above.
    const bool bOpen = IsBackAndForth();
    const int NumEdges = static_cast<int>(pPath->GetNumTravelEdges(bOpen));
    // The polygon's points are relative to the path's sprite, so the brick's position is brought
    // into the same frame before the search.
    const CFPoint d = pSprite->m_Position - pPath->GetSprite()->m_Position;
    float Along = 0.0f;
    const int Edge = Polygon.FindNearestEdgeHit(d, 99999.0f, nullptr, NumEdges, &Along);
    if (Edge < 0) return;
    // Edge 0 has no length before it. With 100 pixels of edges before the one hit, a hit 25 pixels
    // along it and 500 pixels in all, the fraction is 125 / 500 = 0.25.
    const float Before = Edge > 0 ? Polygon.GetLength(Edge) : 0.0f;
    const float Total = pPath->GetTravelLength(bOpen);
    if (Total > 0.0f) m_PathFraction = (Before + Along) / Total;
}

void CBrickPlugInMoveAlongPath::Update(CBrickPlugInUpdateContext* pContext)
{
    CBrickPathPolygon* pPath = FindPath();
    // A count of -1 marks an "At End" run that has finished. It cannot arise by counting, which
    // starts at 0 and only adds, so the exact comparison holds.
    if (m_LoopsDone == -1.0f || (m_StopAfterLoops > 0.0f && m_LoopsDone >= m_StopAfterLoops))
    {
        pContext->m_bDone = 1;
        return;
    }
    if (!m_pBrick || !m_pBrick->CanBeMovedByPlugIn() || !pPath || pPath->m_Polygon.GetNumPoints() <= 1) return;
    // The share of a loop made in one update: 5 seconds give about 0.00333, or 300 updates a loop.
    // The time is checked again here because Update may run without Start.
    const float Step = kPlugInUpdateSeconds / SafePlugInSeconds(m_TimeToCompleteOneLoop, kShortestLoop);
    m_LoopsDone += Step;
    // There is no return here, so the update that completes the count still moves the brick.
    if (m_StopAfterLoops > 0.0f && m_LoopsDone >= m_StopAfterLoops) pContext->m_bDone = 1;
    m_PathFraction += Step * m_Direction;
    const bool bBackAndForth = IsBackAndForth();
    const bool bAtEnd = m_StopAfterLoops == -1.0f;
    // A loop keeps its overshoot: 0.001 - 0.00333 = -0.00233 becomes 0.99767, which avoids a hitch
    // at the seam. A to-and-fro run is pinned to the end and turned round instead.
    if (m_PathFraction <= 0.0f)
    {
        if (bAtEnd)
        {
            pContext->m_bDone = 1;
            m_LoopsDone = -1.0f;
        }
        if (bBackAndForth)
        {
            m_PathFraction = 0.0f;
            m_Direction = -m_Direction;
        }
        else
        {
            m_PathFraction += 1.0f;
        }
    }
    if (m_PathFraction >= 1.0f)
    {
        if (bAtEnd)
        {
            pContext->m_bDone = 1;
            m_LoopsDone = -1.0f;
        }
        if (bBackAndForth)
        {
            m_PathFraction = 1.0f;
            m_Direction = -m_Direction;
        }
        else
        {
            m_PathFraction -= 1.0f;
        }
    }
    // Only the local copy is eased. The stored fraction stays linear in time, so the easing does
    // not build up from one update to the next.
    const float f = bBackAndForth ? EasePlugInFraction(m_PathFraction, m_EaseInOutPercent) : m_PathFraction;
    CFPoint Target;
    pPath->GetPointAtFraction(f, bBackAndForth, -1.0f, &Target);
    m_pBrick->MoveTo(&Target, 0, 0, nullptr);
}

void CBrickPlugInMoveAlongPath::DrawEditorInfo(CBrickPlugInEditorDrawContext* pContext)
{
    // The path is drawn only while the plug-in's brick is selected in the editor, and with the
    // same open or closed shape that Update travels.
    if (!pContext || !pContext->m_pEditorDrawInfo || !pContext->m_pEditorDrawInfo->m_bSelected) return;
    CBrickPathPolygon* pPath = FindPath();
    if (!pPath) return;
    const float b = static_cast<float>(pContext->m_pEditorDrawInfo->m_Brightness);
    pPath->DrawPath(pContext->m_pEditorDrawInfo->m_pDest, IsBackAndForth(),
                    CColor(EditorColourComponent(100.0f, b), EditorColourComponent(255.0f, b),
                           EditorColourComponent(100.0f, b), 255));
}

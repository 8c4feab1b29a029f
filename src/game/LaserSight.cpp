// The laser sight's aiming line.
#include "game/LaserSight.h"

#include "frames/ColorProperty.h"
#include "frames/FrameInterface.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Draws a ball's coming path as a chain of straight segments. Draw decides between a falling ball,
// traced down along its velocity, and a resting one, traced up along its launch direction. Both
// tracers use DrawSegment, which clips to the ball's bounds, draws, and returns the end from which
// the next, mirrored segment starts.
IMPLEMENT_CLASS_INFO(CPowerUpLaserSight, CBallPlugIn, 0.0f)

void CPowerUpLaserSight::DeclareProperties()
{
    using C = CPowerUpLaserSight;
    ADD_PROPERTY(C, JNEW CFloatProperty("OnRange", "Pixels", JMEMBER_OFFSET(C, m_OnRange), 4, 0, EDIT_MODE_EDITABLE,
                                        500.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CColorProperty("Laser Color", JMEMBER_OFFSET(C, m_LaserColor), sizeof(CColor), 0,
                                        EDIT_MODE_EDITABLE, 255, 100, 100, 255));
}

CPowerUpLaserSight::CPowerUpLaserSight()
{
    InitializeProperties();
}

CPowerUpLaserSight::~CPowerUpLaserSight()
{
    DestroyProperties();
}

void CPowerUpLaserSight::Draw(SBallPlugInDrawContext* pContext)
{
    CLayeredSprite* pBall = m_pBall ? m_pBall->GetSprite() : nullptr;
    CPlayfield* pPlayfield = GetPlayfield();
    CSprite* pShip = pPlayfield ? pPlayfield->m_pShip->pHead : nullptr;
    // y grows downwards, so a negative y velocity is a rising ball, which gets no line.
    if (!pBall || !pShip || !pContext || pBall->m_Velocity.y < 0.0f) return;
    const CFPoint P = pBall->m_Position;
    // With a range of 500, a ship at y 700 and a ball at y 150 are 550 apart, and nothing is
    // drawn.
    if (pShip->m_Position.y - P.y >= m_OnRange) return;
    // A ball at rest has no direction to normalize, so it takes the launch path below.
    if (pBall->m_Velocity.x != 0.0f || pBall->m_Velocity.y != 0.0f)
    {
        CFPoint D = pBall->m_Velocity;
        D.Normalize();
        TraceDown(pContext, P, D, 5);
        return;
    }
    // Straight up, turned by the angle the ship would give the ball.
    CFPoint D(0.0f, -1.0f);
    D.Rotate(m_pBall->GetShipBounceAngle(pShip));
    TraceUp(pContext, P, D, 5);
}

CFPoint CPowerUpLaserSight::DrawSegment(SBallPlugInDrawContext* pContext, const CFPoint& Start,
                                        const CFPoint& Direction, float Clip[4])
{
    SBallBounds Bounds;
    m_pBall->GetBounds(&Bounds);
    Clip[0] = Bounds.m_Left;
    Clip[1] = Bounds.m_Top;
    Clip[2] = Bounds.m_Right;
    Clip[3] = Bounds.m_Bottom;
    float x1 = Start.x, y1 = Start.y;
    float x2 = Start.x + 600.0f * Direction.x, y2 = Start.y + 600.0f * Direction.y;
    float cx1 = x1, cy1 = y1, cx2 = x2, cy2 = y2;
    // A segment with nothing inside the bounds is drawn as it is.
    if (ClipLineF(Clip, &cx1, &cy1, &cx2, &cy2))
    {
        x1 = cx1;
        y1 = cy1;
        x2 = cx2;
        y2 = cy2;
    }
    // Without a destination the end is still computed, so the tracing goes on unchanged.
    if (pContext->m_pDest) pContext->m_pDest->DrawLineF(x1, y1, x2, y2, m_LaserColor, 1.0f);
    return CFPoint(x2, y2);
}

void CPowerUpLaserSight::TraceDown(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction,
                                   int Depth)
{
    float Clip[4];
    const CFPoint End = DrawSegment(pContext, Start, Direction, Clip);
    // An end more than a pixel above the bottom counts as a side wall: x is mirrored and the path
    // goes on. The pixel absorbs clipping error, and Depth 5 limits the path to six segments, even
    // for a level direction that never reaches the bottom.
    if (End.y < Clip[3] - 1.0f && Depth != 0) TraceDown(pContext, End, CFPoint(-Direction.x, Direction.y), Depth - 1);
}

void CPowerUpLaserSight::TraceUp(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction,
                                 int Depth)
{
    float Clip[4];
    const CFPoint End = DrawSegment(pContext, Start, Direction, Clip);
    // The same test against the top bound.
    if (End.y > Clip[1] + 1.0f && Depth != 0) TraceUp(pContext, End, CFPoint(-Direction.x, Direction.y), Depth - 1);
}

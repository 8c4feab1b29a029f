// CPowerUpLaserSight: the aiming line a ball draws towards the ship, mirrored at the side walls.
#pragma once

#include "frames/Color.h"
#include "game/BallPlugIn.h"

// A ball plug-in: while its ball comes down within "OnRange" pixels above the ship it draws the path to the ship's
// line; while the ball rests on the ship, the path its launch will take to the top. Bricks are ignored.
class CPowerUpLaserSight : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CPowerUpLaserSight)
    static void DeclareProperties();

public:
    CPowerUpLaserSight();
    ~CPowerUpLaserSight() override;

    void Draw(SBallPlugInDrawContext* pContext) override;
    void Start(SBallPlugInContext*) override {}
    // One segment of the path from Start along the unit Direction, then the mirrored rest while Depth lasts.
    virtual void TraceDown(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction, int Depth);
    virtual void TraceUp(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction, int Depth);

    float m_OnRange = 500.0f;
    CColor m_LaserColor;

private:
    // Draws the clipped segment and answers its end.
    CFPoint DrawSegment(SBallPlugInDrawContext* pContext, const CFPoint& Start, const CFPoint& Direction,
                        float Clip[4]);
};

// CBrickRail: a brick that slides in a straight line once hit, smashing or shoving what is in its way; and its style
// sheet.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "math/FPoint.h"

class CBrickStyleSheetRail : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetRail)
    static void DeclareProperties();

public:
    enum
    {
        MOVE_LEFT = 0,
        MOVE_RIGHT = 1,
        MOVE_UP = 2,
        MOVE_DOWN = 3,
        MOVE_BY_SIDE_HIT = 4,
        MOVE_BY_COLLISION_NORMAL = 5,
        MOVE_FACING = 6
    };
    CBrickStyleSheetRail();
    ~CBrickStyleSheetRail() override;
    CClassInfo* GetBrickClassInfo() override;

    s32 m_MovingParticleGenerator = 0;
    s32 m_MovingSequence = 0;
    s32 m_StartMoveSound = 0;
    s32 m_MoveDirection = MOVE_LEFT;
    int m_bShoveBricks = 0;
};

// Rests until hit, then moves "Move Speed" brick sizes (39.5 by 22 pixels) per update until destroyed, normally by
// leaving the play area. A resting rail brick pushed by another starts moving and destroys the pusher.
// An acid ball starts it as a hit from below would, and still dissolves it.
// Selected in the level editor, it shows its direction with blue arrows that grow at its speed to four bricks.
class CBrickRail : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickRail)
    static void DeclareProperties();

public:
    CBrickRail();
    ~CBrickRail() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetRail::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Rail Brick"; }
    bool CanBeMovedByPlugIn() override { return m_bMoving == 0; }
    bool CountsForRoundCompletion() override { return true; }
    void OnAcidBallHit(SAcidBallHit*) override { StartMoving(CFPoint(0.0f, 1.0f)); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    void DrawEditorOverlay(CBrickEditorDrawInfo* pInfo) override;
    // Starts (or turns) the motion; never a counted hit.
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;
    void ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, EBrickMove Mode) override;
    // A countdown never removes a moving rail brick.
    void DestroySelf() override;

    // HitVector points from the brick towards the hitter.
    void StartMoving(const CFPoint& HitVector);

    float m_MoveSpeed = 0.35f;
    int m_bMoving = 0;
    CFPoint m_Velocity;
};

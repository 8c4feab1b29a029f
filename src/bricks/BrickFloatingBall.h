// CBrickFloatingBall: a brick that holds a ball and releases it when destroyed.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetFloatingBall : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetFloatingBall)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override;
};

// Any hit destroys it. A ball hit sends the released ball along the hit's reversed normal at the hitting ball's
// base speed; every other destruction releases it straight up at a new ball's speed.
class CBrickFloatingBall : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickFloatingBall)
    static void DeclareProperties() {}

public:
    // Acid does not dissolve it: the acid ball hits it like any ball.
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetFloatingBall::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Floating Ball"; }
    bool CountsForRoundCompletion() override { return false; }
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    // Pixels per update; (0, 0) until a ball hits the brick.
    CFPoint m_HitVelocity;
};

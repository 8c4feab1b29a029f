// CBrickBallFactory: a destructible brick that makes a new ball each time it is hit.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetBallFactory : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetBallFactory)
    static void DeclareProperties();

public:
    CBrickStyleSheetBallFactory();
    ~CBrickStyleSheetBallFactory() override;
    CClassInfo* GetBrickClassInfo() override;

    // 0 wraps at the first ball: such a factory never runs out.
    u32 m_NumBallsToGenerate = 5;
    s32 m_GenerateSound = 0;
    s32 m_GenerateSequence = 0;
};

// A hit makes a ball leaving opposite to the hit's normal at the hitting ball's speed; the hit that makes the last
// ball destroys the factory. Hits are ignored while the "Generate Seq" plays, and no ball is made (nor counted)
// while the playfield holds as many balls as it may.
class CBrickBallFactory : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickBallFactory)
    static void DeclareProperties() {}

public:
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetBallFactory::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Ball Factory"; }
    bool CountsForRoundCompletion() override { return false; }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    // One ball at the factory moving along -HitDirection: at the hitting ball's base speed, else the first ball's,
    // else 1 pixel per update; straight up for a direction of (0, 0).
    void GenerateBall(CHitterOfBricks* pHitter, const CFPoint& HitDirection);

    u32 m_BallsLeft = 0;
    int m_bGenerating = 0;
};

// CBrickBallDeflector: an indestructible, immovable obstacle that balls and shots bounce off.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CBrickStyleSheetBallDeflector : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetBallDeflector)
    static void DeclareProperties();

public:
    CBrickStyleSheetBallDeflector();
    ~CBrickStyleSheetBallDeflector() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes "Obstacle" records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    s32 m_IndestructibleSound = 0;
};

// Stands from the start of the round (no layer lays it), never counts for completion and refuses every
// destruction; a brick moved hard into it is destroyed.
class CBrickBallDeflector : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickBallDeflector)
    static void DeclareProperties() {}

public:
    // Acid does not dissolve it: the acid ball hits it like any ball.
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetBallDeflector::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Ball Deflector"; }
    bool IsIndestructible() override { return true; }
    bool IsSkippedByBrickLayer() override { return true; }
    bool LetsBallPassThrough() override { return false; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return true; }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    // Plays "Indestructible Sound"; the brick is not affected (0).
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
};

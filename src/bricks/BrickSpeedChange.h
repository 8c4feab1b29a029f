// CBrickSpeedChange: an indestructible brick balls fly through, which changes their speed for a while; and its style
// sheet.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CBrickStyleSheetSpeedChange : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetSpeedChange)
    static void DeclareProperties();

public:
    CBrickStyleSheetSpeedChange();
    ~CBrickStyleSheetSpeedChange() override;
    CClassInfo* GetBrickClassInfo() override;

    // Indexes into the sequence, sound and particle-generator lists; 0 is none.
    s32 m_Sound = 0;
    float m_Multiplier = 1.0f;
    s32 m_BallParticleGenerator = 0;
    s32 m_ActivationParticleGenerator = 0;
};

// A ball touching it runs at the style sheet's multiple of its base speed for "Speed Boost Time" (whole seconds, one
// update at the least, a minute at the most), maybe trailing particles for half that; then the brick rests 21
// updates. Shots pass without effect. Refuses every destruction and never holds up the round's end.
// Acid balls do not dissolve it.
class CBrickSpeedChange : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickSpeedChange)
    static void DeclareProperties();

public:
    enum
    {
        COOLDOWN_UPDATES = 21
    };
    CBrickSpeedChange();
    ~CBrickSpeedChange() override;

    const char* GetBrickTypeName() override { return "Speed Changer"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool IsSkippedByBrickLayer() override { return true; }
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return false; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetSpeedChange::SGetClassInfo(); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;

    // The boost's length in updates for a time in seconds.
    static u32 GetBoostUpdates(float Seconds);

    float m_SpeedBoostTime = 2.0f;
    u32 m_Cooldown = 0;
};

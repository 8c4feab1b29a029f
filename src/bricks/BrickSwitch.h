// CBrickSwitch: a solid, indestructible brick that shows its switching animation when its plug-ins trigger it; and its
// style sheet.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CBrickStyleSheetSwitch : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetSwitch)
    static void DeclareProperties();

public:
    CBrickStyleSheetSwitch();
    ~CBrickStyleSheetSwitch() override;
    CClassInfo* GetBrickClassInfo() override;
    CSequence* GetPrimarySequence() override;

    // Indexes into the sequence and sound lists; 0 is none.
    s32 m_IdleSequence = 0;
    s32 m_SwitchingSequence = 0;
    s32 m_SwitchingSound = 0;
    s32 m_IndestructibleSound = 0;
};

// What it switches is its plug-ins' business: a "Triggered" message from them, while idle, plays the switching sound
// and animation and is not passed on. A hit that triggered nothing sounds the indestructible sound.
// Acid balls do not dissolve it.
class CBrickSwitch : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickSwitch)
    static void DeclareProperties() {}

public:
    void SendMessage(CMessage* pMessage) override;
    const char* GetBrickTypeName() override { return "Switch"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool IsIndestructible() override { return true; }
    bool IsSkippedByBrickLayer() override { return true; }
    bool LetsBallPassThrough() override { return false; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return true; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::Refuse; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetSwitch::SGetClassInfo(); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    // Never a counted hit.
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    // A push (not a slide) into the switch destroys the mover.
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;

    int m_bSwitching = 0;
    int m_bJustTriggered = 0;
    // How many hits sounded the indestructible sound: the hits that triggered nothing.
    int m_NumUntriggeredHits = 0;

private:
    void ShowSequence(s32 Index);
};

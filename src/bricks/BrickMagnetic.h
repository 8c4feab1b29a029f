// CBrickMagnetic: a brick that hits switch on and off; two magnets on at once fly at each other or apart.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "foundation/JString.h"

class CBrickStyleSheetMagnetic : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetMagnetic)
    static void DeclareProperties();

public:
    CBrickStyleSheetMagnetic();
    ~CBrickStyleSheetMagnetic() override;
    CClassInfo* GetBrickClassInfo() override;

    s32 m_ActivatedSequenceIndex = 0;
    s32 m_ActivatedSoundIndex = 0;
    s32 m_StartAttractingSoundIndex = 0;
    s32 m_AttractingSequenceIndex = 0;
    s32 m_StartRepellingSoundIndex = 0;
    s32 m_RepellingSequenceIndex = 0;
    s32 m_MovingParticleGenIndex = 0;
    s32 m_DeactivatedSoundIndex = 0;
    // Magnets of one group (letter case aside) attract, of different groups repel.
    CJString m_MagneticGroupName;
};

// A hit switches the magnet off or on; switching one on while another is on sends both flying. A flying magnet
// destroys every brick in its way, ignores delayed destruction and plug-in movement, and dies with the magnet it
// meets or at the play-area edge; a magnet left on as the only magnetic brick destroys itself.
class CBrickMagnetic : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickMagnetic)
    static void DeclareProperties();

public:
    enum
    {
        kOff = 0,
        kOn = 1,
        kAttracting = 2,
        kRepelling = 3
    };

    CBrickMagnetic();
    ~CBrickMagnetic() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetMagnetic::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Magnetic Brick"; }
    bool CanBeMovedByPlugIn() override { return !IsFlying(); }
    bool CountsForRoundCompletion() override { return true; }
    void OnAttachedToSprite() override;
    // The flight step, the animation and the lone-magnet rule.
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;
    void ResolveBlock(CBrickBase* pOther, CFPoint* pRemaining, EBrickMove Mode) override;
    void DestroySelf() override;
    // No break effects: points and statistics only.
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return EBrickDestroyed::GoOn; }

    // Magnetic bricks in the brick list, this one included.
    int CountMagneticBricks() const;
    // The first other live magnet that is on, in list order.
    CBrickMagnetic* FindActivatedPartner() const;
    void StartMoving(int Mode, const CFPoint& Target);
    bool IsFlying() const { return m_MagnetState == kAttracting || m_MagnetState == kRepelling; }

    float m_MoveSpeed = 840.0f;
    s32 m_MagnetState = kOff;
    int m_bActivated = 0;
    CFPoint m_Velocity;

private:
    // Layer 0 takes the sequence at Index (when there is one), keeping or drawing its fraction.
    void ShowSequence(s32 Index, bool bRandomFraction);
};

// CBrickOnOff: the detonator that hits turn on and off; once every one of them is on, they all blow up together.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetOnOff : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetOnOff)
    static void DeclareProperties();

public:
    CBrickStyleSheetOnOff();
    ~CBrickStyleSheetOnOff() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes the two detonator record types, with the turned-on and turned-off sounds by name.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    // Indexes into the sequence and sound lists; 0 is none.
    s32 m_ActivatedSequence = 0;
    s32 m_ActivatedSound = 0;
    s32 m_DeactivatedSound = 0;
    // Half-axes of the blast around each detonating brick (both must be above 0), and its delay.
    float m_ExplosionXRadius = 0.0f;
    float m_ExplosionYRadius = 0.0f;
    float m_ExplosionDelay = 0.1f;
};

// Never destroyed by a hit: each hit flips it. A destruction by other means counts as turning it on.
// Acid balls do not dissolve it.
class CBrickOnOff : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickOnOff)
    static void DeclareProperties();

public:
    CBrickOnOff();
    ~CBrickOnOff() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetOnOff::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "On/Off Detonator"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool CountsForRoundCompletion() override { return true; }
    // A round saved with every detonator on blows them up as play starts.
    void OnBallInPlay() override;
    void OnAttachedToSprite() override;
    // Flips the brick; the one that turns the last detonator on sets them all off. Answers 1.
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    // The live detonators of the playfield that are off.
    static u32 CountInactive();
    // Destroys every live detonator that is on. A call made while one runs returns at once.
    static void DetonateAll();

    int m_bActivated = 0;
    int m_Detonating = 0;

private:
    void ShowSequence(s32 Index);
};

// CBrickNHitSide: a brick that takes several hits, shows a new image after each, and may have armoured edges.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "foundation/ArrayPOD.h"

class CBrickStyleSheetNHitSide : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetNHitSide)
    static void DeclareProperties();

public:
    enum
    {
        kNormalEdge = 0,
        kNearlyIndestructibleEdge = 1
    };

    CBrickStyleSheetNHitSide();
    ~CBrickStyleSheetNHitSide() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes the armoured-edge and three-hit records.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;
    bool IsArmoured(s32 Edge) const { return Edge == kNearlyIndestructibleEdge; }

    // Sequence-list indexes of the images after hit 1, 2, ...; the variations are used only at the same length.
    CArrayPOD<s32> m_HitSequenceIndexes;
    CArrayPOD<s32> m_HitSequenceVariationAIndexes;
    CArrayPOD<s32> m_HitSequenceVariationBIndexes;
    s32 m_TopEdge = kNormalEdge;
    s32 m_BottomEdge = kNormalEdge;
    s32 m_IndestructibleSoundIndex = 0;
    s32 m_PartialDamageSoundIndex = 0;
    s32 m_DamagedSoundIndex = 0;
};

// Needs one counted hit more than it has hit images; hits of a small ball add up by strength to a counted hit.
// Hits on an armoured edge (the top for a normal pointing up, else the bottom) never count; the 25th breaks it.
class CBrickNHitSide : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickNHitSide)
    static void DeclareProperties();

public:
    enum
    {
        kArmouredHitsToBreak = 25
    };

    CBrickNHitSide();
    ~CBrickNHitSide() override;

    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetNHitSide::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "N Hit Side"; }
    bool CountsForRoundCompletion() override { return true; }
    // A missile aims at a brick with an armoured side only from 30 pixels beyond its open side.
    bool IsMissileTarget(const CFPoint* pMissile) override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;

    u32 m_HitCount = 0;
    float m_PartialHitAccumulation = 0.0f;
    u32 m_IndestructibleHitCount = 0;
};

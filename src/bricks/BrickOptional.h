// CBrickOptional: the brick kind a round does not require; the round-end tally cashes in the ones left standing.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetOptional : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetOptional)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override;
};

// Breaks like a normal brick, but the round is complete without it: missiles ignore it and the ship passes it.
class CBrickOptional : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickOptional)
    static void DeclareProperties() {}

public:
    // Acid does not dissolve it: the acid ball hits it like any ball.
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetOptional::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Optional"; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsCashedInAtRoundEnd() override { return true; }
    // Whatever the inherited property says.
    bool ShouldBeDestroyedIfHitByPlayerShip() override { return false; }
};

// CBrickShredder: a tough brick a round does not require, which destroys bricks shoved into it; and its style sheet.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetShredder : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetShredder)
    static void DeclareProperties();

public:
    CBrickStyleSheetShredder();
    ~CBrickStyleSheetShredder() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes shredder records only, with their "Indestructible Sound".
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    s32 m_IndestructibleSound = 0;
};

// Shrugs off 24 hits with its sound and breaks at the 25th; a brick pushed into it (not slid) is destroyed.
class CBrickShredder : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickShredder)
    static void DeclareProperties() {}

public:
    enum
    {
        HITS_TO_BREAK = 25
    };
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetShredder::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Shredder"; }
    bool CountsForRoundCompletion() override { return false; }
    void OnAttachedToSprite() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove Mode) override;

    u32 m_HitCount = 0;
};

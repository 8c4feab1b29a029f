// The destructible brick family (image, destruction sound, effect and particles) and its two plainest kinds: the
// normal brick and the nearly indestructible brick.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CLayeredSprite;

class CBrickStyleSheetBasicDestructible : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetBasicDestructible)
    static void DeclareProperties();

public:
    CBrickStyleSheetBasicDestructible();
    ~CBrickStyleSheetBasicDestructible() override;

    // Fills through the base and copies the four destructible fields; answers false (the kinds take the types).
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    // Indexes into the sequence, sound and particle-generator lists; 0 is none.
    s32 m_DestroyedSequence = 0;
    s32 m_DestroyedSound = 0;
    s32 m_BreakParticleGenerator = 0;
};

// A brick with a looping image that the ship may destroy by touch and that breaks with a sound.
class CBrickBasicDestructible : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickBasicDestructible)
    static void DeclareProperties();

public:
    CBrickBasicDestructible();
    ~CBrickBasicDestructible() override;

    bool IsDestructible() override { return true; }
    bool ShouldBeDestroyedIfHitByPlayerShip() override { return m_bDestroyedByShip != 0; }
    CClassInfo* GetStyleSheetClassInfo() override;
    // Adds the image layer, started at a random point so neighbours do not animate in step.
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    // The sound, effect and particles of the break, unless quiet; always goes on.
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    int m_bDestroyedByShip = 1;

protected:
    CLayeredSprite* GetLayeredSprite() const;
};

class CBrickStyleSheetNormal : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetNormal)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override;
    // Takes records of the normal type only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;
};

// Breaks at the first hit.
class CBrickNormal : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickNormal)
    static void DeclareProperties() {}

public:
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetNormal::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Normal"; }
    bool CountsForRoundCompletion() override { return true; }
};

class CBrickStyleSheetNearlyIndestructible : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetNearlyIndestructible)
    static void DeclareProperties();

public:
    CBrickStyleSheetNearlyIndestructible();
    ~CBrickStyleSheetNearlyIndestructible() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes records of the indestructible type only, with their "Indestructible Sound".
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    s32 m_IndestructibleSound = 0;
};

// Shrugs off 24 hits with its sound and breaks at the 25th; never needed to complete a round.
class CBrickNearlyIndestructible : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickNearlyIndestructible)
    static void DeclareProperties() {}

public:
    enum
    {
        HITS_TO_BREAK = 25
    };
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetNearlyIndestructible::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Indestructible"; }
    bool CountsForRoundCompletion() override { return false; }
    void OnAttachedToSprite() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;

    u32 m_NumHits = 0;
};

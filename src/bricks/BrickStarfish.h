// The star fish: a token a brick's plug-in hands to the nearest ball, which carries it to a star-fish goal brick.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "game/BallPlugIn.h"
#include "game/BrickPlugIn.h"

class CFPoint;

// With a point, the ball without a star fish nearest it (ties to the earlier in the ball list); without one, the last
// such ball. True when a ball received a new star fish.
bool GiveStarfishToNearestBall(const CFPoint* pPoint);
// To the nearest ball, else it waits at the ship; with no ship either, it is dropped.
void PassOnStarfish(const CFPoint& Point);

// Shows a star fish over its brick; the brick's destruction (even a refused one) hands the star fish out, once.
class CBrickPlugInStarFish : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugInStarFish)
    static void DeclareProperties();

public:
    enum
    {
        TYPE_ACTUAL_STARFISH = 0,
        TYPE_JUST_AN_EFFECT = 1
    };
    CBrickPlugInStarFish();
    ~CBrickPlugInStarFish() override;
    void OnMessage(CMessage* pMessage) override;
    void Draw(CBrickPlugInDrawContext* pContext) override;

    s32 m_Image = 0;
    s32 m_Type = TYPE_ACTUAL_STARFISH;
    int m_bDone = 0;
};

// The star fish on a ball; when the ball leaves play it moves on to the ball nearest the place it left.
class CBallPlugInStarFish : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CBallPlugInStarFish)
    static void DeclareProperties();

public:
    CBallPlugInStarFish();
    ~CBallPlugInStarFish() override;
    void OnMessage(CMessage* pMessage) override;
    void Draw(SBallPlugInDrawContext* pContext) override;
    void Start(SBallPlugInContext*) override {}

    s32 m_Image = 0;
    s32 m_SmallImage = 0;
};

class CBrickStyleSheetStarfishGoal : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetStarfishGoal)
    static void DeclareProperties();

public:
    CBrickStyleSheetStarfishGoal();
    ~CBrickStyleSheetStarfishGoal() override;
    CClassInfo* GetBrickClassInfo() override;

    s32 m_IndestructibleSound = 0;
    s32 m_CompletedSound = 0;
};

// Completed, and destroyed, only by a ball carrying a star fish; every other destruction is refused. Other hits
// sound its indestructible sound; from the 25th on they ask for a destruction that is refused.
// Acid balls do not dissolve it.
class CBrickStarfishGoal : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStarfishGoal)
    static void DeclareProperties() {}

public:
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetStarfishGoal::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Starfish Goal"; }
    void OnAcidBallHit(SAcidBallHit* pHit) override { pHit->m_Refuse = 1; }
    bool IsSkippedByBrickLayer() override { return true; }
    bool CountsForRoundCompletion() override { return true; }
    bool IsMissileTarget(const CFPoint*) override { return false; }
    void OnAttachedToSprite() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    u32 m_HitCount = 0;
    int m_bCompleted = 0;
};

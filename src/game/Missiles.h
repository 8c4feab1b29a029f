// CShotBigGunMissile, the big gun's explosive missile; CShotStingerMissile, the stinger gun's homing missile.
#pragma once

#include "game/PointerToBeNulled.h"
#include "game/ShotAI.h"

class CIntProperty;
class CPolygon2D;

// Flies straight up; the first brick that does not let it pass is destroyed at once with an explosion that takes
// the bricks around it too, whatever hits they would need. Balls do not stop it.
class CShotBigGunMissile : public CShotBasic
{
    DECLARE_CLASS_INFO(CShotBigGunMissile)
    static void DeclareProperties() {}

public:
    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI*) override {}
};

// Leaves straight up, then turns at most "Turn Speed" per second towards the brick that needs the least turning
// among those that count for the round's end, that no other missile aims at and that nothing hides, and flies at
// it under thrust. Lives 300 updates; without a target it dies above the top edge. Balls do not stop it. Each
// brick's dynamic "Targeted By Count" counts the missiles aiming at it, so that missiles spread.
class CShotStingerMissile : public CShotBasic
{
    DECLARE_CLASS_INFO(CShotStingerMissile)
    static void DeclareProperties();

public:
    CShotStingerMissile();
    ~CShotStingerMissile() override;

    void Launch(CLayeredSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    CPolygon2D* GetCollisionPolygon(CSprite* pSprite) override;
    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI*) override {}

    // Gives back the claim on the old target and claims the new one (null: none).
    void SetTarget(CSprite* pTarget);
    CSprite* FindTarget();
    static bool IsInPlayArea(CSprite* pSprite);
    // A straight sweep from one sprite to the other meets a brick other than the target.
    static bool IsPathBlocked(CSprite* pFrom, CSprite* pTo);
    // The missiles aiming at a brick.
    static int GetTargetedByCount(CBrickBase* pBrick);

    float m_TurnSpeed = 600.0f;
    s32 m_ThrustParticles = 0;
    float m_Acceleration = 10.0f;
    float m_MissileFriction = 0.8f;
    // Nulled when the target's brick goes.
    CPointerToBeNulled<CSprite> m_pTarget;
    float m_Heading = 4.712389f;
    s32 m_LifeLeft = 300;
    s32 m_SearchDelay = 0;
};

// The bricks' dynamic "Targeted By Count".
CIntProperty* GetTargetedByCountProperty();

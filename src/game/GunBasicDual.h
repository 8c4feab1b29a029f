// CAccessoryGunBasicDual: the two-barrel gun every ship gun is; the laser gun, the big gun and the stinger gun on
// it; CShotGunLaser, the laser gun's straight shot.
#pragma once

#include "game/ShipAccessory.h"
#include "game/ShotAI.h"

// Barrels on the ship's gun layers 4 (left) and 5 (right), a top part on layer 6. Fires the barrels alternately
// (the right one first), or both at once after SetFireBoth, at most once per "Min Time Between Shots"; each firing
// kicks its barrel down by "Recoil Distance" and clones the "Shot Type" prototype at the muzzle. Abstract.
class CAccessoryGunBasicDual : public CShipAccessory
{
    DECLARE_CLASS_INFO(CAccessoryGunBasicDual)
    static void DeclareProperties();

public:
    enum
    {
        FIRE_LEFT = 0,
        FIRE_RIGHT = 1,
        FIRE_BOTH = 2
    };

    CAccessoryGunBasicDual();
    ~CAccessoryGunBasicDual() override;

    void AttachToShip(CLayeredSprite* pShipSprite) override;
    void Update(float BankFraction) override;
    void Fire(CSprite* pShip) override;
    void SetFireBoth() override { m_FireMode = FIRE_BOTH; }
    // Launches m_ShotsPerBarrel clones of the prototype at the ship's position plus (dx, dy).
    virtual void FireShot(int dx, int dy);

    s32 m_FireMode = FIRE_RIGHT;
    s32 m_ShotsPerBarrel = 1;
    s32 m_Cooldown = 0;
    s32 m_LeftGunSequence = 0;
    s32 m_RightGunSequence = 0;
    s32 m_TopGunSequence = 0;
    float m_RecoilDistance = 3.5f;
    float m_RecoilRecoverSpeed = 10.0f;
    float m_MinTimeBetweenShots = 0.15f;
    CShotAI* m_pShotType = nullptr;
    s32 m_ShotSound = 0;
    s32 m_ShotOriginX = 33;
    s32 m_ShotOriginY = -8;

private:
    void Recoil(CSpriteLayer* pBarrel);
};

// The guns told apart by their class and by the prototype their power-up gives them.
class CAccessoryGunLaser : public CAccessoryGunBasicDual
{
    DECLARE_CLASS_INFO(CAccessoryGunLaser)
    static void DeclareProperties() {}
};
class CAccessoryBigGun : public CAccessoryGunBasicDual
{
    DECLARE_CLASS_INFO(CAccessoryBigGun)
    static void DeclareProperties() {}
};
class CAccessoryStingerMissileGun : public CAccessoryGunBasicDual
{
    DECLARE_CLASS_INFO(CAccessoryStingerMissileGun)
    static void DeclareProperties() {}
};

// Hits the first brick that does not let it pass, as a ball would, and ends; passes through balls unless "Shots Hit
// Ball", when it pushes the first ball it touches and ends.
class CShotGunLaser : public CShotBasic
{
    DECLARE_CLASS_INFO(CShotGunLaser)
    static void DeclareProperties();

public:
    CShotGunLaser();
    ~CShotGunLaser() override;

    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI* pBall) override;

    s32 m_bShotsHitBall = 0;
};

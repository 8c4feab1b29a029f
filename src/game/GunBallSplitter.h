// CAccessoryGunBallSplitter, the gun whose shots split balls; its shot and its power-up.
#pragma once

#include "game/GunBasicDual.h"
#include "game/PowerUpBase.h"

// A two-barrel gun that, besides any "Shot Type" prototype, fires a splitter shot from each barrel it fires.
class CAccessoryGunBallSplitter : public CAccessoryGunBasicDual
{
    DECLARE_CLASS_INFO(CAccessoryGunBallSplitter)
    static void DeclareProperties();

public:
    CAccessoryGunBallSplitter();
    ~CAccessoryGunBallSplitter() override;

    void FireShot(int dx, int dy) override;

    s32 m_SplitShotSequence = 0;
    float m_SplitShotSpeed = 400.0f;
    u32 m_LargeSplitCount = 3;
    float m_LargeSpeedFactor = 1.0f;
    s32 m_bLargeToSmall = 1;
    u32 m_SmallSplitCount = 1;
    float m_SmallSpeedFactor = 1.0f;
    s32 m_TrailGenerator = 0;
    float m_TrailTime = 0.33f;
};

// Flies straight up and ends at its first ball or brick: a normal-size ball is made small (when the gun says so)
// and split, a small one split or pushed, both maybe sped up; a brick is only jolted.
class CShotGunBallSplitter : public CShotAI
{
    DECLARE_CLASS_INFO(CShotGunBallSplitter)
    static void DeclareProperties() {}

public:
    void Start(CLayeredSprite* pSprite, const CAccessoryGunBallSplitter* pGun);
    void Update(CSprite* pWhich, int Context) override;
    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI* pBall) override;

    u32 m_LargeSplitCount = 3;
    float m_LargeSpeedFactor = 1.0f;
    s32 m_bLargeToSmall = 1;
    u32 m_SmallSplitCount = 1;
    float m_SmallSpeedFactor = 1.0f;
    s32 m_TrailGenerator = 0;
    s32 m_TrailUpdates = 20;
};

// Mounts a clone of "Ball Splitter Gun"; a splitter gun already mounted fires both barrels instead. Without a
// template it is collected as a plain power-up.
class CPowerUpGunBallSplitter : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpGunBallSplitter)
    static void DeclareProperties();

public:
    CPowerUpGunBallSplitter();
    ~CPowerUpGunBallSplitter() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    const char* GetMissingTemplate() const override { return m_pGun ? nullptr : "Ball Splitter Gun"; }

    CAccessoryGunBallSplitter* m_pGun = nullptr;
};

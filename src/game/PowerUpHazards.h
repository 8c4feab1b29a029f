// CPowerUpSaftyBumper and CPowerUpBomb: the brick put under the ship, and the falling bomb that blows the ship up.
#pragma once

#include "game/PowerUpBase.h"

class CSound;

// Puts a brick of "Brick to Spawn" (a style-sheet index) at the bottom centre of the play area, under the ship.
class CPowerUpSaftyBumper : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpSaftyBumper)
    static void DeclareProperties();

public:
    CPowerUpSaftyBumper();
    ~CPowerUpSaftyBumper() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    const char* GetMissingTemplate() const override { return m_BrickToSpawn > 0 ? nullptr : "Brick to Spawn"; }

    s32 m_BrickToSpawn = 0;
};

// Falls with its own copy of "Dropped Sound"; a ball shoots it down once it is older than 12 updates, and the ship
// that catches it explodes and hides until the next serve. List indexes; 0 is none.
class CPowerUpBomb : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpBomb)
    static void DeclareProperties();

public:
    CPowerUpBomb();
    // Stops and gives back its own sound copy.
    ~CPowerUpBomb() override;

    void Update(CSprite* pWhich, int Context) override;
    void AttachToSprite(CLayeredSprite* pSprite) override;
    void OnCollected(CSprite* pShip) override;
    void OnHitByBall(CBallAI* pBall) override;

    CSound* m_pDroppedSoundCopy = nullptr;
    // The list index the copy was made from, given back with it.
    int m_DroppedSoundCopyIndex = -1;
    s32 m_DroppedSound = 0;
    s32 m_DestroyedByBallParticleGen = 0;
    s32 m_DestroyedByBallSound = 0;
    s32 m_DestroyedByBallScore = 1000;
    CEnglishAndLocalizedString m_DestroyedByBallString;
    s32 m_ShipExplodeParticleGen = 0;
    s32 m_ShipExplodeSequence = 0;
    u32 m_Age = 0;

private:
    void ReleaseSoundCopy();
};

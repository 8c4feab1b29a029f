// CPowerUpBase: the base of every power-up kind; CPowerUpTypeArray, the one list of power-up types.
#pragma once

#include "object/ObjectArray.h"
#include "sprites/SpriteAI.h"

class CBallAI;
class CSprite;

// STAND-IN: power-ups (falling, collecting, activating, their kinds and texts) are Game 5's. A type object here
// holds its "Is A Level Breaker" flag; a clone attached to a sprite only remembers the sprite.
class CPowerUpBase : public CSpriteAI
{
    DECLARE_CLASS_INFO(CPowerUpBase)
    static void DeclareProperties();

public:
    CPowerUpBase();
    ~CPowerUpBase() override;

    static const char* GetFileExtension() { return "PowerUp"; }
    static const char* GetCacheExtension() { return ""; }

    void Update(CSprite* pWhich, int Context) override { UpdateNext(pWhich, Context); }
    void SyncCheck() override { SyncCheckNext(); }

    // Becomes the sprite's first behaviour (the sprite owns it from then on).
    void AttachToSprite(CSprite* pSprite);
    CSprite* GetSprite() const { return m_pSprite; }
    // The ship caught the power-up; a ball touched it.
    virtual void OnCollected(CSprite* /*pShip*/) {}
    virtual void OnHitByBall(CBallAI* /*pBall*/) {}
    // The index of the type it was cloned from (-1 for a type object itself).
    int m_TypeIndex = -1;
    int m_bIsALevelBreaker = 0;

    static CPowerUpBase* GetPowerUp(CSprite* pSprite);

private:
    CSprite* m_pSprite = nullptr;
};

// Every "PowerUp" object file of "Resources/Power Ups"; a type is named by its index, 0 meaning a choice by weight.
class CPowerUpTypeArray : public CObjectArrayTemplate<CPowerUpBase, CPowerUpBase>
{
};
CPowerUpTypeArray* GetPowerUpTypeArray();

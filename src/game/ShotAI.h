// CShotAI: the base of every shot the ship fires.
#pragma once

#include "game/HitterOfBricks.h"

// STAND-IN: the shots (their motion, hits on bricks and balls, the guns that fire them) are Game 5's. This base
// keeps its sprite and takes the playfield's contacts without acting on them.
class CShotAI : public CHitterOfBricks
{
    DECLARE_CLASS_INFO(CShotAI)
    static void DeclareProperties() {}

public:
    CShotAI() = default;

    void Update(CSprite* pWhich, int Context) override { UpdateNext(pWhich, Context); }
    void SyncCheck() override { SyncCheckNext(); }
    CLayeredSprite* GetSprite() const override { return m_pSprite; }

    // The first behaviour of the brick's or the ball's sprite.
    virtual void OnHitBrick(CSpriteAI*) {}
    virtual void OnHitBall(CSpriteAI*) {}

    // The shot on a sprite: its first behaviour when that is a shot; null otherwise.
    static CShotAI* GetShotAI(CSprite* pSprite);

    CLayeredSprite* m_pSprite = nullptr;
};

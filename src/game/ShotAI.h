// CShotAI: the base of every shot the ship fires; CShotBasic, the common shot that flies straight up.
#pragma once

#include "game/HitterOfBricks.h"

class CBallAI;
class CBrickBase;
class CSprite;

// A shot is a hitter of bricks: the playfield's passes hand it every brick and every live ball its sprite touches.
// A shot that is done marks its sprite dead; the shot list deletes sprite and shot together. Abstract.
class CShotAI : public CHitterOfBricks
{
    DECLARE_CLASS_INFO(CShotAI)
    static void DeclareProperties() {}

public:
    CShotAI() = default;

    void SyncCheck() override {}
    float GetHitStrength() override { return 1.0f; }
    CLayeredSprite* GetSprite() const override { return m_pSprite; }

    // Joins the sprite's behaviours, gives it 1800 updates to live and adds it to the playfield's shot list.
    virtual void Launch(CLayeredSprite* pSprite);
    virtual void OnHitBrick(CBrickBase* pBrick) = 0;
    virtual void OnHitBall(CBallAI* pBall) = 0;

    // The shot on a sprite: its first behaviour when that is a shot; null otherwise.
    static CShotAI* GetShotAI(CSprite* pSprite);

    CLayeredSprite* m_pSprite = nullptr;
};

// Flies straight up at "Shot Speed" showing "Shot Sequence" and dies above y 10. Abstract: the kinds decide what a
// hit does.
class CShotBasic : public CShotAI
{
    DECLARE_CLASS_INFO(CShotBasic)
    static void DeclareProperties();

public:
    CShotBasic();
    ~CShotBasic() override;

    void Update(CSprite* pWhich, int Context) override;
    void Launch(CLayeredSprite* pSprite) override;

    s32 m_ShotSequence = 0;
    float m_ShotSpeed = 500.0f;
};

// CPlayerAI: the behaviour of the player's ship.
#pragma once

#include "sprites/SpriteAI.h"

class CConfigControl;
class CSprite;

// STAND-IN: the ship (steering, firing, catching, shields, accessories) is Game 3's. This one keeps the control
// set, the ship choice, the ball it holds and whether it carries an accessory; serving puts the ship at its start.
class CPlayerAI : public CSpriteAI
{
    DECLARE_CLASS_INFO(CPlayerAI)
    static void DeclareProperties() {}

public:
    CPlayerAI() = default;
    CPlayerAI(CSprite* pSprite, CConfigControl* pControls, int ShipChoice);

    void Update(CSprite* pWhich, int Context) override { UpdateNext(pWhich, Context); }
    void SyncCheck() override { SyncCheckNext(); }

    void ResetForServe(CSprite* pShip, bool bKeepPosition);
    void ClearPendingStarFish() {}
    void CatchBall(CSprite* pShip, CSprite* pBall, bool bServePosition);
    void ReleaseBall() { m_pHeldBall = nullptr; }
    bool HasAccessory() const { return m_bHasAccessory; }
    // STAND-IN: Game 3 catches balls, finds the shield's centre and dips the shield under a ball's impact; until then
    // no ball is caught, the centre is the ship's x and the shield does not move.
    bool TryCatchBall(CSprite*, CSprite*) { return false; }
    float GetShieldCentreX(CSprite* pShip) const;
    void BumpShield(CSprite*, CSprite*) {}

    static CPlayerAI* GetPlayerAI(CSprite* pSprite);

    CSprite* m_pHeldBall = nullptr;
    CConfigControl* m_pControls = nullptr;
    int m_ShipChoice = 0;
    bool m_bHasAccessory = false;
};

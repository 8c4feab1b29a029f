// CShipAccessory: what the ship carries on its gun layers (the guns); the ship's side of power-ups until the ship
// takes them over.
#pragma once

#include "object/Object.h"

class CLayeredSprite;
class CSprite;
class CSpriteLayer;

// The ship drives its one accessory: attach, one call per update with the ship's bank, fire, and the upgrade given
// when the power-up of the mounted accessory is collected again. Abstract: created by class name it gives null.
class CShipAccessory : public CObject
{
    DECLARE_CLASS_INFO(CShipAccessory)
    static void DeclareProperties() {}

public:
    CShipAccessory() = default;

    // Keeps the ship sprite and its gun layers 4 (left), 5 (right) and 6 (top); null for layers it lacks.
    virtual void AttachToShip(CLayeredSprite* pShipSprite);
    // Bank fraction: 1 - the ship's bank.
    virtual void Update(float BankFraction) = 0;
    virtual void Fire(CLayeredSprite* pShipSprite) = 0;
    virtual void SetFireBoth() = 0;

    CLayeredSprite* m_pShipSprite = nullptr;
    CSpriteLayer* m_pLeftGunLayer = nullptr;
    CSpriteLayer* m_pRightGunLayer = nullptr;
    CSpriteLayer* m_pTopGunLayer = nullptr;
};

// STAND-IN: the ship (Game 3, branch i47b) keeps its accessory and its size and catch mode (CPlayerAI::GetAccessory,
// SetAccessory, Expand, Shrink, EnableBallCatch, ResetForServe) and drives the accessory every update. Until it is
// merged the power-ups reach the ship through these calls, which keep that state for the one ship sprite here; nothing
// updates or fires the accessory in play yet.
CShipAccessory* GetShipAccessory(CSprite* pShip);
// Deletes the accessory the ship had and hides its gun layers; takes pAccessory over (may be null).
void SetShipAccessory(CSprite* pShip, CShipAccessory* pAccessory);
// The ship's size, 0 to 4 (2 normal), and its ball catching.
int GetShipSize(CSprite* pShip);
void ExpandShip(CSprite* pShip);
void ShrinkShip(CSprite* pShip);
bool IsShipCatchingBalls(CSprite* pShip);
void EnableShipBallCatch(CSprite* pShip);
// Launches a held ball, then back to normal size, no catching, no accessory; the position is kept.
void ResetShipKeepingPosition(CSprite* pShip);
// Forgets the ship (its sprite is going): the accessory is deleted.
void ForgetShip();

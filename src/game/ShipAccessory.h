// CShipAccessory: what the ship carries on its gun layers (the guns).
#pragma once

#include "object/Object.h"

class CLayeredSprite;
class CSprite;
class CSpriteLayer;

// The ship drives its one accessory (CPlayerAI::SetAccessory owns it): attach, one call per update with the ship's
// bank, fire, and the upgrade given when the power-up of the mounted accessory is collected again. Abstract: created
// by class name it gives null.
class CShipAccessory : public CObject
{
    DECLARE_CLASS_INFO(CShipAccessory)
    static void DeclareProperties() {}

public:
    // Keeps the ship sprite and its gun layers 4 (left), 5 (right) and 6 (top); null for layers it lacks. Guns call
    // it first.
    virtual void AttachToShip(CLayeredSprite* pShip);
    // Bank: 1 - the ship's bank (0.5 level).
    virtual void Update(float Bank) = 0;
    virtual void Fire(CSprite* pShip) = 0;
    virtual void SetFireBoth() = 0;

    CLayeredSprite* m_pShipSprite = nullptr;
    CSpriteLayer* m_pLeftGunLayer = nullptr;
    CSpriteLayer* m_pRightGunLayer = nullptr;
    CSpriteLayer* m_pTopGunLayer = nullptr;
};

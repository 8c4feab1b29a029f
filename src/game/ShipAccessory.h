// CShipAccessory: the one gun the ship may carry on its three gun layers.
#pragma once

#include "object/Object.h"

class CLayeredSprite;
class CSprite;
class CSpriteLayer;

// STAND-IN: the accessories (the gun family, their shots, cloning from the power-ups that mount them) are Game 5's
// (issue 49). This base is the interface the ship drives: attach, an update with the ship's bank, fire, and the
// upgrade to both barrels.
class CShipAccessory : public CObject
{
    DECLARE_CLASS_INFO(CShipAccessory)
    static void DeclareProperties() {}

public:
    // Stores the ship and its layers 4, 5 and 6 (left, right and top gun); guns call it first.
    virtual void AttachToShip(CLayeredSprite* pShip);
    // Bank: 0 banked one way, 0.5 level, 1 banked the other way.
    virtual void Update(float Bank) = 0;
    virtual void Fire(CSprite* pShip) = 0;
    virtual void SetFireBoth() = 0;

    CLayeredSprite* m_pShipSprite = nullptr;
    CSpriteLayer* m_pLeftGunLayer = nullptr;
    CSpriteLayer* m_pRightGunLayer = nullptr;
    CSpriteLayer* m_pTopGunLayer = nullptr;
};

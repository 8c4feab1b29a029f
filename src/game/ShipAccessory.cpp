// The ship accessories' base.
#include "game/ShipAccessory.h"

#include "sprites/LayeredSprite.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShipAccessory, CObject, 1.0f)

void CShipAccessory::AttachToShip(CLayeredSprite* pShip)
{
    m_pShipSprite = pShip;
    // The ship's constructor made its seven layers; the ship checks the count before it mounts anything.
    m_pLeftGunLayer = pShip->GetLayer(4);
    m_pRightGunLayer = pShip->GetLayer(5);
    m_pTopGunLayer = pShip->GetLayer(6);
}

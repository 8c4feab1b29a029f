// The ship accessories' base.
#include "game/ShipAccessory.h"

#include "sprites/LayeredSprite.h"

// Finds the ship's gun layers by fixed index and keeps them for the accessories.
IMPLEMENT_ABSTRACT_CLASS_INFO(CShipAccessory, CObject, 1.0f)

namespace
{
CSpriteLayer* LayerOf(CLayeredSprite* pSprite, int Index)
{
    // With five layers, index 4 gives a layer while 5 and 6 give null.
    return pSprite && Index < pSprite->GetNumLayers() ? pSprite->GetLayer(Index) : nullptr;
}
} // namespace

void CShipAccessory::AttachToShip(CLayeredSprite* pShip)
{
    m_pShipSprite = pShip;
    m_pLeftGunLayer = LayerOf(pShip, 4);
    m_pRightGunLayer = LayerOf(pShip, 5);
    m_pTopGunLayer = LayerOf(pShip, 6);
}

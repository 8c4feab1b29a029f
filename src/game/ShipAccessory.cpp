// The ship accessories' base, and the ship's side of power-ups until the ship takes it over.
#include "game/ShipAccessory.h"

#include "game/PlayerAI.h"
#include "sprites/LayeredSprite.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShipAccessory, CObject, 1.0f)

namespace
{
enum
{
    kLeftGunLayer = 4,
    kRightGunLayer = 5,
    kTopGunLayer = 6,
    kNormalShipSize = 2,
    kLargestShipSize = 4
};

CSpriteLayer* LayerOf(CLayeredSprite* pSprite, int Index)
{
    return pSprite && Index < pSprite->GetNumLayers() ? pSprite->GetLayer(Index) : nullptr;
}

// STAND-IN: the ship's own state for the power-ups (see the header), for one ship sprite.
struct SShipState
{
    // The state of pShip: a different sprite starts afresh.
    SShipState& For(CSprite* pNewShip)
    {
        if (pNewShip != pShip)
        {
            delete pAccessory;
            pAccessory = nullptr;
            Size = kNormalShipSize;
            bCatch = false;
            pShip = pNewShip;
        }
        return *this;
    }
    CSprite* pShip = nullptr;
    CShipAccessory* pAccessory = nullptr;
    int Size = kNormalShipSize;
    bool bCatch = false;
};

SShipState& ShipState(CSprite* pShip)
{
    // Never destroyed: the playfield's destructor may still reach it at exit.
    static SShipState* s_pState = JNEW SShipState;
    return s_pState->For(pShip);
}
} // namespace

void CShipAccessory::AttachToShip(CLayeredSprite* pShipSprite)
{
    m_pShipSprite = pShipSprite;
    m_pLeftGunLayer = LayerOf(pShipSprite, kLeftGunLayer);
    m_pRightGunLayer = LayerOf(pShipSprite, kRightGunLayer);
    m_pTopGunLayer = LayerOf(pShipSprite, kTopGunLayer);
}

CShipAccessory* GetShipAccessory(CSprite* pShip)
{
    return pShip ? ShipState(pShip).pAccessory : nullptr;
}

void SetShipAccessory(CSprite* pShip, CShipAccessory* pAccessory)
{
    if (!pShip)
    {
        delete pAccessory;
        return;
    }
    SShipState& State = ShipState(pShip);
    if (State.pAccessory == pAccessory) return;
    auto* pLayered = dynamic_cast<CLayeredSprite*>(pShip);
    for (int Layer : {kLeftGunLayer, kRightGunLayer, kTopGunLayer})
        if (CSpriteLayer* pLayer = LayerOf(pLayered, Layer)) pLayer->m_Flags &= ~SPRITE_LAYER_VISIBLE;
    delete State.pAccessory;
    State.pAccessory = pAccessory;
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip)) pPlayer->m_bHasAccessory = pAccessory != nullptr;
}

int GetShipSize(CSprite* pShip)
{
    return pShip ? ShipState(pShip).Size : kNormalShipSize;
}

void ExpandShip(CSprite* pShip)
{
    if (!pShip) return;
    SShipState& State = ShipState(pShip);
    if (State.Size < kLargestShipSize) ++State.Size;
}

void ShrinkShip(CSprite* pShip)
{
    if (!pShip) return;
    SShipState& State = ShipState(pShip);
    if (State.Size > 0) --State.Size;
}

bool IsShipCatchingBalls(CSprite* pShip)
{
    return pShip && ShipState(pShip).bCatch;
}

void EnableShipBallCatch(CSprite* pShip)
{
    if (pShip) ShipState(pShip).bCatch = true;
}

void ResetShipKeepingPosition(CSprite* pShip)
{
    if (!pShip) return;
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip))
    {
        pPlayer->ReleaseBall();
        pPlayer->ResetForServe(pShip, true);
    }
    SetShipAccessory(pShip, nullptr);
    SShipState& State = ShipState(pShip);
    State.Size = kNormalShipSize;
    State.bCatch = false;
}

void ForgetShip()
{
    ShipState(nullptr);
}

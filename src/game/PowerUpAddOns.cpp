// The add-accessory and add-plug-in power-ups.
#include "game/PowerUpAddOns.h"

#include "game/BallAI.h"
#include "game/BallPlugIn.h"
#include "game/Playfield.h"
#include "game/PlayerAI.h"
#include "game/ShipAccessory.h"
#include "game/SpritesWith.h"
#include "properties/PObjectProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Two power-ups that each carry a template object as an editable property and hand out clones of
// it when activated. Activation runs the common base part first, then stops if the template or the
// target is missing. The ship version goes through the player behaviour of the ship sprite, the
// ball version through the playfield's ball list. The template stays with the power-up, so each
// activation can clone it afresh.
IMPLEMENT_CLASS_INFO(CPowerUpAddAccessoryToShip, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpAddPlugInToBall, CPowerUpBase, 0.0f)

void CPowerUpAddAccessoryToShip::DeclareProperties()
{
    using C = CPowerUpAddAccessoryToShip;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Ship Accessory", JMEMBER_OFFSET(C, m_pAccessory), sizeof(void*), 0,
                                          CShipAccessory::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

CPowerUpAddAccessoryToShip::CPowerUpAddAccessoryToShip()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpAddAccessoryToShip::~CPowerUpAddAccessoryToShip()
{
    DestroyProperties();
}

void CPowerUpAddAccessoryToShip::Activate(const CPowerUpActivateInfo& Info)
{
    // Runs ahead of the checks, so an empty template still gives the score, sound and message of a
    // plain power-up.
    CPowerUpBase::Activate(Info);
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite);
    if (!m_pAccessory || !pPlayer) return;
    // Exactly the same class: a gun derived from the mounted one replaces it.
    CShipAccessory* pMounted = pPlayer->GetAccessory();
    if (pMounted && pMounted->GetClassInfo() == m_pAccessory->GetClassInfo())
    {
        pMounted->SetFireBoth();
        return;
    }
    auto* pShip = dynamic_cast<CLayeredSprite*>(Info.m_pShipSprite);
    auto* pClone = static_cast<CShipAccessory*>(m_pAccessory->Clone(__FILE__, __LINE__));
    // The clone is made before the ship's sprite type is known, so it has to be deleted here when
    // the cast fails; deleting null does nothing.
    if (!pClone || !pShip)
    {
        delete pClone;
        return;
    }
    pPlayer->SetAccessory(pClone);
    pClone->AttachToShip(pShip);
}

void CPowerUpAddPlugInToBall::DeclareProperties()
{
    using C = CPowerUpAddPlugInToBall;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Plug-In to add to balls", JMEMBER_OFFSET(C, m_pPlugIn), sizeof(void*), 0,
                                          CBallPlugIn::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

CPowerUpAddPlugInToBall::CPowerUpAddPlugInToBall()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpAddPlugInToBall::~CPowerUpAddPlugInToBall()
{
    DestroyProperties();
}

void CPowerUpAddPlugInToBall::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_bRoundComplete || !m_pPlugIn) return;
    // Each ball gets a clone of its own: three balls in play take three clones. A failed clone
    // skips that ball only.
    for (auto [pSprite, pBall] : SpritesWith<CBallAI>(pPlayfield->m_pBalls))
        if (auto* pClone = static_cast<CBallPlugIn*>(m_pPlugIn->Clone(__FILE__, __LINE__))) pBall->AddPlugIn(pClone);
}

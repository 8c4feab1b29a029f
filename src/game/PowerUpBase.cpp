// The stand-in power-up base and the power-up type list.
#include "game/PowerUpBase.h"

#include "properties/PropertyTypes.h"
#include "sprites/Sprite.h"

IMPLEMENT_CLASS_INFO(CPowerUpBase, CSpriteAI, 1.0f)

void CPowerUpBase::DeclareProperties()
{
    using C = CPowerUpBase;
    ADD_PROPERTY(
        C, JNEW CIntProperty("Is A Level Breaker", JMEMBER_OFFSET(C, m_bIsALevelBreaker), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CPowerUpBase::CPowerUpBase()
{
    InitializeProperties();
}

CPowerUpBase::~CPowerUpBase()
{
    DestroyProperties();
}

void CPowerUpBase::AttachToSprite(CSprite* pSprite)
{
    m_pSprite = pSprite;
    m_pNext = pSprite->m_pAI;
    pSprite->m_pAI = this;
}

CPowerUpBase* CPowerUpBase::GetPowerUp(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CPowerUpBase::SGetClassInfo())) return nullptr;
    return static_cast<CPowerUpBase*>(pSprite->m_pAI);
}

CPowerUpTypeArray* GetPowerUpTypeArray()
{
    static CPowerUpTypeArray s_Types;
    return &s_Types;
}

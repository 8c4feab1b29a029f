// The stand-in ship behaviour.
#include "game/PlayerAI.h"

#include "sprites/Sprite.h"

IMPLEMENT_CLASS_INFO(CPlayerAI, CSpriteAI, 1.0f)

CPlayerAI::CPlayerAI(CSprite*, CConfigControl* pControls, int ShipChoice)
    : m_pControls(pControls), m_ShipChoice(ShipChoice)
{
}

void CPlayerAI::ResetForServe(CSprite* pShip, bool bKeepPosition)
{
    m_pHeldBall = nullptr;
    if (pShip && !bKeepPosition) pShip->SetPosition(CFPoint(320.0f, 560.0f));
}

void CPlayerAI::CatchBall(CSprite* pShip, CSprite* pBall, bool)
{
    m_pHeldBall = pBall;
    if (pShip && pBall)
    {
        pBall->SetPosition(CFPoint(pShip->m_Position.x, pShip->m_Position.y - 16.0f));
        pBall->m_Velocity = CFPoint(0.0f, 0.0f);
    }
}

float CPlayerAI::GetShieldCentreX(CSprite* pShip) const
{
    return pShip->m_Position.x;
}

CPlayerAI* CPlayerAI::GetPlayerAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CPlayerAI::SGetClassInfo())) return nullptr;
    return static_cast<CPlayerAI*>(pSprite->m_pAI);
}

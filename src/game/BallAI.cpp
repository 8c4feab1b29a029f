// The stand-in ball behaviour.
#include "game/BallAI.h"

#include "sprites/Sprite.h"

IMPLEMENT_CLASS_INFO(CBallAI, CSpriteAI, 1.0f)

void CBallAI::AttachToSprite(CSprite* pSprite, void*, bool bSmall)
{
    m_pSprite = pSprite;
    m_bSmall = bSmall;
    // First in the chain: the playfield and the other behaviours find the ball there.
    m_pNext = pSprite->m_pAI;
    pSprite->m_pAI = this;
}

void CBallAI::SetSpeedChange(float Factor, int Updates)
{
    m_SpeedFactor = Factor;
    m_SpeedChangeUpdates = Updates > 0 ? Updates : 1;
    m_SpeedStep = (1.0f - Factor) / static_cast<float>(m_SpeedChangeUpdates);
    ++m_NumSpeedChanges;
}

void CBallAI::Update(CSprite* pWhich, int Context)
{
    if (m_SpeedChangeUpdates > 0)
    {
        --m_SpeedChangeUpdates;
        m_SpeedFactor = m_SpeedChangeUpdates == 0 ? 1.0f : m_SpeedFactor + m_SpeedStep;
    }
    UpdateNext(pWhich, Context);
}

CBallAI* CBallAI::GetBallAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CBallAI::SGetClassInfo())) return nullptr;
    return static_cast<CBallAI*>(pSprite->m_pAI);
}

// The shots' base.
#include "game/ShotAI.h"

#include "sprites/Sprite.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CShotAI, CHitterOfBricks, 1.0f)

CShotAI* CShotAI::GetShotAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CShotAI::SGetClassInfo())) return nullptr;
    return static_cast<CShotAI*>(pSprite->m_pAI);
}

// The stand-in brick base.
#include "bricks/BrickBase.h"

#include "sprites/Sprite.h"

IMPLEMENT_CLASS_INFO(CBrickBase, CSpriteAI, 1.0f)

CBrickBase* CBrickBase::GetBrick(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CBrickBase::SGetClassInfo())) return nullptr;
    return static_cast<CBrickBase*>(pSprite->m_pAI);
}

// The brick-layer interface.
#include "game/BrickLayer.h"

#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickLayer, CObject, 1.0f)

void CBrickLayer::RevealLaidBricks()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        if (pSprite->m_Flags & SPRITE_FLAG_VISIBLE) continue;
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        if (pBrick && pBrick->m_bSpawnedByBrickLayer) pSprite->SetVisible(true);
    }
}

// The brick-layer interface.
#include "game/BrickLayer.h"

#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

// Gives every laying machine its shared last step: bricks marked as spawned by a layer that are
// still hidden become visible, and without a playfield nothing happens.
IMPLEMENT_ABSTRACT_CLASS_INFO(CBrickLayer, CObject, 1.0f)

void CBrickLayer::RevealLaidBricks()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks))
        if (!(pSprite->m_Flags & SPRITE_FLAG_VISIBLE) && pBrick->m_bSpawnedByBrickLayer) pSprite->SetVisible(true);
}

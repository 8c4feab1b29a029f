// The teleporter brick.
#include "bricks/BrickTeleporter.h"

#include "foundation/ArrayPOD.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

CBrickTeleporter* CBrickTeleporter::PickRandomExit()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !pPlayfield->m_pBricks) return nullptr;
    CArrayPOD<CBrickTeleporter*> Exits;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        if (pSprite->m_Flags & SPRITE_FLAG_DEAD) continue;
        CBrickTeleporter* pTeleporter = dynamic_cast<CBrickTeleporter*>(CBrickBase::GetBrick(pSprite));
        if (pTeleporter && pTeleporter->m_bExit) Exits.Add(pTeleporter);
    }
    if (Exits.GetNumItems() == 0) return nullptr;
    return Exits[g_Random.GetRandom(Exits.GetNumItems())];
}

void CBrickTeleporter::PlayFireAnimation(CBrickTeleporter* pBrick)
{
    if (pBrick) ++pBrick->m_NumFirings;
}

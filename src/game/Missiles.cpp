// The big gun's missile.
#include "game/Missiles.h"

#include "bricks/BrickBase.h"
#include "sprites/LayeredSprite.h"

IMPLEMENT_CLASS_INFO(CShotBigGunMissile, CShotBasic, 0.0f)

void CShotBigGunMissile::OnHitBrick(CBrickBase* pBrick)
{
    if (!pBrick || pBrick->LetsBallPassThrough()) return;
    pBrick->DestroyWithExplosion(1.1f, 0.01f);
    if (m_pSprite) m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

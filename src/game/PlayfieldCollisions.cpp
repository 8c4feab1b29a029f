// CPlayfield: the collision passes of one update and their callbacks; the look-ups of bricks by name.
#include "game/Playfield.h"

#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/PlayerAI.h"
#include "game/PowerUpBase.h"
#include "game/ScriptTarget.h"
#include "game/ShotAI.h"
#include "game/SpritesWith.h"
#include "math/Collide.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

namespace
{
// A list as it stood when the passes began: sprites added later, at either end, wait for the next update (no
// sprite is unlinked during the passes, so both ends stay in the list).
struct SListAtStart
{
    // Head and tail are taken as plain pointers, not as a copy of the list. With a null head the
    // loops that start from pFirst do not run at all.
    explicit SListAtStart(CSpriteList* pList) : pList(pList), pFirst(pList->pHead), pLast(pList->pTail) {}
    // The old tail is tested before pNext is read. If C was the tail at the start and D has since
    // been added behind it, Next(C) gives null although C now links to D.
    CSprite* Next(CSprite* pSprite) const { return pSprite == pLast ? nullptr : pSprite->pNext; }

    CSpriteList* pList;
    CSprite* pFirst;
    CSprite* pLast;
};

// Sweeps every visible, live mover's motion of this update against the obstacles.
void Sweep(const SListAtStart& Obstacles, const SListAtStart& Movers)
{
    for (CSprite* pSprite = Movers.pFirst; pSprite; pSprite = Movers.Next(pSprite))
    {
        // A ball destroyed by an earlier sweep is left out here by its dead flag.
        if (!(pSprite->m_Flags & SPRITE_FLAG_VISIBLE) || (pSprite->m_Flags & SPRITE_FLAG_DEAD)) continue;
        // Built anew for each mover, so no collision result of one ball is carried over to the
        // next.
        CCollideOutputs Outputs;
        Obstacles.pList->AutoCollide(CPlayfield::OnBallHitBrick, pSprite, &Outputs);
    }
}

// Every visible sprite of A against every sprite of B whose shapes meet while both are visible, solid and live.
void Overlap(const SListAtStart& A, const SListAtStart& B, SpritePairCallback pCallback)
{
    for (CSprite* pA = A.pFirst; pA; pA = A.Next(pA))
    {
        // Visibility of A is checked once for each sprite, while IsTestable below is asked again
        // before each B, because a callback may have changed pA in between.
        if (!(pA->m_Flags & SPRITE_FLAG_VISIBLE)) continue;
        for (CSprite* pB = B.pFirst; pB; pB = B.Next(pB))
        {
            // A sprite that died meanwhile (here or in an earlier pass) meets nothing more.
            if (!pA->IsTestable()) break;
            // Comparing the pointers keeps a sprite from meeting itself should one list be passed
            // as both A and B. The callback gets the sprite of A first, so the argument order of
            // Overlap must match the parameter order of the callback.
            if (pB != pA && pA->OverlapsSpritePixels(pB)) pCallback(pA, pB, 0);
        }
    }
}
} // namespace

void CPlayfield::RunCollisionPasses()
{
    // The snapshots are taken together before the first pass. Taken one by one between the passes,
    // they would include sprites that callbacks of earlier passes had just added.
    const SListAtStart Balls(m_pBalls);
    const SListAtStart BonusBalls(m_pBonusBalls);
    const SListAtStart Ship(m_pShip);
    const SListAtStart PowerUps(m_pPowerUps);
    const SListAtStart Bricks(m_pBricks);
    const SListAtStart Shots(m_pShots);
    // The order decides who wins when a sprite touches several things in one update: a ball that
    // dies at a brick here is no longer tested against the ship, the power-ups or the shots.
    Sweep(Bricks, Balls);
    Sweep(Bricks, BonusBalls);
    Overlap(Balls, Ship, OnBallHitShip);
    Overlap(BonusBalls, Ship, OnBallHitShip);
    Overlap(Bricks, Ship, OnBrickHitShip);
    Overlap(PowerUps, Ship, OnPowerUpHitShip);
    Overlap(PowerUps, Balls, OnPowerUpHitBall);
    Overlap(PowerUps, BonusBalls, OnPowerUpHitBall);
    Overlap(Shots, Bricks, OnShotHitBrick);
    Overlap(Shots, Balls, OnShotHitBall);
}

void CPlayfield::OnBallHitBrick(CSprite* pBall, CSprite* pBrick, int PassedThrough, CCollideOutputs* pOutputs)
{
    // A sprite without a ball AI is ignored. The normal comes from the sweep; without outputs a
    // default point stands in for it.
    if (CBallAI* pBallAI = CBallAI::GetBallAI(pBall))
        pBallAI->OnHitBrick(pBall, pBrick, PassedThrough, pOutputs ? pOutputs->normal : CFPoint());
}

void CPlayfield::OnBallHitShip(CSprite* pBall, CSprite* pShip, int)
{
    // A ship sprite without a player AI can neither hold nor catch, but the ball is still told of
    // the hit below.
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
    // The ball the ship holds rests on it every update.
    if (pPlayer && pPlayer->m_pHeldBall == pBall) return;
    // Catching is tried before the hit is reported, so a caught ball does not also go through
    // OnHitShip.
    if (pPlayer && pPlayer->TryCatchBall(pShip, pBall)) return;
    if (CBallAI* pBallAI = CBallAI::GetBallAI(pBall)) pBallAI->OnHitShip(pBall, pShip);
}

void CPlayfield::OnBrickHitShip(CSprite* pBrick, CSprite* pShip, int)
{
    if (CBrickBase* pBrickBase = CBrickBase::GetBrick(pBrick)) pBrickBase->OnHitByPlayerShip(pShip);
}

void CPlayfield::OnPowerUpHitShip(CSprite* pPowerUp, CSprite* pShip, int)
{
    if (CPowerUpBase* pPowerUpBase = CPowerUpBase::GetPowerUp(pPowerUp)) pPowerUpBase->OnCollected(pShip);
}

void CPlayfield::OnPowerUpHitBall(CSprite* pPowerUp, CSprite* pBall, int)
{
    CPowerUpBase* pPowerUpBase = CPowerUpBase::GetPowerUp(pPowerUp);
    CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
    // Both sides must have their AI, since the ball is passed on as its AI and not as a sprite.
    if (pPowerUpBase && pBallAI) pPowerUpBase->OnHitByBall(pBallAI);
}

void CPlayfield::OnShotHitBrick(CSprite* pShot, CSprite* pBrick, int)
{
    CShotAI* pShotAI = CShotAI::GetShotAI(pShot);
    CBrickBase* pBrickBase = CBrickBase::GetBrick(pBrick);
    if (pShotAI && pBrickBase) pShotAI->OnHitBrick(pBrickBase);
}

void CPlayfield::OnShotHitBall(CSprite* pShot, CSprite* pBall, int)
{
    CShotAI* pShotAI = CShotAI::GetShotAI(pShot);
    CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
    if (pShotAI && pBallAI) pShotAI->OnHitBall(pBallAI);
}

// ---- Bricks by name ---------------------------------------------------------------------------------------------

CBrickBase* CPlayfield::FindBrick(const CScriptReferenceToTarget* pReference) const
{
    // Leaving before the cache is asked keeps empty names out of it.
    if (!pReference || pReference->m_Name.IsEmpty()) return nullptr;
    CBrickBase* pFound = nullptr;
    // A cache hit may carry a null pointer: that name was searched before and no brick matched.
    if (CBrickNameCache::Find(pReference->m_Name, &pFound)) return pFound;
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
        if (pReference->IsReferenceTo(pBrick))
        {
            pFound = pBrick;
            break;
        }
    // The result is stored even when it is null, so a script that keeps asking for an absent brick
    // does not walk the list each time. With several matches the first in list order is kept.
    CBrickNameCache::Add(pReference->m_Name, pFound);
    return pFound;
}

void CPlayfield::FindBricksByReference(const CScriptReferenceToTarget* pReference, CArrayPOD<CBrickBase*>& Bricks) const
{
    // Matches are appended and the array is not cleared, so a caller wanting just this result must
    // pass it in empty. The cache is bypassed because it holds one brick for a name.
    if (!pReference || pReference->m_Name.IsEmpty()) return;
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
        if (pReference->IsReferenceTo(pBrick)) Bricks.Add(pBrick);
}

// Compares the plain name without regard to case, whereas the look-ups by reference leave the
// match to IsReferenceTo. It appends as well.
void CPlayfield::FindBricksByName(const CJString& Name, CArrayPOD<CBrickBase*>& Bricks) const
{
    if (Name.IsEmpty()) return;
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(m_pBricks))
        if (pBrick->m_Name.CompareNoCase(Name) == 0) Bricks.Add(pBrick);
}

// Both outputs are written only on the way to returning true; after false the caller must not read
// them. The centre is the sprite's draw position, not m_Position.
bool FindBackgroundBrick(CObject* pReference, CPolygon2D** ppPolygon, CPoint* pCenter)
{
    const CScriptReferenceToTarget* pTarget = DynamicCast<CScriptReferenceToTarget>(pReference);
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pTarget || !pPlayfield) return false;
    CBrickBase* pBrick = pPlayfield->FindBrick(pTarget);
    CSprite* pSprite = pBrick ? pBrick->GetSprite() : nullptr;
    if (!pSprite) return false;
    *ppPolygon = pSprite->GetCollisionPolygon();
    *pCenter = CPoint(pSprite->m_DrawX, pSprite->m_DrawY);
    return true;
}

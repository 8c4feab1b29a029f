// The floating ball brick and its style sheet.
#include "bricks/BrickFloatingBall.h"

#include "game/BallAI.h"
#include "game/GameHost.h"
#include "game/Playfield.h"
#include "sprites/LayeredSprite.h"

// Trades a destroyed brick for a ball in play. The hit comes first and only records a velocity in
// m_HitVelocity; the destruction then reads it to launch the new ball, so the two steps share that
// one field. A destruction with no ball hit before it finds (0, 0) there.
IMPLEMENT_CLASS_INFO(CBrickStyleSheetFloatingBall, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickFloatingBall, CBrickBasicDestructible, 1.0f)

CClassInfo* CBrickStyleSheetFloatingBall::GetBrickClassInfo()
{
    return CBrickFloatingBall::SGetClassInfo();
}

EBrickHit CBrickFloatingBall::OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector)
{
    if (pHitter && pHitter->IsA(CBallAI::SGetClassInfo()))
    {
        const float Speed = static_cast<CBallAI*>(pHitter)->GetSpeed();
        // With HitVector (0, 1) and speed 5 this stores (0, -5).
        m_HitVelocity = CFPoint(-HitVector.x * Speed, -HitVector.y * Speed);
    }
    return EBrickHit::Destroy;
}

EBrickDestroyed CBrickFloatingBall::OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags)
{
    const EBrickDestroyed Result = CBrickBasicDestructible::OnDestroyed(pDestroyer, Flags);
    CPlayfield* pPlayfield = GetPlayfield();
    CBallAI* pBall = pPlayfield && GetSprite() ? pPlayfield->CreateBall() : nullptr;
    if (!pBall) return Result;
    CLayeredSprite* pBallSprite = pBall->GetSprite();
    pBallSprite->SetPosition(GetSprite()->m_Position);
    // The main menu's brick pattern has one floating ball whose release point is moved clear of the menu's frame.
    if (g_pGame && g_pGame->IsInMainMenu() && pBallSprite->m_DrawX == 699 && pBallSprite->m_DrawY == 511)
        pBallSprite->SetPosition(CFPoint(689.0f, 501.0f));
    // Runs after the last position change, so the stored previous position is the release point
    // and not wherever the new ball was made.
    pBallSprite->StorePrevPosition();
    CFPoint V = m_HitVelocity;
    if (V.x == 0.0f && V.y == 0.0f)
        V = CFPoint(0.0f, -pBall->GetSpeed());
    else
        pBall->SetSpeed(V.GetLength());
    pBallSprite->m_Velocity = V;
    return Result;
}

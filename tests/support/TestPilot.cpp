// The test pilot.
#include "support/TestPilot.h"

#include "foundation/Rect.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/ConfigControl.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The ship's reach on x for the horizontal input 0 to 1, and the height of its top, where a ball meets it.
const float kShipLeft = 35.0f;
const float kShipRange = 567.0f;
const float kShipTop = 546.0f;
// A ball leaves the ship turned from straight up by this many radians per pixel it lands right of the shield's
// centre; the pilot offsets the ship at most this far, so that the ball still meets the body.
const float kTurnPerPixel = 0.012667714f;
const float kMaxOffset = 22.0f;

bool IsLive(CSprite* pSprite)
{
    return !(pSprite->m_Flags & SPRITE_FLAG_DEAD) && (pSprite->m_Flags & SPRITE_FLAG_VISIBLE);
}

CFPoint CentreOf(CSprite* pSprite)
{
    CRect Rect;
    pSprite->GetFrameRect(&Rect);
    // The frame's rectangle is relative to the sprite's position.
    return pSprite->m_Position + CFPoint(static_cast<float>(Rect.left + Rect.right) * 0.5f,
                                         static_cast<float>(Rect.top + Rect.bottom) * 0.5f);
}
} // namespace

float CTestPilot::PredictLandingX(float X, float Y, float Vx, float Vy, float Line, float Left, float Right)
{
    const float Width = Right - Left;
    if (Vy <= 0.0f || Width <= 0.0f) return X;
    // Unfold the bounces between the walls: the path is a straight line in a row of mirrored copies of the field.
    float Unfolded = std::fmod(X + Vx * (Line - Y) / Vy - Left, 2.0f * Width);
    if (Unfolded < 0.0f) Unfolded += 2.0f * Width;
    return Left + (Unfolded <= Width ? Unfolded : 2.0f * Width - Unfolded);
}

CSprite* CTestPilot::ChooseTarget(CPlayfield* pPlayfield)
{
    std::vector<CSprite*> Remaining;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
    {
        CBrickBase* pBrick = CBrickBase::GetBrick(pSprite);
        if (IsLive(pSprite) && pBrick && pBrick->CountsForRoundCompletion()) Remaining.push_back(pSprite);
    }
    if (Remaining.empty()) return nullptr;
    // The lowest bricks first, since they shield the ones above; a turning choice among the lowest few.
    std::stable_sort(Remaining.begin(), Remaining.end(),
                     [](CSprite* a, CSprite* b) { return a->m_Position.y > b->m_Position.y; });
    const size_t Few = std::min<size_t>(Remaining.size(), 4);
    return Remaining[(m_NumAims * 3) % Few];
}

void CTestPilot::Steer(CPlayfield* pPlayfield)
{
    CSprite* pShip = pPlayfield->m_pShip->pHead;
    CPlayerAI* pPlayer = pShip ? CPlayerAI::GetPlayerAI(pShip) : nullptr;
    if (!pPlayer || !pPlayer->m_pControls) return;

    // The ball that reaches the ship's height first, and where.
    CSprite* pNext = nullptr;
    float Soonest = 0.0f, LandingX = pShip->m_Position.x;
    CSprite* pLowest = nullptr;
    const float Right = pPlayfield->m_bShowScoreboard ? 626.0f : 800.0f;
    for (CSprite* pBall = pPlayfield->m_pBalls->pHead; pBall; pBall = pBall->pNext)
    {
        CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
        if (!IsLive(pBall) || !pBallAI || pBall == pPlayer->m_pHeldBall) continue;
        // How near a wall the ball's centre comes.
        const float r = pBallAI->IsSmall() ? 3.0f : 11.0f;
        const float Line = kShipTop - r;
        if (!pLowest || pBall->m_Position.y > pLowest->m_Position.y) pLowest = pBall;
        const CFPoint& V = pBall->m_Velocity;
        if (V.y <= 0.01f || pBall->m_Position.y > Line) continue;
        const float Updates = (Line - pBall->m_Position.y) / V.y;
        if (pNext && Updates >= Soonest) continue;
        pNext = pBall;
        Soonest = Updates;
        LandingX = PredictLandingX(pBall->m_Position.x, pBall->m_Position.y, V.x, V.y, Line, 11.0f + r, Right - r);
    }

    // A new ball to wait for, or the brick aimed at has gone: aim again.
    bool bTargetLives = false;
    for (CSprite* pSprite = pPlayfield->m_pBricks->pHead; pSprite && !bTargetLives; pSprite = pSprite->pNext)
        bTargetLives = pSprite == m_pTarget && IsLive(pSprite);
    if (pNext != m_pAimBall || !bTargetLives)
    {
        if (pNext != m_pAimBall) ++m_NumAims;
        m_pAimBall = pNext;
        m_pTarget = ChooseTarget(pPlayfield);
    }

    float ShipX = pShip->m_Position.x;
    if (pNext)
    {
        float Offset = 0.0f;
        if (m_pTarget)
        {
            const CFPoint Goal = CentreOf(m_pTarget);
            const float Turn = std::atan2(Goal.x - LandingX, std::max(1.0f, kShipTop - Goal.y));
            Offset = std::clamp(Turn / kTurnPerPixel, -kMaxOffset, kMaxOffset);
        }
        ShipX = LandingX - Offset;
    }
    else if (pLowest)
        ShipX = pLowest->m_Position.x;

    const float Fraction = std::clamp((ShipX - kShipLeft) / kShipRange, 0.0f, 1.0f);
    const float Width = GetScreenFrame() && GetScreenFrame()->GetWidth() > 0
                            ? static_cast<float>(GetScreenFrame()->GetWidth())
                            : 800.0f;
    const float Input = pPlayer->m_bControlsReversed ? 1.0f - Fraction : Fraction;
    MouseState::Instance().SetPositionFromEvent(static_cast<int>(std::lround(Input * Width)), 300);
    pPlayer->m_pControls->m_State.Set(0, pPlayer->m_pHeldBall != nullptr || pPlayer->HasAccessory());
}

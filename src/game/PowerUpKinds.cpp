// The simple power-up kinds.
#include "game/PowerUpKinds.h"

#include "foundation/Message.h"
#include "game/BallAI.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

// Carries out what the power-ups do to the balls, the ship and the ball count. Activate runs the
// common activation of CPowerUpBase, except in the split, which chooses its own sound through
// ActivateWithSound, and then applies the effect. The ball kinds walk the playfield's live-ball
// list; the ship kinds find the player AI through the ship sprite in Info. Playfield and player
// are looked up afresh on each activation, and when one is missing the effect on it is skipped.
IMPLEMENT_CLASS_INFO(CPowerUpSlow, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpFast, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpSplitBall, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpExtraBall, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpSmallBall, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpNormalBall, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpNormalShip, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpShrinkPaddle, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpExpandPaddle, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpBallCatcher, CPowerUpBase, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpBigGun, CPowerUpBase, 0.0f)

namespace
{
// Each ball of the live-ball list, in order; the list may grow meanwhile (new balls wait for the next pass).
template <class F> void ForEachBall(F Act)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return;
    CSprite* pLast = pPlayfield->m_pBalls->pTail;
    // pNext is read after Act returns, so Act must leave its own sprite alive and in the list.
    for (CSprite* pSprite = pPlayfield->m_pBalls->pHead; pSprite; pSprite = pSprite->pNext)
    {
        if (CBallAI* pBall = CBallAI::GetBallAI(pSprite)) Act(pBall);
        // Tested after Act, so the old tail still gets its turn. With three balls and two more
        // appended during the first call, the walk stops after the third.
        if (pSprite == pLast) break;
    }
}

bool IsRoundComplete()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield && pPlayfield->m_bRoundComplete;
}

// Activations compound: the default factors 0.74 and 1.35 multiply to 0.999, so for a ball that
// takes both, a slow and a fast all but cancel out.
void ScaleEveryBall(float Factor)
{
    RestartSpeedHighlight();
    ForEachBall([Factor](CBallAI* pBall) { pBall->ScaleSpeed(Factor); });
}

// Slow and fast share the property name but not the range: 0.1 to 1.0 against 1.0 to 3.0, meeting
// at the factor that changes nothing.
void DeclareNewSpeed(CClassInfo* pClass, int Offset, float Default, float Min, float Max)
{
    pClass->AddProperty(
        JNEW CFloatProperty("New Speed", "%", Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, Min, Max, 0.0f),
        __FILE__, __LINE__);
}
} // namespace

void CPowerUpSlow::DeclareProperties()
{
    DeclareNewSpeed(SGetClassInfo(), JMEMBER_OFFSET(CPowerUpSlow, m_NewSpeed), 0.74f, 0.1f, 1.0f);
}

CPowerUpSlow::CPowerUpSlow()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpSlow::~CPowerUpSlow()
{
    DestroyProperties();
}

void CPowerUpSlow::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    ScaleEveryBall(m_NewSpeed);
}

void CPowerUpFast::DeclareProperties()
{
    DeclareNewSpeed(SGetClassInfo(), JMEMBER_OFFSET(CPowerUpFast, m_NewSpeed), 1.35f, 1.0f, 3.0f);
}

CPowerUpFast::CPowerUpFast()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpFast::~CPowerUpFast()
{
    DestroyProperties();
}

void CPowerUpFast::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    ScaleEveryBall(m_NewSpeed);
}

void CPowerUpSplitBall::DeclareProperties()
{
    using C = CPowerUpSplitBall;
    ADD_PROPERTY(C, JNEW CUintProperty("New Ball Count", "Balls", JMEMBER_OFFSET(C, m_NewBallCount), 4, 0,
                                       EDIT_MODE_EDITABLE, 3u, nullptr, 2u, 9999u));
}

CPowerUpSplitBall::CPowerUpSplitBall()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpSplitBall::~CPowerUpSplitBall()
{
    DestroyProperties();
}

// Only the head of the ball list is split. It is looked up before the activation because the
// answer picks the sound: without a ball the score sound and nothing more, with one the activation
// sound and the split. The count is held to 9999 before the cast, so a huge unsigned value cannot
// turn negative as an int.
void CPowerUpSplitBall::Activate(const CPowerUpActivateInfo& Info)
{
    CPlayfield* pPlayfield = GetPlayfield();
    CBallAI* pFirst = pPlayfield ? CBallAI::GetBallAI(pPlayfield->m_pBalls->pHead) : nullptr;
    if (!pFirst)
    {
        ActivateWithSound(Info, SOUND_SCORE);
        return;
    }
    ActivateWithSound(Info, SOUND_ACTIVATION);
    CLayeredSprite::PlaySoundByName("Multiply 8.wav");
    // The split itself never lets the ball list pass 100 balls.
    pFirst->Split(static_cast<int>(m_NewBallCount > 9999u ? 9999u : m_NewBallCount), 0, 0);
}

void CPowerUpExtraBall::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->AwardExtraBall();
    RestartBallsLeftHighlight();
}

void CPowerUpSmallBall::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    // Comes after the common activation, so once the round is complete that part still runs and
    // just the balls are left alone.
    if (IsRoundComplete()) return;
    ForEachBall([](CBallAI* pBall) { pBall->MakeSmall(); });
}

void CPowerUpNormalBall::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (IsRoundComplete()) return;
    // Registered once, on the first activation that gets this far; being static, it needs no
    // capture in the lambda.
    static const unsigned s_OutOfPlay = CMessage::RegisterMessageType("BallOutOfPlay");
    ForEachBall([](CBallAI* pBall) {
        CMessage OutOfPlay(s_OutOfPlay);
        pBall->SendMessage(&OutOfPlay);
        pBall->MakeNormal();
    });
}

void CPowerUpNormalShip::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (IsRoundComplete()) return;
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite))
    {
        // The release goes first, so ResetForServe works on a ship that has already been told to
        // let its ball go.
        pPlayer->ReleaseBall(Info.m_pShipSprite);
        pPlayer->ResetForServe(Info.m_pShipSprite, true);
    }
}

void CPowerUpShrinkPaddle::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite)) pPlayer->Shrink();
}

void CPowerUpExpandPaddle::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite)) pPlayer->Expand();
}

void CPowerUpBallCatcher::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite)) pPlayer->EnableBallCatch();
}

void CPowerUpBigGun::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
}

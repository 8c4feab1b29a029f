// The ball-splitter gun, its shot and its power-up.
#include "game/GunBallSplitter.h"

#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/ListedItems.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "math/Random.h"
#include "properties/ChoiceProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"

#include <cmath>

// Adds ball-splitting shots to the two-barrel gun and provides the power-up that mounts it.
// Activate puts a clone of the power-up's gun on the ship; the inherited Fire then calls FireShot
// for each barrel, which makes a sprite and a shot and passes them to Start. Start copies the
// gun's split settings into the shot, so the hit handlers never go back to the gun. A shot ends by
// setting its sprite's dead flag, not by deleting anything itself.
IMPLEMENT_CLASS_INFO(CAccessoryGunBallSplitter, CAccessoryGunBasicDual, 1.0f)
IMPLEMENT_CLASS_INFO(CShotGunBallSplitter, CShotAI, 0.0f)
IMPLEMENT_CLASS_INFO(CPowerUpGunBallSplitter, CPowerUpBase, 0.0f)

namespace
{
// Above this the shot has left the play area.
const float kTopOfPlay = 10.0f;
} // namespace

void CAccessoryGunBallSplitter::DeclareProperties()
{
    using C = CAccessoryGunBallSplitter;
    ADD_PROPERTY(C, JNEW CListProperty("Shot Sequence", JMEMBER_OFFSET(C, m_SplitShotSequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Shot Speed", "Pixels/Sec", JMEMBER_OFFSET(C, m_SplitShotSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 400.0f, nullptr, 1.0f, 6000.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CBoolProperty("Large Balls split to Small", JMEMBER_OFFSET(C, m_bLargeToSmall), 4, 0,
                                       EDIT_MODE_EDITABLE, 1));
    // A count of 1 means that the ball is pushed instead of split, see OnHitBall.
    ADD_PROPERTY(C, JNEW CUintProperty("Split Count for Large Balls", "X", JMEMBER_OFFSET(C, m_LargeSplitCount), 4, 0,
                                       EDIT_MODE_EDITABLE, 3, nullptr, 1, 16));
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed Increase on Large Ball Split", "Pixels/Sec",
                                        JMEMBER_OFFSET(C, m_LargeSpeedFactor), 4, 0, EDIT_MODE_EDITABLE, 1.0f, nullptr,
                                        0.1f, 10.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CUintProperty("Split Count for Small Balls", "X", JMEMBER_OFFSET(C, m_SmallSplitCount), 4, 0,
                                       EDIT_MODE_EDITABLE, 1, nullptr, 1, 16));
    ADD_PROPERTY(C, JNEW CFloatProperty("Speed Increase on Small Ball Split", "Pixels/Sec",
                                        JMEMBER_OFFSET(C, m_SmallSpeedFactor), 4, 0, EDIT_MODE_EDITABLE, 1.0f, nullptr,
                                        0.1f, 10.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Particles/Time For Ball Particle Gen", "Sec", JMEMBER_OFFSET(C, m_TrailTime),
                                        4, 0, EDIT_MODE_EDITABLE, 0.33f, nullptr, 0.1f, 10.0f, 0.0f));
    ADD_PROPERTY(C,
                 JNEW CListProperty("Particles/Temporary Split Ball Particle Gen", JMEMBER_OFFSET(C, m_TrailGenerator),
                                    4, 0, &g_ParticleGeneratorInfoList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
}

CAccessoryGunBallSplitter::CAccessoryGunBallSplitter()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CAccessoryGunBallSplitter::~CAccessoryGunBallSplitter()
{
    DestroyProperties();
}

void CAccessoryGunBallSplitter::FireShot(int dx, int dy)
{
    // Launches the "Shot Type" clones, if there is a prototype. Without one the base returns early
    // and the splitter shot below is still fired.
    CAccessoryGunBasicDual::FireShot(dx, dy);
    if (!m_pShipSprite || !GetPlayfield()) return;
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    const CFPoint& Ship = m_pShipSprite->m_Position;
    // Rounded to whole pixels: a ship at x 100.4 with dx -33 gives 67.4, so the shot starts at 67.
    pSprite->SetPosition(CFPoint(static_cast<float>(std::lround(Ship.x + static_cast<float>(dx))),
                                 static_cast<float>(std::lround(Ship.y + static_cast<float>(dy)))));
    CShotGunBallSplitter* pShot = JNEW CShotGunBallSplitter;
    pShot->Start(pSprite, this);
}

void CShotGunBallSplitter::Start(CLayeredSprite* pSprite, const CAccessoryGunBallSplitter* pGun)
{
    Launch(pSprite);
    // Index 0 or one outside the list gives null, and the shot then gets no layer here.
    if (CSequence* pSequence = GetListedSequence(pGun->m_SplitShotSequence)) pSprite->AddLayer(pSequence);
    // Set after Launch, so these values replace whatever it gave the sprite. The speed is per
    // second and the velocity per update, at 60 updates a second: 400 becomes about -6.67,
    // negative being up.
    pSprite->m_Velocity = CFPoint(0.0f, -pGun->m_SplitShotSpeed / 60.0f);
    pSprite->m_Friction = 1.0f;
    m_LargeSplitCount = pGun->m_LargeSplitCount;
    m_LargeSpeedFactor = pGun->m_LargeSpeedFactor;
    m_bLargeToSmall = pGun->m_bLargeToSmall;
    m_SmallSplitCount = pGun->m_SmallSplitCount;
    m_SmallSpeedFactor = pGun->m_SmallSpeedFactor;
    m_TrailGenerator = pGun->m_TrailGenerator;
    // Seconds to updates, rounded to the nearest: 0.33 s is 19.8, so 20 updates.
    m_TrailUpdates = static_cast<s32>(std::lround(pGun->m_TrailTime * 60.0f));
}

void CShotGunBallSplitter::Update(CSprite* pWhich, int)
{
    if (pWhich->m_Position.y < kTopOfPlay) pWhich->m_Flags |= SPRITE_FLAG_DEAD;
}

void CShotGunBallSplitter::OnHitBrick(CBrickBase* pBrick)
{
    // A brick that lets balls through lets the shot fly on too, as the dead flag is not set.
    if (!pBrick || !m_pSprite || pBrick->LetsBallPassThrough()) return;
    // Two separate statements fix the order of the draws. As arguments of one call their order
    // would be unspecified in C++, and the same random sequence could give a different nudge.
    const float a = g_Random.GetRandomFloat(-2.0f, 2.0f);
    const float b = g_Random.GetRandomFloat(-2.0f, 2.0f);
    pBrick->AddNudgeVelocity(CFPoint(a, b));
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

void CShotGunBallSplitter::OnHitBall(CBallAI* pBall)
{
    if (!pBall || !m_pSprite) return;
    u32 Count = m_SmallSplitCount;
    float Factor = m_SmallSpeedFactor;
    // The size is asked once, before MakeSmall, so a large ball that is made small here still
    // takes the large count and factor. With the defaults a large ball is split with a count of 3,
    // while a small one has a count of 1 and is pushed.
    if (!pBall->IsSmall())
    {
        if (m_bLargeToSmall) pBall->MakeSmall();
        Count = m_LargeSplitCount;
        Factor = m_LargeSpeedFactor;
    }
    // Applied before the split, so the ball already has its new speed when Split runs.
    if (Factor != 1.0f) pBall->ScaleSpeed(Factor);
    if (Count > 1)
        pBall->Split(static_cast<int>(Count), m_TrailGenerator, m_TrailUpdates);
    else
        pBall->PushByShot(m_pSprite);
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

void CPowerUpGunBallSplitter::DeclareProperties()
{
    using C = CPowerUpGunBallSplitter;
    ADD_PROPERTY(C, JNEW CPObjectProperty("Ball Splitter Gun", JMEMBER_OFFSET(C, m_pGun), sizeof(void*), 0,
                                          CAccessoryGunBallSplitter::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
}

CPowerUpGunBallSplitter::CPowerUpGunBallSplitter()
{
    InitializeProperties();
    SetPropertiesToDefaults();
}

CPowerUpGunBallSplitter::~CPowerUpGunBallSplitter()
{
    DestroyProperties();
}

void CPowerUpGunBallSplitter::Activate(const CPowerUpActivateInfo& Info)
{
    CPowerUpBase::Activate(Info);
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(Info.m_pShipSprite);
    auto* pShip = dynamic_cast<CLayeredSprite*>(Info.m_pShipSprite);
    // The base has already run, so a power-up without a gun, or one collected by something other
    // than a player's ship, still counts as collected.
    if (!m_pGun || !pPlayer || !pShip) return;
    CShipAccessory* pMounted = pPlayer->GetAccessory();
    if (pMounted && pMounted->IsA(CAccessoryGunBallSplitter::SGetClassInfo()))
    {
        // The mounted gun stays with its own settings; this power-up's template is not used.
        pMounted->SetFireBoth();
        return;
    }
    // A clone gives each mounted gun its own cooldown and fire mode and leaves the template
    // untouched for the next pick-up.
    auto* pClone = static_cast<CShipAccessory*>(m_pGun->Clone(__FILE__, __LINE__));
    if (!pClone) return;
    pPlayer->SetAccessory(pClone);
    // Shows the barrels and resets the fire mode to alternate firing, so a SetFireBoth made before
    // this call would be lost.
    pClone->AttachToShip(pShip);
}

// The ship's behaviour: steering, banking, thrusters, the shield, serving, catching and launching balls, firing.
#include "game/PlayerAI.h"

#include "bricks/BrickStarfish.h"
#include "foundation/Assert.h"
#include "frames/Sequence.h"
#include "frontend/ConfigControl.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "game/PointerToBeNulled.h"
#include "game/PowerUpBase.h"
#include "game/PowerUpBombBall.h"
#include "game/ShipAccessory.h"
#include "math/FastMath.h"
#include "math/Random.h"
#include "shell/Joystick.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

#include <algorithm>
#include <cmath>

// Turns pointer or joystick input into ship motion and everything that follows from it. Update
// places the ship first, then derives shield lag, thrusters and bank from the step in x, carries
// the held ball along and handles fire; UpdateAnimation afterwards lets the shield and the bank
// settle and shows the result on the layers. Ball contact works on the same state: a catch stores
// an offset from the shield's centre, which PlaceHeldBall applies again on each update until
// ReleaseBall. The layer order fixed in the constructor is relied on throughout.
IMPLEMENT_CLASS_INFO(CPlayerAI, CSpriteAI, 1.0f)

namespace
{
const float kRangeStart = 35.0f;
const float kRange = 567.0f;
// Steering and return both act in the same update, so a moving ship gains 6/120, or 0.05, and goes
// from level (0.5) to full bank in 10 updates. Coming back to level takes about 60.
const float kBankStep = 7.0f / 120.0f;
const float kBankReturn = 1.0f / 120.0f;
// Under steady movement the lag settles at 1.5 times the step: at 10 pixels an update the shield
// trails by 15, since (15 + 10) * 0.6 is 15 again.
const float kShieldLagDecay = 0.6f;
const float kShieldBump = 3.5f;
const float kSmallBallShieldBump = 1.5f;
const float kMaxShieldBump = 10.0f;
// A normal bump of 3.5 pixels is gone after 21 updates, the largest one of 10 after 60.
const float kShieldRecovery = 1.0f / 6.0f;
const float kThrusterRateScale = 3.0f / 16.6667f;
const CFPoint kServeOffset(20.0f, -23.0f);

// The shield of each ship size and half the distance between its two poles.
const struct
{
    const char* Sequence;
    float PoleHalfWidth;
} kShieldSizes[CPlayerAI::kMaxShipSize + 1] = {
    {"RS Small Shield", 13.0f}, {"RS Small Shield 2", 20.0f}, {"RS Normal Shield", 16.0f},
    {"RS Long Shield", 21.0f},  {"RS Biggest Shield", 33.0f},
};

// Null for an unknown name, so a layer can end up without a sequence; HasFrames guards the
// animation steps against that.
CSequence* FindShipSequence(const char* Name)
{
    const int Index = g_SequenceList.FindNoFail(Name, -1);
    return Index >= 0 ? g_SequenceList.GetItem(Index) : nullptr;
}

// The joystick the player chose in the control configuration; none: the ship steers with the mouse.
CJoystick* GetControlJoystick(CConfigControl* pControls)
{
    return pControls ? pControls->GetJoystick() : nullptr;
}

// Every bomb that is charged goes off; true when any did.
bool DetonateBombPlugIns(CSpriteList* pBalls)
{
    bool bAny = false;
    for (CSprite* pSprite = pBalls ? pBalls->pHead : nullptr; pSprite; pSprite = pSprite->pNext)
    {
        CBallAI* pBall = CBallAI::GetBallAI(pSprite);
        if (!pBall || (pSprite->m_Flags & SPRITE_FLAG_DEAD)) continue;
        // The |= calls Detonate on every ball that carries the plug-in; a short-circuiting ||
        // would stop after the first bomb that went off.
        if (auto* pBomb = static_cast<CBallPlugInBombBall*>(pBall->FindPlugIn(CBallPlugInBombBall::SGetClassInfo())))
            bAny |= pBomb->Detonate();
    }
    return bAny;
}

void SetLayerVisible(CSpriteLayer* pLayer, bool bVisible)
{
    if (bVisible)
        pLayer->m_Flags |= SPRITE_LAYER_VISIBLE;
    else
        pLayer->m_Flags &= ~static_cast<u32>(SPRITE_LAYER_VISIBLE);
}

// The drawing offset follows the float offset, truncated toward zero.
void SyncLayerOffset(CSpriteLayer* pLayer)
{
    pLayer->m_Offset = CPoint(static_cast<int>(pLayer->m_FloatOffset.x), static_cast<int>(pLayer->m_FloatOffset.y));
}

// A layer's animation steps by its frame count: one without frames stands still.
bool HasFrames(const CSpriteLayer* pLayer)
{
    return pLayer->m_pSequence && pLayer->m_pSequence->GetTotalFrames() > 0;
}

CSound* AcquireLoopingCopy(const char* Name, int* pIndex)
{
    *pIndex = g_SoundList.FindNoFail(Name, -1);
    // The index stays valid only when a copy was really obtained, so ReleaseLoopingCopy never
    // gives back a reservation that was not made.
    CSound* pSound = *pIndex >= 0 ? g_SoundList.AcquireCopy(*pIndex) : nullptr;
    if (pSound)
        pSound->SetLooping(true);
    else
        *pIndex = -1;
    return pSound;
}

void ReleaseLoopingCopy(CSound** ppSound, int Index)
{
    // The pointer is nulled after deletion, so a second call ends here.
    if (!*ppSound) return;
    CSoundDevice::GetHardwareDevice()->DeleteSound(*ppSound);
    *ppSound = nullptr;
    // A list reloaded since keeps no count of this copy.
    if (Index >= 0 && static_cast<u32>(Index) < g_SoundList.GetNumItems() &&
        g_SoundList.GetItemStats(Index)->m_Reserved > 0)
        g_SoundList.ReleaseCopy(Index);
}

// The last x any ship had in its animation, and the preview's phase: shared by all ships.
bool s_bHaveAnimationX = false;
float s_AnimationX = 0.0f;
float s_PreviewPhase = 0.0f;
} // namespace

float ShipXFromInput(float Fraction, bool bReversed)
{
    // Fraction 0.25 gives round(141.75) + 35 = 177; reversed it becomes 0.75 and gives 425 + 35 =
    // 460. Rounding keeps x on whole pixels, so input changes too small to reach another pixel
    // count as no movement in Update.
    if (bReversed) Fraction = 1.0f - Fraction;
    return std::round(Fraction * kRange) + kRangeStart;
}

CPlayerAI::CPlayerAI(CSprite* pSprite, CConfigControl* pControls, int ShipSequence)
    : m_pSprite(static_cast<CLayeredSprite*>(pSprite)), m_pControls(pControls)
{
    CSequence* pBody = ShipSequence >= 0 && static_cast<u32>(ShipSequence) < g_SequenceList.GetNumItems()
                           ? g_SequenceList.GetItem(ShipSequence)
                           : nullptr;
    // A choice the sequence list no longer holds shows the default ship.
    if (!pBody) pBody = FindShipSequence("Default Player Ship");
    CSequence* pSmallGunRecoil = FindShipSequence("RS Small Guns Recoil Left");
    // The order must match the kLayer constants, because Layer() finds a layer by its position
    // alone. Both recoil layers share one sequence.
    CSequence* const kLayers[kNumLayers] = {
        pBody,
        FindShipSequence("RS Normal Shield"),
        FindShipSequence("Player Parts/Thrust Left"),
        FindShipSequence("Player Parts/Thrust Right"),
        pSmallGunRecoil,
        pSmallGunRecoil,
        FindShipSequence("RS Small Guns"),
    };
    for (int i = 0; i < kNumLayers; ++i)
        m_pSprite->AddLayer(kLayers[i]);
    // Thrusters and guns start hidden and not solid. StartThruster reads a hidden layer as a
    // thruster that is free to start.
    for (int i = kLayerLeftThruster; i < kNumLayers; ++i)
        Layer(i)->m_Flags &= ~static_cast<u32>(SPRITE_LAYER_VISIBLE | SPRITE_LAYER_SOLID);
    Layer(kLayerLeftThruster)->m_FloatOffset = CFPoint(3.0f, 12.0f);
    Layer(kLayerRightThruster)->m_FloatOffset = CFPoint(-3.0f, 12.0f);
    SyncLayerOffset(Layer(kLayerLeftThruster));
    SyncLayerOffset(Layer(kLayerRightThruster));

    m_pCanCatchSound = AcquireLoopingCopy("Electric/Can Catch.wav", &m_CanCatchSoundIndex);
    m_pHoldSound = AcquireLoopingCopy("Electric/Hold.wav", &m_HoldSoundIndex);
    m_pSprite->m_Flags &= ~static_cast<u32>(SPRITE_FLAG_NO_MOTION);
}

CPlayerAI::~CPlayerAI()
{
    // The sprite's layers may already be gone (a layered sprite deletes them before its behaviours): the accessory
    // goes without hiding its layers.
    delete m_pAccessory;
    m_pAccessory = nullptr;
    ReleaseLoopingCopy(&m_pCanCatchSound, m_CanCatchSoundIndex);
    ReleaseLoopingCopy(&m_pHoldSound, m_HoldSoundIndex);
    // Also unregisters the two pointers. They lie inside this object, so a ball that outlives the
    // ship would otherwise write null into freed memory.
    SetHeldBall(nullptr);
}

CSpriteLayer* CPlayerAI::Layer(int Index) const
{
#ifndef NDEBUG
    JASSERT(m_pSprite && Index >= 0 && Index < m_pSprite->GetNumLayers());
#endif
    return m_pSprite->GetLayer(Index);
}

CPlayerAI* CPlayerAI::GetPlayerAI()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? GetPlayerAI(pPlayfield->m_pShip->pHead) : nullptr;
}

CPlayerAI* CPlayerAI::GetPlayerAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CPlayerAI::SGetClassInfo())) return nullptr;
    return static_cast<CPlayerAI*>(pSprite->m_pAI);
}

void CPlayerAI::SetHeldBall(CSprite* pBall)
{
    // The ball behaviour goes with its sprite: registered on it, both pointers are nulled when the ball goes first.
    // The behaviour is kept apart from the sprite pointer, which callers may clear on their own.
    if (m_pHeldBallAI)
    {
        // The registrations on the old ball go before the members change: the same two addresses
        // are used for every ball, so a leftover entry would let the old ball's end null the
        // pointer to the new one.
        UnregisterPointerToBeNulled(m_pHeldBallAI, reinterpret_cast<void**>(&m_pHeldBall));
        UnregisterPointerToBeNulled(m_pHeldBallAI, reinterpret_cast<void**>(&m_pHeldBallAI));
    }
    m_pHeldBall = pBall;
    m_pHeldBallAI = pBall ? CBallAI::GetBallAI(pBall) : nullptr;
    // A sprite without a ball behaviour can still be held, but nothing nulls the pointer when it
    // goes.
    if (m_pHeldBallAI)
    {
        RegisterPointerToBeNulled(m_pHeldBallAI, reinterpret_cast<void**>(&m_pHeldBall));
        RegisterPointerToBeNulled(m_pHeldBallAI, reinterpret_cast<void**>(&m_pHeldBallAI));
    }
}

void CPlayerAI::Update(CSprite* pWhich, int Context)
{
    // A hidden ship stops here completely: no steering, no fire, and the behaviours after this one
    // are not updated through it.
    if (!(pWhich->m_Flags & SPRITE_FLAG_VISIBLE)) return;
    pWhich->m_Velocity = CFPoint(0.0f, 0.0f);
    if (m_pControls)
    {
        float Fraction;
        if (CJoystick* pJoystick = GetControlJoystick(m_pControls))
        {
            pJoystick->SetDeadZones(0.0f, 0.0f);
            // Maps the axis from -1..1 to 0..1; the dead zones are zeroed first so that small
            // deflections count as well.
            Fraction = (pJoystick->GetAxisX() + 1.0f) * 0.5f;
        }
        else
        {
            int MouseX = 0, MouseY = 0;
            MouseState::Instance().GetPosition(MouseX, MouseY);
            const int Width = static_cast<int>(GetScreenFrame()->GetWidth());
            // Without a usable width 800 is assumed, which also avoids a division by zero. Mouse x
            // 400 of 800 gives 0.5 and places the ship at 284 + 35 = 319.
            Fraction = static_cast<float>(MouseX) / static_cast<float>(Width > 0 ? Width : 800);
        }
        const float X = ShipXFromInput(Fraction, m_bControlsReversed != 0);
        SetPosition(X);

        // -1 marks that no last position is known. Taking X for it makes the first step 0, so a
        // new or reset ship neither fires a thruster nor banks.
        if (m_LastX == -1.0f) m_LastX = X;
        // The shield stays behind and springs back in UpdateAnimation.
        CSpriteLayer* pShield = Layer(kLayerShield);
        // Subtracting the ship's step leaves the shield where it was on screen.
        pShield->m_FloatOffset.x -= X - m_LastX;
        SyncLayerOffset(pShield);
        if (X < m_LastX)
        {
            // The thruster opposite to the movement burns: going left lights the right one and
            // lowers the bank towards 0.
            StartThruster(kLayerRightThruster);
            m_Bank = std::max(0.0f, m_Bank - kBankStep);
        }
        else if (X > m_LastX)
        {
            StartThruster(kLayerLeftThruster);
            m_Bank = std::min(1.0f, m_Bank + kBankStep);
        }
        m_LastX = X;

        if (m_pHeldBall)
        {
            PlaceHeldBall();
            // The sweep starts a little to either side, so the resting ball's brick contacts do not all line up.
            const float Jitter = static_cast<float>(g_Random.GetRandomInRange(-5, 5));
            m_pHeldBall->SetPrevPosition(CFPoint(m_pHeldBall->m_Position.x + Jitter, m_pHeldBall->m_Position.y));
        }
        // Comes after PlaceHeldBall, so a ball launched in this update leaves from the ship's new
        // position.
        if (m_pControls->m_State.IsSet(0)) OnFire();
    }
    UpdateAnimation();
    // At most one star fish is handed over per update, and the count drops only when a ball took
    // it.
    if (m_PendingStarFish > 0 && GiveStarfishToNearestBall(nullptr)) --m_PendingStarFish;
    // The accessory gets the same fraction that sets the body's frame, so both lean together.
    if (m_pAccessory) m_pAccessory->Update(1.0f - m_Bank);
    UpdateNext(pWhich, Context);
}

void CPlayerAI::SetPosition(float X)
{
    m_pSprite->SetPosition(CFPoint(X, m_pSprite->m_Position.y));
}

CFPoint CPlayerAI::GetShieldCentre() const
{
    // Uses the float offset, not the truncated drawing offset, so a held ball follows the shield
    // without whole-pixel steps.
    return m_pSprite->m_Position + Layer(kLayerShield)->m_FloatOffset;
}

float CPlayerAI::GetShieldCentreX(CSprite* pShip) const
{
    return pShip->m_Position.x + Layer(kLayerShield)->m_FloatOffset.x;
}

float CPlayerAI::GetPoleHalfWidth() const
{
    // m_ShipSize is a public member, so it is clamped before it indexes the table.
    return kShieldSizes[std::clamp(m_ShipSize, 0, static_cast<int>(kMaxShipSize))].PoleHalfWidth;
}

void CPlayerAI::PlaceHeldBall()
{
    // The caller must make sure that a ball is held; there is no test here.
    m_pHeldBall->SetPosition(GetShieldCentre() + m_HeldOffset);
}

void CPlayerAI::OnFire()
{
    CPlayfield* pPlayfield = GetPlayfield();
    // While the playfield is frozen a press is dropped altogether, including the one that would
    // launch a held ball.
    if (pPlayfield && pPlayfield->m_FreezeTime > 0.0f) return;
    if (m_pHeldBall)
    {
        // One press does one thing: a held ball is launched first, otherwise charged bombs go off,
        // and only when none did does the accessory fire.
        ReleaseBall(m_pSprite);
        return;
    }
    if (!DetonateBombBalls() && m_pAccessory) m_pAccessory->Fire(m_pSprite);
}

bool CPlayerAI::DetonateBombBalls()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield && DetonateBombPlugIns(pPlayfield->m_pBalls);
}

void CPlayerAI::ReleaseBall(CSprite* pShip)
{
    if (!m_pHeldBall) return;
    if (CBallAI* pBallAI = CBallAI::GetBallAI(m_pHeldBall))
    {
        // TryCatchBall refuses a ball that has not bounced, so clearing the mark keeps a ball just
        // launched from being caught again while it still touches the ship.
        pBallAI->ClearHasBounced();
        pBallAI->BounceOffShip(pShip);
    }
    SetHeldBall(nullptr);
}

bool CPlayerAI::TryCatchBall(CSprite* pShip, CSprite* pBall)
{
    CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
    // The charger recharges a bomb it touches, caught or not; the index is checked against the list first.
    if (pBallAI && m_BombCharger >= 0 && static_cast<u32>(m_BombCharger) < GetPowerUpTypeArray()->GetNumItems())
    {
        CPowerUpBase* pType = GetPowerUpTypeArray()->GetItem(m_BombCharger);
        if (pType && pType->IsA(CPowerUpBombBall::SGetClassInfo()))
            static_cast<CPowerUpBombBall*>(pType)->ChargeBall(pBallAI);
    }
    // With fire down no ball is caught, so a player can hold the control to let balls bounce even
    // in catch mode.
    const bool bFireDown = m_pControls && (m_pControls->m_State.IsSet(0) || m_pControls->m_Held.IsSet(0));
    if (!m_bCanCatch || m_pHeldBall || bFireDown || !pBallAI || !pBallAI->HasBounced() || pBallAI->IsInert())
        return false;
    CatchBall(pShip, pBall, false);
    if (m_pCanCatchSound && m_pCanCatchSound->GetPlaying()) m_pCanCatchSound->Stop();
    g_SoundList.PlaySound("Electric/Catch.wav");
    return true;
}

void CPlayerAI::CatchBall(CSprite* pShip, CSprite* pBall, bool bServePosition)
{
    SetHeldBall(pBall);
    pBall->m_Velocity = CFPoint(0.0f, 0.0f);
    // A caught ball keeps the spot where it touched, while a served one gets the fixed offset:
    // with the shield centred at x 300 it sits at x 320, 23 pixels higher.
    m_HeldOffset = bServePosition ? kServeOffset : pBall->m_Position - GetShieldCentre();
    PlaceHeldBall();
    // Up until it rests on the shield from above; a ship that would never let go of it keeps it where it got to.
    CPlayfield* pPlayfield = GetPlayfield();
    const int MaxSteps = pPlayfield ? pPlayfield->m_PlayArea.Height() : 600;
    // The offset itself is changed, one pixel per step, so the raised position lasts through later
    // updates. The ball has to be placed again each time for the overlap test to see the move.
    for (int Step = 0; Step < MaxSteps && pBall->OverlapsSpritePixels(pShip); ++Step)
    {
        m_HeldOffset.y -= 1.0f;
        PlaceHeldBall();
    }
}

void CPlayerAI::BumpShield(CSprite*, CSprite* pBall)
{
    const CBallAI* pBallAI = CBallAI::GetBallAI(pBall);
    CSpriteLayer* pShield = Layer(kLayerShield);
    pShield->m_FloatOffset.y += pBallAI && pBallAI->IsSmall() ? kSmallBallShieldBump : kShieldBump;
    // Bumps add up when balls hit in quick succession: three of 3.5 would give 10.5 and are held
    // at 10.
    if (pShield->m_FloatOffset.y > kMaxShieldBump) pShield->m_FloatOffset.y = kMaxShieldBump;
    SyncLayerOffset(pShield);
}

void CPlayerAI::ResetForServe(CSprite*, bool bKeepPosition)
{
    if (!bKeepPosition)
    {
        // Lets go of the ball without launching it, unlike ReleaseBall.
        SetHeldBall(nullptr);
        m_LastX = -1.0f;
        CSpriteLayer* pShield = Layer(kLayerShield);
        pShield->m_FloatOffset.y = 0.0f;
        SyncLayerOffset(pShield);
        m_Bank = 0.5f;
        m_BombCharger = -1;
    }
    m_bCanCatch = 0;
    m_ShipSize = kNormalShipSize;
    SetAccessory(nullptr);
}

void CPlayerAI::Expand()
{
    // Only the number changes here; UpdateShield picks the matching shield on the next animated
    // update.
    if (m_ShipSize < kMaxShipSize) ++m_ShipSize;
}

void CPlayerAI::Shrink()
{
    if (m_ShipSize > 0) --m_ShipSize;
}

void CPlayerAI::SetBombCharger(int PowerUpType)
{
    const bool bNamesAType = PowerUpType >= 0 && static_cast<u32>(PowerUpType) < GetPowerUpTypeArray()->GetNumItems();
    m_BombCharger = bNamesAType ? PowerUpType : -1;
}

void CPlayerAI::SetAccessory(CShipAccessory* p)
{
    // The gun layers belong to the sprite and outlive the accessory, so they are hidden here or
    // they would stay on screen after it is gone.
    if (m_pAccessory && m_pSprite)
    {
        // The only place the layer count is tested: every other use relies on the constructor's seven layers.
        for (int i = kLayerLeftGun; i <= kLayerTopGun && i < m_pSprite->GetNumLayers(); ++i)
            SetLayerVisible(m_pSprite->GetLayer(i), false);
    }
    // p must not be the accessory already mounted, as that one is deleted before p is stored.
    delete m_pAccessory;
    m_pAccessory = p;
}

void CPlayerAI::SetShipArt(int SequenceIndex)
{
    if (SequenceIndex < 0 || static_cast<u32>(SequenceIndex) >= g_SequenceList.GetNumItems()) return;
    Layer(kLayerBody)->SetSequence(g_SequenceList.GetItem(SequenceIndex));
}

void CPlayerAI::StartThruster(int LayerIndex)
{
    CSpriteLayer* pLayer = Layer(LayerIndex);
    // The visible flag doubles as the burning state: while the animation runs, further movement
    // restarts neither it nor the sound.
    if (pLayer->m_Flags & SPRITE_LAYER_VISIBLE) return;
    SetLayerVisible(pLayer, true);
    pLayer->SetFraction(0.0f);
    CLayeredSprite::PlaySoundByName("Thrust.wav");
}

void CPlayerAI::UpdateThruster(int LayerIndex, float Movement, float Direction)
{
    CSpriteLayer* pLayer = Layer(LayerIndex);
    if (!(pLayer->m_Flags & SPRITE_LAYER_VISIBLE)) return;
    // A thruster without frames is hidden at once; it could never finish, and StartThruster would
    // take it as burning for good. The sparks below still appear in the update that hides it.
    if (!HasFrames(pLayer) || pLayer->UpdateOnce()) SetLayerVisible(pLayer, false);

    CPlayfield* pPlayfield = GetPlayfield();
    const int Index = g_ParticleGeneratorInfoList.FindNoFail("Ship Thruster", -1);
    CParticleGeneratorInfo* pGenerator = Index >= 0 ? g_ParticleGeneratorInfoList.GetItem(Index) : nullptr;
    if (!pGenerator || !pPlayfield) return;
    // The burst grows with the ship's speed: 3 more times the generator's count per 16.67 pixels an update.
    const u32 Count = pGenerator->m_NumParticles;
    // The generator is the shared entry in the list, so its count is raised only for this spawn
    // and put back afterwards; otherwise it would grow with every burst. A count of 10 at a
    // movement of 5 becomes 10 * 1.9 = 19.
    pGenerator->m_NumParticles =
        static_cast<u32>(std::round(static_cast<float>(Count) * (1.0f + kThrusterRateScale * Movement)));
    const float Side = LayerIndex == kLayerLeftThruster ? -1.0f : 1.0f;
    // Faster movement shifts the sparks towards the ship's middle: 17 pixels out at rest, 12 at a
    // movement of 10.
    const CFPoint Centre(m_pSprite->m_Position.x + Side * (17.0f - Movement * 0.5f), m_pSprite->m_Position.y + 23.0f);
    pPlayfield->SpawnSparksInList(&Centre, Movement, 3.0f, Direction, pGenerator, pPlayfield->m_pEffectsBehind);
    pGenerator->m_NumParticles = Count;
}

void CPlayerAI::UpdateAnimation()
{
    if (!m_pControls)
    {
        // A preview rocks gently from one bank to the other.
        s_PreviewPhase += 1.0f / 240.0f;
        // One full swing takes 240 calls. The phase is shared, so several previews updating
        // together each push it on and the swing gets faster.
        if (s_PreviewPhase >= 1.0f) s_PreviewPhase -= 1.0f;
        Layer(kLayerBody)->SetFraction(FastSin(6.2831855f * s_PreviewPhase) * 0.5f + 0.5f);
        return;
    }
    CSpriteLayer* pShield = Layer(kLayerShield);
    if (pShield->m_FloatOffset.y > 0.0f)
        pShield->m_FloatOffset.y = std::max(0.0f, pShield->m_FloatOffset.y - kShieldRecovery);
    pShield->m_FloatOffset.x *= kShieldLagDecay;
    SyncLayerOffset(pShield);

    // The clamp at 0.5 on both sides stops the return from overshooting and trembling around
    // level.
    if (m_Bank < 0.5f)
        m_Bank = std::min(0.5f, m_Bank + kBankReturn);
    else if (m_Bank > 0.5f)
        m_Bank = std::max(0.5f, m_Bank - kBankReturn);

    const float X = m_pSprite->m_Position.x;
    // With no earlier x the movement is taken as 0. This is kept apart from m_LastX, which
    // ResetForServe clears.
    if (!s_bHaveAnimationX)
    {
        s_AnimationX = X;
        s_bHaveAnimationX = true;
    }
    const float Movement = X - s_AnimationX;
    // The movement is split by sign: +8 gives the left thruster 8 and the right one 0, and -8 the
    // reverse. The angles pi and 0 send the sparks in opposite directions.
    UpdateThruster(kLayerLeftThruster, std::max(Movement, 0.0f), 3.1415927f);
    UpdateThruster(kLayerRightThruster, -std::min(Movement, 0.0f), 0.0f);
    // Bank and body frame run in opposite directions: bank 0, reached by steering left, shows the
    // end of the sequence.
    Layer(kLayerBody)->SetFraction(1.0f - m_Bank);
    UpdateShield();
    s_AnimationX = X;
}

void CPlayerAI::UpdateShield()
{
    CSpriteLayer* pShield = Layer(kLayerShield);
    const int Size = std::clamp(m_ShipSize, 0, static_cast<int>(kMaxShipSize));
    // The sequence is set again on every update, so changing m_ShipSize is enough to change the
    // shield.
    pShield->SetSequence(FindShipSequence(kShieldSizes[Size].Sequence));
    if (HasFrames(pShield)) pShield->UpdateLooping();
}

void AddShipSequenceRemaps()
{
    const struct
    {
        const char* ShortName;
        const char* LongName;
        const char* Current;
    } kShips[] = {
        {"Number8", "Player Ship/Selectable Player Ships/Number8", "Black and White Player Ship"},
        {"Flame Player Ship", "Player Ship/Selectable Player Ships/Flame Player Ship", "Purple and Yellow Player Ship"},
        {"number26", "Player Ship/Selectable Player Ships/number26", "Blue Stripe Player Ship"},
        {"translucent", "Player Ship/Selectable Player Ships/translucent", "Silver Player Ship"},
    };
    // The short name is only the test and the remap is made for the long one: when the list has
    // "Number8", its long name gets no remap.
    for (const auto& Ship : kShips)
        if (g_SequenceList.Find(Ship.ShortName, -1) < 0) g_SequenceList.AddRemap(Ship.LongName, Ship.Current);
}

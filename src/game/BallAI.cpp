// CBallAI: ball motion, walls, bounces, contacts, splits and the plug-in host; CHitterOfBricks.
#include "game/BallAI.h"

#include "bricks/BrickBase.h"
#include "foundation/Message.h"
#include "frames/Sequence.h"
#include "game/BallPlugIn.h"
#include "game/GameClock.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/SpecialBalls.h"
#include "math/Collide.h"
#include "math/FastMath.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

#include <cmath>
#include <memory>

// Drives a ball sprite through its life: Update runs the plug-ins, brings velocity and base speed
// into line, tests the walls and the lower edge, and then sheds the trail. Contacts with bricks,
// the ship and shots come in through separate calls that change the same sprite velocity, and
// OnBounce adds the bounce rule for walls, bricks and the ship. Outside a speed change m_Speed
// follows the velocity; during one the velocity is derived from m_Speed. AttachToSprite has to
// come first, because Update and the contact methods use m_pSprite without a test.
IMPLEMENT_ABSTRACT_CLASS_INFO(CHitterOfBricks, CSpriteAI, 1.0f)
IMPLEMENT_CLASS_INFO(CBallAI, CHitterOfBricks, 1.0f)

namespace
{
const float kTwoPi = 6.2831855f;
const float kHalfPi = 1.5707965f;
const float kPi = 3.141593f;
// Serves both as the limit of the random turn and as the width of the band around the horizontal
// in OnBounce.
const float kTenDegrees = 0.17453295f;
const float kNormalSpeed = 5.416667f;
const float kMaxScaledSpeed = 25.000002f;
const float kShipAngleFactor = 0.012667714f;
const float kShipTop = 546.0f;
const float kOutOfPlayY = 620.0f;

// The direction of V in [0, 2 pi), by the table arc tangent.
float GetDirection(const CFPoint& V)
{
    float a = FastAtan2(V.y, V.x);
    if (a < 0.0f) a += kTwoPi;
    // A tiny negative angle plus 2 pi can round to exactly 2 pi, which must become 0 to stay
    // inside the half-open range.
    if (a >= kTwoPi) a -= kTwoPi;
    return a;
}

// V keeps its direction and gets Length; a zero vector stays zero.
void SetLength(CFPoint* pV, float Length)
{
    pV->Normalize();
    *pV *= Length;
}

int GetGameDifficulty()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->GetDifficulty() : 1;
}

CParticleGeneratorInfo* FindGenerator(const char* Name)
{
    const int Index = g_ParticleGeneratorInfoList.Find(Name, -1);
    return Index >= 0 ? g_ParticleGeneratorInfoList.GetItem(Index) : nullptr;
}

CSequence* FindSequence(const char* Name)
{
    const int Index = g_SequenceList.Find(Name, -1);
    return Index >= 0 ? g_SequenceList.GetItem(Index) : nullptr;
}

void SpawnBallSparks(CLayeredSprite* pBall, CParticleGeneratorInfo* pGenerator, float Radius, bool bAtEdge, float Angle)
{
    if (CPlayfield* pPlayfield = GetPlayfield())
        pPlayfield->SpawnBallSparks(pBall, static_cast<int>(Radius), bAtEdge, Angle, pGenerator);
}

float GetShieldCentreX(CSprite* pShip)
{
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
    return pPlayer ? pPlayer->GetShieldCentreX(pShip) : pShip->m_Position.x;
}

unsigned GetBallOutOfPlayMessageType()
{
    static const unsigned s_Type = CMessage::RegisterMessageType("BallOutOfPlay");
    return s_Type;
}

// NumPoints must not exceed the 12 places of the local array, and Step times NumPoints should make
// a full turn. The caller owns the result.
CPolygon2D* MakeRegularPolygon(int NumPoints, float Radius, float Step)
{
    CFPoint Points[12];
    for (int i = 0; i < NumPoints; ++i)
    {
        Points[i] = CFPoint(Radius, 0.0f);
        Points[i].Rotate(static_cast<float>(i) * Step);
    }
    return JNEW CPolygon2D(NumPoints, Points);
}

} // namespace

CBallAI::CBallAI() = default;

CBallAI::~CBallAI()
{
    m_PlugIns.DeleteAll();
    m_PlugIns.FreeAll();
}

// Null is accepted, so OnHitShip can pass the head of the live-ball list without testing it.
CBallAI* CBallAI::GetBallAI(CSprite* pSprite)
{
    if (!pSprite || !pSprite->m_pAI || !pSprite->m_pAI->IsA(CBallAI::SGetClassInfo())) return nullptr;
    return static_cast<CBallAI*>(pSprite->m_pAI);
}

float CBallAI::GetStartSpeed(int Difficulty)
{
    // Per update; times 60 these are 200, 325, 410 and 520 pixels per second.
    static const float kSpeeds[4] = {3.3333335f, 5.416667f, 6.8333335f, 8.666667f};
    return kSpeeds[Difficulty < 0 ? 0 : Difficulty > 3 ? 3 : Difficulty];
}

float CBallAI::GetBounceSpeedUp(int Difficulty)
{
    // Added to the speed at each bounce: at difficulty 1 a hundred bounces add 1.25 per update, or
    // 75 pixels per second.
    static const float kSteps[4] = {0.010000001f, 0.012500001f, 0.014166668f, 0.015000001f};
    return kSteps[Difficulty < 0 ? 0 : Difficulty > 3 ? 3 : Difficulty];
}

// ---- Attachment, look, size -------------------------------------------------------------------------------------

void CBallAI::AttachToSprite(CLayeredSprite* pSprite, const CArrayPOD<CBallPlugIn*>* pPlugIns, bool bSmall)
{
    m_HorizontalSince = 0;
    m_bInert = 0;
    m_pSprite = pSprite;
    pSprite->AddAI(this);
    m_Speed = GetStartSpeed(GetGameDifficulty());
    m_bHasBounced = 0;
    m_bSmall = 0;
    m_bRoundOver = 0;
    m_SpeedChangeLeft = 0;
    m_SpeedChangeFactor = 1.0f;
    pSprite->m_Friction = 1.0f;
    pSprite->AddLayer(FindSequence("Ball"));
    // The clones go through AddPlugIn, so the rules on duplicates and coexistence hold here too.
    // The sprite and its layer 0 must be in place by now, because AddPlugIn refreshes the look.
    if (pPlugIns)
        for (u32 i = 0; i < pPlugIns->GetNumItems(); ++i)
            if (CObject* pClone = (*pPlugIns)[i]->Clone(__FILE__, __LINE__))
                AddPlugIn(static_cast<CBallPlugIn*>(pClone));
    if (bSmall) MakeSmall();
    RefreshLook();
}

void CBallAI::RefreshLook()
{
    if (!m_pSprite) return;
    if (m_pSprite->GetNumLayers() > 0)
    {
        CSpriteLayer* pLayer = m_pSprite->GetLayer(0);
        pLayer->SetFraction(0.0f);
        pLayer->SetSequence(FindSequence(m_bSmall ? "Small Ball" : "Ball"));
    }
    SBallPlugInContext Context;
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        m_PlugIns[i]->ApplyLook(&Context);
}

void CBallAI::MakeSmall()
{
    if (m_bSmall) return;
    m_bSmall = 1;
    RefreshLook();
}

void CBallAI::MakeNormal()
{
    m_bSmall = 0;
    // The plug-ins go before the refresh, or they would put their own look back on the ball.
    m_PlugIns.DeleteAll();
    RefreshLook();
}

CPolygon2D* CBallAI::GetCollisionPolygon(CSprite*)
{
    // Built on first use; every ball of a size shares one.
    static const std::unique_ptr<CPolygon2D> s_pSmall(MakeRegularPolygon(8, 3.0f, 0.78539824f));
    static const std::unique_ptr<CPolygon2D> s_pNormal(MakeRegularPolygon(12, 9.0f, 0.52359885f));
    // The polygons stay owned by the statics, so callers must not delete them. Their radius of 9
    // is independent of the wall margin of 11 and of GetRadius, which answers 8.
    return m_bSmall ? s_pSmall.get() : s_pNormal.get();
}

float CBallAI::GetHitStrength()
{
    return m_bSmall && !HasPowerfulPlugIn() ? 0.5f : 1.0f;
}

// A normal ball gets 22, 21 and 615 for left, top and right, a small one 14, 13 and 623. Update
// uses a wider right wall while the score board is hidden.
void CBallAI::GetBounds(SBallBounds* pBounds) const
{
    const float r = GetWallMargin();
    pBounds->m_Left = 11.0f + r;
    pBounds->m_Top = 10.0f + r;
    pBounds->m_Right = 626.0f - r;
    pBounds->m_Bottom = kOutOfPlayY;
}

// ---- One tick ---------------------------------------------------------------------------------------------------

void CBallAI::UpdatePlugIns()
{
    SBallPlugInContext Context;
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        m_PlugIns[i]->Update(&Context);
}

// Example of a speed change with base speed 6, factor 0.5 and 60 updates: the ball starts at 3,
// has 3.05 after the first update, 4.5 after thirty and exactly 6 after the last. An inert ball is
// left as it is.
void CBallAI::RegulateSpeed()
{
    if (m_bInert) return;
    CFPoint& V = m_pSprite->m_Velocity;
    const float Length = V.GetLength();
    if (m_SpeedChangeLeft > 0 && Length != 0.0f)
    {
        --m_SpeedChangeLeft;
        const float Target = m_SpeedChangeLeft == 0 ? m_Speed
                                                    : m_Speed * (1.0f + (m_SpeedChangeFactor - 1.0f) *
                                                                            static_cast<float>(m_SpeedChangeLeft) /
                                                                            static_cast<float>(m_SpeedChangeTotal));
        SetLength(&V, Target);
        return;
    }
    if (m_SpeedChangeLeft > 0) return;
    // A ball at rest (held by the ship) keeps the speed it will be launched with.
    if (Length * 60.0f > 1.0f)
    {
        // Without a running change the velocity leads: the step added by a bounce, or a new
        // velocity set by a plug-in, becomes the base speed here.
        m_Speed = Length;
        if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->RecordBallSpeed(Length * 60.0f);
    }
}

void CBallAI::MoveBackToPrevious()
{
    m_pSprite->SetPosition(m_pSprite->m_PrevPosition);
}

void CBallAI::Update(CSprite* pWhich, int Context)
{
    // Plug-ins run before the speed is regulated, so a velocity they change is taken into account
    // in the same tick.
    UpdatePlugIns();
    RegulateSpeed();
    CPlayfield* pPlayfield = GetPlayfield();
    CFPoint& V = m_pSprite->m_Velocity;
    // The balls come to rest while the round is cashed in.
    if (pPlayfield && pPlayfield->m_bRoundComplete) V *= 0.8f;
    // Without the "Ball" sequence (missing content) the ball has nothing to animate.
    if (m_pSprite->GetNumLayers() > 0 && m_pSprite->GetLayer(0)->m_pSequence) m_pSprite->GetLayer(0)->UpdateLooping();

    // The walls hold the position the last tick ended at (the sprite moves after its behaviours); only a ball
    // strictly beyond a wall and still heading out of the field is sent back.
    const float r = GetWallMargin();
    const float Top = 10.0f + r;
    const float Left = 11.0f + r;
    // For a normal ball the wall is at 615 with the score board and at 789 without it; with no
    // playfield the score board is assumed.
    const float Right = (pPlayfield && !pPlayfield->m_bShowScoreboard ? 800.0f : 626.0f) - r;
    CFPoint& Previous = m_pSprite->m_PrevPosition;
    if (m_pSprite->m_Position.y < Top && V.y < 0.0f)
    {
        V.y = std::fabs(V.y);
        // If the previous position is beyond the wall as well, moving back would leave the ball
        // outside. It is put 0.1 inside instead: with Top at 21, a previous y of 20.5 becomes
        // 21.1.
        if (Previous.y < Top) Previous.y = Top + 0.1f;
        MoveBackToPrevious();
        // The angle points from the wall into the field: down here, right at the left wall and
        // left at the right wall.
        WallFeedback(kHalfPi);
        OnBounce(true);
    }
    // The flag is tested and then set, so the message goes out once even if the dead ball is
    // updated again.
    if (m_pSprite->m_Position.y > kOutOfPlayY && !(m_pSprite->m_Flags & SPRITE_FLAG_DEAD))
    {
        m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
        CMessage OutOfPlay(GetBallOutOfPlayMessageType());
        SendMessage(&OutOfPlay);
    }
    // The side walls see the position after a move back from the top wall. A ball that ran into a
    // corner from inside both walls therefore bounces once in this tick.
    if (m_pSprite->m_Position.x < Left && V.x < 0.0f)
    {
        V.x = std::fabs(V.x);
        if (Previous.x < Left) Previous.x = Left + 0.1f;
        MoveBackToPrevious();
        WallFeedback(0.0f);
        OnBounce(true);
    }
    if (m_pSprite->m_Position.x > Right && V.x > 0.0f)
    {
        V.x = -std::fabs(V.x);
        if (Previous.x > Right) Previous.x = Right - 0.1f;
        MoveBackToPrevious();
        WallFeedback(kPi);
        OnBounce(true);
    }
    // Once the round is over the trail neither shows nor counts down. An index outside the
    // generator list uses up its updates without showing sparks.
    if (!m_bRoundOver && m_TrailUpdates > 0)
    {
        --m_TrailUpdates;
        if (m_TrailGenerator >= 0 &&
            static_cast<unsigned>(m_TrailGenerator) < g_ParticleGeneratorInfoList.GetNumItems())
            if (CParticleGeneratorInfo* pGenerator = g_ParticleGeneratorInfoList.GetItem(m_TrailGenerator))
                SpawnBallSparks(m_pSprite, pGenerator, m_bSmall ? 3.0f : 8.0f, false, 0.0f);
    }
    UpdateNext(pWhich, Context);
}

void CBallAI::WallFeedback(float Angle)
{
    // An inert ball bounces silently but still makes sparks.
    if (!m_bInert) CLayeredSprite::PlaySoundByName("Bounce.wav");
    SparksAtEdge("Ball Hit Wall", "Ball Hit Wall Small", GetWallMargin(), Angle);
}

void CBallAI::SparksAtEdge(const char* Name, const char* SmallName, float Radius, float Angle)
{
    if (CParticleGeneratorInfo* pGenerator = FindGenerator(m_bSmall ? SmallName : Name))
        SpawnBallSparks(m_pSprite, pGenerator, Radius, true, Angle);
}

void CBallAI::Draw(CSprite*, CFrameInterface* pDest)
{
    SBallPlugInDrawContext Context;
    Context.m_pDest = pDest;
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        m_PlugIns[i]->Draw(&Context);
}

// ---- Speeds, trails, splits -------------------------------------------------------------------------------------

void CBallAI::SetSpeedChange(float Factor, int Updates)
{
    // With Updates 0 there is no way back: RegulateSpeed finds no running change and takes the
    // scaled velocity as the new base speed.
    m_SpeedChangeLeft = Updates;
    m_SpeedChangeTotal = Updates;
    m_SpeedChangeFactor = Factor;
    ++m_NumSpeedChanges;
    if (m_pSprite) SetLength(&m_pSprite->m_Velocity, m_Speed * Factor);
}

void CBallAI::ScaleSpeed(float Factor)
{
    // The limit is tested before the multiplication, so a single call may pass it: 24 times 2
    // gives 48, and only the next call is refused. Scaling m_Speed as well lets a resting ball
    // launch at the new speed.
    if (!(m_Speed < kMaxScaledSpeed)) return;
    m_pSprite->m_Velocity *= Factor;
    m_Speed *= Factor;
    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->RecordBallSpeed(m_Speed * 60.0f);
}

void CBallAI::SetTrail(int Generator, int Updates)
{
    m_TrailGenerator = Generator;
    m_TrailUpdates = Updates;
}

void CBallAI::Split(int Count, int Generator, int TrailUpdates)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_bRoundComplete) return;
    CSpriteList* pBalls = pPlayfield->m_pBalls;
    int NumBalls = pBalls->GetNumSprites();
    // With a full list nothing happens at all, and this ball gets no trail either.
    if (NumBalls > CPlayfield::kMaxBalls - 1) return;
    if (Count < 1) Count = 1;
    CFPoint V = m_pSprite->m_Velocity;
    // The fallback direction is for the new balls only; a resting ball stays at rest.
    if (V.GetLength() < 0.1f) V = CFPoint(0.0f, -kNormalSpeed);
    // The limit holds inside the loop: a power-up may ask for thousands.
    for (int i = 1; i < Count && NumBalls < CPlayfield::kMaxBalls; ++i, ++NumBalls)
    {
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->m_Position = m_pSprite->m_Position;
        pSprite->m_DrawX = m_pSprite->m_DrawX;
        pSprite->m_DrawY = m_pSprite->m_DrawY;
        // Makes the previous position equal to the present one, so that a wall bounce on the first
        // tick has a valid place to move back to.
        pSprite->StorePrevPosition();
        CFPoint Velocity = V;
        // This ball keeps its direction as number 0. Count 4 gives turns of 90, 180 and 270
        // degrees; if the limit stops the loop early the last directions stay empty, since the
        // angles depend on Count alone.
        Velocity.Rotate(6.283186f * static_cast<float>(i) / static_cast<float>(Count));
        pSprite->m_Velocity = Velocity;
        CBallAI* pBall = JNEW CBallAI;
        // Attaching sets the base speed by difficulty, but the first moving update replaces it
        // with the length of the velocity given above.
        pBall->AttachToSprite(pSprite, &m_PlugIns, m_bSmall != 0);
        if (TrailUpdates != 0) pBall->SetTrail(Generator, TrailUpdates);
        pBalls->AddSprite(pSprite);
    }
    if (TrailUpdates != 0) SetTrail(Generator, TrailUpdates);
}

// ---- Bounces and contacts ---------------------------------------------------------------------------------------

void CBallAI::OnBounce(bool bSteer)
{
    m_bHasBounced = 1;
    CFPoint& V = m_pSprite->m_Velocity;
    if (bSteer)
    {
        // Each steered bounce draws from the shared generator, and a second time when it turns the
        // ball. Adding or dropping a draw shifts the numbers that later users get.
        if (g_Random.GetRandom(10) == 3) V.Rotate(g_Random.GetRandomFloat(-kTenDegrees, kTenDegrees));
        const float a = GetDirection(V);
        // Right lies where the angle wraps, so it needs two tests: 5 and 355 degrees both count.
        // Left is one unbroken range around pi.
        const bool bRight = a < kTenDegrees || a > 6.283186f - kTenDegrees;
        const bool bLeft = std::fabs(a - kPi) < kTenDegrees;
        if (bRight || bLeft)
        {
            const u32 Now = GetGameMilliseconds();
            // Zero means that no near-horizontal run is being timed. The first such bounce starts
            // the clock, and a steered bounce outside the band clears it; ship bounces leave it
            // alone.
            if (m_HorizontalSince == 0) m_HorizontalSince = Now;
            const bool bLow = m_pSprite->m_Position.y > 466.0f;
            // Low in the field the steering is gentler and later: 2 degrees after 8 seconds
            // instead of 8 degrees after 2. The time is kept after a turn, so the next bounce
            // turns the ball again if it is still in the band.
            const float Step = bLow ? 0.03490659f : 0.13962635f;
            const u32 Delay = bLow ? 8000u : 2000u;
            // Further from the horizontal in the ball's own vertical direction (0 counts as downwards).
            if (Now - m_HorizontalSince > Delay)
            {
                if (bRight)
                    V.Rotate(V.y < 0.0f ? -Step : Step);
                else
                    V.Rotate(V.y < 0.0f ? Step : -Step);
            }
        }
        else
        {
            m_HorizontalSince = 0;
        }
    }
    if (!m_bInert)
    {
        const float Length = V.GetLength();
        if (Length > 0.0f) SetLength(&V, Length + GetBounceSpeedUp(GetGameDifficulty()));
    }
}

void CBallAI::OnHitBrick(CSprite*, CSprite* pBrickSprite, int PassedThrough, const CFPoint& Normal)
{
    // An inert ball still bounces off the brick; the return below keeps it from affecting the
    // brick.
    if (PassedThrough == 0) OnBounce(true);
    if (m_bInert) return;
    CBrickBase* pBrick = CBrickBase::GetBrick(pBrickSprite);
    if (!pBrick) return;
    bool bFire = false;
    bool bRail = false;
    CBallPlugInAcidBall* pAcid = nullptr;
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
    {
        CBallPlugIn* pPlugIn = m_PlugIns[i];
        bFire |= pPlugIn->IsA(CBallPlugInFireBall::SGetClassInfo());
        bRail |= pPlugIn->IsA(CBallPlugInRailBall::SGetClassInfo());
        if (pPlugIn->IsA(CBallPlugInAcidBall::SGetClassInfo())) pAcid = static_cast<CBallPlugInAcidBall*>(pPlugIn);
    }
    bool bHandled = false;
    bool bDissolving = false;
    // Acid goes first. The brick can be destroyed by it at once or refuse it through m_Refuse; a
    // refused brick gets the normal hit below, and otherwise it starts to dissolve.
    if (pAcid)
    {
        SAcidBallHit Acid;
        Acid.m_pBall = this;
        pBrick->OnAcidBallHit(&Acid);
        bHandled = pBrick->IsDestroyed();
        if (!bHandled && Acid.m_Refuse == 0)
        {
            pAcid->StartDissolve(pBrick);
            bHandled = bDissolving = true;
        }
    }
    if (!bHandled)
    {
        // Rail does not replace the other effects: the explosion or the ordinary hit still
        // follows.
        if (bRail) pBrick->Destroy(this, 0);
        if (bFire)
            pBrick->DestroyWithExplosion(m_bSmall ? 0.75f : 1.1f, 0.0f);
        else
            pBrick->HitByBallOrShot(this, Normal);
    }
    // The brick is still read after it was destroyed, so destroying must not free the object
    // during this call. A dissolving brick already counts as destroyed for the plug-ins, and
    // neither kind gives hit sparks.
    if (pBrick->IsDestroyed() || bDissolving)
    {
        SBallPlugInBrickContext Context;
        Context.m_pBrick = pBrick;
        for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
            m_PlugIns[i]->OnBrickDestroyed(&Context);
        return;
    }
    SparksAtEdge("Ball Hit Brick", "Ball Hit Brick Small", GetWallMargin(), GetDirection(Normal));
}

void CBallAI::OnHitShip(CSprite* pBallSprite, CSprite* pShipSprite)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (m_bInert)
    {
        // A caught bonus ball becomes a plain live ball, at the speed of the live balls when there are any.
        if (!pPlayfield || pPlayfield->m_pBalls->GetNumSprites() >= CPlayfield::kMaxBalls) return;
        // Cleared at once, so another ship contact before the dead sprite is removed cannot make a
        // second live ball.
        m_bInert = 0;
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->m_Position = pBallSprite->m_Position;
        pSprite->m_DrawX = pBallSprite->m_DrawX;
        pSprite->m_DrawY = pBallSprite->m_DrawY;
        CFPoint V = pBallSprite->m_Velocity;
        if (CBallAI* pFirst = GetBallAI(pPlayfield->m_pBalls->pHead))
            if (pFirst->m_Speed > 0.1f) SetLength(&V, pFirst->m_Speed);
        CBallAI* pBall = JNEW CBallAI;
        pBall->AttachToSprite(pSprite, nullptr, false);
        pSprite->m_Velocity = V;
        pPlayfield->m_pBalls->AddSprite(pSprite);
        pBallSprite->m_Flags |= SPRITE_FLAG_DEAD;
        return;
    }
    CFPoint& V = pBallSprite->m_Velocity;
    // Only a falling ball is hit. One that was just sent up may still overlap the ship and must
    // not bounce again.
    if (!(V.y > 0.0f)) return;
    const float dx = pBallSprite->m_Position.x - GetShieldCentreX(pShipSprite);
    if (pBallSprite->m_Position.y > kShipTop)
    {
        // Already below the ship's top: knocked away 45 degrees downwards on the side it touched.
        const float Length = V.GetLength();
        // The speed is kept, and OnBounce is not called, so this contact neither speeds the ball
        // up nor marks it as bounced. A ball exactly at the centre goes left.
        V = CFPoint(Length, 0.0f);
        V.Rotate(dx > 0.0f ? 0.78539824f : 2.3561947f);
    }
    else
    {
        // The angle depends on the contact position, so it is worked out before the ball is moved
        // back.
        const float a = BounceOffShip(pShipSprite);
        MoveBackToPrevious();
        // The bounce angle counts from straight up; taking off a quarter turn makes it a direction
        // from the x axis.
        SparksAtEdge("Ball Hit Ship", "Ball Hit Ship Small", GetWallMargin(), a - kHalfPi);
        // No steering here, because a random turn would spoil the angle the player aimed for.
        OnBounce(false);
        if (CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShipSprite)) pPlayer->BumpShield(pShipSprite, pBallSprite);
    }
    CLayeredSprite::PlaySoundByName("Bounce.wav");
}

float CBallAI::GetShipBounceAngle(CSprite* pShipSprite) const
{
    // 31 pixels right of the centre gives about 0.39, or 22.5 degrees to the right; left of it the
    // angle is negative. The offset is not limited here.
    return (m_pSprite->m_Position.x - GetShieldCentreX(pShipSprite)) * kShipAngleFactor;
}

float CBallAI::BounceOffShip(CSprite* pShipSprite)
{
    const float a = GetShipBounceAngle(pShipSprite);
    // Uses the full base speed even during a speed change; RegulateSpeed restores the reduced
    // speed on the next tick.
    CFPoint V(0.0f, -m_Speed);
    V.Rotate(a);
    m_pSprite->m_Velocity = V;
    return a;
}

void CBallAI::PushByShot(CSprite* pShotSprite)
{
    CFPoint& V = m_pSprite->m_Velocity;
    const float Length = V.GetLength();
    V += pShotSprite->m_Velocity * 0.6f;
    SparksAtEdge("Ball Hit Wall", "Ball Hit Wall Small", GetWallMargin(), 3.1415927f);
    // Restoring the old length leaves only the turn: a ball at (0, 5) hit by a shot at (0, -10)
    // becomes (0, -1) and then (0, -5). A resting ball stays at rest.
    SetLength(&V, Length);
}

bool CBallAI::PassesThrough(CSprite* pThis, CSprite* pOther, const CMoveVector& Move)
{
    SBallPlugInPassContext Context;
    Context.m_pOther = pOther;
    Context.m_Velocity = Move.point;
    // One plug-in that lets the ball through settles it; the brick is asked only if none does.
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        if (m_PlugIns[i]->PassesThrough(&Context)) return true;
    if (CBrickBase* pBrick = CBrickBase::GetBrick(pOther)) return pBrick->LetsBallPassThrough();
    return CSpriteAI::PassesThrough(pThis, pOther, Move);
}

// ---- The plug-in host -------------------------------------------------------------------------------------------

bool CBallAI::HasPowerfulPlugIn() const
{
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        if (m_PlugIns[i]->IsPowerful()) return true;
    return false;
}

void CBallAI::AddPlugIn(CBallPlugIn* pPlugIn)
{
    // Runs backwards so that deleting item i leaves the indices still to be visited valid.
    for (u32 i = m_PlugIns.GetNumItems(); i-- > 0;)
    {
        CBallPlugIn* pExisting = m_PlugIns[i];
        // Compares the exact class, whereas FindPlugIn also accepts derived classes.
        if (pExisting->GetClassInfo() == pPlugIn->GetClassInfo())
        {
            SBallPlugInContext Context;
            pExisting->OnAddedAgain(&Context);
            // Callers must not use the pointer after AddPlugIn, since it may be gone.
            delete pPlugIn;
            return;
        }
        if (!pExisting->CanCoexistWith(pPlugIn)) m_PlugIns.DeleteItem(i);
    }
    m_PlugIns.Add(pPlugIn);
    // The ball must be set before Start, which may already need it.
    pPlugIn->SetBall(this);
    SBallPlugInContext Context;
    pPlugIn->Start(&Context);
    RefreshLook();
}

// Does not refresh the look, unlike AddPlugIn and MakeNormal, so a caller that wants the plug-in's
// look gone must call RefreshLook.
void CBallAI::RemovePlugIn(CBallPlugIn* pPlugIn)
{
    const int Index = m_PlugIns.Find(pPlugIn);
    if (Index >= 0) m_PlugIns.DeleteItem(static_cast<u32>(Index));
}

CBallPlugIn* CBallAI::FindPlugIn(const CClassInfo* pClass) const
{
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        if (m_PlugIns[i]->IsA(pClass)) return m_PlugIns[i];
    return nullptr;
}

void CBallAI::SendMessage(CMessage* pMessage)
{
    for (u32 i = 0; i < m_PlugIns.GetNumItems(); ++i)
        m_PlugIns[i]->OnMessage(pMessage);
}

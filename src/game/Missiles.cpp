// The big gun's missile and the homing stinger missile.
#include "game/Missiles.h"

#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/ListedItems.h"
#include "game/Playfield.h"
#include "game/SpritesWith.h"
#include "math/Collide.h"
#include "math/FastMath.h"
#include "math/Polygon2D.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Decides what the two missiles do when they meet bricks, and steers the homing one. On each
// update the stinger counts down its life, looks for a brick when it has no target, turns towards
// its target, thrusts along its heading and picks the frame that shows it. Stingers coordinate
// through a counter attached to each brick: SetTarget raises and lowers it, and FindTarget skips
// bricks another missile has claimed. The counter property has to be registered before the first
// claim, which a static initialiser sees to.
IMPLEMENT_CLASS_INFO(CShotBigGunMissile, CShotBasic, 0.0f)
IMPLEMENT_CLASS_INFO(CShotStingerMissile, CShotBasic, 0.0f)

void CShotBigGunMissile::OnHitBrick(CBrickBase* pBrick)
{
    // A brick that lets balls through does not stop the missile either, which flies on unharmed.
    if (!pBrick || pBrick->LetsBallPassThrough()) return;
    pBrick->DestroyWithExplosion(1.1f, 0.01f);
    if (m_pSprite) m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

namespace
{
// Registered on the bricks at start-up; the registry owns it.
CIntProperty* s_pTargetedByCount = nullptr;

void RegisterTargetedByCount(void*)
{
    // The offset is 0 because CBrickBase has no member for this value. It is reached per brick
    // through GetDynamicValue and SetDynamicValue.
    s_pTargetedByCount = JNEW CIntProperty("Targeted By Count", 0, sizeof(int), 0, EDIT_MODE_HIDDEN, 0);
    CBrickBase::SGetClassInfo()->AddDynamicProperty(s_pTargetedByCount, 0);
}
// The comma operator drops the call's result and yields 0, so that initialising a constant can
// make the call.
const int s_RegisterTargetedByCount = (CallStaticFunction(nullptr, RegisterTargetedByCount), 0);

// Every missile collides as the same small square.
CPolygon2D* MissilePolygon()
{
    // Built on first use and shared by all callers, who must not delete or alter it. It reaches 1
    // unit each way from the sprite's position.
    static std::unique_ptr<CPolygon2D> s_pSquare;
    if (!s_pSquare)
    {
        const CFPoint Corners[] = {CFPoint(-1.0f, -1.0f), CFPoint(1.0f, -1.0f), CFPoint(1.0f, 1.0f),
                                   CFPoint(-1.0f, 1.0f)};
        s_pSquare = std::make_unique<CPolygon2D>(4, Corners);
    }
    return s_pSquare.get();
}

// An angle brought into [-PI, PI] by one turn.
float WrapHalfTurn(float Angle)
{
    // One turn is enough only for inputs within one turn of the range. A bearing of 0.1 less a
    // heading of 6.2 gives -6.1, which becomes about 0.18: a short turn across zero, not nearly a
    // full circle back.
    if (Angle > PI) Angle -= TWO_PI;
    if (Angle < -PI) Angle += TWO_PI;
    return Angle;
}

// An angle brought into [0, 2 PI) by one turn.
float WrapTurn(float Angle)
{
    // The order matters: a tiny negative angle plus TWO_PI can round to TWO_PI itself, and the
    // second test then brings it to 0.
    if (Angle < 0.0f) Angle += TWO_PI;
    if (Angle >= TWO_PI) Angle -= TWO_PI;
    return Angle;
}

// A target that is no brick has no counter and is passed over.
void AddToTargetedByCount(CSprite* pTarget, int Delta)
{
    CBrickBase* pBrick = CBrickBase::GetBrick(pTarget);
    if (!pBrick) return;
    CIntProperty* pCount = GetTargetedByCountProperty();
    pCount->SetDynamicValue(pBrick, pCount->GetDynamicValue(pBrick) + Delta);
}
} // namespace

CIntProperty* GetTargetedByCountProperty()
{
    return s_pTargetedByCount;
}

void CShotStingerMissile::DeclareProperties()
{
    using C = CShotStingerMissile;
    ADD_PROPERTY(C, JNEW CListProperty("Thrust Particles", JMEMBER_OFFSET(C, m_ThrustParticles), 4, 0,
                                       &g_ParticleGeneratorInfoList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Acceleration", "", JMEMBER_OFFSET(C, m_Acceleration), 4, 0, EDIT_MODE_EDITABLE,
                                        10.0f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Friction", "", JMEMBER_OFFSET(C, m_MissileFriction), 4, 0, EDIT_MODE_EDITABLE,
                                        0.8f, nullptr, 0.0f, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Turn Speed", "Rad Per Second", JMEMBER_OFFSET(C, m_TurnSpeed), 4, 0,
                                        EDIT_MODE_EDITABLE, 600.0f, nullptr, 0.0f, 0.0f, 0.0f));
}

CShotStingerMissile::CShotStingerMissile()
{
    InitializeProperties();
}

CShotStingerMissile::~CShotStingerMissile()
{
    // Gives back the claim, or the brick would stay counted as targeted and other missiles would
    // keep avoiding it.
    SetTarget(nullptr);
    DestroyProperties();
}

int CShotStingerMissile::GetTargetedByCount(CBrickBase* pBrick)
{
    return pBrick ? GetTargetedByCountProperty()->GetDynamicValue(pBrick) : 0;
}

void CShotStingerMissile::Launch(CLayeredSprite* pSprite)
{
    // The base launch goes first, so that the friction and frame set here are the ones that last.
    CShotBasic::Launch(pSprite);
    pSprite->m_Friction = m_MissileFriction;
    pSprite->m_CurFrameFloat = 0.0f;
    pSprite->m_CurFrame = 0;
    m_SearchDelay = 0;
    // Three quarters of a turn, about 4.712, points up because y grows downwards on the screen.
    m_Heading = 3.0f * PI / 2.0f;
}

void CShotStingerMissile::Update(CSprite* pWhich, int)
{
    // Starting from 300, the 300th update reaches 0 and marks the sprite dead. A negative value is
    // not counted down and never ends the flight.
    if (m_LifeLeft > 0) --m_LifeLeft;
    if (m_LifeLeft == 0)
    {
        pWhich->m_Flags |= SPRITE_FLAG_DEAD;
        return;
    }
    // Also entered again when the target's brick has gone, as the pointer is nulled then. Only a
    // missile without a target dies above the top edge.
    if (!m_pTarget)
    {
        if (pWhich->m_Position.y < 0.0f)
        {
            pWhich->m_Flags |= SPRITE_FLAG_DEAD;
            return;
        }
        // A search that finds nothing is repeated on every fourth update, the three between
        // counting 3 down to 0. The delay stands still while there is a target, so a missile that
        // loses one also waits three updates.
        if (m_SearchDelay == 0)
        {
            SetTarget(FindTarget());
            m_SearchDelay = 3;
        }
        else
            --m_SearchDelay;
    }
    if (m_pTarget)
    {
        // The limit is per update, at 60 updates a second. The default of 600 allows 10 radians,
        // more than the half turn that can ever be needed, so the missile faces its target at
        // once. A setting of 60 allows 1 radian, and a turn of 2.5 then takes three updates if the
        // bearing holds.
        const float Limit = m_TurnSpeed / 60.0f;
        float Turn = WrapHalfTurn((m_pTarget->m_Position - pWhich->m_Position).GetAngle() - m_Heading);
        if (Turn > Limit) Turn = Limit;
        if (Turn < -Limit) Turn = -Limit;
        m_Heading = WrapTurn(m_Heading + Turn);
    }
    CPlayfield* pPlayfield = GetPlayfield();
    // Sparks leave opposite to the new heading, so the turn above has to be done first. Without a
    // playfield or a listed generator there is simply no trail.
    if (CParticleGeneratorInfo* pThrust = GetListedParticleGenerator(m_ThrustParticles); pPlayfield && pThrust)
        pPlayfield->SpawnSparksInList(&pWhich->m_Position, 2.0f, 2.0f, WrapTurn(m_Heading + PI), pThrust,
                                      pPlayfield->m_pEffectsBehind);
    // With the default of 10 this is about 0.167 when homing and 0.1 when flying without a target.
    pWhich->SetAccelerationFromAngle(m_Heading, m_pTarget ? m_Acceleration / 60.0f : m_Acceleration * 0.01f);

    // The frame shows the heading: a full turn over the whole sequence.
    if (m_pSprite && m_pSprite->GetNumLayers() > 0)
    {
        CSpriteLayer* pLayer = m_pSprite->GetLayer(0);
        const u32 NumFrames = pLayer->m_pSequence ? pLayer->m_pSequence->GetTotalFrames() : 0;
        if (NumFrames > 0)
        {
            // With 32 frames, the upward heading of 4.712 is three quarters of a turn and shows
            // frame 24. The clamp after it catches a heading just under a full turn that rounds up
            // to 32, one past the last frame.
            float Frame = m_Heading / TWO_PI * static_cast<float>(NumFrames);
            if (Frame >= static_cast<float>(NumFrames)) Frame = static_cast<float>(NumFrames - 1);
            pWhich->m_CurFrameFloat = Frame;
            pWhich->m_CurFrame = static_cast<u32>(Frame);
            pLayer->SetFrameIndex(static_cast<u32>(Frame));
        }
    }
}

CPolygon2D* CShotStingerMissile::GetCollisionPolygon(CSprite*)
{
    return MissilePolygon();
}

void CShotStingerMissile::OnHitBrick(CBrickBase* pBrick)
{
    if (!pBrick || !m_pSprite || pBrick->LetsBallPassThrough()) return;
    CFPoint Direction = pBrick->GetSprite()->m_Position - m_pSprite->m_Position;
    const float Length = std::sqrt(Direction.x * Direction.x + Direction.y * Direction.y);
    // Makes the direction a unit vector. When both positions coincide it stays zero, which avoids
    // a division by zero.
    if (Length > 0.0f) Direction = CFPoint(Direction.x / Length, Direction.y / Length);
    // An ordinary hit that the brick answers itself, unlike the big gun's outright destruction.
    pBrick->HitByBallOrShot(this, Direction);
    m_pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}

void CShotStingerMissile::SetTarget(CSprite* pTarget)
{
    // The old claim must be released before the pointer is overwritten. Setting the same target
    // again takes 1 off and puts it back, leaving the count unchanged.
    if (m_pTarget) AddToTargetedByCount(m_pTarget, -1);
    m_pTarget.Set(pTarget, CBrickBase::GetBrick(pTarget));
    if (m_pTarget) AddToTargetedByCount(m_pTarget, 1);
}

bool CShotStingerMissile::IsInPlayArea(CSprite* pSprite)
{
    CPolygon2D* pPolygon = pSprite->GetCollisionPolygon();
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPolygon || !pPlayfield) return false;
    CRect Bounds = pPolygon->GetBounds();
    // The polygon is relative to its sprite, so its bounds are moved to the sprite's position.
    // Overlapping the play area in part is enough.
    Bounds.Offset(static_cast<int>(pSprite->m_Position.x), static_cast<int>(pSprite->m_Position.y));
    return Bounds.Intersects(pPlayfield->m_PlayArea);
}

bool CShotStingerMissile::IsPathBlocked(CSprite* pFrom, CSprite* pTo)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !pFrom || !pTo) return false;
    // The target is made non-solid for the sweep so that it does not count as blocking the way to
    // itself. Only its earlier solid bit is put back, so a target that was not solid stays that
    // way. Any return added before the restore would leave the brick changed.
    const u32 WasSolid = pTo->m_Flags & SPRITE_FLAG_SOLID;
    pTo->m_Flags &= ~SPRITE_FLAG_SOLID;
    CMoveVector Move;
    Move.Set(pTo->m_Position - pFrom->m_Position);
    const bool bBlocked =
        pPlayfield->m_pBricks->CheckCollide(nullptr, pFrom->m_Position, Move, nullptr, nullptr, pFrom);
    pTo->m_Flags |= WasSolid;
    return bBlocked;
}

CSprite* CShotStingerMissile::FindTarget()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || !m_pSprite) return nullptr;
    const CFPoint P = m_pSprite->m_Position;
    // The brick that needs the least turning among those nothing hides, the earlier of the list on a tie. The
    // candidates are swept in order of their turn, so the search stops at the first clear one instead of sweeping
    // every hidden brick of a full wall. The scratch list keeps its memory between searches.
    struct SCandidate
    {
        float Turn;
        CSprite* pSprite;
    };
    // Shared by all stingers, hence cleared at the start of each search.
    static std::vector<SCandidate> s_Candidates;
    s_Candidates.clear();
    for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks))
    {
        if (!IsInPlayArea(pSprite)) continue;
        if (!pBrick->CountsForRoundCompletion() || !pBrick->IsMissileTarget(&P)) continue;
        // The missile's own target is exempt, since its own claim already makes that count at
        // least 1.
        if (pSprite != m_pTarget && GetTargetedByCount(pBrick) > 0) continue;
        const float Turn = std::fabs(WrapHalfTurn((pSprite->m_Position - P).GetAngle() - m_Heading));
        // A turn that is not a number fails this comparison and is left out. It would otherwise
        // upset the ordering the sort relies on.
        if (Turn < 10000000.0f) s_Candidates.push_back(SCandidate{Turn, pSprite});
    }
    // Stable, so equal turns keep the order of the brick list. With turns 0.2 (hidden), 0.5 and
    // 0.5, the first of the two at 0.5 is tried next.
    std::stable_sort(s_Candidates.begin(), s_Candidates.end(),
                     [](const SCandidate& a, const SCandidate& b) { return a.Turn < b.Turn; });
    for (const SCandidate& Candidate : s_Candidates)
        if (!IsPathBlocked(m_pSprite, Candidate.pSprite)) return Candidate.pSprite;
    return nullptr;
}

// Smoke generators, their collections and the smoke behaviour.
#include "sprites/Smoke.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "math/FastMath.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Fish.h"
#include "sprites/Sprite.h"

#include <algorithm>
#include <cmath>

// Emits animated particles from a point, lets each drift with a randomly changing velocity and
// drops it when its animation has played through. Calls pass from the behaviour to its collection
// and on to each generator there, with a fixed time step per update. s_NumActiveSmokeGenerators is
// shared by all the behaviours: one takes a place on attachment and returns it in its destructor,
// and Update and Draw do nothing for a behaviour without a place.
IMPLEMENT_CLASS_INFO(CSmokeGenerator, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CSmokeGeneratorCollection, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CSmokeGeneratorAI, CSpriteAIBackground, 1.0f)

u32 s_NumActiveSmokeGenerators = 0;

namespace
{
constexpr float kSmokeStep = 1.0f / 90.0f;

// "Starting Velocity" and "Velocity Variance" come from data as points, a kind of property without a range: they are
// ranged where they are used, to the creatures' speed range. Not a number counts as 0.
CFPoint RangeVelocity(const CFPoint& Value)
{
    auto Range = [](float v) {
        constexpr float Max = CSpriteAIBackground::kMaxSpeed;
        // NaN would fail both comparisons below and be returned unchanged, and from there spoil
        // the position of any particle given it.
        if (v != v) return 0.0f;
        return v < -Max ? -Max : (v > Max ? Max : v);
    };
    return CFPoint(Range(Value.x), Range(Value.y));
}
} // namespace

void CSmokeGenerator::DeclareProperties()
{
    using C = CSmokeGenerator;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr,
                                       static_cast<CListPropertyABC::SetFunction>(&C::SetSequence), 0));
    ADD_PROPERTY(C, JNEW CFPointProperty("Starting Velocity", JMEMBER_OFFSET(C, m_StartingVelocity), sizeof(CFPoint), 0,
                                         EDIT_MODE_EDITABLE, 0.0f, 0.0f));
    ADD_PROPERTY(C, JNEW CFPointProperty("Velocity Variance", JMEMBER_OFFSET(C, m_VelocityVariance), sizeof(CFPoint), 0,
                                         EDIT_MODE_EDITABLE, 0.0f, 0.0f));
    ADD_PROPERTY(
        C, JNEW CFloatProperty("SpawnRate", "Per Second", JMEMBER_OFFSET(C, m_SpawnRate), 4, 0, EDIT_MODE_EDITABLE,
                               10.0f, static_cast<CFloatProperty::SetFunction>(&C::SetSpawnRate), 0.0f, 100.0f, 0.1f));
    ADD_PROPERTY(C, JNEW CFloatProperty("SpawnRate Variance", "Per Second", JMEMBER_OFFSET(C, m_SpawnRateVariance), 4,
                                        0, EDIT_MODE_EDITABLE, 0.0f, nullptr, 0.0f, 100.0f, 0.1f));
}

CSmokeGenerator::CSmokeGenerator()
{
    InitializeProperties();
    SetPropertiesToDefaults();
    // A timer at 0 goes negative on the first update, so the first particle appears at once,
    // provided the spawn rate is above 0.
    m_SpawnTimer = 0.0f;
}

CSmokeGenerator::~CSmokeGenerator()
{
    DestroyProperties();
}

void CSmokeGenerator::SetSequence(int Index)
{
    m_Sequence = Index;
    // FramePosition counts frames of the sequence a particle was playing, so particles do not
    // outlive a change of sequence.
    m_Particles.FreeAll();
}

void CSmokeGenerator::SetSpawnRate(float Rate)
{
    m_SpawnRate = Rate;
    // A raised rate cuts the pending wait: with 1 second left, a change to 10 per second leaves
    // 0.1. A lowered rate lets the shorter wait run out first.
    if (Rate > 0.0f) m_SpawnTimer = std::min(m_SpawnTimer, 1.0f / Rate);
}

void CSmokeGenerator::Update(CSprite*, const CPoint& Position, float Seconds)
{
    m_SpawnTimer -= Seconds;
    // At most one particle is born per call, and the timer is restarted, not topped up. With steps
    // of 1/90 second, a steady rate of 100 therefore gives 90 particles per simulated second. A
    // rate of 0 stops births, but the particles already out play on.
    if (m_SpawnRate > 0.0f && m_SpawnTimer < 0.0f)
    {
        const CFPoint Velocity = RangeVelocity(m_StartingVelocity);
        m_Particles.Add(CSmokeParticle{static_cast<float>(Position.x), static_cast<float>(Position.y), Velocity.x,
                                       Velocity.y, 0.0f});
        const float Rate = m_SpawnRate + g_Random2.GetRandomFloat(-m_SpawnRateVariance, m_SpawnRateVariance);
        if (Rate > 0.0f) m_SpawnTimer = 1.0f / Rate;
    }
    CSequence* pSequence = LookUpBackgroundSequence(m_Sequence);
    const float FramesPerSecond = pSequence ? pSequence->GetFramesPerSecond() : 0.0f;
    const float TotalFrames = pSequence ? static_cast<float>(pSequence->GetTotalFrames()) : 0.0f;
    const CFPoint Variance = RangeVelocity(m_VelocityVariance);
    // The absolute value keeps the random range in order for a negative variance. The kicks
    // accumulate in the velocity: a variance of 90 at 1/90 second changes it by up to 1 pixel per
    // second on each call.
    const float a = std::fabs(Variance.x * Seconds);
    const float b = std::fabs(Variance.y * Seconds);
    for (u32 i = 0; i < m_Particles.GetNumItems(); ++i)
    {
        CSmokeParticle& P = m_Particles[i];
        P.vx += g_Random2.GetRandomFloat(-a, a);
        P.vy += g_Random2.GetRandomFloat(-b, b);
        P.x += P.vx * Seconds;
        P.y += P.vy * Seconds;
        P.FramePosition += FramesPerSecond * Seconds;
    }
    // Going backwards lets RemoveAt close the gap without an element being skipped. Without a
    // sequence TotalFrames is 0, so a particle at frame 0 or later goes at once.
    for (u32 i = m_Particles.GetNumItems(); i-- > 0;)
        if (m_Particles[i].FramePosition >= TotalFrames) m_Particles.RemoveAt(i);
}

void CSmokeGenerator::Draw(CFrameInterface* pDest)
{
    CSequence* pSequence = LookUpBackgroundSequence(m_Sequence);
    if (!pSequence) return;
    CBlitType* pBlitType = pSequence->GetBlitType();
    if (!pBlitType) pBlitType = &GetBlitNormal();
    for (u32 i = 0; i < m_Particles.GetNumItems(); ++i)
    {
        const CSmokeParticle& P = m_Particles[i];
        const int Index = FloorToInt(P.FramePosition);
        if (Index < 0) continue;
        if (CFrame* pFrame = pSequence->GetFrame(static_cast<u32>(Index)))
            pDest->BlitClipped(pFrame, RoundSpriteCoordinate(P.x), RoundSpriteCoordinate(P.y), pBlitType);
    }
}

void CSmokeGeneratorCollection::DeclareProperties()
{
    using C = CSmokeGeneratorCollection;
    ADD_PROPERTY(
        C, JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0));
    using A = CArrayPOD<CSmokeGenerator*>;
    // The property takes the places of the array's count, capacity and data pointer measured from
    // the start of the collection, hence the array's own offset added to each field's.
    const int Gens = JMEMBER_OFFSET(C, m_SmokeGenerators);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Smoke Generator", Gens + JMEMBER_OFFSET(A, m_NumItems), 4, 0,
                        Gens + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0, Gens + JMEMBER_OFFSET(A, m_pData),
                        sizeof(void*), 0, Gens, JMEMBER_SIZE(C, m_SmokeGenerators), 0, "m_SmokeGenerators", 1,
                        JNEW CPObjectProperty("Smoke Generator", 0, sizeof(void*), 0, CSmokeGenerator::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE, nullptr));
}

CSmokeGeneratorCollection::CSmokeGeneratorCollection()
{
    InitializeProperties();
}

CSmokeGeneratorCollection::~CSmokeGeneratorCollection()
{
    DestroyProperties();
}

void CSmokeGeneratorCollection::Update(CSprite* pSprite, float Seconds)
{
    // A slot may hold null. The generators share one position, used only at a particle's birth, so
    // moving it leaves earlier smoke where it is.
    for (u32 i = 0; i < m_SmokeGenerators.GetNumItems(); ++i)
        if (m_SmokeGenerators[i]) m_SmokeGenerators[i]->Update(pSprite, m_Position, Seconds);
}

void CSmokeGeneratorCollection::Draw(CFrameInterface* pDest)
{
    for (u32 i = 0; i < m_SmokeGenerators.GetNumItems(); ++i)
        if (m_SmokeGenerators[i]) m_SmokeGenerators[i]->Draw(pDest);
}

void CSmokeGeneratorAI::DeclareProperties()
{
    using C = CSmokeGeneratorAI;
    ADD_PROPERTY(C, JNEW CObjectProperty("Smoke Generator", JMEMBER_OFFSET(C, m_SmokeGenerator),
                                         JMEMBER_SIZE(C, m_SmokeGenerator), 0,
                                         CSmokeGeneratorCollection::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CFloatProperty("Is Active Probability", nullptr, JMEMBER_OFFSET(C, m_IsActiveProbability), 4,
                                        0, EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, 1.0f, 0.01f));
}

CSmokeGeneratorAI::CSmokeGeneratorAI()
{
    InitializeProperties();
}

CSmokeGeneratorAI::~CSmokeGeneratorAI()
{
    // m_bActive is set only together with the increment in OnAttached, so only a holder gives its
    // place back. The test against 0 keeps the unsigned count from wrapping to a huge number,
    // which would bar every later source.
    if (m_bActive && s_NumActiveSmokeGenerators > 0) --s_NumActiveSmokeGenerators;
    DestroyProperties();
}

void CSmokeGeneratorAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    // A behaviour turned away while four others are active stays inactive even after one of them
    // ends, as Update does not try again. The number is drawn before the limit is tested, so the
    // limit does not alter how many are drawn.
    const float r = g_Random2.GetRandomFloat(0.0f, 1.0f);
    if (r < m_IsActiveProbability && s_NumActiveSmokeGenerators < kMaxActive)
    {
        ++s_NumActiveSmokeGenerators;
        m_bActive = 1;
    }
}

void CSmokeGeneratorAI::Update(CSprite* pWhich, int)
{
    if (m_bActive) m_SmokeGenerator.Update(pWhich, kSmokeStep);
}

void CSmokeGeneratorAI::Draw(CSprite*, CFrameInterface* pDest)
{
    if (m_bActive) m_SmokeGenerator.Draw(pDest);
}

void CSmokeGeneratorAI::DrawCustom(CSprite* pSprite, CFrameInterface* pDest)
{
    // Runs without holding a place, so it neither counts towards kMaxActive nor is held back by
    // it.
    m_SmokeGenerator.Update(pSprite, kSmokeStep);
    m_SmokeGenerator.Draw(pDest);
}

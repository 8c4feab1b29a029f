// Sea weed strands and their background behaviour.
#include "sprites/SeaWeed.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/Log.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "math/FastMath.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "properties/ChoiceProperty.h"
#include "properties/Formula.h"
#include "properties/ObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/GameBase.h"
#include "sprites/Fish.h"
#include "sprites/MassParticle.h"
#include "sprites/Sprite.h"

#include <algorithm>

// Simulates a strand as a chain of particles joined by sticks and draws each link with the
// sequence frame that fits its direction. Build empties the particle system and lays a new
// straight strand; Update then sets the sideways current and steps the system, and Draw reads the
// resulting positions. The behaviour class decides on attachment whether its strand lives.
// m_pCurrentForce points at a mover held by the system, so it is valid only until the movers are
// next deleted.
IMPLEMENT_CLASS_INFO(CSeaWeed, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CSeaWeedAI, CSpriteAIBackground, 1.0f)

namespace
{
constexpr float kTwoPi = 6.28318531f;
} // namespace

void CSeaWeed::DeclareProperties()
{
    using C = CSeaWeed;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr,
                                       static_cast<CListPropertyABC::SetFunction>(&C::SetSequenceIndex), 0));
    // Angles are stored in radians and only shown in degrees through the formula, so the ranges
    // and defaults passed here stay in radians.
    auto AddFloat = [](const char* Name, const char* Units, int Offset, float Default, float Min, float Max, float Step,
                       CFloatProperty::SetFunction pSet, bool bDegrees) {
        CFloatProperty* p =
            JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, pSet, Min, Max, Step);
        ADD_PROPERTY(C, p);
        if (bDegrees) p->SetFormula(&g_RadiansToDegreesFormula, "Degrees");
    };
    using F = CFloatProperty::SetFunction;
    AddFloat("Sequence Starting Angle", nullptr, JMEMBER_OFFSET(C, m_StartingAngle), 0.0f, 0.0f, 6.2831855f, 1.0f,
             static_cast<F>(&C::SetStartingAngle), true);
    AddFloat("Sequence Ending Angle", nullptr, JMEMBER_OFFSET(C, m_EndingAngle), 6.2831855f, 0.0f, 6.2831855f, 1.0f,
             static_cast<F>(&C::SetEndingAngle), true);
    // Position, Buoyancy, Length and Num Pieces each go through a setter that rebuilds the whole
    // strand, so setting one of them also drops any sway in progress.
    ADD_PROPERTY(C,
                 JNEW CPointProperty("Position", JMEMBER_OFFSET(C, m_Position), sizeof(CPoint), 0, EDIT_MODE_EDITABLE,
                                     0, 0, static_cast<CPointProperty::SetFunction>(&C::SetPosition)));
    AddFloat("Buoyancy", nullptr, JMEMBER_OFFSET(C, m_Buoyancy), 0.2f, -10.0f, 10.0f, 0.01f,
             static_cast<F>(&C::SetBuoyancy), false);
    AddFloat("Tide Frequency", "Seconds", JMEMBER_OFFSET(C, m_TideFrequency), 10.0f, 0.0f, 100.0f, 0.1f,
             static_cast<F>(&C::SetTideFrequency), false);
    AddFloat("Tide Strength", nullptr, JMEMBER_OFFSET(C, m_TideStrength), 0.02f, 0.0f, 100.0f, 0.01f,
             static_cast<F>(&C::SetTideStrength), false);
    AddFloat("Random Current Strength", nullptr, JMEMBER_OFFSET(C, m_RandomCurrentStrength), 0.04f, 0.0f, 100.0f, 0.01f,
             static_cast<F>(&C::SetRandomCurrentStrength), false);
    AddFloat("Length", nullptr, JMEMBER_OFFSET(C, m_Length), 10.0f, 1.0f, 100.0f, 0.0f, static_cast<F>(&C::SetLength),
             false);
    ADD_PROPERTY(C, JNEW CUintProperty("Num Pieces", JMEMBER_OFFSET(C, m_NumPieces), 4, 0, EDIT_MODE_EDITABLE, 6,
                                       static_cast<CUintProperty::SetFunction>(&C::SetNumPieces)));
}

CSeaWeed::CSeaWeed()
{
    InitializeProperties();
    SetPropertiesToDefaults();
    m_pSystem = JNEW CFixedStepMassParticleSystem;
    // Setting the defaults only stored values, because m_pSystem was still null. This call
    // replaces four of them and leaves a lone anchor without links, which draws no frame until
    // more pieces are set.
    Build(1, CPoint(0, 0), 0.0f, 20.0f);
}

CSeaWeed::~CSeaWeed()
{
    delete m_pSystem;
    DestroyProperties();
}

void CSeaWeed::Build(u32 Pieces, const CPoint& Position, float Buoyancy, float Length)
{
    // The anchor is always there; a strand's cost grows with its pieces.
    if (Pieces == 0) Pieces = 1;
    if (Pieces > kMaxPieces)
    {
        Log(ELogLevel::Warning, "Sea weed: \"Num Pieces\" %u cut to %u", Pieces, kMaxPieces);
        Pieces = kMaxPieces;
    }
    m_NumPieces = Pieces;
    m_Position = Position;
    m_Buoyancy = Buoyancy;
    m_Length = Length;
    if (!m_pSystem) return; // the properties are set before the system exists; the constructor builds afterwards
    m_pSystem->DeleteMovers();
    m_pSystem->DeleteConstraints();
    m_pSystem->Init(Pieces, 0.001f, 100);
    m_pSystem->AddMover(JNEW CMassParticleInertia);
    m_pSystem->AddMover(JNEW CMassParticleGravity(-Buoyancy, 1));
    m_pSystem->AddMover(JNEW CMassParticleFriction(0.001f));
    // Kept so that Update can change the force at each step. It has to be set again on every
    // build, since DeleteMovers above ends the previous one.
    m_pCurrentForce = JNEW CMassParticleAcceleration(0.0f, 0.0f, 1);
    m_pSystem->AddMover(m_pCurrentForce);
    const CFPoint Anchor(static_cast<float>(Position.x), static_cast<float>(Position.y));
    CMassParticle& First = m_pSystem->m_Particles[0];
    First.Position = Anchor;
    First.PrevPosition = Anchor;
    First.Weight = 0.0f;
    // Positive buoyancy lays the strand upwards, towards smaller y; zero or negative lays it
    // downwards. With the anchor at y 400, Length 10 and Buoyancy 0.2, the next particles start at
    // 390 and 380, already on the side the gravity mover pulls them to.
    const float Direction = Buoyancy <= 0.0f ? 1.0f : -1.0f;
    for (u32 i = 1; i < Pieces; ++i)
    {
        CMassParticle& P = m_pSystem->m_Particles[i];
        P.Position = CFPoint(Anchor.x, Anchor.y + static_cast<float>(i) * Length * Direction);
        P.PrevPosition = P.Position;
        P.Weight = 1.0f;
        m_pSystem->AddConstraint(JNEW CMassParticleStickConstraint(i - 1, i, Length));
    }
}

void CSeaWeed::Update(float Seconds)
{
    // Despite its name the value is a period: at 10 the tide is at full strength at time 0, at
    // zero at 2.5 and fully reversed at 5. A value of 0 gives k = 0 and so a constant push of full
    // strength.
    const float k = m_TideFrequency > 0.0f ? 1.0f / m_TideFrequency : 0.0f;
    // The tide follows the game clock, so every strand sways in step and a paused game holds them where they are.
    const CGameBase* pGame = GetCurrentGame();
    const float t = pGame ? static_cast<float>(pGame->GetGameTime()) : 0.0f;
    const float Tide = FastCos(t * k * kTwoPi) * m_TideStrength;
    const float Noise = g_Random2.GetRandomFloat(-m_RandomCurrentStrength, m_RandomCurrentStrength);
    m_pCurrentForce->m_X = Tide + Noise;
    m_pCurrentForce->m_Y = 0.0f;
    m_pSystem->Update(Seconds);
}

void CSeaWeed::Draw(CFrameInterface* pDest, bool ShowAngleGuides)
{
    CSequence* pSequence = LookUpBackgroundSequence(m_Sequence);
    const int n = pSequence ? static_cast<int>(pSequence->GetTotalFrames()) : 0;
    const float Span = m_EndingAngle - m_StartingAngle;
    const CMassParticleArray& Particles = m_pSystem->m_Particles;
    // The last particle has no link after it, so N particles give N - 1 frames. Testing n here
    // also keeps the clamp below from getting an upper bound of -1.
    for (u32 i = 0; n > 0 && i + 1 < Particles.GetNumItems(); ++i)
    {
        const CFPoint d = Particles[i + 1].Position - Particles[i].Position;
        float Angle = FastAtan2(d.y, d.x);
        if (Angle < 0.0f) Angle += kTwoPi;
        if (Angle >= kTwoPi) Angle -= kTwoPi;
        // Equal angles leave no span to divide: every angle shows the first frame.
        int Index = 0;
        if (Span != 0.0f)
        {
            // With 36 frames over the full turn, a link pointing straight up has a negative d.y,
            // hence an angle of three quarters of a turn, and gets frame 27.
            const float Scaled = (Angle - m_StartingAngle) * static_cast<float>(n) / Span;
            // Converting a float beyond the int range is undefined, so huge results, possible when
            // the span is tiny, are replaced first.
            Index = Scaled > 1e9f ? n : (Scaled < -1e9f ? 0 : static_cast<int>(Scaled));
        }
        // An angle exactly at the end of the span wraps to frame 0. One further out is wrapped
        // once and then held at the last frame: with 10 frames from a quarter to half a turn,
        // three quarters of a turn scales to 20, becomes 10 and is clamped to 9.
        if (Index >= n) Index -= n;
        Index = std::clamp(Index, 0, n - 1);
        if (CFrame* pFrame = pSequence->GetFrame(static_cast<u32>(Index)))
            pDest->BlitClipped(
                pFrame, RoundSpriteCoordinate(Particles[i].Position.x),
                RoundSpriteCoordinate(static_cast<float>(m_Position.y) - static_cast<float>(i) * m_Length),
                pSequence->GetBlitType() ? pSequence->GetBlitType() : static_cast<CBlitType*>(&GetBlitNormal()));
    }
    if (ShowAngleGuides && (m_StartingAngle > 0.0f || m_EndingAngle < 6.2831860f))
    {
        static const CColor s_Start = [] {
            CColor c;
            c.Set(200, 200, 255, 255);
            return c;
        }();
        static const CColor s_End = [] {
            CColor c;
            c.Set(200, 255, 200, 255);
            return c;
        }();
        const float x = static_cast<float>(m_Position.x);
        const float y = static_cast<float>(m_Position.y);
        pDest->DrawLineF(x, y, x + 30 * FastCos(m_StartingAngle), y + 30 * FastSin(m_StartingAngle), s_Start, 1.0f);
        pDest->DrawLineF(x, y, x + 30 * FastCos(m_EndingAngle), y + 30 * FastSin(m_EndingAngle), s_End, 1.0f);
    }
}

void CSeaWeedAI::DeclareProperties()
{
    using C = CSeaWeedAI;
    ADD_PROPERTY(C, JNEW CObjectProperty("Sea Weed", JMEMBER_OFFSET(C, m_SeaWeed), JMEMBER_SIZE(C, m_SeaWeed), 0,
                                         CSeaWeed::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CFloatProperty("Is Active Probability", nullptr, JMEMBER_OFFSET(C, m_IsActiveProbability), 4,
                                        0, EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, 1.0f, 0.01f));
}

CSeaWeedAI::CSeaWeedAI()
{
    InitializeProperties();
}

CSeaWeedAI::~CSeaWeedAI()
{
    DestroyProperties();
}

void CSeaWeedAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    // Rolled once per attachment. The draw is not below 0, so a probability of 0 keeps the strand
    // inactive.
    m_bActive = g_Random2.GetRandomFloat(0.0f, 1.0f) < m_IsActiveProbability;
}

void CSeaWeedAI::Update(CSprite*, int)
{
    if (m_bActive) m_SeaWeed.Update(1.0f / 90.0f);
}

void CSeaWeedAI::Draw(CSprite*, CFrameInterface* pDest)
{
    if (m_bActive) m_SeaWeed.Draw(pDest, false);
}

void CSeaWeedAI::DrawCustom(CSprite*, CFrameInterface* pDest)
{
    // This path ignores m_bActive and steps the simulation itself, so the strand moves and is
    // drawn here whatever the roll was.
    m_SeaWeed.Update(1.0f / 90.0f);
    m_SeaWeed.Draw(pDest, true);
}

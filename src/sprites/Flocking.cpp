// The flocking simulation and its background behaviour.
#include "sprites/Flocking.h"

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
#include "shell/ScreenFrame.h"
#include "sprites/Fish.h"
#include "sprites/Sprite.h"

#include <cmath>

// Simulates a flock of boids and shows it as one background sprite. Init scatters the boids around
// a centre; each update then steers every boid by the neighbours it can see, by the centre and by
// the bottom limit, turns it at a limited rate and moves it. Draw picks a sequence frame by
// heading, or draws plain lines without a sequence. The behaviour class owns one simulation and
// decides on attachment whether it runs. The boids keep their own positions, so the carrying
// sprite's position plays no part.
IMPLEMENT_CLASS_INFO(CFlockingSimulation, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CFlockingSimulationAI, CSpriteAIBackground, 1.0f)

namespace
{
constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// A boid sees 50 pixels far (50 * 50 = 2500), compared squared to save a square root.
constexpr float kSightSquared = 2500.0f;
// About 105 degrees to either side of the heading, which leaves a blind wedge of 150 degrees
// behind the boid.
constexpr float kSightAngle = 1.832596f;
// Flocks advance by this much per game update of 1/60 s.
constexpr float kFlockStep = 1.0f / 90.0f;

float WrapAngle(float a)
{
    if (a > kPi)
        a -= kTwoPi;
    else if (a < -kPi)
        a += kTwoPi;
    return a;
}

// One scratch list shared by all flocks and refilled for each boid, which spares an allocation per
// call. Flocks must therefore update one after another, and pointers into the list last only until
// the next refill.
CArrayPOD<CBoid>& Neighbours()
{
    static CArrayPOD<CBoid> s_Neighbours;
    return s_Neighbours;
}

float BottomLimit(u32 MinDistanceFromBottom)
{
    // The height is read on the first call and kept from then on; 600 stands in when there is no
    // screen or it has no height.
    static const float s_Height = [] {
        CScreenFrame* pScreen = GetScreenFrame();
        return pScreen && pScreen->GetHeight() > 0 ? static_cast<float>(pScreen->GetHeight()) : 600.0f;
    }();
    const float Limit = s_Height - static_cast<float>(MinDistanceFromBottom);
    return Limit < s_Height && MinDistanceFromBottom > 0 ? Limit : s_Height;
}

// Scales the vector to length 1 and returns its former length. A zero vector is left alone, which
// avoids dividing by zero.
float Normalised(CFPoint* p)
{
    const float Length = std::sqrt(p->x * p->x + p->y * p->y);
    if (Length > 0.0f) *p *= 1.0f / Length;
    return Length;
}
} // namespace

void CFlockingSimulation::DeclareProperties()
{
    using C = CFlockingSimulation;
    ADD_PROPERTY(C, JNEW CListProperty("Sequence", JMEMBER_OFFSET(C, m_Sequence), 4, 0, &g_SequenceList,
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // A set function is needed because the count must match the boid array; a plain write would
    // change m_NumBoids alone.
    ADD_PROPERTY(C, JNEW CUintProperty("Num Boids", JMEMBER_OFFSET(C, m_NumBoids), 4, 0, EDIT_MODE_EDITABLE, 20,
                                       static_cast<CUintProperty::SetFunction>(&C::SetNumBoids)));
    ADD_PROPERTY(C, JNEW CPointProperty("Center Position", JMEMBER_OFFSET(C, m_Center), sizeof(CPoint), 0,
                                        EDIT_MODE_EDITABLE, 400, 300));
    ADD_PROPERTY(C, JNEW CFloatProperty("Max Dist From Center", "Pixels", JMEMBER_OFFSET(C, m_MaxDistFromCenter), 4, 0,
                                        EDIT_MODE_EDITABLE, 300.0f, nullptr, 0.0f, 1000.0f, 10.0f));
    ADD_PROPERTY(C, JNEW CUintProperty("Min Distance From Bottom", "Pixels", JMEMBER_OFFSET(C, m_MinDistanceFromBottom),
                                       4, 0, EDIT_MODE_EDITABLE, 100, nullptr, 0, 0));
    ADD_PROPERTY(
        C, JNEW CFloatProperty("Velocity", "Pixels/Sec", JMEMBER_OFFSET(C, m_Velocity), 4, 0, EDIT_MODE_EDITABLE,
                               125.0f, static_cast<CFloatProperty::SetFunction>(&C::SetVelocity), 0.0f, 1000.0f, 1.0f));
    ADD_PROPERTY(C, JNEW CFloatProperty("Boid Perception Distance", "Pixels", JMEMBER_OFFSET(C, m_PerceptionDistance),
                                        4, 0, EDIT_MODE_EDITABLE, 20.0f, nullptr, 0.0f, 100.0f, 0.5f));
    CFloatProperty* pRatio = JNEW CFloatProperty("Too Close Ratio", nullptr, JMEMBER_OFFSET(C, m_TooCloseRatio), 4, 0,
                                                 EDIT_MODE_EDITABLE, 0.5f, nullptr, 0.0f, 0.8f, 1.0f);
    ADD_PROPERTY(C, pRatio);
    pRatio->SetFormula(&g_FractionToPercentFormula, "Percent");
    CFloatProperty* pTurn = JNEW CFloatProperty("Turning Rate", nullptr, JMEMBER_OFFSET(C, m_TurningRate), 4, 0,
                                                EDIT_MODE_EDITABLE, 6.28319f, nullptr, 0.0f, 31.4159f, 1.0f);
    ADD_PROPERTY(C, pTurn);
    pTurn->SetFormula(&g_RadiansToDegreesFormula, "Degrees");
}

CFlockingSimulation::CFlockingSimulation()
{
    InitializeProperties();
    // Must follow InitializeProperties, so that the flock is built from the fields as the
    // properties left them.
    Init(m_NumBoids, m_Center, m_MaxDistFromCenter, m_Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate);
}

CFlockingSimulation::~CFlockingSimulation()
{
    DestroyProperties();
}

// Stores the settings and rebuilds the flock from nothing, so a change made through SetNumBoids or
// SetVelocity also scatters the boids anew. The arguments may be the object's own members, as they
// are in all the calls here.
void CFlockingSimulation::Init(u32 NumBoids, const CPoint& Center, float MaxDistFromCenter, float Velocity,
                               float PerceptionDistance, float TooCloseRatio, float TurningRate)
{
    // Every boid scans the whole flock on each update, so the cost grows with the square of the
    // count.
    if (NumBoids > kMaxBoids)
    {
        Log(ELogLevel::Warning, "Flocking simulation: \"Num Boids\" %u cut to %u", NumBoids, kMaxBoids);
        NumBoids = kMaxBoids;
    }
    m_NumBoids = NumBoids;
    m_Center = Center;
    m_MaxDistFromCenter = MaxDistFromCenter;
    m_Velocity = Velocity;
    m_PerceptionDistance = PerceptionDistance;
    m_TooCloseRatio = TooCloseRatio;
    m_TurningRate = TurningRate;
    m_Boids.FreeAll();
    CRandom& Random = GetGlobalRandom();
    for (u32 i = 0; i < m_NumBoids; ++i)
    {
        CBoid Boid{};
        const float A = Random.GetRandomFloat(0.0f, kTwoPi);
        // A uniform radius, not a uniform area, so the boids start denser near the centre.
        const float R = Random.GetRandomFloat(0.0f, m_MaxDistFromCenter);
        Boid.m_Position =
            CFPoint(static_cast<float>(m_Center.x) + R * FastCos(A), static_cast<float>(m_Center.y) + R * FastSin(A));
        Boid.m_Heading = Random.GetRandomFloat(0.0f, kTwoPi);
        Boid.m_DesiredHeading = Boid.m_Heading;
        // Speeds differ from boid to boid and then stay fixed: a velocity of 125 gives 106.25 to
        // 156.25.
        Boid.m_Speed = m_Velocity * Random.GetRandomFloat(0.85f, 1.25f);
        m_Boids.Add(Boid);
    }
}

void CFlockingSimulation::SetNumBoids(unsigned int NumBoids)
{
    Init(NumBoids, m_Center, m_MaxDistFromCenter, m_Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate);
}

void CFlockingSimulation::SetVelocity(float Velocity)
{
    Init(m_NumBoids, m_Center, m_MaxDistFromCenter, Velocity, m_PerceptionDistance, m_TooCloseRatio, m_TurningRate);
}

// Boids are moved in place, so later ones already see the new positions of earlier ones within the
// same pass.
void CFlockingSimulation::Update(float Seconds)
{
    for (u32 i = 0; i < m_NumBoids && i < m_Boids.GetNumItems(); ++i)
        UpdateBoid(i, Seconds);
}

// Works in three steps: collect the visible neighbours, choose a desired heading, then turn
// towards it and move. Later choices of heading overwrite earlier ones, so the bottom limit
// outranks the centre, and the centre outranks the flock.
void CFlockingSimulation::UpdateBoid(u32 Index, float Seconds)
{
    CBoid& Boid = m_Boids[Index];
    CArrayPOD<CBoid>& Seen = Neighbours();
    Seen.FreeAll();
    for (u32 i = 0; i < m_Boids.GetNumItems(); ++i)
    {
        const CBoid& Other = m_Boids[i];
        // Skips the boid itself, recognised by its position, together with any other at exactly
        // the same point, for which no direction could be computed.
        if (Other.m_Position.x == Boid.m_Position.x && Other.m_Position.y == Boid.m_Position.y) continue;
        const CFPoint d = Other.m_Position - Boid.m_Position;
        if (d.x * d.x + d.y * d.y >= kSightSquared) continue;
        if (std::fabs(WrapAngle(FastAtan2(d.y, d.x) - Boid.m_Heading)) >= kSightAngle) continue;
        Seen.Add(Other);
    }
    // A boid that sees nobody wanders: it draws a new random goal on each update but can turn only
    // a little towards it.
    if (Seen.GetNumItems() == 0)
        Boid.m_DesiredHeading = GetGlobalRandom().GetRandomFloat(0.0f, kTwoPi);
    else
    {
        const float Count = static_cast<float>(Seen.GetNumItems());
        CFPoint Mean;
        float MeanHeading = 0.0f;
        const float TooClose = m_PerceptionDistance * m_TooCloseRatio;
        // Starting at the squared limit means that only a neighbour closer than it can become
        // pNearest. With the defaults, 20 * 0.5 = 10 pixels, so 100.
        float Nearest = TooClose * TooClose;
        const CBoid* pNearest = nullptr;
        for (u32 i = 0; i < Seen.GetNumItems(); ++i)
        {
            Mean += Seen[i].m_Position;
            MeanHeading += Seen[i].m_Heading;
            const CFPoint d = Seen[i].m_Position - Boid.m_Position;
            const float Squared = d.x * d.x + d.y * d.y;
            if (Squared < Nearest)
            {
                Nearest = Squared;
                pNearest = &Seen[i];
            }
        }
        Mean *= 1.0f / Count;
        MeanHeading /= Count;
        CFPoint Steer = Mean - Boid.m_Position;
        // Keeping apart replaces closing up: with a neighbour too near, the boid steers straight
        // away from it instead of towards the group's mean position.
        if (pNearest) Steer = Boid.m_Position - pNearest->m_Position;
        Normalised(&Steer);
        // Both parts have length 1 at this point, so position and the neighbours' mean heading
        // weigh the same.
        Steer += CFPoint(FastCos(MeanHeading), FastSin(MeanHeading));
        // When the two parts cancel out there is no direction to take, and the boid keeps its
        // present heading.
        if (Steer.x != 0.0f || Steer.y != 0.0f) Boid.m_DesiredHeading = FastAtan2(Steer.y, Steer.x);
    }
    const CFPoint ToCenter = CFPoint(static_cast<float>(m_Center.x), static_cast<float>(m_Center.y)) - Boid.m_Position;
    if (ToCenter.x * ToCenter.x + ToCenter.y * ToCenter.y > m_MaxDistFromCenter * m_MaxDistFromCenter)
        Boid.m_DesiredHeading = FastAtan2(ToCenter.y, ToCenter.x);
    // Straight up, as y grows downwards on the screen.
    if (Boid.m_Position.y > BottomLimit(m_MinDistanceFromBottom)) Boid.m_DesiredHeading = FastAtan2(-1.0f, 0.0f);

    // The default rate of 6.28319 with a step of 1/90 allows about 0.07 radians, or 4 degrees, per
    // update.
    const float MaxTurn = m_TurningRate * Seconds;
    float Turn = WrapAngle(Boid.m_DesiredHeading - Boid.m_Heading);
    if (Turn > MaxTurn)
        Turn = MaxTurn;
    else if (Turn < -MaxTurn)
        Turn = -MaxTurn;
    float Heading = Boid.m_Heading + Turn;
    // One correction suffices as long as the turn is below a full circle. WrapAngle and the frame
    // choice in Draw both rely on the heading staying between 0 and two pi.
    if (Heading < 0.0f)
        Heading += kTwoPi;
    else if (Heading >= kTwoPi)
        Heading -= kTwoPi;
    JASSERT(Heading >= 0 && Heading <= 2 * kPi);
    Boid.m_Heading = Heading;
    // Clears the old goal, so that an update that finds no direction flies straight on.
    Boid.m_DesiredHeading = Heading;
    Boid.m_Position += CFPoint(FastCos(Heading), FastSin(Heading)) * (Seconds * Boid.m_Speed);
}

void CFlockingSimulation::Draw(CFrameInterface* pDest)
{
    CSequence* pSequence = m_Sequence != 0 ? LookUpBackgroundSequence(m_Sequence) : nullptr;
    CColor White;
    White.Set(255, 255, 255, 255);
    for (u32 i = 0; i < m_NumBoids && i < m_Boids.GetNumItems(); ++i)
    {
        const CBoid& Boid = m_Boids[i];
        const float x = Boid.m_Position.x;
        const float y = Boid.m_Position.y;
        const float c = FastCos(Boid.m_Heading);
        const float s = FastSin(Boid.m_Heading);
        if (!pSequence)
        {
            // The body runs from 10 pixels behind the position to 5 ahead of it; the second line
            // is a crossbar of 4 pixels at right angles.
            pDest->DrawLineF(x - 10 * c, y - 10 * s, x + 5 * c, y + 5 * s, White, 1.0f);
            pDest->DrawLineF(x - 2 * s, y + 2 * c, x + 2 * s, y - 2 * c, White, 1.0f);
            continue;
        }
        const u32 N = pSequence->GetTotalFrames();
        if (N == 0) continue;
        // The factor is 1 / (2 * pi), so the frames span a full circle from frame 0 facing right.
        // With 16 frames, heading 1.6 gives 4.07 and so frame 4.
        u32 Frame = static_cast<u32>(Boid.m_Heading * static_cast<float>(N) * 0.15915494f);
        // A heading that rounds to a full circle would give N, which wraps to frame 0.
        if (Frame >= N) Frame -= N;
        if (CFrame* pFrame = pSequence->GetFrame(Frame))
            pDest->BlitClipped(pFrame, RoundSpriteCoordinate(x), RoundSpriteCoordinate(y),
                               pSequence->GetBlitType() ? pSequence->GetBlitType()
                                                        : static_cast<CBlitType*>(&GetBlitNormal()));
    }
}

void CFlockingSimulationAI::DeclareProperties()
{
    using C = CFlockingSimulationAI;
    ADD_PROPERTY(C, JNEW CObjectProperty("Flacking Simulation Generator", JMEMBER_OFFSET(C, m_Flock),
                                         JMEMBER_SIZE(C, m_Flock), 0, CFlockingSimulation::SGetClassInfo(),
                                         EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CFloatProperty("Is Active Probability", nullptr, JMEMBER_OFFSET(C, m_IsActiveProbability), 4,
                                        0, EDIT_MODE_EDITABLE, 1.0f, nullptr, 0.0f, 1.0f, 0.01f));
}

CFlockingSimulationAI::CFlockingSimulationAI()
{
    InitializeProperties();
}

CFlockingSimulationAI::~CFlockingSimulationAI()
{
    DestroyProperties();
}

void CFlockingSimulationAI::OnAttached(CSprite* pSprite)
{
    pSprite->m_Friction = 1.0f;
    // Drawn once per attachment, so a flock is present or absent for as long as it stays attached.
    // The strict comparison makes a probability of 0 mean never.
    m_bActive = g_Random2.GetRandomFloat(0.0f, 1.0f) < m_IsActiveProbability;
}

void CFlockingSimulationAI::Update(CSprite*, int)
{
    if (m_bActive) m_Flock.Update(kFlockStep);
}

void CFlockingSimulationAI::Draw(CSprite*, CFrameInterface* pDest)
{
    if (m_bActive) m_Flock.Draw(pDest);
}

// Ignores m_bActive, so the flock shows whatever the draw on attachment gave. It also advances the
// simulation by a step on each call, so calling it alongside Update moves an active flock twice.
void CFlockingSimulationAI::DrawCustom(CSprite*, CFrameInterface* pDest)
{
    m_Flock.Update(kFlockStep);
    m_Flock.Draw(pDest);
}

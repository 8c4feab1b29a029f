// CMassParticleSystem, its movers, the stick constraint and the fixed-step system.
#include "sprites/MassParticle.h"

#include "foundation/Assert.h"
#include "frames/Color.h"
#include "frames/FrameInterface.h"
#include "math/FastMath.h"

#include <cmath>

namespace
{
// Moves particles by changing their positions and deriving velocity afterwards. A step opens with
// BeginConstraints, lets the movers shift positions, then runs passes in which constraints gather
// corrections and ApplyCorrections applies their average. EndConstraints closes the step and turns
// the whole displacement into the velocity that inertia and friction use in the next one.
// Velocities and mover strengths are therefore distances per step, not per second.
constexpr float kStepSeconds = 1.0f / 60.0f;
}

void CMassParticleSystem::Init(u32 NumParticles)
{
    m_Particles.FreeAll();
    m_Particles.EnsureCapacity(NumParticles);
    // Weight starts at 0 too, so sticks do not move a particle until it is given a weight.
    const CMassParticle Zero{};
    for (u32 i = 0; i < NumParticles; ++i)
        m_Particles.Add(Zero);
}

void CMassParticleSystem::BeginConstraints()
{
    JASSERT(!m_DoingConstraints);
    m_DoingConstraints = true;
}

// Applying a stick only adds to the particles' corrections; positions stay put until
// ApplyCorrections.
void CMassParticleSystem::ApplyConstraint(CMassParticleConstraint* pConstraint)
{
    JASSERT(m_DoingConstraints);
    pConstraint->Apply(this);
}

float CMassParticleSystem::ApplyCorrections()
{
    JASSERT(m_DoingConstraints);
    float Largest = 0.0f;
    for (u32 i = 0; i < m_Particles.GetNumItems(); ++i)
    {
        CMassParticle& P = m_Particles[i];
        // Particles that no constraint touched are left alone, which also avoids a division by 0.
        // Two corrections of (2, 0) and (0, 4) average to (1, 2), with a squared length of 5.
        if (P.CorrectionCount > 0)
        {
            P.Correction *= 1.0f / static_cast<float>(P.CorrectionCount);
            P.Position += P.Correction;
            const float Squared = P.Correction.x * P.Correction.x + P.Correction.y * P.Correction.y;
            if (Squared > Largest) Largest = Squared;
        }
        // Cleared for the next pass, which would otherwise apply these corrections again.
        P.Correction = CFPoint();
        P.CorrectionCount = 0;
    }
    return Largest;
}

void CMassParticleSystem::EndConstraints()
{
    JASSERT(m_DoingConstraints);
    for (u32 i = 0; i < m_Particles.GetNumItems(); ++i)
    {
        CMassParticle& P = m_Particles[i];
        // Must come before PrevPosition is overwritten, or every velocity would be 0.
        P.Velocity = P.Position - P.PrevPosition;
        P.PrevPosition = P.Position;
    }
    m_DoingConstraints = false;
}

// Call this after placing particles by hand. One moved from the origin to (100, 50) would
// otherwise end its next step with that whole jump as its velocity.
void CMassParticleSystem::ResetMotion()
{
    for (u32 i = 0; i < m_Particles.GetNumItems(); ++i)
    {
        CMassParticle& P = m_Particles[i];
        P.PrevPosition = P.Position;
        P.Velocity = CFPoint();
        P.Correction = CFPoint();
        P.CorrectionCount = 0;
    }
}

void CMassParticleStickConstraint::Apply(CMassParticleSystem* pSystem)
{
    CMassParticle& A = pSystem->m_Particles[m_IndexA];
    CMassParticle& B = pSystem->m_Particles[m_IndexB];
    const CFPoint d = B.Position - A.Position;
    const float Length = FastSqrt(d.x * d.x + d.y * d.y);
    const float Denominator = Length * (A.Weight + B.Weight);
    // Coincident ends or two immovable ends leave the correction undefined: skip the stick for this pass.
    if (Denominator == 0.0f || !std::isfinite(Denominator)) return;
    // Dividing by the length makes d a unit vector, and dividing by the weights shares out the
    // error. With rest length 10, ends 14 apart and weights of 1, k is 4 / 28 and each end moves 2
    // inwards. If one weight is 0, the other end takes all 4. A stick that is too short gives a
    // negative k and pushes the ends apart.
    const float k = (Length - m_RestLength) / Denominator;
    A.Correction += d * (A.Weight * k);
    A.CorrectionCount += 1;
    B.Correction -= d * (B.Weight * k);
    B.CorrectionCount += 1;
}

void CMassParticleStickConstraint::DebugDraw(CFrameInterface* pDest, CMassParticleSystem* pSystem)
{
    const CMassParticle& A = pSystem->m_Particles[m_IndexA];
    const CMassParticle& B = pSystem->m_Particles[m_IndexB];
    const CFPoint d = B.Position - A.Position;
    const float Strain = FastSqrt(d.x * d.x + d.y * d.y) - m_RestLength;
    CColor Colour;
    Colour.Set(255, 255, 255, 255);
    if (Strain < -0.1f)
    {
        const u32 n = static_cast<u32>(std::lround(std::fmin(std::fabs(Strain - 0.1f) * 127.5f, 255.0f)));
        Colour.Set(255 - n, 255 - n, 255, 255);
    }
    else if (Strain > 0.1f)
    {
        // The tint grows from a strain of 0.1 and is full at 2.1, where 2.0 * 127.5 = 255. The cap
        // keeps 255 - n from wrapping below 0.
        const u32 n = static_cast<u32>(std::lround(std::fmin((Strain - 0.1f) * 127.5f, 255.0f)));
        Colour.Set(255, 255 - n, 255 - n, 255);
    }
    pDest->DrawLineF(A.Position.x, A.Position.y, B.Position.x, B.Position.y, Colour, 1.0f);
}

// Repeats the last step's displacement; without this mover a particle does not coast.
void CMassParticleInertia::Apply(CMassParticleArray* pParticles)
{
    for (u32 i = 0; i < pParticles->GetNumItems(); ++i)
        (*pParticles)[i].Position += (*pParticles)[i].Velocity;
}

// With inertia the shift builds up: a gravity of 0.5 moves a free particle 0.5, then 1.0, then
// 1.5. Weight is not consulted, so a particle meant to stay fixed must lie below m_FirstIndex.
void CMassParticleGravity::Apply(CMassParticleArray* pParticles)
{
    for (u32 i = m_FirstIndex; i < pParticles->GetNumItems(); ++i)
        (*pParticles)[i].Position.y += m_Gravity;
}

// Takes back part of the last step's motion: together with inertia, a factor of 0.1 leaves 0.9 of
// the velocity.
void CMassParticleFriction::Apply(CMassParticleArray* pParticles)
{
    for (u32 i = 0; i < pParticles->GetNumItems(); ++i)
        (*pParticles)[i].Position -= (*pParticles)[i].Velocity * m_Factor;
}

void CMassParticleAcceleration::Apply(CMassParticleArray* pParticles)
{
    for (u32 i = m_FirstIndex; i < pParticles->GetNumItems(); ++i)
        (*pParticles)[i].Position += CFPoint(m_X, m_Y);
}

CFixedStepMassParticleSystem::~CFixedStepMassParticleSystem()
{
    DeleteMovers();
    DeleteConstraints();
}

// Movers and constraints added earlier stay in place, so the indices they hold must fit the new
// particle count.
void CFixedStepMassParticleSystem::Init(u32 NumParticles, float Tolerance, u32 Iterations)
{
    CMassParticleSystem::Init(NumParticles);
    m_TimeAccount = 0.0f;
    m_Tolerance = Tolerance;
    m_Iterations = Iterations;
}

void CFixedStepMassParticleSystem::Update(float Seconds)
{
    m_TimeAccount += Seconds;
    const float ToleranceSquared = m_Tolerance * m_Tolerance;
    // Time left over waits for the next call: from an empty account, 0.04 s runs two steps and
    // keeps about 0.0067 s. Exactly one step's worth does not run yet.
    while (m_TimeAccount > kStepSeconds)
    {
        BeginConstraints();
        for (u32 i = 0; i < m_Movers.GetNumItems(); ++i)
            ApplyMover(m_Movers[i]);
        for (u32 Pass = 0; Pass < m_Iterations; ++Pass)
        {
            // Sticks in one pass all see the same positions, because corrections are applied only
            // after the last of them.
            for (u32 i = 0; i < m_Constraints.GetNumItems(); ++i)
                ApplyConstraint(m_Constraints[i]);
            // Both sides are squared lengths. The test is strict, so a tolerance of 0 runs every
            // pass.
            if (ApplyCorrections() < ToleranceSquared) break;
        }
        EndConstraints();
        m_TimeAccount -= kStepSeconds;
    }
}

void CFixedStepMassParticleSystem::DebugDraw(CFrameInterface* pDest)
{
    for (u32 i = 0; i < m_Constraints.GetNumItems(); ++i)
        m_Constraints[i]->DebugDraw(pDest, this);
    for (u32 i = 0; i < m_Movers.GetNumItems(); ++i)
        m_Movers[i]->DebugDraw(pDest, this);
}

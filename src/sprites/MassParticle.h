// CMassParticleSystem: position-based physics of strands and chains (particles, per-step movers, distance
// constraints relaxed in a few passes) and its fixed-step form that runs whole steps of 1/60 s.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Types.h"
#include "math/FPoint.h"

class CFrameInterface;
class CMassParticleSystem;

struct CMassParticle
{
    CFPoint Position;
    // Inverse mass: the share of a constraint's correction this particle takes; 0 never moves under constraints.
    float Weight;
    CFPoint PrevPosition;
    CFPoint Velocity;
    CFPoint Correction;
    u32 CorrectionCount;
};

using CMassParticleArray = CArrayPOD<CMassParticle>;

// A rule relaxed between particles inside a step.
class CMassParticleConstraint
{
public:
    virtual void Apply(CMassParticleSystem* pSystem) = 0;
    virtual void DebugDraw(CFrameInterface* pDest, CMassParticleSystem* pSystem) = 0;
    // Deleting through the base only frees memory: constraints hold no resources.
    virtual ~CMassParticleConstraint() = default;
};

// Pulls two particles back to a rest distance, each in proportion to its weight.
class CMassParticleStickConstraint : public CMassParticleConstraint
{
public:
    CMassParticleStickConstraint(u32 IndexA, u32 IndexB, float RestLength)
        : m_RestLength(RestLength), m_IndexA(IndexA), m_IndexB(IndexB)
    {
    }
    void Apply(CMassParticleSystem* pSystem) override;
    void DebugDraw(CFrameInterface* pDest, CMassParticleSystem* pSystem) override;

    float m_RestLength;
    u32 m_IndexA;
    u32 m_IndexB;
};

// Displaces the particles once per step, before the constraints.
class CMassParticleMover
{
public:
    virtual ~CMassParticleMover() = default;
    virtual void Apply(CMassParticleArray* pParticles) = 0;
    virtual void DebugDraw(CFrameInterface*, CMassParticleSystem*) {}
};

class CMassParticleInertia : public CMassParticleMover
{
public:
    void Apply(CMassParticleArray* pParticles) override;
};

class CMassParticleGravity : public CMassParticleMover
{
public:
    CMassParticleGravity(float Gravity, u32 FirstIndex) : m_Gravity(Gravity), m_FirstIndex(FirstIndex) {}
    void Apply(CMassParticleArray* pParticles) override;

    float m_Gravity;
    u32 m_FirstIndex;
};

class CMassParticleFriction : public CMassParticleMover
{
public:
    explicit CMassParticleFriction(float Factor) : m_Factor(Factor) {}
    void Apply(CMassParticleArray* pParticles) override;

    float m_Factor;
};

class CMassParticleAcceleration : public CMassParticleMover
{
public:
    CMassParticleAcceleration(float X, float Y, u32 FirstIndex) : m_X(X), m_Y(Y), m_FirstIndex(FirstIndex) {}
    void Apply(CMassParticleArray* pParticles) override;

    float m_X;
    float m_Y;
    u32 m_FirstIndex;
};

// The particles and the constraint phase of a step. The particle array comes first, so movers and constraints
// are handed the system as its particle array.
class CMassParticleSystem
{
public:
    CMassParticleSystem() = default;
    explicit CMassParticleSystem(u32 NumParticles) { Init(NumParticles); }
    CMassParticleSystem(const CMassParticleSystem&) = delete;
    CMassParticleSystem& operator=(const CMassParticleSystem&) = delete;

    // Empties the array and appends NumParticles particles with every field 0.
    void Init(u32 NumParticles);
    void ApplyMover(CMassParticleMover* pMover) { pMover->Apply(&m_Particles); }
    void BeginConstraints();
    void ApplyConstraint(CMassParticleConstraint* pConstraint);
    // Averages and applies the corrections gathered in this pass; returns the largest squared correction.
    float ApplyCorrections();
    // Sets every velocity to the step's displacement and closes the step.
    void EndConstraints();
    // The particles stand still where they are.
    void ResetMotion();

    CMassParticleArray m_Particles;
    bool m_DoingConstraints = false;
};

// Owns its movers and constraints and runs whole steps of 1/60 s from a time account.
class CFixedStepMassParticleSystem : public CMassParticleSystem
{
public:
    CFixedStepMassParticleSystem() { Init(0, 0.1f, 10); }
    CFixedStepMassParticleSystem(u32 NumParticles, float Tolerance, u32 Iterations)
    {
        Init(NumParticles, Tolerance, Iterations);
    }
    ~CFixedStepMassParticleSystem();

    void Init(u32 NumParticles, float Tolerance, u32 Iterations);
    // The system owns what is added; the order of addition is the order of application.
    void AddMover(CMassParticleMover* pMover) { m_Movers.Add(pMover); }
    void AddConstraint(CMassParticleConstraint* pConstraint) { m_Constraints.Add(pConstraint); }
    void DeleteMovers() { m_Movers.DeleteAll(); }
    void DeleteConstraints() { m_Constraints.DeleteAll(); }
    void Update(float Seconds);
    void DebugDraw(CFrameInterface* pDest);

    float m_TimeAccount = 0.0f;
    float m_Tolerance = 0.1f;
    u32 m_Iterations = 10;
    CArrayPOD<CMassParticleConstraint*> m_Constraints;
    CArrayPOD<CMassParticleMover*> m_Movers;
};

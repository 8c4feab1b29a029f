// CFlockingSimulation: a flock of boids steering by separation, cohesion, alignment, a home circle and a floor;
// and CFlockingSimulationAI, the background behaviour that runs and draws one flock.
#pragma once

#include "foundation/Point.h"
#include "math/FPoint.h"
#include "sprites/BackgroundSprite.h"

struct CBoid
{
    CFPoint m_Position;
    // Radians in [0, 2 pi].
    float m_Heading;
    // Pixels per second.
    float m_Speed;
    float m_DesiredHeading;
};

class CFlockingSimulation : public CObject
{
    DECLARE_CLASS_INFO(CFlockingSimulation)
    static void DeclareProperties();

public:
    // Each boid's neighbours are all the others in sight, so a flock costs the square of its size.
    static constexpr u32 kMaxBoids = 1000;

    CFlockingSimulation();
    ~CFlockingSimulation() override;

    virtual void Update(float Seconds);
    virtual void Draw(CFrameInterface* pDest);
    virtual void SetSequence(int Index) { m_Sequence = Index; }

    // Stores the settings and scatters NumBoids new boids around the centre.
    void Init(u32 NumBoids, const CPoint& Center, float MaxDistFromCenter, float Velocity, float PerceptionDistance,
              float TooCloseRatio, float TurningRate);
    void SetNumBoids(unsigned int NumBoids);
    void SetVelocity(float Velocity);
    void UpdateBoid(u32 Index, float Seconds);

    CArrayPOD<CBoid> m_Boids;
    s32 m_Sequence = 0;
    u32 m_NumBoids = 20;
    CPoint m_Center;
    float m_MaxDistFromCenter = 300.0f;
    u32 m_MinDistanceFromBottom = 100;
    float m_Velocity = 125.0f;
    float m_PerceptionDistance = 20.0f;
    float m_TooCloseRatio = 0.5f;
    float m_TurningRate = 6.28319f;
};

class CFlockingSimulationAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CFlockingSimulationAI)
    static void DeclareProperties();

public:
    CFlockingSimulationAI();
    ~CFlockingSimulationAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    void DrawCustom(CSprite* pSprite, CFrameInterface* pDest) override;
    void SyncCheck() override {}
    u32 GetNumCreatures() const override { return m_Flock.m_NumBoids > 1 ? m_Flock.m_NumBoids : 1; }

    CFlockingSimulation m_Flock;
    // Decided once when attached: an inactive flock neither moves nor draws.
    s32 m_bActive = 0;
    float m_IsActiveProbability = 1.0f;
};

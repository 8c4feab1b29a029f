// CSmokeGenerator: a stream of animated smoke particles with a wandering velocity; CSmokeGeneratorCollection, the
// generators of one source; and CSmokeGeneratorAI, the background behaviour that runs and draws a collection.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Point.h"
#include "math/FPoint.h"
#include "sprites/BackgroundSprite.h"

struct CSmokeParticle
{
    float x, y;
    // Pixels per second.
    float vx, vy;
    // How far the animation has played, in frames.
    float FramePosition;
};

class CSmokeGenerator : public CObject
{
    DECLARE_CLASS_INFO(CSmokeGenerator)
    static void DeclareProperties();

public:
    CSmokeGenerator();
    ~CSmokeGenerator() override;

    virtual void Update(CSprite* pSprite, const CPoint& Position, float Seconds);
    virtual void Draw(CFrameInterface* pDest);
    virtual void SetSequence(int Index);
    void SetSpawnRate(float Rate);

    CArrayPOD<CSmokeParticle> m_Particles;
    s32 m_Sequence = 0;
    CFPoint m_StartingVelocity;
    CFPoint m_VelocityVariance;
    float m_SpawnRate = 10.0f;
    float m_SpawnRateVariance = 0.0f;
    float m_SpawnTimer = 0.0f;
};

class CSmokeGeneratorCollection : public CObject
{
    DECLARE_CLASS_INFO(CSmokeGeneratorCollection)
    static void DeclareProperties();

public:
    CSmokeGeneratorCollection();
    ~CSmokeGeneratorCollection() override;

    void Update(CSprite* pSprite, float Seconds);
    void Draw(CFrameInterface* pDest);

    CPoint m_Position;
    CArrayPOD<CSmokeGenerator*> m_SmokeGenerators;
};

class CSmokeGeneratorAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CSmokeGeneratorAI)
    static void DeclareProperties();

public:
    // At most this many smoke sources run at once.
    static constexpr u32 kMaxActive = 4;

    CSmokeGeneratorAI();
    ~CSmokeGeneratorAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    void DrawCustom(CSprite* pSprite, CFrameInterface* pDest) override;
    void SyncCheck() override {}

    CSmokeGeneratorCollection m_SmokeGenerator;
    s32 m_bActive = 0;
    float m_IsActiveProbability = 1.0f;
};

// How many smoke behaviours are active.
extern u32 s_NumActiveSmokeGenerators;

// CSeaWeed: a swaying strand of particles anchored at one point, drawn piece by piece with frames chosen by angle;
// and CSeaWeedAI, the background behaviour that owns, runs and draws one strand.
#pragma once

#include "foundation/Point.h"
#include "sprites/BackgroundSprite.h"

class CFixedStepMassParticleSystem;
class CMassParticleAcceleration;

class CSeaWeed : public CObject
{
    DECLARE_CLASS_INFO(CSeaWeed)
    static void DeclareProperties();

public:
    // Each piece is a particle and a drawn frame.
    static constexpr u32 kMaxPieces = 1000;

    CSeaWeed();
    ~CSeaWeed() override;

    virtual void Update(float Seconds);
    virtual void Draw(CFrameInterface* pDest, bool ShowAngleGuides);
    virtual void SetSequence(int Index) { m_Sequence = Index; }

    // Rebuilds the strand straight at rest: an immovable anchor and Pieces - 1 segments of Length.
    void Build(u32 Pieces, const CPoint& Position, float Buoyancy, float Length);
    void SetPosition(const CPoint& Position) { Build(m_NumPieces, Position, m_Buoyancy, m_Length); }
    void SetBuoyancy(float Buoyancy) { Build(m_NumPieces, m_Position, Buoyancy, m_Length); }
    void SetLength(float Length) { Build(m_NumPieces, m_Position, m_Buoyancy, Length); }
    void SetNumPieces(unsigned int Pieces) { Build(Pieces, m_Position, m_Buoyancy, m_Length); }
    void SetStartingAngle(float Angle) { m_StartingAngle = Angle; }
    void SetEndingAngle(float Angle) { m_EndingAngle = Angle; }
    void SetTideFrequency(float Value) { m_TideFrequency = Value; }
    void SetTideStrength(float Value) { m_TideStrength = Value; }
    void SetRandomCurrentStrength(float Value) { m_RandomCurrentStrength = Value; }
    void SetSequenceIndex(int Index) { SetSequence(Index); }

    CFixedStepMassParticleSystem* m_pSystem = nullptr;
    CMassParticleAcceleration* m_pCurrentForce = nullptr;
    CPoint m_Position;
    float m_Buoyancy = 0.2f;
    float m_Length = 10.0f;
    u32 m_NumPieces = 6;
    s32 m_Sequence = 0;
    float m_StartingAngle = 0.0f;
    float m_EndingAngle = 6.2831855f;
    float m_TideFrequency = 10.0f;
    float m_TideStrength = 0.02f;
    float m_RandomCurrentStrength = 0.04f;
};

class CSeaWeedAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CSeaWeedAI)
    static void DeclareProperties();

public:
    CSeaWeedAI();
    ~CSeaWeedAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void Draw(CSprite* pSprite, CFrameInterface* pDest) override;
    void DrawCustom(CSprite* pSprite, CFrameInterface* pDest) override;
    void SyncCheck() override {}

    CSeaWeed m_SeaWeed;
    s32 m_bActive = 0;
    float m_IsActiveProbability = 1.0f;
};

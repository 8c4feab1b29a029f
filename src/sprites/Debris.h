// CRandomDebrisAI: background debris drifting at a random velocity and re-entering at the opposite edge; and
// CAnimateAtInterval: a still sprite that plays its animation once at random intervals.
#pragma once

#include "foundation/Point.h"
#include "sprites/BackgroundSprite.h"

class CPolygon2D;

// The game's answer to where debris may start: the collision polygon of the brick a reference names, and the centre
// it is relative to. The default finds nothing, so debris starts anywhere.
using BackgroundBrickFinder = bool (*)(CObject* pReference, CPolygon2D** ppPolygon, CPoint* pCenter);
void SetBackgroundBrickFinderHook(BackgroundBrickFinder pHook);

class CRandomDebrisAI : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CRandomDebrisAI)
    static void DeclareProperties();

public:
    CRandomDebrisAI();
    ~CRandomDebrisAI() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}
    void PickVelocity(CSprite* pSprite) const;

    s32 m_Sequence = 0;
    // The reference to a brick of the round, an owned object of any class (the engine names no game class); the
    // game's brick finder reads it.
    CObject* m_pPathToConfineTo = nullptr;
    float m_MinSpeed = 0.0f;
    float m_MaxSpeed = 5.0f;
    float m_MinAngle = 0.0f;
    float m_MaxAngle = 6.2831860f;
};

class CAnimateAtInterval : public CSpriteAIBackground
{
    DECLARE_CLASS_INFO(CAnimateAtInterval)
    static void DeclareProperties();

public:
    CAnimateAtInterval();
    ~CAnimateAtInterval() override;

    void OnAttached(CSprite* pSprite) override;
    void Update(CSprite* pWhich, int Context) override;
    void SyncCheck() override {}

    s32 m_Sequence = 0;
    CPoint m_Position;
    float m_TimeBetweenAnimations = 5.0f;
    float m_TimeVariation = 0.0f;
    // Seconds left while waiting; below 0 while playing.
    float m_TimeUntilNextAnimation = 0.0f;
};

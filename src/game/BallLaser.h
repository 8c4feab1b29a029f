// CBallPlugInBallLaser and CShotBallLaser: balls that fire laser shots of their own within a cone.
#pragma once

#include "game/BallPlugIn.h"
#include "game/ShotAI.h"

// Fires, at random moments (on average every "Average Shot Delay" seconds, twice as often per extra copy), a laser
// shot in a random direction within the cone about the ball's direction of motion. A ball at rest never fires.
class CBallPlugInBallLaser : public CBallPlugInType1
{
    DECLARE_CLASS_INFO(CBallPlugInBallLaser)
    static void DeclareProperties();

public:
    CBallPlugInBallLaser();
    ~CBallPlugInBallLaser() override;

    void OnAddedAgain(SBallPlugInContext*) override { m_ShotChance *= 2.0f; }
    void Update(SBallPlugInContext* pContext) override;
    void Start(SBallPlugInContext* pContext) override;

    s32 m_LaserShotSequence = 0;
    s32 m_ShotSound = 0;
    float m_AverageShotDelay = 1.0f;
    float m_ShotSpeed = 500.0f;
    float m_ConeCenterOffBallDir = 180.0f;
    float m_ShotConeRange = 135.0f;
    // Derived at start: the chance of a shot per update, pixels per update and the cone's ends in degrees.
    float m_ShotChance = 0.0f;
    float m_ShotStep = 0.0f;
    float m_ConeMin = 0.0f;
    float m_ConeMax = 0.0f;
};

// Flies straight at its velocity showing the frame of its heading until it leaves the play area or hits a brick
// that stops it; passes through balls.
class CShotBallLaser : public CShotAI
{
    DECLARE_CLASS_INFO(CShotBallLaser)
    static void DeclareProperties() {}

public:
    void Start(CLayeredSprite* pSprite, int SequenceIndex, const CFPoint& Velocity);
    void Update(CSprite* pWhich, int Context) override;
    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI*) override {}
};

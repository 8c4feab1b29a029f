// CBallPlugIn: the base of everything a ball carries that changes its look, trail, hits or passage.
#pragma once

#include "math/FPoint.h"
#include "object/Object.h"

class CBallAI;
class CBrickBase;
class CFrameInterface;
class CMessage;
class CSprite;

// The contexts the ball hands its plug-ins.
struct SBallPlugInContext
{
};
struct SBallPlugInPassContext
{
    CSprite* m_pOther = nullptr;
    CFPoint m_Velocity;
};
struct SBallPlugInDrawContext
{
    CFrameInterface* m_pDest = nullptr;
};
struct SBallPlugInBrickContext
{
    CBrickBase* m_pBrick = nullptr;
};

// One plug-in belongs to one ball, which owns it and calls it, always in the order the plug-ins were added. Every
// ball gets its own clone of a definition held by a power-up or by the ball it split from. Abstract: created by
// class name it gives null. Main thread only.
class CBallPlugIn : public CObject
{
    DECLARE_CLASS_INFO(CBallPlugIn)
    static void DeclareProperties() {}

public:
    CBallPlugIn() = default;

    virtual void OnMessage(CMessage*) {}
    virtual void SetBall(CBallAI* pBall) { m_pBall = pBall; }
    // Asked of every plug-in already on the ball when another arrives; false removes this one.
    virtual bool CanCoexistWith(CBallPlugIn*) { return true; }
    // A powerful plug-in makes a small ball hit as hard as a normal one.
    virtual bool IsPowerful() { return false; }
    // Another plug-in of exactly this class was added to the ball (and deleted).
    virtual void OnAddedAgain(SBallPlugInContext*) {}
    virtual bool PassesThrough(SBallPlugInPassContext*) { return false; }
    virtual void Update(SBallPlugInContext*) {}
    virtual void Draw(SBallPlugInDrawContext*) {}
    virtual void Start(SBallPlugInContext*) = 0;
    // After the ball set its own look; a plug-in may replace the sequence.
    virtual void ApplyLook(SBallPlugInContext*) {}
    // A brick this ball hit was destroyed or started dissolving.
    virtual void OnBrickDestroyed(SBallPlugInBrickContext*) {}

    CBallAI* m_pBall = nullptr;
};

// The family that gives the ball its own look (normal and small), an overlay drawn over it and a spark trail: a ball
// carries at most one of them, the newest. Indices of the sound, sequence and particle-generator lists; 0 is none.
class CBallPlugInType1 : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CBallPlugInType1)
    static void DeclareProperties();

public:
    CBallPlugInType1();
    ~CBallPlugInType1() override;

    bool CanCoexistWith(CBallPlugIn* pArriving) override;
    void Update(SBallPlugInContext*) override;
    void Draw(SBallPlugInDrawContext* pContext) override;
    void Start(SBallPlugInContext*) override {}
    void ApplyLook(SBallPlugInContext*) override;

    s32 m_BounceSound = 0;      // kept, never played
    s32 m_SmallBounceSound = 0; // kept, never played
    s32 m_OverlaySequence = 0;
    s32 m_PrimarySequence = 0;
    s32 m_SmallPrimarySequence = 0;
    s32 m_ParticleGenerator = 0;
    s32 m_AdditionalParticleGenerator = 0;
    s32 m_SmallParticleGenerator = 0;
};

// The special balls' plug-ins: fire and rail balls, the acid ball and the dissolving it leaves on a brick.
#pragma once

#include "blit/BlitNormalWithOverlayAndAlpha.h"
#include "game/BallPlugIn.h"
#include "game/BrickPlugIn.h"

// Every brick this ball touches is destroyed with an explosion that takes its neighbours too (the ball's brick
// contact does it, recognising the class).
class CBallPlugInFireBall : public CBallPlugInType1
{
    DECLARE_CLASS_INFO(CBallPlugInFireBall)
    static void DeclareProperties() {}

public:
    bool IsPowerful() override { return true; }
};

// Passes through every brick that can be destroyed, destroying it on the way; indestructible bricks reflect it.
class CBallPlugInRailBall : public CBallPlugInType1
{
    DECLARE_CLASS_INFO(CBallPlugInRailBall)
    static void DeclareProperties() {}

public:
    bool IsPowerful() override { return true; }
    bool PassesThrough(SBallPlugInPassContext* pContext) override;
};

// A brick this ball touches starts to dissolve from the point of contact instead of being hit, unless its kind
// refuses acid. Sequence and sound indexes; 0 is none.
class CBallPlugInAcidBall : public CBallPlugInType1
{
    DECLARE_CLASS_INFO(CBallPlugInAcidBall)
    static void DeclareProperties();

public:
    CBallPlugInAcidBall();
    ~CBallPlugInAcidBall() override;

    bool IsPowerful() override { return true; }
    // Plays the sound and gives the brick a dissolving placed where the ball touches it.
    void StartDissolve(CBrickBase* pBrick);

    s32 m_DissolveEffectMask = 0;
    s32 m_DissolveEffectOverlay = 0;
    s32 m_DissolveSound = 0;
};

// Every brick its ball destroys, or starts to dissolve, releases an inert small bonus ball that falls towards the
// ship, which turns it into a live ball. Draws its overlay over the ball (a sequence index; 0 is none).
class CBallConverterBall : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CBallConverterBall)
    static void DeclareProperties();

public:
    CBallConverterBall();
    ~CBallConverterBall() override;

    void Draw(SBallPlugInDrawContext* pContext) override;
    void Start(SBallPlugInContext*) override {}
    void OnBrickDestroyed(SBallPlugInBrickContext* pContext) override;

    s32 m_OverlaySequence = 0;
    float m_StartingAngle = 45.0f;
    float m_StartingSpeed = 200.0f;
};

// The dissolving of a brick: the brick stops being solid, recorded or shadowed and draws through the dissolve blit
// until its animations have played once; then it is destroyed quietly, without a hitter. Made only by the acid ball,
// never by class name.
class CBrickPlugAcid : public CBrickPlugIn
{
    DECLARE_CLASS_INFO(CBrickPlugAcid)
    static void DeclareProperties() {}

public:
    CBrickPlugAcid(int MaskSequence, int OverlaySequence, int Dx, int Dy);

    void SetBrick(CBrickBase* pBrick) override;
    void Update(CBrickPlugInUpdateContext* pContext) override;

    CBlitNormalWithOverlayAndAlpha m_Dissolve;
};

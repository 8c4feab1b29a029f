// CPowerUpBombBall and CBallPlugInBombBall: bombs on the balls, charged by the ship and set off by the fire control.
#pragma once

#include "foundation/Point.h"
#include "frames/Color.h"
#include "game/BallPlugIn.h"
#include "game/PowerUpBase.h"

// A bomb on a ball: charged when made, when its ball touches a charging ship and when another bomb arrives; a
// charged bomb destroys the bricks within its ellipse when detonated. Sequence and sound indexes; 0 is none.
class CBallPlugInBombBall : public CBallPlugIn
{
    DECLARE_CLASS_INFO(CBallPlugInBombBall)
    static void DeclareProperties();

public:
    CBallPlugInBombBall();
    ~CBallPlugInBombBall() override;

    void OnAddedAgain(SBallPlugInContext*) override { Charge(); }
    void Draw(SBallPlugInDrawContext* pContext) override;
    void Start(SBallPlugInContext*) override {}
    void Charge() { m_bCharged = 1; }
    // False when not charged; otherwise the sound, the effect and the blast, and the bomb is spent.
    bool Detonate();

    s32 m_ChargedOverlaySequence = 0;
    s32 m_IdleOverlaySequence = 0;
    s32 m_DetonateSequence = 0;
    s32 m_DetonateSound = 0;
    float m_RadiusOfExplosionX = 100.0f;
    float m_RadiusOfExplosionY = 100.0f;
    float m_ExplosionDelay = 0.1f;
    s32 m_bCharged = 1;
};

// Gives every live ball a clone of its bomb and the ship a charger that recharges the bombs it touches.
class CPowerUpBombBall : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpBombBall)
    static void DeclareProperties();

public:
    CPowerUpBombBall();
    ~CPowerUpBombBall() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    const char* GetMissingTemplate() const override { return m_pBallPlugIn ? nullptr : "Ball Plug-In"; }
    // Charges the ball's bomb, when it has one.
    void ChargeBall(CBallAI* pBall);

    s32 m_ChargerOverlayForShip = 0;
    CPoint m_ShipOverlayPosition;
    CColor m_ChargingEffectColor;
    u32 m_ChargingEffectLines = 4;
    float m_ChargingEffectLength = 100.0f;
    CBallPlugInBombBall* m_pBallPlugIn = nullptr;
};

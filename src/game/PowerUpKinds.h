// The simple power-up kinds: ball speed, split and size, extra ball, ship size, catching, normal ship, big gun.
#pragma once

#include "game/PowerUpBase.h"

// Each kind runs the common activation, then its effect (in a quiet activation too).
#define TAVOLIN_POWER_UP_KIND(Class)                                                                                   \
    class Class : public CPowerUpBase                                                                                  \
    {                                                                                                                  \
        DECLARE_CLASS_INFO(Class)                                                                                      \
        static void DeclareProperties() {}                                                                             \
                                                                                                                       \
    public:                                                                                                            \
        void Activate(const CPowerUpActivateInfo& Info) override;                                                      \
    };

// Every ball below 1500 pixels per second goes at "New Speed" times its speed.
class CPowerUpSlow : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpSlow)
    static void DeclareProperties();

public:
    CPowerUpSlow();
    ~CPowerUpSlow() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    float m_NewSpeed = 0.74f;
};
class CPowerUpFast : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpFast)
    static void DeclareProperties();

public:
    CPowerUpFast();
    ~CPowerUpFast() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    float m_NewSpeed = 1.35f;
};
// Splits the first ball into "New Ball Count"; without a ball it only scores with "Score.wav".
class CPowerUpSplitBall : public CPowerUpBase
{
    DECLARE_CLASS_INFO(CPowerUpSplitBall)
    static void DeclareProperties();

public:
    CPowerUpSplitBall();
    ~CPowerUpSplitBall() override;
    void Activate(const CPowerUpActivateInfo& Info) override;
    u32 m_NewBallCount = 3;
};
TAVOLIN_POWER_UP_KIND(CPowerUpExtraBall)
// The three below do nothing once the round is complete.
TAVOLIN_POWER_UP_KIND(CPowerUpSmallBall)
TAVOLIN_POWER_UP_KIND(CPowerUpNormalBall)
TAVOLIN_POWER_UP_KIND(CPowerUpNormalShip)
TAVOLIN_POWER_UP_KIND(CPowerUpShrinkPaddle)
TAVOLIN_POWER_UP_KIND(CPowerUpExpandPaddle)
TAVOLIN_POWER_UP_KIND(CPowerUpBallCatcher)
TAVOLIN_POWER_UP_KIND(CPowerUpBigGun)

#undef TAVOLIN_POWER_UP_KIND

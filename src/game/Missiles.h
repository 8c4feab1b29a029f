// CShotBigGunMissile: the big gun's explosive missile.
#pragma once

#include "game/ShotAI.h"

// Flies straight up; the first brick that does not let it pass is destroyed at once with an explosion that takes
// the bricks around it too, whatever hits they would need. Balls do not stop it.
// STAND-IN: the ball-splitter gun and the homing stinger missiles are Game 6's too (issue 50) and not built yet; the
// splitter-gun and stinger-gun power-ups stay plain power-ups until they are.
class CShotBigGunMissile : public CShotBasic
{
    DECLARE_CLASS_INFO(CShotBigGunMissile)
    static void DeclareProperties() {}

public:
    void OnHitBrick(CBrickBase* pBrick) override;
    void OnHitBall(CBallAI*) override {}
};

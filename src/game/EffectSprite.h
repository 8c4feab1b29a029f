// CEffectSpriteAI: the behaviour of a short-lived effect sprite (sparks, bursts); and the count of living ones that
// throttles spark bursts.
#pragma once

#include "foundation/Types.h"
#include "sprites/SpriteAI.h"

// Effect sprites alive now: each CEffectSpriteAI adds one while it exists.
extern u32 g_LiveEffectCount;

// Plays its sprite's sequence once at FrameStep frames per update, then the sprite dies.
class CEffectSpriteAI : public CSpriteAIPlayAnimationOnce
{
public:
    explicit CEffectSpriteAI(float FrameStep) : CSpriteAIPlayAnimationOnce(FrameStep) { ++g_LiveEffectCount; }
    ~CEffectSpriteAI() override { --g_LiveEffectCount; }
};

// The particles of a burst of Count after the throttle: full up to 500 living effects, none from 1000.
int ThrottleSparkCount(int Count, u32 LiveEffects);

// CHitterOfBricks: what a brick sees of everything that hits it (balls and shots).
#pragma once

#include "sprites/SpriteAI.h"

class CLayeredSprite;

// A brick asks a hitter how hard it hits and which sprite it belongs to, and tells balls from shots with IsA.
// Abstract: created by class name it gives null.
class CHitterOfBricks : public CSpriteAI
{
    DECLARE_CLASS_INFO(CHitterOfBricks)
    static void DeclareProperties() {}

public:
    CHitterOfBricks() : CSpriteAI(1, 1) {}

    virtual float GetHitStrength() { return 1.0f; }
    virtual CLayeredSprite* GetSprite() const = 0;
};

// CSpriteAIBackground: the base of every ambient creature's behaviour; and CBackgroundSpriteGenerator, which stamps
// out sprites carrying clones of a prototype behaviour into one of two drawing layers.
#pragma once

#include "sprites/SpriteAI.h"

class CSpriteLayer;
class CSpriteList;

// Layer 0 of a creature's layered sprite when it shows a sequence; null otherwise, so that a creature whose
// sequence is missing from the list stays still and invisible instead of animating nothing.
CSpriteLayer* GetAnimatedLayer(CSprite* pSprite);

// Only the class that the generator's "Type" accepts; creatable only through its subclasses.
class CSpriteAIBackground : public CSpriteAI
{
    DECLARE_CLASS_INFO(CSpriteAIBackground)
    static void DeclareProperties() {}

public:
    // The range of the creatures' speeds read from data, in pixels per second either way: far faster than any
    // scenery moves, and far from sending a position beyond what a drawing position can hold.
    static constexpr float kMaxSpeed = 1000.0f;

    // The creatures one sprite of this behaviour carries (a flock carries its boids): what a definition's budget
    // counts.
    virtual u32 GetNumCreatures() const { return 1; }
};

enum : u32
{
    BACKGROUND_LAYER_FOREGROUND_SPRITES = 0,
    BACKGROUND_LAYER_BACKGROUND_SPRITES = 1
};

class CBackgroundSpriteGenerator : public CObject
{
    DECLARE_CLASS_INFO(CBackgroundSpriteGenerator)
    static void DeclareProperties();

public:
    // The most creatures the generators of one definition make together (each costs every update and every frame);
    // counts beyond it are cut when the definition is read.
    static constexpr u32 kMaxCount = 1000;

    CBackgroundSpriteGenerator();
    ~CBackgroundSpriteGenerator() override;

    // Makes m_Count layered sprites, each not recorded into demos and carrying its own clone of the prototype,
    // at the tail of the list of the generator's layer. Nothing without a prototype.
    void SpawnSprites(CSpriteList* pForegroundSprites, CSpriteList* pBackgroundSprites) const;

    u32 m_Count = 0;
    u32 m_Layer = BACKGROUND_LAYER_FOREGROUND_SPRITES;
    // The prototype: cloned, never attached itself.
    CSpriteAIBackground* m_pType = nullptr;
};

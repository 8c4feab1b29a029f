// CBrickFactory, a brick that makes copies of a template brick when hit, and CBrickFactoryShutdown, whose
// destruction shuts every factory down.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "game/PointerToBeNulled.h"

class CBrickStyleSheetFactory : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetFactory)
    static void DeclareProperties();

public:
    CBrickStyleSheetFactory();
    ~CBrickStyleSheetFactory() override;
    CClassInfo* GetBrickClassInfo() override;

    // Only the direction of the exit slide matters; (0, 0) leaves the brick made on top of the factory.
    CFPoint m_Direction;
    s32 m_GenerateSoundIndex = 0;
    s32 m_GenerateSequenceIndex = 0;
};

// A hit while idle makes one full copy of the template (plug-ins included), on top of the factory, and slides it
// out along "Direction" until the boxes no longer overlap; hits during the slide do nothing. The first hit after
// the last brick destroys the factory. No brick is made while the brick list holds as many sprites as it may.
class CBrickFactory : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickFactory)
    static void DeclareProperties();

public:
    CBrickFactory();
    ~CBrickFactory() override;

    // Without a style index of its own the factory takes its template's.
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;
    // One step of the exit slide, then the base cycle.
    void Update(CSprite* pWhich, int Context) override;
    const char* GetBrickTypeName() override { return "Factory"; }
    bool CountsForRoundCompletion() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetFactory::SGetClassInfo(); }
    void PreMotionUpdate() override;
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;

    // The setter of "Generate Brick Style".
    void SetGenerateBrickStyle(int Index);
    // Makes the template a brick of the chosen style sheet's class (keeping what the classes share) with that
    // style sheet; no template when the class is missing or abstract.
    void UpdateGenerateBrickDetails();
    bool IsGenerating() const;
    void GenerateBrick();
    // The shortest slide along the direction after which the new brick's grid box clears the factory's.
    void ComputeExitMovement(CFPoint& Out);
    CBrickBase* GetBrickBeingGenerated() const { return m_pBrickBeingGenerated; }

    CFPoint m_MovementLeftOver;
    s32 m_GenerateBrickStyleIndex = 0;
    CBrickBase* m_pGenerateBrickDetails = nullptr;
    u32 m_NumBricksToGenerate = 20;
    int m_bPlayingGenerateSequence = 0;

private:
    // Nulled when the brick goes (it goes with its sprite).
    CPointerToBeNulled<CBrickBase> m_pBrickBeingGenerated;
};

class CBrickStyleSheetFactoryShutdown : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetFactoryShutdown)
    static void DeclareProperties();

public:
    CBrickStyleSheetFactoryShutdown();
    ~CBrickStyleSheetFactoryShutdown() override;
    CClassInfo* GetBrickClassInfo() override;

    float m_ShutdownDelay = 0.1f;
};

// Any hit destroys it; its destruction counts down every factory and every other shutdown brick, which shut the
// rest down again in turn when they go.
class CBrickFactoryShutdown : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickFactoryShutdown)
    static void DeclareProperties() {}

public:
    const char* GetBrickTypeName() override { return "Factory Shutdown"; }
    bool CountsForRoundCompletion() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetFactoryShutdown::SGetClassInfo(); }
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;
    void ShutDownFactories();
};

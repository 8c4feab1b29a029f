// CBrickSplitN: a brick that breaks into child bricks of any kind when destroyed; its child records and style sheet.
#pragma once

#include "foundation/ArrayPOD.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "math/FPoint.h"

// One child: the brick to clone (its "Debug/Brick Position" is the offset from the splitter's centre) and the drift
// it leaves with. Owns its brick.
class CBrickSplitNChild : public CObject
{
    DECLARE_CLASS_INFO(CBrickSplitNChild)
    static void DeclareProperties();

public:
    CBrickSplitNChild();
    ~CBrickSplitNChild() override;

    CObject* m_pChildBrick = nullptr;
    CFPoint m_DriftVelocity;
};

class CBrickStyleSheetSplitN : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetSplitN)
    static void DeclareProperties();

public:
    CBrickStyleSheetSplitN();
    ~CBrickStyleSheetSplitN() override;
    CClassInfo* GetBrickClassInfo() override;
    // Reports, once, each child entry that holds no brick: such entries are skipped when spawning.
    void PostLoad(CGenericTypedCObjectPointer* pSlot) override;
    // The brick of entry Index, or null when the entry holds none.
    CBrickBase* GetChildBrick(u32 Index) const;

    // Indexes into the sequence, sound and particle-generator lists; 0 is none.
    s32 m_SplittingSequence = 0;
    s32 m_SplitSound = 0;
    s32 m_BreakParticleGenerator = 0;
    CArrayPOD<CBrickSplitNChild*> m_ChildSplitList;
};

// A destruction starts the split: with a "Splitting Seq" the brick refuses destruction while it plays, then destroys
// itself; the children appear at the real destruction, which scores as usual.
class CBrickSplitN : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickSplitN)
    static void DeclareProperties() {}

public:
    enum
    {
        SPLIT_WHOLE = 0,
        SPLIT_PLAYING = 1,
        SPLIT_DONE = 2
    };
    const char* GetBrickTypeName() override { return "Splitter"; }
    bool CountsForRoundCompletion() override { return true; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetSplitN::SGetClassInfo(); }
    void OnAttachedToSprite() override;
    void PreMotionUpdate() override;
    EBrickDestroyed OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;

    void StartSplit();
    void SpawnChildren();

    int m_SplitState = SPLIT_WHOLE;
};

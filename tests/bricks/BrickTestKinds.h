// Test brick kinds: a plain brick with settable answers and its style sheet, and a picky pair.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

// Provides bricks and style sheets that tests steer by hand. The plain brick answers from its
// public fields, and its style sheet names it as the kind to create. The picky sheet inherits that
// answer, so it too creates plain bricks, while the picky brick accepts only picky sheets.
class CTestPlainBrick : public CBrickBase
{
    DECLARE_CLASS_INFO(CTestPlainBrick)
    static void DeclareProperties() {}

public:
    bool IsIndestructible() override { return m_bIndestructible != 0; }
    EBrickDestroyed OnDestroyed(CHitterOfBricks*, u32) override { return m_DestroyAnswer; }
    // Shoves the mover back the way it came, hard.
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, EBrickMove) override
    {
        // Both components are negated: a push of (5, 0) sends the mover by (-5, 0).
        if (m_bPushBack) pMover->MoveBy(CFPoint(-Delta.x, -Delta.y), EBrickMove::Hard, 1, nullptr);
    }

    int m_bIndestructible = 0;
    EBrickDestroyed m_DestroyAnswer = EBrickDestroyed::GoOn;
    int m_bPushBack = 0;
};

class CTestStyleSheet : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CTestStyleSheet)
    static void DeclareProperties() {}

public:
    CClassInfo* GetBrickClassInfo() override { return CTestPlainBrick::SGetClassInfo(); }
    CSequence* GetPrimarySequence() override { return nullptr; }
};

class CTestPickyStyleSheet : public CTestStyleSheet
{
    DECLARE_CLASS_INFO(CTestPickyStyleSheet)
    static void DeclareProperties() {}
};

class CTestPickyBrick : public CBrickBase
{
    DECLARE_CLASS_INFO(CTestPickyBrick)
    static void DeclareProperties() {}

public:
    // This narrower class is what makes SetStyleSheet refuse a CTestStyleSheet.
    CClassInfo* GetStyleSheetClassInfo() override { return CTestPickyStyleSheet::SGetClassInfo(); }
};

// CBrickNudge: an obstacle brick that slides by a fixed offset each time it is hit at rest.
#pragma once

#include "bricks/BrickBasicDestructible.h"
#include "foundation/Point.h"

class CBrickStyleSheetNudge : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetNudge)
    static void DeclareProperties();

public:
    CBrickStyleSheetNudge();
    ~CBrickStyleSheetNudge() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes the four nudge records, each with its direction of one cell.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    CPoint m_NudgeMovement;
    s32 m_NudgeSoundIndex = 0;
};

// Ordinary hits never destroy it: each plays the sound and, at rest, starts a slide of "Movement" at most 5 pixels
// per axis and update, pushing the bricks in the way hard. The slide's left-over shrinks by the step asked for
// whatever the move achieved, so a slide always ends.
class CBrickNudge : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickNudge)
    static void DeclareProperties();

public:
    CBrickNudge();
    ~CBrickNudge() override;

    // One step of the slide, then the base cycle.
    void Update(CSprite* pWhich, int Context) override;
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetNudge::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Nudge"; }
    bool CanBeMovedByPlugIn() override
    {
        return m_NudgeMovementLeftOver.x == 0.0f && m_NudgeMovementLeftOver.y == 0.0f;
    }
    bool CountsForRoundCompletion() override { return false; }
    EBrickHit OnHitByBallOrShot(CHitterOfBricks* pHitter, const CFPoint& HitVector) override;
    // Starts a slide only at rest; true either way.
    bool StartNudge(float X, float Y);

    CFPoint m_NudgeMovementLeftOver;
};

// CBrickTrappedBall: a spare ball waiting in a round, freed as a loose ball when play starts; and its style sheet.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"

class CBrickStyleSheetTrappedBall : public CBrickStyleSheet
{
    DECLARE_CLASS_INFO(CBrickStyleSheetTrappedBall)
    static void DeclareProperties();

public:
    CBrickStyleSheetTrappedBall();
    ~CBrickStyleSheetTrappedBall() override;
    CClassInfo* GetBrickClassInfo() override;
    CSequence* GetPrimarySequence() override;
    // Takes trapped-ball records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    s32 m_EditorSequence = 0;
};

// Shows the first frame of its picture until the ball is put in play; then it leaves (no score, no effect) and a
// small loose ball flies off at its start speed and angle. One that appears later (a splitter's child) is never
// freed: the first ball that touches it destroys it.
class CBrickTrappedBall : public CBrickBase
{
    DECLARE_CLASS_INFO(CBrickTrappedBall)
    static void DeclareProperties();

public:
    CBrickTrappedBall();
    ~CBrickTrappedBall() override;

    const char* GetBrickTypeName() override { return "Trapped Ball"; }
    void OnBallInPlay() override;
    bool LetsBallPassThrough() override { return true; }
    bool CountsForRoundCompletion() override { return false; }
    bool IsSolid() override { return false; }
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetTrappedBall::SGetClassInfo(); }
    void OnAttachedToSprite() override;

    float m_StartingAngle = 45.0f;
    s32 m_StartingSpeed = 200;
};

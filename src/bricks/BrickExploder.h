// CBrickExploder: a destructible brick whose destruction destroys the bricks around it after a short delay.
#pragma once

#include "bricks/BrickBasicDestructible.h"

class CBrickStyleSheetExploder : public CBrickStyleSheetBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickStyleSheetExploder)
    static void DeclareProperties();

public:
    CBrickStyleSheetExploder();
    ~CBrickStyleSheetExploder() override;
    CClassInfo* GetBrickClassInfo() override;
    // Takes "Exploding" records only.
    bool InitFromBrickInfo(const CBrickInfo* pInfo) override;

    // Half-axes of the blast ellipse around the brick, and the delay of each link of a chain.
    float m_ExplosionXRadius = 60.0f;
    float m_ExplosionYRadius = 36.0f;
    float m_ExplosionDelay = 0.1f;
};

// Exploders inside a blast explode in turn, one delay later, so rows of them burn down as a chain.
// STAND-IN: acid balls come with Game 6 (issue 50): the exploder refuses their dissolving once bricks answer acid;
// the blast preview of the level editor comes with Level editor 1.
class CBrickExploder : public CBrickBasicDestructible
{
    DECLARE_CLASS_INFO(CBrickExploder)
    static void DeclareProperties() {}

public:
    CClassInfo* GetStyleSheetClassInfo() override { return CBrickStyleSheetExploder::SGetClassInfo(); }
    const char* GetBrickTypeName() override { return "Exploder"; }
    bool CountsForRoundCompletion() override { return true; }
    // A hard push sets it off at once.
    void OnPushedBy(CBrickBase* pMover, const CFPoint& Delta, int Mode) override;
    // The break effects, then every live brick within the ellipse counts down to its destruction. Answers 1: an
    // explosion that destroys the exploder adds no blast of its own.
    int OnDestroyed(CHitterOfBricks* pDestroyer, u32 Flags) override;
};

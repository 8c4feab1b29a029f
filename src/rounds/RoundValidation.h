// The round checks the level editor shows: the ring counter and the bad-bricks counter.
#pragma once

#include "foundation/JString.h"

class CBrickLayout;

// One check run over a round; afterwards it holds a result flag and a text.
class CRoundValidationTest
{
public:
    virtual ~CRoundValidationTest() = default;
    virtual void Run(CBrickLayout* pRound) = 0;
    bool m_bResult = true;
    CJString m_Text;
};

// STAND-IN: the full ring counter (coins made by factory bricks, change areas that make coins) comes with the round
// validation of Level editor 2; this one counts the placed rings only: bricks whose style sheet is named "Coin".
// Its text is the count; its flag holds with more than 4.
class CRingCounter : public CRoundValidationTest
{
public:
    void Run(CBrickLayout* pRound) override;
    // More than 5 rings: the last round of a set should not have them.
    bool HasExtraRings() const { return m_NumPlaced > 5; }
    int m_NumPlaced = 0;
};

// STAND-IN: the bad-bricks checks (invisible changes, bad paths, starfish goals, thumbnails ...) come with the
// round validation of Level editor 2; until then no problem is reported.
class CBadBricksCounter : public CRoundValidationTest
{
public:
    void Run(CBrickLayout*) override { m_Text.Empty(); }
};

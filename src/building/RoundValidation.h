// The round checks the level editor and the round-set editor show: the ring counter and the bad-bricks counter.
#pragma once

#include "foundation/JString.h"
#include "object/Object.h"

class CBrickLayout;

// One check over a round; callers make it as a local object, run Test and then read m_Passed and m_Message. A
// check only reads the round.
class CRoundValidationTest
{
public:
    virtual ~CRoundValidationTest() = default;
    // Resets the result and runs the check on pLayout (null: an empty round).
    void Test(CBrickLayout* pLayout);

    int m_Passed = 0;
    CJString m_Message;
    CBrickLayout* m_pLayout = nullptr;

protected:
    virtual void DoTest() = 0;
};

// The five rings of a round: bricks of the style sheet "Coin", coins that factory bricks make and change areas that
// turn bricks into coins. The text is the total ("5", "5(4 placed + 1 generated)", then " + ??? made by N changers"
// when change areas make coins); it passes with five or more, or with any coin-making change area.
class CRingCounter : public CRoundValidationTest
{
public:
    // After Test: more than five rings, or rings of unknown number from change areas.
    bool HasExtraRings() const { return m_NumPlaced + m_NumGenerated > 5 || m_NumChangers != 0; }

    int m_NumPlaced = 0;
    int m_NumGenerated = 0;
    int m_NumChangers = 0;

protected:
    void DoTest() override;
};

// Brick and plug-in set-ups known to spoil a round. The text lists each problem found, joined with ",": counts
// follow their labels ("change to invisible:2,Thumbnail image missing"); it passes when the text is empty.
class CBadBricksCounter : public CRoundValidationTest
{
public:
    CBadBricksCounter() : m_Search(this) {}
    // Called for every object of a brick's property tree (the brick first, then its plug-ins and what they hold).
    void FoundObject(const CObject* pObject);

    int m_NumChangeToInvisible = 0;
    int m_NumChangeSelfToInvisible = 0;
    int m_NumExplodersNearBottom = 0;
    int m_NumBallsNearBottom = 0;
    int m_NumBadPathReferences = 0;
    int m_NumStarfish = 0;
    int m_NumStarfishGoals = 0;
    int m_NumMismatchedBlendPositions = 0;
    int m_NumIllegalChangeSelf = 0;
    int m_NumStarfishMismatches = 0;

protected:
    void DoTest() override;

private:
    // Hands each found object to the counter; its current owner says what holds the object found.
    class CSearch : public CPropertyTreeSearchCallBack
    {
    public:
        explicit CSearch(CBadBricksCounter* pCounter) : m_pCounter(pCounter) {}
        void FoundObject(const CObject* pObject) override { m_pCounter->FoundObject(pObject); }

    private:
        CBadBricksCounter* m_pCounter;
    };

    CSearch m_Search;
    // The plug-in list of the brick being searched.
    const CObject* m_pPlugInHolder = nullptr;
};

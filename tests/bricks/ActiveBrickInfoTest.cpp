// Older brick records converted into the active kinds' style sheets: which type each kind takes and what it keeps.
#include "bricks/BrickBallDeflector.h"
#include "bricks/BrickBallFactory.h"
#include "bricks/BrickChangeArea.h"
#include "bricks/BrickConcussion.h"
#include "bricks/BrickExploder.h"
#include "bricks/BrickFloatingBall.h"
#include "bricks/BrickNHitSide.h"
#include "bricks/BrickNudge.h"
#include "game/BrickInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

// Every kind is offered a record of every type from 0 to NUM_TYPES - 1, so a wrongly accepted type
// fails as well as a refused one. Type 6 is expected of both the exploder and the change area, so
// a record's type alone does not settle its kind.
TEST(ActiveBrickInfo, EachKindTakesOnlyItsOwnRecordTypes)
{
    const struct
    {
        const char* Kind;
        // Makes a new sheet for each type tried, so nothing set by an earlier conversion can carry
        // over into the next.
        std::function<CBrickStyleSheet*()> Make;
        // The types the kind must accept; an empty set means that it must refuse them all.
        std::set<int> Types;
    } Kinds[] = {
        {"exploder", [] { return JNEW CBrickStyleSheetExploder; }, {6}},
        {"change area", [] { return JNEW CBrickStyleSheetChangeArea; }, {6}},
        {"concussion", [] { return JNEW CBrickStyleSheetConcussion; }, {13}},
        {"deflector", [] { return JNEW CBrickStyleSheetBallDeflector; }, {2}},
        {"nudge", [] { return JNEW CBrickStyleSheetNudge; }, {14, 15, 16, 17}},
        {"N-hit side", [] { return JNEW CBrickStyleSheetNHitSide; }, {4, 5, 7, 8, 9}},
        {"ball factory", [] { return JNEW CBrickStyleSheetBallFactory; }, {}},
        {"floating ball", [] { return JNEW CBrickStyleSheetFloatingBall; }, {}},
    };
    for (const auto& Kind : Kinds)
        for (int Type = 0; Type < CBrickInfo::NUM_TYPES; ++Type)
        {
            CBrickInfo Info;
            Info.m_BrickType = Type;
            std::unique_ptr<CBrickStyleSheet> pSheet(Kind.Make());
            // count() gives 0 or 1, so for the nudge type 14 must return true and type 13 false.
            EXPECT_EQ(pSheet->InitFromBrickInfo(&Info), Kind.Types.count(Type) == 1) << Kind.Kind << ", type " << Type;
        }
}

TEST(ActiveBrickInfo, NudgeAndNHitRecordsSetTheirDirectionsEdgesAndImages)
{
    const struct
    {
        int Type;
        // Types 14 and 15 move by 18 in y alone, 16 and 17 by 32 in x alone.
        int x, y;
    } Nudges[] = {{14, 0, -18}, {15, 0, 18}, {16, -32, 0}, {17, 32, 0}};
    for (const auto& n : Nudges)
    {
        CBrickInfo Info;
        Info.m_BrickType = n.Type;
        CBrickStyleSheetNudge Sheet;
        // A refused record ends the test here, as the movement read below would then say nothing
        // about the conversion.
        ASSERT_TRUE(Sheet.InitFromBrickInfo(&Info));
        EXPECT_EQ(Sheet.m_NudgeMovement.x, n.x) << n.Type;
        EXPECT_EQ(Sheet.m_NudgeMovement.y, n.y) << n.Type;
    }
    const struct
    {
        int Type;
        bool bTop, bBottom;
    } Edges[] = {{4, true, false}, {5, false, true}, {7, false, false}, {8, true, false}, {9, false, true}};
    for (const auto& e : Edges)
    {
        CBrickInfo Info;
        Info.m_BrickType = e.Type;
        CBrickStyleSheetNHitSide Sheet;
        ASSERT_TRUE(Sheet.InitFromBrickInfo(&Info));
        EXPECT_EQ(Sheet.IsArmoured(Sheet.m_TopEdge), e.bTop) << e.Type;
        EXPECT_EQ(Sheet.IsArmoured(Sheet.m_BottomEdge), e.bBottom) << e.Type;
        // The same count holds for all five types, whichever edge is armoured.
        EXPECT_EQ(Sheet.m_HitSequenceIndexes.GetNumItems(), 2u) << "a three-hit brick";
    }
}

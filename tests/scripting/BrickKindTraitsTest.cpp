// The table of every brick kind's answers to the brick's yes/no questions, asked through the brick base.
#include "bricks/BrickPathPolygon.h"
#include "game/BrickBase.h"

#include "ScriptTestSupport.h"
#include "object/ClassInfoList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// T, F; P the destructible family's "Should Be Destroyed If Hit By Player Ship" (true by default); R the kind's
// answer to counting for round completion; '-' an answer that depends on where the missile is. The answers that
// depend on motion are those of a brick at rest.
struct SKindRow
{
    // Both class names are looked up in the class list at run time, so a kind needs no header here
    // to be tested.
    const char* BrickClass;
    const char* StyleSheetClass;
    const char* TypeName;
    // Repeats the third character of Answers, so the two have to be changed together.
    bool bDestructibleFamily;
    // Nine characters, one per question. Their order must match the Answers array built in the
    // test, since the two are compared by position.
    const char* Answers; // indestructible, skips layer, destructible, passes, movable, counts, ship, missile, solid
};

// Reading a row: the coin's "FFFTTFFRF" says it is neither indestructible, skipped nor
// destructible, lets the ball through, can be moved, does not count, is not destroyed by the ship,
// is a missile target only if it counts (so it is not), and is not solid. In each row "solid" is
// the opposite of "passes". Two rows leave the pattern of their family: the optional brick answers
// the ship question with a plain F, and the starfish goal counts for completion yet is no missile
// target.
const SKindRow kKinds[] = {
    {.BrickClass = "CBrickBallDeflector",
     .StyleSheetClass = "CBrickStyleSheetBallDeflector",
     .TypeName = "Ball Deflector",
     .bDestructibleFamily = false,
     .Answers = "TTFFTFFRT"},
    {.BrickClass = "CBrickBallFactory",
     .StyleSheetClass = "CBrickStyleSheetBallFactory",
     .TypeName = "Ball Factory",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickChangeArea",
     .StyleSheetClass = "CBrickStyleSheetChangeArea",
     .TypeName = "Change Area",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickCoin",
     .StyleSheetClass = "CBrickStyleSheetCoin",
     .TypeName = "Coin",
     .bDestructibleFamily = false,
     .Answers = "FFFTTFFRF"},
    {.BrickClass = "CBrickConcussion",
     .StyleSheetClass = "CBrickStyleSheetConcussion",
     .TypeName = "Concussion Wave Brick",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickExploder",
     .StyleSheetClass = "CBrickStyleSheetExploder",
     .TypeName = "Exploder",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickFactory",
     .StyleSheetClass = "CBrickStyleSheetFactory",
     .TypeName = "Factory",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickFactoryShutdown",
     .StyleSheetClass = "CBrickStyleSheetFactoryShutdown",
     .TypeName = "Factory Shutdown",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickFloatingBall",
     .StyleSheetClass = "CBrickStyleSheetFloatingBall",
     .TypeName = "Floating Ball",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickMagnetic",
     .StyleSheetClass = "CBrickStyleSheetMagnetic",
     .TypeName = "Magnetic Brick",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickNearlyIndestructible",
     .StyleSheetClass = "CBrickStyleSheetNearlyIndestructible",
     .TypeName = "Indestructible",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickNHitSide",
     .StyleSheetClass = "CBrickStyleSheetNHitSide",
     .TypeName = "N Hit Side",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTP-T"},
    {.BrickClass = "CBrickNormal",
     .StyleSheetClass = "CBrickStyleSheetNormal",
     .TypeName = "Normal",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickNudge",
     .StyleSheetClass = "CBrickStyleSheetNudge",
     .TypeName = "Nudge",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickOnOff",
     .StyleSheetClass = "CBrickStyleSheetOnOff",
     .TypeName = "On/Off Detonator",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickOptional",
     .StyleSheetClass = "CBrickStyleSheetOptional",
     .TypeName = "Optional",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFFRT"},
    {.BrickClass = "CBrickPathPolygon",
     .StyleSheetClass = "CBrickStyleSheetPathPolygon",
     .TypeName = "Path Polygon",
     .bDestructibleFamily = false,
     .Answers = "FTFTTFFRF"},
    {.BrickClass = "CBrickPositionMarker",
     .StyleSheetClass = "CBrickStyleSheetPositionMarker",
     .TypeName = "Position Marker",
     .bDestructibleFamily = false,
     .Answers = "FTFTTFFRF"},
    {.BrickClass = "CBrickPowerup",
     .StyleSheetClass = "CBrickStyleSheetPowerup",
     .TypeName = "Power-Up",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickRail",
     .StyleSheetClass = "CBrickStyleSheetRail",
     .TypeName = "Rail Brick",
     .bDestructibleFamily = true,
     .Answers = "FFTFTTPRT"},
    {.BrickClass = "CBrickShredder",
     .StyleSheetClass = "CBrickStyleSheetShredder",
     .TypeName = "Shredder",
     .bDestructibleFamily = true,
     .Answers = "FFTFTFPRT"},
    {.BrickClass = "CBrickSpeedChange",
     .StyleSheetClass = "CBrickStyleSheetSpeedChange",
     .TypeName = "Speed Changer",
     .bDestructibleFamily = false,
     .Answers = "FTFTTFFRF"},
    {.BrickClass = "CBrickSplitN",
     .StyleSheetClass = "CBrickStyleSheetSplitN",
     .TypeName = "Splitter",
     .bDestructibleFamily = false,
     .Answers = "FFFFTTFRT"},
    {.BrickClass = "CBrickStarfishGoal",
     .StyleSheetClass = "CBrickStyleSheetStarfishGoal",
     .TypeName = "Starfish Goal",
     .bDestructibleFamily = true,
     .Answers = "FTTFTTPFT"},
    {.BrickClass = "CBrickSwitch",
     .StyleSheetClass = "CBrickStyleSheetSwitch",
     .TypeName = "Switch",
     .bDestructibleFamily = false,
     .Answers = "TTFFTFFRT"},
    {.BrickClass = "CBrickTeleporter",
     .StyleSheetClass = "CBrickStyleSheetTeleporter",
     .TypeName = "Teleporter",
     .bDestructibleFamily = false,
     .Answers = "FFFTTFFRF"},
    {.BrickClass = "CBrickTrappedBall",
     .StyleSheetClass = "CBrickStyleSheetTrappedBall",
     .TypeName = "Trapped Ball",
     .bDestructibleFamily = false,
     .Answers = "FFFTTFFRF"},
};

// Turns one table character into the expected answer. 'R' and 'P' take the value passed in, 'T' is
// true and any other character is false. That includes '-', so the caller has to leave those out
// first.
bool Expected(char Answer, bool bCounts, bool bShipProperty)
{
    if (Answer == 'R') return bCounts;
    if (Answer == 'P') return bShipProperty;
    return Answer == 'T';
}
} // namespace

TEST(BrickKindTraits, EveryRegisteredKindAnswersAsItsRowSays)
{
    // Ties the table to 27 kinds: a row added or dropped without changing this number stops the
    // test.
    ASSERT_EQ(sizeof(kKinds) / sizeof(kKinds[0]), 27u);
    for (const SKindRow& Row : kKinds)
    {
        CClassInfo* pClass = CClassInfoList::Instance()->FindClass(Row.BrickClass);
        // An unknown name ends the test here, because the lines below use the class pointer.
        ASSERT_NE(pClass, nullptr) << Row.BrickClass;
        ASSERT_TRUE(pClass->IsDerivedFrom(CBrickBase::SGetClassInfo())) << Row.BrickClass;
        EXPECT_NE(CClassInfoList::Instance()->FindClass(Row.StyleSheetClass), nullptr) << Row.StyleSheetClass;
        // The object is owned through its CObject base and goes at the end of each row; pBrick
        // only borrows it.
        std::unique_ptr<CObject> pObject(CClassInfoList::Instance()->CreateObject(Row.BrickClass, __FILE__, __LINE__));
        CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject.get());
        ASSERT_NE(pBrick, nullptr) << Row.BrickClass;
        // Has to come before the questions: the 'P' answers rest on a property that is expected at
        // its default.
        pBrick->SetPropertiesToDefaults();
        ASSERT_NE(pBrick->GetBrickTypeName(), nullptr) << Row.BrickClass;
        EXPECT_STREQ(pBrick->GetBrickTypeName(), Row.TypeName);
        // Asked before the flag below is touched, so this is the kind's own answer to compare
        // with.
        const bool bCounts = pBrick->CountsForRoundCompletion();
        // Every kind answers for itself: the base's flag, which only the tests' bricks use, changes nothing.
        pBrick->m_bCountsForCompletion = bCounts ? 0 : 1;
        EXPECT_EQ(pBrick->CountsForRoundCompletion(), bCounts) << Row.BrickClass;
        // The missile position. It matters to the row marked '-', whose answer depends on it and
        // is not checked.
        const CFPoint Far(0.0f, -1000.0f);
        // The order is that of the characters in SKindRow's Answers, and a new question has to be
        // added at the same place in both. The sixth entry reuses the answer taken before the flag
        // was changed, while the missile question is asked afterwards, so an 'R' row also shows
        // that the flag does not reach it.
        const bool Answers[9] = {pBrick->IsIndestructible(),
                                 pBrick->IsSkippedByBrickLayer(),
                                 pBrick->IsDestructible(),
                                 pBrick->LetsBallPassThrough(),
                                 pBrick->CanBeMovedByPlugIn(),
                                 bCounts,
                                 pBrick->ShouldBeDestroyedIfHitByPlayerShip(),
                                 pBrick->IsMissileTarget(&Far),
                                 pBrick->IsSolid()};
        EXPECT_EQ(pBrick->IsDestructible(), Row.bDestructibleFamily) << Row.BrickClass;
        for (int i = 0; i < 9; ++i)
        {
            // Without this the '-' of the N Hit Side brick would be read as an expected false.
            if (Row.Answers[i] == '-') continue;
            // A freshly made destructible brick has "Should Be Destroyed If Hit By Player Ship" at its default, true.
            EXPECT_EQ(Answers[i], Expected(Row.Answers[i], bCounts, true)) << Row.BrickClass << " answer " << i;
        }
    }
}

TEST(BrickKindTraits, TheBaseAnswersWhereAKindSaysNothing)
{
    // The test brick stands in for a kind that overrides none of the questions below, so the
    // answers are those of CBrickBase.
    CTestBrickKind Brick;
    const CFPoint Anywhere;
    EXPECT_FALSE(Brick.IsIndestructible());
    EXPECT_FALSE(Brick.IsSkippedByBrickLayer());
    EXPECT_FALSE(Brick.IsDestructible());
    EXPECT_FALSE(Brick.LetsBallPassThrough());
    EXPECT_TRUE(Brick.CanBeMovedByPlugIn());
    EXPECT_FALSE(Brick.ShouldBeDestroyedIfHitByPlayerShip());
    EXPECT_TRUE(Brick.IsSolid());
    // A missile target exactly when the brick counts for round completion.
    Brick.m_bCountsForCompletion = 1;
    EXPECT_TRUE(Brick.IsMissileTarget(&Anywhere));
    Brick.m_bCountsForCompletion = 0;
    EXPECT_FALSE(Brick.IsMissileTarget(&Anywhere));
    // The base of the hit and destroy hooks: destroy on every hit, go on with destruction.
    EXPECT_EQ(Brick.CBrickBase::OnHitByBallOrShot(nullptr, Anywhere), EBrickHit::Destroy);
    EXPECT_EQ(Brick.CBrickBase::OnDestroyed(nullptr, 0), EBrickDestroyed::GoOn);
}

// The level editor asks every brick through the base for its label and its grid; the kinds that answer
// otherwise must be heard there, not only through their own type.
TEST(BrickKindTraits, TheEditorLabelAndGridAnswerThroughTheBase)
{
    // The normal brick gives the plain label "Brick"; the other two rows are kinds with a label of
    // their own.
    const struct
    {
        const char* BrickClass;
        const char* Label;
    } kLabels[] = {{"CBrickNormal", "Brick"}, {"CBrickPathPolygon", "Path"}, {"CBrickPositionMarker", "Marker"}};
    for (const auto& Row : kLabels)
    {
        std::unique_ptr<CObject> pObject(CClassInfoList::Instance()->CreateObject(Row.BrickClass, __FILE__, __LINE__));
        // The pointer is to a const base on purpose. A kind whose GetEditorLabel differed in
        // signature, for instance by a missing const, would hide the base method and not override
        // it, and the base's label would come back here.
        const CBrickBase* pBrick = DynamicCast<CBrickBase>(pObject.get());
        ASSERT_NE(pBrick, nullptr) << Row.BrickClass;
        EXPECT_STREQ(pBrick->GetEditorLabel().GetpChars(), Row.Label) << Row.BrickClass;
    }
    // The path brick's grid is its own path, so the editor draws it and snaps to its points.
    std::unique_ptr<CObject> pObject(CClassInfoList::Instance()->CreateObject("CBrickPathPolygon", __FILE__, __LINE__));
    CBrickPathPolygon* pPath = DynamicCast<CBrickPathPolygon>(pObject.get());
    ASSERT_NE(pPath, nullptr);
    // Index -1 appends, so the points stay in the order they are inserted and the second one is
    // found at index 1 below.
    pPath->m_Polygon.InsertPoint(0.0f, 0.0f, -1);
    pPath->m_Polygon.InsertPoint(40.0f, 10.0f, -1);
    // Asking through pPath could find a method of the path class that does not override the
    // base's; asking through the base shows what the editor gets.
    const CBrickBase* pBase = pPath;
    const CPolygon2D* pGrid = pBase->GetGridPolygon();
    ASSERT_NE(pGrid, nullptr);
    // Checked with ASSERT, because point 1 may be read only if there are two points.
    ASSERT_EQ(pGrid->GetNumPoints(), 2u);
    // The value 40 was put into m_Polygon above, so finding it here shows that the grid holds the
    // path's own points and not those of some default polygon.
    EXPECT_EQ(pGrid->GetPoint(1).x, 40.0f);
}

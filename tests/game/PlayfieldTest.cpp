// The playfield on tiny rounds: balls per difficulty, lost balls and game over, the long pause, suspended and
// restarted games and power-up drops.
#include "game/Playfield.h"

#include "GameTestSupport.h"
#include "game/UILayout.h"
#include "game/BallAI.h"
#include "game/MegOVision.h"
#include "game/PowerUpBase.h"
#include "program/Tavolin.h"
#include "math/Random.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "object/Command.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

namespace
{
// Drives a real playfield through short, fixed time steps and checks what it leaves in its
// counters, sprite lists and statistics. The tests start a game, let an update lay the round, then
// force a situation by emptying a sprite list, moving the fake clock or editing the layout, and
// look at the result after further updates. Playfield, game object, statistics, command queue and
// random generator are shared between the steps of a test, so cases run in a loop depend on each
// start setting up the round anew. Much of the timing is checked to the exact update, so step
// counts matter.
const float kStep = 1.0f / 60.0f;

// Walks the links from the head, so a sprite that is hidden or flagged dead still counts as long
// as it is in the list.
int Count(const CSpriteList* pList)
{
    int n = 0;
    for (const CSprite* p = pList->pHead; p; p = p->pNext)
        ++n;
    return n;
}

// Does nothing when executed; its use is to occupy the command queue, so that a test can tell
// waiting for a pending command from the command's own effect.
class NothingCommand : public CCommand
{
public:
    void Execute() override {}
};

// Adds the test brick layer to the shared game fixture. GoogleTest builds a new fixture object for
// each test, so members changed in one test do not reach the next through it.
class Playfield : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so it has to be checked
        // here before more setup is done on a game that may not exist.
        if (IsSkipped()) return;
        UseTestBrickLayer();
    }
    // A new game at the difficulty on round 0 of the test round set, laid by the first update: the ball is held
    // by the ship.
    CPlayfield* Start(int Difficulty)
    {
        // Starting the game does not lay the bricks yet, which is why the update has to follow
        // before a test looks at bricks or balls.
        m_pGame->StartNewGame(Difficulty, 0);
        GetWorld()->Update(kStep);
        return GetWorld();
    }
};
} // namespace

TEST_F(Playfield, EasyGivesFourBallsEveryOtherDifficultyTwoAndInsaneServesSmallBalls)
{
    const struct
    {
        int Difficulty;
        // Balls in reserve, not counting the one in play: difficulty 1 has 2 here while one more
        // ball is already on the ship.
        unsigned BallsLeft;
        bool bSmall;
    } kCases[] = {{0, 4, false}, {1, 2, false}, {2, 2, false}, {3, 2, true}};
    for (const auto& Case : kCases)
    {
        CPlayfield* pPlayfield = Start(Case.Difficulty);
        EXPECT_EQ(pPlayfield->m_BallsLeft, Case.BallsLeft) << "difficulty " << Case.Difficulty;
        ASSERT_EQ(Count(pPlayfield->m_pBalls), 1);
        CBallAI* pBall = CBallAI::GetBallAI(pPlayfield->m_pBalls->pHead);
        ASSERT_NE(pBall, nullptr);
        EXPECT_EQ(pBall->IsSmall(), Case.bSmall) << "difficulty " << Case.Difficulty;
        EXPECT_EQ(GetStats()->GetCurrentGame()->m_LevelOfDifficulty, Case.Difficulty);
    }
    // The fixture's brick layer lives through the whole loop, so its count adds up to one start
    // for each of the four games.
    EXPECT_EQ(m_pLayer->m_NumStarts, 4);
}

TEST_F(Playfield, ALostBallIsServedAgainUntilTheLastEndsTheGameTwoSecondsLater)
{
    CPlayfield* pPlayfield = Start(1);
    // Emptying the list stands for losing the ball; the next update finds no ball and takes one
    // from the reserve, 2 to 1.
    pPlayfield->m_pBalls->DeleteAllSprites();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_BallsLeft, 1u);
    EXPECT_EQ(Count(pPlayfield->m_pBalls), 1);
    EXPECT_EQ(GetStats()->GetCurrentGame()->m_BallsLost, 1);
    EXPECT_EQ(pPlayfield->m_bGameOver, 0);

    pPlayfield->m_pBalls->DeleteAllSprites();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_BallsLeft, 0u);
    // With the reserve at 0 there was still a ball in play. Losing this third ball is what ends
    // the game, so difficulty 1 gives three balls in all.
    pPlayfield->m_pBalls->DeleteAllSprites();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bGameOver, 1);
    EXPECT_FLOAT_EQ(pPlayfield->m_GameOverDelay, 2.0f);
    EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "Game Over");
    EXPECT_TRUE(GetMegOVision()->IsBlinking());

    // The results of a game that scored wait for the delay; then the game object goes idle.
    pPlayfield->AddScore(10);
    // 119 steps of 1/60 s are about 1.98 s, just short of the 2 s delay. The three steps after
    // them reach about 2.03 s, which leaves room for rounding in the summed floats.
    for (int i = 0; i < 119; ++i)
        pPlayfield->Update(kStep);
    EXPECT_TRUE(m_pGame->IsPlaying());
    for (int i = 0; i < 3; ++i)
        pPlayfield->Update(kStep);
    EXPECT_TRUE(m_pGame->IsIdle());
}

TEST_F(Playfield, TheEndOfTheLastRoundEndsTheGameWithoutDelay)
{
    CPlayfield* pPlayfield = Start(1);
    // Index 2 is the last of the three rounds in the test set, so completing it has no next round
    // to go to.
    pPlayfield->StartRound(2, false);
    pPlayfield->Update(kStep);
    // No bricks left means that none remains to be hit, and the next update marks the round
    // complete and starts the countdown at 45.
    pPlayfield->m_pBricks->DeleteAllSprites();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bRoundComplete, 1);
    EXPECT_EQ(pPlayfield->m_RoundCompleteCountdown, 45);
    // The round-complete stage after 45 updates, the ball's tally step 119 later, and the end 60 after that.
    for (int i = 0; i < 45 + 119 + 59; ++i)
        pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bGameOver, 0);
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bGameOver, 1);
    EXPECT_EQ(pPlayfield->m_GameOverDelay, 0.0f);
}

TEST_F(Playfield, DeadBricksAndBricksThatDoNotCountLeaveTheRoundComplete)
{
    CPlayfield* pPlayfield = Start(1);
    EXPECT_NE(pPlayfield->FindRemainingBrick(), nullptr);
    CSprite* pFirst = pPlayfield->m_pBricks->pHead;
    // The dead brick stays linked in the list, so the search has to pass over it by its flag; the
    // others are alive and are passed over because they do not count.
    pFirst->m_Flags |= SPRITE_FLAG_DEAD;
    for (CSprite* p = pFirst->pNext; p; p = p->pNext)
        CBrickBase::GetBrick(p)->m_bCountsForCompletion = 0;
    EXPECT_EQ(pPlayfield->FindRemainingBrick(), nullptr);
}

TEST_F(Playfield, ALostLastBallWaitsWhileDeferredCommandsArePending)
{
    CPlayfield* pPlayfield = Start(1);
    // No reserve is left, so losing the ball in play would end the game on the next update if the
    // queue were empty.
    pPlayfield->m_BallsLeft = 0;
    CCommandQueue::Instance().Add(JNEW NothingCommand, 10.0f, 1);
    pPlayfield->m_pBalls->DeleteAllSprites();
    // Five steps are only about 0.08 s, so the command is still waiting after them. Running the
    // queue empty then lets a single update end the game.
    for (int i = 0; i < 5; ++i)
        pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bGameOver, 0);
    CCommandQueue::Instance().ExecuteAllNow();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bGameOver, 1);
}

TEST_F(Playfield, ALongPauseSlowsOnlyMovingBallsOnceAndFreezesTheWorld)
{
    CPlayfield* pPlayfield = Start(1);
    CBallAI* pMoving = pPlayfield->CreateBall();
    pMoving->GetSprite()->m_Velocity = CFPoint(3.0f, -4.0f);
    // The served ball is still at the head because a created ball joins behind it; were both
    // pointers the same ball, the expected 1 and 0 speed changes below could not both hold.
    CBallAI* pHeld = CBallAI::GetBallAI(pPlayfield->m_pBalls->pHead);
    pPlayfield->Update(kStep); // the clock reads 1000
    ASSERT_EQ(g_LastPlayfieldUpdateTime, 1000u);

    s_Now = 3099; // 2.099 s: not yet a long pause
    pPlayfield->CheckForLongPause();
    EXPECT_EQ(pPlayfield->m_FreezeTime, 0.0f);
    EXPECT_EQ(pMoving->GetNumSpeedChanges(), 0);

    // 3100 - 1000 = 2100 ms counts as long, while 2099 ms did not, so the limit itself belongs to
    // the long pauses.
    s_Now = 3100;
    pPlayfield->CheckForLongPause();
    EXPECT_FLOAT_EQ(pPlayfield->m_FreezeTime, 2.5f);
    EXPECT_EQ(pMoving->GetNumSpeedChanges(), 1);
    EXPECT_FLOAT_EQ(pMoving->GetSpeedFactor(), 0.01f);
    EXPECT_EQ(pMoving->GetSpeedChangeUpdates(), 75);
    EXPECT_EQ(pHeld->GetNumSpeedChanges(), 0);

    // Asked again during the freeze: the 2.5 s restart, the balls are not slowed twice.
    s_Now = 9000;
    // Lowered by hand so that the restart to 2.5 s can be told from a freeze that was simply left
    // alone.
    pPlayfield->m_FreezeTime = 1.0f;
    pPlayfield->CheckForLongPause();
    EXPECT_FLOAT_EQ(pPlayfield->m_FreezeTime, 2.5f);
    EXPECT_EQ(pMoving->GetNumSpeedChanges(), 1);

    // While frozen the balls stand still (their behaviours do not run) and no round time passes.
    const float RoundTime = pPlayfield->m_RoundTime;
    // The freeze runs down by the time passed in: 2.5 - 0.5 = 2.0, then the 2.0 s update brings it
    // to 0. Only one of the last two updates counts the slowdown from 75 to 74.
    pPlayfield->Update(0.5f);
    EXPECT_EQ(pMoving->GetSpeedChangeUpdates(), 75);
    EXPECT_EQ(pPlayfield->m_RoundTime, RoundTime);
    EXPECT_FLOAT_EQ(pPlayfield->m_FreezeTime, 2.0f);
    pPlayfield->Update(2.0f);
    EXPECT_EQ(pPlayfield->m_FreezeTime, 0.0f);
    pPlayfield->Update(kStep);
    EXPECT_EQ(pMoving->GetSpeedChangeUpdates(), 74);
}

TEST_F(Playfield, APauseWithoutAMovingBallStartsNoFreeze)
{
    CPlayfield* pPlayfield = Start(1);
    pPlayfield->Update(kStep);
    // Far beyond the limit for a long pause, so the lack of a freeze comes from the only ball
    // being held by the ship.
    s_Now = 60000;
    pPlayfield->CheckForLongPause();
    EXPECT_EQ(pPlayfield->m_FreezeTime, 0.0f);
}

TEST_F(Playfield, ASuspendedGameKeepsTheSmallerBallsLeftAndResumesAtItsRound)
{
    // The round starts with 2 balls left. Losing one gives min(2, 1) = 1, an extra ball gives
    // min(2, 3) = 2, and no change gives 2, so suspending never carries a gained ball over.
    const struct
    {
        bool bLoseBall;
        bool bExtraBall;
        unsigned Suspended;
    } kCases[] = {{true, false, 1}, {false, true, 2}, {false, false, 2}};
    for (const auto& Case : kCases)
    {
        CPlayfield* pPlayfield = Start(1);
        pPlayfield->StartRound(1, false);
        pPlayfield->Update(kStep);
        if (Case.bLoseBall) pPlayfield->ServeBall(true);
        if (Case.bExtraBall) pPlayfield->AwardExtraBall();
        pPlayfield->SuspendGame();
        CSuspendedGameStats* pSuspended = GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame;
        ASSERT_NE(pSuspended, nullptr);
        EXPECT_EQ(pSuspended->m_BallsLeft, Case.Suspended);
        EXPECT_EQ(pSuspended->m_RoundReached, 1);

        m_pGame->ContinueSuspendedGame();
        EXPECT_EQ(pPlayfield->m_RoundIndex, 1);
        EXPECT_EQ(pPlayfield->m_BallsLeft, Case.Suspended);
        // Resuming takes the record out of the statistics, so the next case starts without one and
        // a game cannot be resumed twice from it.
        EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame, nullptr);
    }
}

// A restart plays again what was being played: the same round of the set, or the same single layout (not round 1 of
// the set), built anew, with the balls the round started with and none lost since regained.
TEST_F(Playfield, ARestartPlaysTheSameRoundOrLayoutAgainWithoutTheBallsLostSince)
{
    CTestLayout* pSingle = JNEW CTestLayout;
    const int SingleIndex = AddRound("Single", pSingle);
    const struct
    {
        const char* What;
        bool bSingleLayout;
        int Index;
        // Points at the layout expected to be built, so that both cases can be checked by identity
        // and by its build counter.
        CTestLayout* pLayout;
    } kCases[] = {{"round 2 of the set", false, 1, &m_Rounds[1]}, {"a single layout", true, SingleIndex, pSingle}};
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.What);
        CPlayfield* pPlayfield = GetWorld();
        pPlayfield->StartNewGame(Case.Index, 1, false, false, 0, Case.bSingleLayout);
        pPlayfield->Update(kStep);
        const unsigned BallsAtStart = pPlayfield->m_BallsLeft;
        // One ball fewer than at the start, so a restart that gave back the starting number would
        // show.
        pPlayfield->SetBallsLeft(BallsAtStart - 1);
        const int Builds = Case.pLayout->m_NumBuilds;
        pPlayfield->RestartRound();
        EXPECT_EQ(pPlayfield->GetCurrentLayout(), Case.pLayout);
        // Exactly one of the two indices is in use and the other is -1; this is how a single
        // layout is told from a round of the set.
        EXPECT_EQ(pPlayfield->m_LayoutIndex, Case.bSingleLayout ? Case.Index : -1);
        EXPECT_EQ(pPlayfield->m_RoundIndex, Case.bSingleLayout ? -1 : Case.Index);
        EXPECT_EQ(Case.pLayout->m_NumBuilds, Builds + 1) << "the layout was not built again";
        EXPECT_EQ(pPlayfield->m_BallsLeft, BallsAtStart - 1);
    }
}

TEST_F(Playfield, AResumedGameFromADamagedRecordIsClampedToTheRoundSetAndTheDifficulties)
{
    const struct
    {
        // Round 99 is cut to the last index 2 and -5 to 0. Difficulty -2 is stored unsigned as
        // 4294967294 and so ends at the upper limit 3 rather than at 0; the last case is in range
        // and passes unchanged.
        int Round, Difficulty, ExpectedRound, ExpectedDifficulty;
    } kCases[] = {{99, 7, 2, 3}, {-5, -2, 0, 3}, {1, 2, 1, 2}};
    for (const auto& Case : kCases)
    {
        CSuspendedGameStats* pSuspended = JNEW CSuspendedGameStats;
        pSuspended->m_RoundReached = static_cast<u32>(Case.Round);
        pSuspended->m_LevelOfDifficulty = static_cast<u32>(Case.Difficulty);
        pSuspended->m_BallsLeft = 1;
        GetStats()->GetCurrentRoundSetStats()->m_pSuspendedGame = pSuspended;
        m_pGame->ContinueSuspendedGame();
        EXPECT_EQ(GetWorld()->m_RoundIndex, Case.ExpectedRound);
        EXPECT_EQ(GetWorld()->GetDifficulty(), Case.ExpectedDifficulty);
        EXPECT_EQ(GetWorld()->m_BallsLeft, 1u);
    }
}

TEST_F(Playfield, ADropWithEveryTypeExcludedStillDropsTheTwentiethDraw)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    // The order of adding fixes the type indices: 0, 1 and 2. The weights and the exclusions below
    // refer to types by these indices.
    pTypes->AddItem(JNEW CPowerUpBase, "!None");
    pTypes->AddItem(JNEW CPowerUpBase, "Extra Ball");
    pTypes->AddItem(JNEW CPowerUpBase, "Fast Ball");
    CPlayfield* pPlayfield = Start(1);
    CBrickLayout* pLayout = pPlayfield->GetCurrentLayout();
    pLayout->m_PowerUpWeights.FreeAll();
    // Weight 0 keeps type 0 from being drawn, and types 1 and 2 are both excluded, so no draw can
    // be accepted before the limit of twenty.
    pLayout->m_PowerUpWeights.Add(0);
    pLayout->m_PowerUpWeights.Add(3);
    pLayout->m_PowerUpWeights.Add(5);
    CArrayPOD<int> Excluded;
    Excluded.Add(1);
    Excluded.Add(2);
    g_Random.Seed(7);
    const u32 Before = g_Random.GetDrawCount();
    // Type 0 asks for a random draw. After twenty refused draws the last one is dropped all the
    // same, so the brick still yields an excluded type 1 or 2.
    pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, 0, false, &Excluded);
    EXPECT_EQ(g_Random.GetDrawCount() - Before, 20u);
    ASSERT_EQ(Count(pPlayfield->m_pPowerUps), 1);
    CPowerUpBase* pDropped = CPowerUpBase::GetPowerUp(pPlayfield->m_pPowerUps->pHead);
    ASSERT_NE(pDropped, nullptr);
    EXPECT_TRUE(pDropped->m_TypeIndex == 1 || pDropped->m_TypeIndex == 2);
    EXPECT_EQ(pDropped->GetSprite()->m_Position.x, pPlayfield->m_pBricks->pHead->m_Position.x);

    // Without exclusions the first draw is taken.
    const u32 Second = g_Random.GetDrawCount();
    pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, 0, false, nullptr);
    EXPECT_EQ(g_Random.GetDrawCount() - Second, 1u);
}

// With the round's conditional extra-life chance set, a drawn "Extra Ball" is drawn again while the player has more
// than two balls left or an extra ball is already falling; every draw here is an extra ball, so a refused one shows as
// twenty draws.
TEST_F(Playfield, TheConditionalExtraLifeChanceRefusesAnExtraBallWhileBallsArePlentyOrOneFalls)
{
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    pTypes->AddItem(JNEW CPowerUpBase, "!None");
    pTypes->AddItem(JNEW CPowerUpBase, "Extra Ball");
    pTypes->AddItem(JNEW CPowerUpBase, "Fast Ball");
    const int kExtraBall = 1, kFastBall = 2;
    // Chance 0 switches the rule off, even with 5 balls and one falling. With 7 set, 2 balls are
    // still allowed and 3 are not; a falling extra ball refuses another, a falling fast ball does
    // not.
    const struct
    {
        u32 Chance;
        unsigned BallsLeft;
        int Falling; // the type already falling, or 0
        u32 Draws;
    } kCases[] = {
        {0, 5, kExtraBall, 1}, {7, 2, 0, 1}, {7, 3, 0, 20}, {7, 2, kExtraBall, 20}, {7, 2, kFastBall, 1},
    };
    for (const auto& Case : kCases)
    {
        CPlayfield* pPlayfield = Start(1);
        CBrickLayout* pLayout = pPlayfield->GetCurrentLayout();
        pLayout->m_AdditionalChanceOfExtraLife = Case.Chance;
        pLayout->m_PowerUpWeights.FreeAll();
        for (u32 Weight : {0u, 4u, 0u})
            pLayout->m_PowerUpWeights.Add(Weight);
        pPlayfield->m_BallsLeft = Case.BallsLeft;
        // A type other than 0 is dropped as asked. This comes before the draw count is read, so it
        // cannot affect the number checked.
        if (Case.Falling) pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, Case.Falling, false, nullptr);
        const u32 Before = g_Random.GetDrawCount();
        pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, 0, false, nullptr);
        EXPECT_EQ(g_Random.GetDrawCount() - Before, Case.Draws)
            << "chance " << Case.Chance << ", " << Case.BallsLeft << " balls, falling " << Case.Falling;
        // Clears the falling power-ups so that an extra ball from this case cannot cause a refusal
        // in the next.
        pPlayfield->m_pPowerUps->DeleteAllSprites();
        pLayout->m_AdditionalChanceOfExtraLife = 0;
    }
}

TEST_F(Playfield, ADropWithoutTypesOrWithoutExtraBallIsSkipped)
{
    CPlayfield* pPlayfield = Start(1);
    pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, 0, false, nullptr);
    EXPECT_EQ(Count(pPlayfield->m_pPowerUps), 0);
    GetPowerUpTypeArray()->AddItem(JNEW CPowerUpBase, "!None");
    GetPowerUpTypeArray()->AddItem(JNEW CPowerUpBase, "Fast Ball");
    // Index 1 exists here but is "Fast Ball"; the drop is still skipped because no "Extra Ball"
    // type is registered.
    pPlayfield->DropPowerUp(pPlayfield->m_pBricks->pHead, 1, false, nullptr);
    EXPECT_EQ(Count(pPlayfield->m_pPowerUps), 0);
}

TEST_F(Playfield, WithABrickLayerOfAnotherClassRoundsStartWithEveryBrickShownAndTheBallServed)
{
    // The old game is destroyed before the object array is emptied and before the new game is
    // built. A single reset with the new object would construct the second game while the first
    // still existed.
    m_pGame.reset();
    CGeneralObjectArray::Instance()->RemoveAll();
    m_pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
    // An object of an unrelated class stands under the name "Brick Layer". It is registered before
    // the controls are created, and the playfield must then do without a layer: bricks visible at
    // once and the ball served by the first update.
    CGeneralObjectArray::Instance()->AddItem(JNEW CUILayout, "Brick Layer");
    m_pGame->CreateControls();
    CPlayfield* pPlayfield = Start(1);
    EXPECT_EQ(Count(pPlayfield->m_pBricks), 3);
    for (CSprite* p = pPlayfield->m_pBricks->pHead; p; p = p->pNext)
        EXPECT_TRUE(p->m_Flags & SPRITE_FLAG_VISIBLE);
    EXPECT_EQ(Count(pPlayfield->m_pBalls), 1);
    EXPECT_FALSE(pPlayfield->IsBrickLayerActive());
}

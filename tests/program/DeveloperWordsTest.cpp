// The developer words: only a development install hears them, and progress they change marks the game cheated.
#include "program/DeveloperWords.h"

#include "GameTestSupport.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "program/Tavolin.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "shell/Cheat.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteList.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Each test types words into the one shared cheat list and then reads the game's records, world
// and globals. SetUp forces a development install, so a test that wants the words ignored must
// change that itself.
class DeveloperWords : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skipped base set-up ends here, before anything is registered or forced; TearDown still
        // runs in that case.
        if (IsSkipped()) return;
        RegisterDeveloperWords();
        CTavolin::ForceDevelopmentInstall(1);
        UseTestBrickLayer();
    }
    void TearDown() override
    {
        CTavolin::ForceDevelopmentInstall(-1);
        // The multiplier is a global that outlives the fixture, so a test that stops between the
        // two toggles would otherwise leave 57 to the next one.
        g_PointsDisplayMultiplier = 1;
        GameObjectTest::TearDown();
    }
    // The game at Round with its ball in play and some points scored.
    void Play(int Round)
    {
        // The 500 points set at the end give a word something to wipe, so a score of 0 afterwards
        // is the word's doing.
        m_pGame->StartNewGame(1, Round);
        m_pGame->Update(1.0f / 60.0f);
        m_pGame->Update(1.0f / 60.0f);
        ASSERT_EQ(GetWorld()->m_RoundIndex, Round);
        GetStats()->GetCurrentGame()->m_PointsScored = 500;
    }
    // No game update runs between the characters or after them, so the checks that follow see only
    // what the word did at once.
    static void Type(const char* Word)
    {
        for (const char* p = Word; *p; ++p)
            CheatList::Instance()->OnCharacter(*p);
    }
    static CPlayerStatsForRoundSet* Records() { return GetStats()->GetCurrentRoundSetStats(); }
    static bool IsCheated() { return GetStats()->GetCurrentGame()->m_bCheated != 0; }
};
} // namespace

TEST_F(DeveloperWords, ProgressWordsChangeTheRecordsAndMarkTheGameCheated)
{
    // The round set holds three rounds.
    const struct
    {
        const char* Word;
        u32 Highest;
        // With three rounds the last has index 2, so opening the finale records round 1 as
        // completed. 999 shows that the record is not clamped to the number of rounds.
        u32 RingsRound1, RingsRound2;
    } kCases[] = {{"ProbeOpenEvery", 999, 0, 0},
                  {"ProbeOpenFinale", 1, 0, 0},
                  {"ProbeTakeHoop", CPlayerStatsForRoundSet::kNoRoundCompleted, 0, 5}};
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.Word);
        // Clears what the previous word wrote, since the records would otherwise carry over from
        // case to case.
        GetStats()->Reset();
        Play(0);
        ASSERT_FALSE(IsCheated());
        Type(Case.Word);
        EXPECT_TRUE(IsCheated());
        EXPECT_EQ(GetStats()->GetCurrentGame()->m_PointsScored, 0u);
        EXPECT_EQ(Records()->m_HighestRoundCompleted, Case.Highest);
        EXPECT_EQ(Records()->GetMostRingsFound(1), Case.RingsRound1);
        EXPECT_EQ(Records()->GetMostRingsFound(2), Case.RingsRound2);
    }
}

TEST_F(DeveloperWords, InAPackagedInstallNoWordActs)
{
    // The words were already registered by SetUp, so only the install state can hold them back
    // here.
    CTavolin::ForceDevelopmentInstall(0);
    Play(0);
    for (const char* Word : {"ProbeOpenEvery", "ProbeOpenFinale", "ProbeTakeHoop", "ProbeJump", "TrickOmbu"})
        Type(Word);
    EXPECT_FALSE(IsCheated());
    EXPECT_EQ(Records()->m_HighestRoundCompleted, CPlayerStatsForRoundSet::kNoRoundCompleted);
    EXPECT_EQ(Records()->GetMostRingsFound(2), 0u);
    EXPECT_EQ(GetWorld()->m_RoundIndex, 0);
    EXPECT_EQ(g_PointsDisplayMultiplier, 1);
}

TEST_F(DeveloperWords, ProbeJumpSkipsToTheNextRoundExceptOnTheLast)
{
    // Round 2 is the last of three: the word moves nothing, and a jump that did not happen leaves
    // the game unmarked.
    Play(2);
    Type("ProbeJump");
    EXPECT_EQ(GetWorld()->m_RoundIndex, 2);
    EXPECT_FALSE(IsCheated());

    Play(0);
    Type("ProbeJump");
    EXPECT_EQ(GetWorld()->m_RoundIndex, 1);
    EXPECT_TRUE(IsCheated());
}

TEST_F(DeveloperWords, EndItSoonDropsAFreeBallBelowThePlayAreaButLeavesAHeldOne)
{
    Play(0);
    CSprite* pBall = GetWorld()->m_pBalls->pHead;
    ASSERT_NE(pBall, nullptr);
    CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI();
    ASSERT_NE(pPlayer, nullptr);
    CSprite* const pWasHeld = pPlayer->m_pHeldBall;
    pPlayer->m_pHeldBall.Set(pBall, nullptr);
    // A copy, so the comparison still has the old place if the ball is moved.
    const CFPoint Held = pBall->m_Position;
    Type("EndItSoon");
    EXPECT_EQ(pBall->m_Position.x, Held.x);
    EXPECT_EQ(pBall->m_Position.y, Held.y);

    pPlayer->m_pHeldBall.Reset();
    Type("EndItSoon");
    EXPECT_EQ(pBall->m_Position.x, 320.0f);
    EXPECT_EQ(pBall->m_Position.y, 600.0f);
    EXPECT_EQ(pBall->m_DrawX, 320);
    EXPECT_EQ(pBall->m_DrawY, 600);
    // The player gets back what it held before, unless that was the ball just dropped.
    pPlayer->m_pHeldBall.Set(pWasHeld == pBall ? nullptr : pWasHeld, nullptr);
}

TEST_F(DeveloperWords, TheCrazyPointsDisplayTogglesTheMultiplier)
{
    Type("TrickOmbu");
    EXPECT_EQ(g_PointsDisplayMultiplier, 57);
    Type("TrickOmbu");
    EXPECT_EQ(g_PointsDisplayMultiplier, 1);
}

TEST_F(DeveloperWords, OpeningTheFinaleOfAOneRoundSetLeavesTheRecordsAsTheyWere)
{
    Play(0);
    CArrayPOD<CBrickLayout*>& Rounds = GetRoundSetOfLayouts()->m_Rounds;
    while (Rounds.GetNumItems() > 1)
        Rounds.RemoveAt(Rounds.GetNumItems() - 1);
    // With three rounds the word writes 1, two less than the count; a single round has no round
    // before its last. The 4 is a mark that any write would disturb, yet the game still counts as
    // cheated.
    Records()->m_HighestRoundCompleted = 4;
    Type("ProbeOpenFinale");
    EXPECT_EQ(Records()->m_HighestRoundCompleted, 4u);
    EXPECT_TRUE(IsCheated());
}

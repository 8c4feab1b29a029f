// The score and its panel texts, the cheated mark, the round-end stages and tally, and the game-over results.
#include "game/Playfield.h"

#include "GameTestSupport.h"
#include "bricks/BrickOptional.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frontend/Tutorial.h"
#include "game/BallAI.h"
#include "game/BallPlugIn.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "program/Tavolin.h"
#include "object/ObjectArray.h"
#include "records/Stats.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "shell/KeyboardState.h"
#include "shell/ScreenFrame.h"
#include "shell/SlideShow.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/HeadlessVideo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Every update in these tests is given this length, so a test that counts updates counts sixtieths
// of a second: 45 updates are 0.75 s.
const float kStep = 1.0f / 60.0f;

// The end screen's waits and fades run on a driven clock: every reading moves it on 5 ms and a sleep by its length.
u32 g_SlideNow = 0;
// Because a reading itself moves the time on, a loop that only polls the clock still reaches its
// end, and no real time passes. A clock that stood still between sleeps would leave such a loop
// running for ever.
u32 SlideClock()
{
    return g_SlideNow += 5;
}
void SlideSleep(u32 Milliseconds)
{
    g_SlideNow += Milliseconds;
}

// The screen's centre when the end screen's hold first looks at input (0: it never did); a key then ends the hold.
u32 g_HeldCentre = 0;
// Installed as the slide show's event pump, so it may run many times in one hold. Only the first
// call that reads a pixel other than 0 records it; later calls return at once and press nothing
// more. A black centre would read as 0 and be taken again at the next call, which is why the
// test's pictures are coloured.
void ReadTheHeldPictureAndPressAKey()
{
    if (g_HeldCentre != 0) return;
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->LockSurface();
    u16 Value = 0;
    // Row 300 and column 400 are the middle of an 800 by 600 screen. The row table's entry is
    // added to the column before the doubling, so it counts pixels, and the 2 turns pixels of 16
    // bits into bytes. The value is copied out while the surface is still locked.
    std::memcpy(&Value, pScreen->GetBufferForRead() + (pScreen->GetRowTable()[300] + 400) * 2, 2);
    pScreen->UnlockSurface();
    g_HeldCentre = Value;
    // Both halves of the key press are sent, so the key is not left down when the next case starts
    // its own hold.
    KeyboardState::Instance().OnKeyDown(0x39);
    KeyboardState::Instance().OnKeyUp(0x39);
}

// The tests drive the playfield by hand: Start gives a laid round, ClearRound takes away what
// keeps it from being complete, and each Update after that moves the round's end on by one step.
class PlayfieldRounds : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // A skip in the base SetUp leaves only that function, so it has to be asked for here
        // before anything uses the game.
        if (IsSkipped()) return;
        UseTestBrickLayer();
        g_PointsDisplayMultiplier = 1;
    }
    void TearDown() override
    {
        // The multiplier is a global that outlives the fixture. Left at 57 by a test, it would
        // change the points shown in every test after it.
        g_PointsDisplayMultiplier = 1;
        GameObjectTest::TearDown();
    }
    // A new Normal game on Round, laid and served by the first update.
    CPlayfield* Start(int Round = 0)
    {
        // The update is needed before a caller touches bricks or the held ball, as StartNewGame
        // alone has not laid or served them. Tests that call Start twice take the returned
        // playfield anew.
        m_pGame->StartNewGame(1, Round);
        GetWorld()->Update(kStep);
        return GetWorld();
    }
    // No brick of the round counts any more: the next update finds the round complete.
    static void ClearRound(CPlayfield* pPlayfield)
    {
        // The bricks stay in their list and only stop counting, so nothing is hit and no points
        // are paid for them. It reaches only the bricks already there, so it must come after the
        // update that lays the round. Sprites without a brick AI are passed over.
        for (CSprite* p = pPlayfield->m_pBricks->pHead; p; p = p->pNext)
            if (CBrickBase* pBrick = CBrickBase::GetBrick(p)) pBrick->m_bCountsForCompletion = 0;
    }
    static void AddOptionalBrick(CPlayfield* pPlayfield)
    {
        // The brick is one more entry in the round's own list. In the tally it is worth the 500
        // points seen at update 164.
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->AddAI(JNEW CBrickOptional);
        pPlayfield->m_pBricks->AddSprite(pSprite);
    }
    static std::vector<std::string> PanelLines()
    {
        // The texts are copied into strings, so a comparison is by content and a failed one prints
        // the lines. A cleared panel gives an empty vector.
        std::vector<std::string> Lines;
        for (u32 i = 0; i < GetMegOVision()->GetNumLines(); ++i)
            Lines.push_back(GetMegOVision()->GetLine(i).GetpChars());
        return Lines;
    }
};

// The two tutorial pages that suggest another difficulty, with the page list's placeholder first.
class DifficultySuggestions : public PlayfieldRounds
{
protected:
    void SetUp() override
    {
        PlayfieldRounds::SetUp();
        // Asked again although the base SetUp asks too: the return there ends only the base's
        // part.
        if (IsSkipped()) return;
        CTutorialDisplayOptions* pOptions = JNEW CTutorialDisplayOptions;
        pOptions->SetPropertiesToDefaults();
        CGeneralObjectArray::Instance()->AddItem(pOptions, "Tutorial Display Options");
        for (const char* Name : {"!None", "Suggest Easier Setting", "Suggest Harder Setting"})
        {
            CTutorial* pPage = JNEW CTutorial;
            pPage->SetPropertiesToDefaults();
            GetTutorialArray()->AddItem(pPage, Name);
        }
    }
    // The names of the pages the current player has been shown, each case starting from none.
    static std::vector<std::string> PagesShown()
    {
        // The history keeps page indexes, which are turned into names through the tutorial array,
        // so the expected values do not hang on the order of the pages.
        CTutorialHistory* pHistory = GetTutorialHistory(GetStats()->GetCurrentPlayerStats());
        std::vector<std::string> Names;
        for (u32 i = 0; i < pHistory->m_TutorialIndexesHaveBeenDisplayed.GetNumItems(); ++i)
            Names.push_back(GetTutorialArray()->GetItemName(pHistory->m_TutorialIndexesHaveBeenDisplayed[i]));
        // Reset comes after the names are copied. Without it a page shown in one case would still
        // be listed in the next, so a caller can ask only once per case.
        pHistory->Reset();
        return Names;
    }
};

// The difficulty settings by their index.
enum EDifficulty : u32
{
    // The enumeration is unscoped, so a value goes straight into m_LastSelectedDifficulty and
    // prints as its number in a failure message.
    kEasy = 0,
    kNormal = 1,
    kHard = 2,
    kInsane = 3,
};
} // namespace

// The limit of 100 is held against the points themselves, not the product: 99 times 57 would be
// 5,643 yet shows nothing, while 100 times 57 shows 5,700 and still adds only 100 to the score.
TEST_F(PlayfieldRounds, PointsFromAHundredAreShownTimesTheDisplayMultiplierWhileTheScoreGrowsByTheAmount)
{
    const struct
    {
        unsigned Points;
        int Multiplier;
        const char* Shown; // null: nothing is shown
    } Cases[] = {
        {99, 1, nullptr},          {100, 1, "100 Points"}, {1234, 1, "1,234 Points"},
        {100, 57, "5,700 Points"}, {99, 57, nullptr},
    };
    CPlayfield* pPlayfield = Start();
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Points << " x" << Case.Multiplier);
        // Each case must find an empty panel, or the text of the case before would be counted
        // among its lines.
        GetMegOVision()->Clear();
        g_PointsDisplayMultiplier = Case.Multiplier;
        // The score runs on through all cases, so each one is measured from its own start.
        const s64 Before = pPlayfield->GetScore();
        pPlayfield->AddScore(Case.Points);
        EXPECT_EQ(pPlayfield->GetScore(), Before + Case.Points);
        if (Case.Shown)
        {
            ASSERT_EQ(PanelLines(), std::vector<std::string>{Case.Shown});
            EXPECT_GE(GetMegOVision()->GetTimeLeft(), 4.0f);
        }
        else
            EXPECT_TRUE(PanelLines().empty());
    }
}

TEST_F(PlayfieldRounds, ACheatedGameLosesItsScoreNeverRecordsARoundAndGetsTheCheatText)
{
    CPlayfield* pPlayfield = Start(1);
    pPlayfield->AddScore(5000);
    pPlayfield->MarkCheated(true);
    EXPECT_EQ(pPlayfield->GetScore(), 0);
    // The whole list is compared: the line that the 5,000 points put on the panel has given way to
    // the cheat text.
    EXPECT_EQ(PanelLines(), std::vector<std::string>{"You are cheating"});

    // Points after the mark still add up from zero, which is why the results text names 2,500 and
    // not 7,500.
    pPlayfield->AddScore(2500);
    ClearRound(pPlayfield);
    pPlayfield->Update(kStep);
    ASSERT_EQ(pPlayfield->m_bRoundComplete, 1);
    EXPECT_EQ(pPlayfield->m_bFirstCompletion, 0);
    EXPECT_FALSE(GetStats()->GetCurrentRoundSetStats()->IsRoundCompleted(1));

    CJString Text;
    // Ranks 1 and 1 would earn a fair game the personal best text, so the cheated flag is seen to
    // win over the ranks.
    CPlayfield::FormatResultsText(Text, pPlayfield->GetScore(), GetStats()->GetCurrentGame()->m_bCheated != 0, 1, 1);
    EXPECT_STREQ(Text.GetpChars(),
                 "Your score of 2,500 does not qualify you for the high scores list because you cheated.");
}

TEST_F(PlayfieldRounds, AFairGameRecordsItsRoundOnlyTheFirstTime)
{
    // Round 0 is completed for the first time like any other (a set of one round ends with its completed game).
    CPlayfield* pPlayfield = Start(0);
    ClearRound(pPlayfield);
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bFirstCompletion, 1);
    EXPECT_TRUE(GetStats()->GetCurrentRoundSetStats()->IsRoundCompleted(0));
    EXPECT_FALSE(GetStats()->GetCurrentRoundSetStats()->IsRoundCompleted(1));

    pPlayfield = Start(1);
    ClearRound(pPlayfield);
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bFirstCompletion, 1);
    EXPECT_TRUE(GetStats()->GetCurrentRoundSetStats()->IsRoundCompleted(1));

    // The same round is played again within the same game. Its record already stands, so
    // completing it once more sets m_bRoundComplete but not m_bFirstCompletion.
    pPlayfield->StartRound(1, false);
    // The new round has to be laid first, or ClearRound would not reach the bricks that this
    // update brings.
    pPlayfield->Update(kStep);
    ClearRound(pPlayfield);
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_bRoundComplete, 1);
    EXPECT_EQ(pPlayfield->m_bFirstCompletion, 0);
}

// Updates are counted from the one that found the round complete; each row is an update that changed the score.
TEST_F(PlayfieldRounds, TheRoundEndPaysItsBonusesAtTheirUpdatesAndStartsTheNextRound)
{
    struct SStep
    {
        int Update;
        s64 Points;
    };
    const struct
    {
        const char* Name;
        // Hiding the ship changes only the first payment, from 1000 to 4000; the later steps and
        // their updates stay the same.
        bool bHideShip;
        std::vector<SStep> Steps;
    } Cases[] = {
        // +1000; the optional brick 119 updates later; the plain ball, the small ball and the ball carrying a
        // plug-in 19 apart.
        {"with ship", false, {{45, 1000}, {164, 500}, {183, 500}, {202, 1000}, {221, 1000}}},
        {"without ship", true, {{45, 4000}, {164, 500}, {183, 500}, {202, 1000}, {221, 1000}}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CPlayfield* pPlayfield = Start();
        AddOptionalBrick(pPlayfield);
        // The two added balls are paid after the served one: 500 for the plain ball at update 183,
        // then 1000 for the small one at 202 and 1000 for the carrier at 221.
        CBallAI* pSmall = pPlayfield->CreateBall();
        ASSERT_NE(pSmall, nullptr);
        pSmall->MakeSmall();
        CBallAI* pCarrier = pPlayfield->CreateBall();
        ASSERT_NE(pCarrier, nullptr);
        pCarrier->AddPlugIn(JNEW CBallPlugInType1);
        CSprite* pShip = pPlayfield->m_pShip->pHead;
        CPlayerAI* pPlayer = CPlayerAI::GetPlayerAI(pShip);
        ASSERT_NE(pPlayer->m_pHeldBall, nullptr);
        if (Case.bHideShip) pShip->SetVisible(false);

        ClearRound(pPlayfield);
        pPlayfield->Update(kStep);
        ASSERT_EQ(pPlayfield->m_bRoundComplete, 1);
        std::vector<SStep> Seen;
        // Read after the update that completed the round, so that update is number 0 and whatever
        // it paid is not taken for a step.
        s64 Score = pPlayfield->GetScore();
        // The last ball is paid at update 221 and the next round starts 60 later, at 281. The loop
        // stops one short of that, so the round index is checked on both sides of the change.
        for (int Update = 1; Update <= 280; ++Update)
        {
            pPlayfield->Update(kStep);
            if (pPlayfield->GetScore() != Score) Seen.push_back({Update, pPlayfield->GetScore() - Score});
            Score = pPlayfield->GetScore();
            if (Update == 164)
            {
                EXPECT_STREQ(GetMegOVision()->GetLine(0).GetpChars(), "Bonus Points");
            }
        }
        // Every change of score was recorded, so a payment too many fails here as well as one too
        // few. It is an assertion because the loop below indexes the expected steps by the size of
        // Seen.
        ASSERT_EQ(Seen.size(), Case.Steps.size());
        for (size_t i = 0; i < Seen.size(); ++i)
        {
            EXPECT_EQ(Seen[i].Update, Case.Steps[i].Update) << "step " << i;
            EXPECT_EQ(Seen[i].Points, Case.Steps[i].Points) << "step " << i;
        }
        // The held ball was let go before it was cashed in; the next round starts 60 updates after the last ball.
        EXPECT_EQ(pPlayer->m_pHeldBall, nullptr);
        EXPECT_EQ(pPlayfield->m_RoundIndex, 0);
        pPlayfield->Update(kStep);
        EXPECT_EQ(pPlayfield->m_RoundIndex, 1);
        EXPECT_EQ(pPlayfield->m_bRoundComplete, 0);
    }
}

TEST_F(PlayfieldRounds, TheTallyWaitsWhileAPowerUpFallsAndNeverCashesInBonusBalls)
{
    CPlayfield* pPlayfield = Start();
    pPlayfield->m_pBalls->DeleteAllSprites();
    pPlayfield->m_pBonusBalls->AddSprite(JNEW CLayeredSprite);
    // Bare sprites without an AI will do, since it is their presence in the two lists that the
    // tally is tested against.
    pPlayfield->m_pPowerUps->AddSprite(JNEW CLayeredSprite);
    ClearRound(pPlayfield);
    pPlayfield->Update(kStep);
    ASSERT_EQ(pPlayfield->m_bRoundComplete, 1);
    // The first 164 updates reach the tally and the other 100 outlast the pause of 60 before a new
    // round, so only the falling power-up can still be holding round 0.
    for (int i = 0; i < 45 + 119 + 100; ++i)
        pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_RoundIndex, 0);
    // The countdown is held at its last step instead of running out, so a single update after the
    // power-up is gone starts the next round.
    EXPECT_EQ(pPlayfield->m_TallyCountdown, 1);
    const s64 Score = pPlayfield->GetScore();
    pPlayfield->m_pPowerUps->DeleteAllSprites();
    pPlayfield->Update(kStep);
    EXPECT_EQ(pPlayfield->m_RoundIndex, 1);
    EXPECT_EQ(pPlayfield->GetScore(), Score);
}

TEST_F(PlayfieldRounds, TheResultsTextFollowsTheRanks)
{
    const struct
    {
        bool bCheated;
        // Either rank can qualify a score: up to 50 among all players, or up to 25 among the
        // player's own. So 51 with 25 and 50 with 26 are both listed, and 51 with 26 is not. An
        // own rank of 1 adds the personal best.
        int RankAll, RankOwn;
        const char* Text;
    } Cases[] = {
        {false, 51, 25, "Your score of 12,345 ranks number 51 in the high scores list."},
        {false, 51, 26, "Your score of 12,345 is not high enough to qualify you for the high scores list."},
        {false, 50, 26, "Your score of 12,345 ranks number 50 in the high scores list."},
        {false, 3, 1, "Your score of 12,345 ranks number 3 in the high scores list and is your personal best."},
        {true, 1, 1, "Your score of 12,345 does not qualify you for the high scores list because you cheated."},
    };
    for (const auto& Case : Cases)
    {
        CJString Text;
        CPlayfield::FormatResultsText(Text, 12345, Case.bCheated, Case.RankAll, Case.RankOwn);
        EXPECT_STREQ(Text.GetpChars(), Case.Text) << Case.RankAll << "/" << Case.RankOwn;
    }
}

TEST_F(PlayfieldRounds, AGameOverWithoutPointsGoesToTheMainMenuAndOneWithPointsIsRecorded)
{
    CPlayfield* pPlayfield = Start();
    pPlayfield->ShowGameOverResults();
    EXPECT_TRUE(m_pGame->IsInMainMenu());
    // A game over with a score of 0 leaves the career totals alone, so the count of 1 further down
    // comes from the second game only.
    EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_CareerTotals.m_GamesFinished, 0u);

    pPlayfield = Start();
    pPlayfield->AddScore(700);
    pPlayfield->ShowGameOverResults();
    EXPECT_TRUE(m_pGame->IsIdle());
    EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_CareerTotals.m_GamesFinished, 1u);
    EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_CareerTotals.m_PointsScored, 700u);
    EXPECT_EQ(GetStats()->GetCurrentRoundSetStats()->m_AllGamesPlayed.GetNumItems(), 1u);
    // Written at once, the game in the high-score list too: nothing waits for a later save.
    CStats FromFile;
    // Loading into a separate object compares what was written to disk, not the statistics still
    // in memory.
    ASSERT_TRUE(LoadStats(&FromFile));
    ASSERT_EQ(FromFile.GetCurrentRoundSetStats()->m_AllGamesPlayed.GetNumItems(), 1u);
    EXPECT_EQ(FromFile.GetCurrentRoundSetStats()->m_AllGamesPlayed[0]->m_PointsScored, 700u);
    EXPECT_EQ(FromFile.GetCurrentRoundSetStats()->m_CareerTotals.m_GamesFinished, 1u);
}

// The completed-game screen holds its own picture when the round set awards a trophy and the splash picture
// otherwise; the test's pump reads the held picture and a key ends the hold.
TEST_F(PlayfieldRounds, TheCompletedGameScreenHoldsItsOwnPictureForATrophyElseTheSplash)
{
    ASSERT_TRUE(StartHeadlessVideo());
    GetScreenFrame()->SetFullScreenFlag(false);
    int Width = 800, Height = 600, Depth = 16;
    ASSERT_TRUE(SetScreenMode(Width, Height, Depth, 16));
    g_FrameList.Init("Frames", "Resources", 0);
    const struct
    {
        const char* Name;
        CColor Colour;
    } kPictures[] = {{"Completed Game", CColor(255, 0, 0, 255)}, {"Splash", CColor(0, 0, 255, 255)}};
    for (const auto& Picture : kPictures)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(64, 48, 16);
        // One flat colour for each picture lets a single pixel tell which of them is on the
        // screen.
        pFrame->Fill(Picture.Colour);
        g_FrameList.AddItem(pFrame, Picture.Name);
    }
    g_SlideNow = 1000;
    CSlideShow::SetClock(SlideClock);
    CSlideShow::SetSleep(SlideSleep);
    CSlideShow::SetEventPump(ReadTheHeldPictureAndPressAKey);
    CScreenFrame::SetFadeClock(SlideClock, SlideSleep);
    KeyboardState::Instance().Reset(true);
    CPlayfield* pPlayfield = Start();

    const struct
    {
        bool bTrophy;
        // Full red and full blue as 16-bit pixels with 5 bits of red, 6 of green and 5 of blue: 31
        // shifted up by 11 is 0xF800, and 31 in the lowest bits is 0x001F.
        u32 Centre;
    } kCases[] = {{true, 0xF800u}, {false, 0x001Fu}};
    for (const auto& Case : kCases)
    {
        GetCurrentRoundSet()->m_bAwardTrophy = Case.bTrophy;
        // This arms the pump again. With the first case's value left in place it would return at
        // once, and the second hold would get neither a reading nor a key.
        g_HeldCentre = 0;
        const u32 Begin = g_SlideNow;
        pPlayfield->ShowCompletedGame();
        EXPECT_EQ(g_HeldCentre, Case.Centre) << (Case.bTrophy ? "trophy" : "no trophy");
        // The limit is in the driven clock's milliseconds, not in real time, and the unsigned
        // difference holds even if the clock wraps.
        EXPECT_LT(g_SlideNow - Begin, 60000u) << "the key did not end the hold";
    }

    GetCurrentRoundSet()->m_bAwardTrophy = false;
    // The hooks are static and would go on serving the driven clock and the test's pump to
    // whatever runs next, so they are all put back.
    CSlideShow::SetClock(nullptr);
    CSlideShow::SetSleep(nullptr);
    CSlideShow::SetEventPump(nullptr);
    CScreenFrame::SetFadeClock(nullptr, nullptr);
    KeyboardState::Instance().Reset(true);
    g_FrameList.RemoveAll();
}

// Rounds are counted from the game's start round; only Easy and Normal players are offered more.
TEST_F(DifficultySuggestions, AHarderSettingAfterMoreThanThirtyRoundsOrMoreThanTwentyOneWithThreeBallsLeft)
{
    const struct
    {
        EDifficulty Difficulty;
        // What counts is Round less StartRound: 41 from 10 makes 31 and is enough, 40 from 10
        // makes 30 and is not. With three balls left 22 is enough and 21 is not. The Hard and
        // Insane rows meet both conditions, so only their difficulty holds the page back.
        u32 StartRound;
        int Round;
        unsigned BallsLeft;
        bool bShown;
    } kCases[] = {
        {.Difficulty = kNormal, .StartRound = 0, .Round = 31, .BallsLeft = 2, .bShown = true},
        {.Difficulty = kNormal, .StartRound = 0, .Round = 30, .BallsLeft = 2, .bShown = false},
        {.Difficulty = kNormal, .StartRound = 10, .Round = 41, .BallsLeft = 2, .bShown = true},
        {.Difficulty = kNormal, .StartRound = 10, .Round = 40, .BallsLeft = 2, .bShown = false},
        {.Difficulty = kNormal, .StartRound = 0, .Round = 22, .BallsLeft = 3, .bShown = true},
        {.Difficulty = kNormal, .StartRound = 0, .Round = 22, .BallsLeft = 2, .bShown = false},
        {.Difficulty = kNormal, .StartRound = 0, .Round = 21, .BallsLeft = 3, .bShown = false},
        {.Difficulty = kEasy, .StartRound = 0, .Round = 31, .BallsLeft = 2, .bShown = true},
        {.Difficulty = kHard, .StartRound = 0, .Round = 31, .BallsLeft = 5, .bShown = false},
        {.Difficulty = kInsane, .StartRound = 0, .Round = 31, .BallsLeft = 5, .bShown = false},
    };
    CPlayfield* pPlayfield = Start();
    for (const auto& Case : kCases)
    {
        GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = Case.Difficulty;
        GetStats()->GetCurrentGame()->m_StartRound = Case.StartRound;
        // The state is written directly and the suggestion called by hand, so no round has to be
        // played to reach these numbers.
        pPlayfield->m_RoundIndex = Case.Round;
        pPlayfield->m_BallsLeft = Case.BallsLeft;
        pPlayfield->SuggestHarderSetting();
        EXPECT_EQ(PagesShown(),
                  Case.bShown ? std::vector<std::string>{"Suggest Harder Setting"} : std::vector<std::string>{})
            << "difficulty " << Case.Difficulty << ", rounds " << Case.StartRound << " to " << Case.Round << ", "
            << Case.BallsLeft << " balls";
    }
}

// A game over inside the chosen check point's unfinished group of ten rounds counts; the fourth in a row suggests an
// easier setting, which an Easy player is never offered.
TEST_F(DifficultySuggestions, AnEasierSettingAtTheFourthGameOverInARowInTheCheckPointsUnfinishedGroup)
{
    const struct
    {
        // A case names what differs from a Normal game over in round 15 from check point 1, round 9 the highest
        // completed, after three game overs in a row.
        EDifficulty Difficulty = kNormal;
        // Check point 1 stands for rounds 10 to 19, and its group is unfinished until round 19 is
        // completed. Round 25, or round 15 from check point 2, lies outside the chosen group; a
        // highest round of 19 closes it, while 18 leaves it open.
        u32 CheckPoint = 1;
        int Round = 15;
        // After and bShown have no default, so each row states them. Where a game over does not
        // count, After equals Before: the run is neither lengthened nor set back to zero.
        u32 HighestCompleted = 9, Before = 3, After;
        bool bShown;
    } kCases[] = {
        {.After = 4, .bShown = true},
        {.Before = 2, .After = 3, .bShown = false},
        {.Difficulty = kEasy, .After = 3, .bShown = false},
        {.Difficulty = kInsane, .After = 4, .bShown = true},
        {.Round = 25, .After = 3, .bShown = false},
        {.HighestCompleted = 19, .After = 3, .bShown = false},
        {.Round = 19, .HighestCompleted = 18, .After = 4, .bShown = true},
        {.CheckPoint = 2, .After = 3, .bShown = false},
        {.Difficulty = kHard, .CheckPoint = 0, .Round = 5, .HighestCompleted = 0, .After = 4, .bShown = true},
    };
    CPlayfield* pPlayfield = Start();
    for (const auto& Case : kCases)
    {
        GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = Case.Difficulty;
        CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
        pRecords->m_LastSelectedCheckPoint = Case.CheckPoint;
        pRecords->m_HighestRoundCompleted = Case.HighestCompleted;
        // Written anew for each case, because the call below changes the stored count and the next
        // case would otherwise start from it.
        pRecords->m_ConsecutiveGameOversOnSameCheckPoint = Case.Before;
        pPlayfield->m_RoundIndex = Case.Round;
        pPlayfield->SuggestEasierSetting();
        const std::string What = "difficulty " + std::to_string(Case.Difficulty) + ", check point " +
                                 std::to_string(Case.CheckPoint) + ", round " + std::to_string(Case.Round) +
                                 ", completed " + std::to_string(Case.HighestCompleted);
        EXPECT_EQ(pRecords->m_ConsecutiveGameOversOnSameCheckPoint, Case.After) << What;
        EXPECT_EQ(PagesShown(),
                  Case.bShown ? std::vector<std::string>{"Suggest Easier Setting"} : std::vector<std::string>{})
            << What;
    }
}

// Tests of the application base's fixed-step tick, its pending commands and the frame-rate counters.
#include "shell/GameBase.h"

#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"
#include "object/Command.h"
#include "shell/FrameRateCounter.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Clock reading in microseconds, moved only by the tests. It is global because the clock is set as
// a plain function, which cannot carry state of its own.
u64 g_Now = 0;
u64 TestClock()
{
    return g_Now;
}

// Records each step and draw and then calls the base, so the base's own counting and commands go
// on as usual.
class CCountingGame : public CGameBase
{
public:
    void Update(float Dt) override
    {
        Steps.push_back(Dt);
        CGameBase::Update(Dt);
    }
    int Draw() override
    {
        ++Draws;
        return CGameBase::Draw();
    }
    std::vector<float> Steps;
    int Draws = 0;
};

// Starts each test from a game whose clock is settled, so a test sees only the steps and draws of
// its own ticks.
class GameBaseTick : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameRateCounter::SetClock(TestClock);
        g_Now = 50'000'000;
        // The first tick measures from clock reading 0: it catches up the most and settles the clock.
        m_Game.Tick();
        // Drops only the records of the settling tick. The game's own counters, such as
        // m_GameTime, keep what that tick added.
        m_Game.Steps.clear();
        m_Game.Draws = 0;
    }
    // Takes TestClock out again, so later tests do not read g_Now by accident.
    void TearDown() override { FrameRateCounter::SetClock(nullptr); }
    void Advance(u64 Microseconds)
    {
        g_Now += Microseconds;
        m_Game.Tick();
    }

    CCountingGame m_Game;
};
} // namespace

// Ten seconds would be 600 steps of 1/60 s, but one tick runs at most five. They are followed by a
// single draw, not one per step.
TEST(GameBaseTickStart, FirstTickCatchesUpTheMostItMay)
{
    FrameRateCounter::SetClock(TestClock);
    g_Now = 10'000'000;
    CCountingGame Game;
    // Constructing a game is enough to make it the current one.
    EXPECT_EQ(GetCurrentGame(), &Game);
    Game.Tick();
    // Done before the checks, because a failed ASSERT leaves the function at once.
    FrameRateCounter::SetClock(nullptr);
    ASSERT_EQ(Game.Steps.size(), 5u);
    for (float Step : Game.Steps)
        EXPECT_EQ(Step, 1.0f / 60.0f);
    EXPECT_EQ(Game.Draws, 1);
    EXPECT_EQ(Game.m_UpdateCount, 5u);
}

// A step needs about 16.67 ms. The first 10 ms run nothing and draw nothing; with the second there
// are 20 ms, enough for one step, and about 3.33 ms stay in m_LeftoverTime.
TEST_F(GameBaseTick, ShortTicksCarryTheirTimeOver)
{
    Advance(10'000);
    EXPECT_TRUE(m_Game.Steps.empty());
    EXPECT_EQ(m_Game.Draws, 0);
    Advance(10'000);
    ASSERT_EQ(m_Game.Steps.size(), 1u);
    EXPECT_EQ(m_Game.Steps[0], 1.0f / 60.0f);
    EXPECT_EQ(m_Game.Draws, 1);
    EXPECT_NEAR(m_Game.m_LeftoverTime, 0.02f - 1.0f / 60.0f, 1e-6f);
}

TEST_F(GameBaseTick, ALongPauseRunsFiveStepsAndDropsTheRest)
{
    // The settling tick has already moved the game time, so only the difference is compared: five
    // steps of 1/60 s make 1/12 s.
    const double Before = m_Game.m_GameTime;
    Advance(2'000'000);
    ASSERT_EQ(m_Game.Steps.size(), 5u);
    for (float Step : m_Game.Steps)
        EXPECT_EQ(Step, 1.0f / 60.0f);
    EXPECT_EQ(m_Game.Draws, 1);
    EXPECT_LT(m_Game.m_LeftoverTime, 1e-6f);
    EXPECT_NEAR(m_Game.m_GameTime - Before, 1.0 / 12.0, 1e-6);
}

// The clock goes back by one second. The negative difference goes into m_LeftoverTime and no step
// runs.
TEST_F(GameBaseTick, BackwardsClockRunsNothing)
{
    g_Now -= 1'000'000;
    m_Game.Tick();
    EXPECT_TRUE(m_Game.Steps.empty());
    EXPECT_LT(m_Game.m_LeftoverTime, 0.0f);
}

// Both 2 s and 1 ms give exactly one step and one draw, so elapsed time has no say while
// profiling.
TEST_F(GameBaseTick, ProfilingRunsOneFixedStepPerTick)
{
    g_bProfiling = 1;
    Advance(2'000'000);
    Advance(1'000);
    // The flag is global, so it is cleared before the ASSERT that could end the test early.
    g_bProfiling = 0;
    ASSERT_EQ(m_Game.Steps.size(), 2u);
    EXPECT_EQ(m_Game.Steps[0], 1.0f / 60.0f);
    EXPECT_EQ(m_Game.Steps[1], 1.0f / 60.0f);
    EXPECT_EQ(m_Game.Draws, 2);
}

// Each tick passes 100 ms, time for six steps, yet only one step runs per tick; a draw follows
// every second one, giving four steps and two draws.
TEST_F(GameBaseTick, TwoUpdatesPerDrawDrawEverySecondTick)
{
    m_Game.m_UpdatesPerDraw = 2;
    for (int i = 0; i < 4; ++i)
        Advance(100'000);
    EXPECT_EQ(m_Game.Steps.size(), 4u);
    EXPECT_EQ(m_Game.Draws, 2);
}

// Neither no time at all nor 5 s changes the result: each tick runs one step and draws once.
TEST_F(GameBaseTick, NotRealTimeStepsOnceWhateverPassed)
{
    m_Game.m_UseRealTime = false;
    Advance(0);
    Advance(5'000'000);
    EXPECT_EQ(m_Game.Steps.size(), 2u);
    EXPECT_EQ(m_Game.Draws, 2);
}

namespace
{
// Shared by the commands of a test. pGame must be set before a command that posts another is run.
struct SLog
{
    std::vector<int> Order;
    CGameBase* pGame = nullptr;
};

class CLogCommand : public CCommand
{
public:
    CLogCommand(SLog* pLog, int Id, bool bPostAnother) : m_pLog(pLog), m_Id(Id), m_bPostAnother(bPostAnother) {}
    void Execute() override
    {
        m_pLog->Order.push_back(m_Id);
        // The new command gets the Id plus 10 and posts nothing itself, so the chain ends after
        // one. The game takes it over and deletes it.
        if (m_bPostAnother) m_pLog->pGame->PostCommand(JNEW CLogCommand(m_pLog, m_Id + 10, false));
    }

private:
    SLog* m_pLog;
    int m_Id;
    bool m_bPostAnother;
};
} // namespace

// Command 1 posts 11 while it runs; 11 goes behind the waiting 2 but still runs in the same
// Update, hence 1, 2, 11.
TEST(GameBaseCommands, PostedCommandsRunInOrderInTheNextUpdateWithTheirOwnPosts)
{
    // Game is declared before Log and so is destroyed after it. Deleting a command that is still
    // pending does not touch the log, as only Execute uses it.
    CGameBase Game;
    SLog Log;
    Log.pGame = &Game;
    Game.PostCommand(JNEW CLogCommand(&Log, 1, true));
    Game.PostCommand(JNEW CLogCommand(&Log, 2, false));
    EXPECT_TRUE(Log.Order.empty());
    Game.Update(1.0f / 60.0f);
    EXPECT_EQ(Log.Order, (std::vector<int>{1, 2, 11}));
    EXPECT_EQ(Game.m_PendingCommands.GetNumItems(), 0u);
    // Commands never run are deleted with the game object (the leak check of the allocator sees them otherwise).
    Game.PostCommand(JNEW CLogCommand(&Log, 3, false));
}

// There are two counts, and the game is paused while either is above 0. Written as (true, false)
// they go 1,0 then 1,-1 then 0,-1 then 0,0 and last 0,1, so the first push of the false kind only
// makes up for the early pop.
TEST(GameBasePause, EachKindIsUndoneOnlyByItsOwnPop)
{
    CGameBase Game;
    Game.PushPause(true);
    EXPECT_TRUE(Game.IsPaused());
    Game.PopPause(false);
    EXPECT_TRUE(Game.IsPaused());
    Game.PopPause(true);
    EXPECT_FALSE(Game.IsPaused()); // the other count is now -1: no pause
    Game.PushPause(false);
    EXPECT_FALSE(Game.IsPaused());
    Game.PushPause(false);
    EXPECT_TRUE(Game.IsPaused());
}

// Colon, slashes and dots vanish without a substitute, so the characters around them close up; an
// empty name stays empty.
TEST(GameBaseOptions, ProductNameKeepsLettersDigitsAndBlanks)
{
    EXPECT_STREQ(FilterProductName("Tavolin: Umbervale/../2").GetpChars(), "Tavolin Umbervale2");
    EXPECT_STREQ(FilterProductName("").GetpChars(), "");
}

namespace
{
class FrameRate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FrameRateCounter::SetClock(TestClock);
        g_Now = 1'000'000;
    }
    void TearDown() override { FrameRateCounter::SetClock(nullptr); }
    // Updates Count times, Interval microseconds apart; answers the last rate.
    float Run(FrameRateCounter& Counter, int Count, u64 Interval)
    {
        float Rate = 0.0f;
        for (int i = 0; i < Count; ++i)
        {
            Rate = Counter.Update();
            // The clock moves after the update, so on return it is already one Interval past the
            // last one, and a direct Update then closes a full interval.
            g_Now += Interval;
        }
        return Rate;
    }
};
} // namespace

// The 31st update closes the 30th interval: 30 intervals of 20 ms take 0.6 s, which gives 50 per
// second. Reset discards them, so thirty new ones are needed.
TEST_F(FrameRate, ReadsZeroUntilThirtyIntervalsThenTheirAverage)
{
    FrameRateCounter Counter;
    EXPECT_EQ(Run(Counter, 30, 20'000), 0.0f); // 29 intervals
    EXPECT_EQ(Counter.Update(), 50.0f);
    Counter.Reset();
    EXPECT_EQ(Run(Counter, 30, 20'000), 0.0f);
}

TEST_F(FrameRate, SixtyPerSecondAndLongIntervalsCountAsOneSecond)
{
    FrameRateCounter Counter;
    Run(Counter, 31, 1'000'000 / 60);
    EXPECT_NEAR(Counter.GetRate(), 60.0f, 0.01f);
    // With the interval Run has already added, the gap is a little over 5 s. It counts as 1 s and
    // takes the place of the oldest of the thirty intervals, so the rate falls to about 20.2.
    g_Now += 5'000'000;
    Counter.Update();
    // 29 intervals of 1/60 s and one of 1 s (not 5 s).
    const float Expected = 1e6f * 30.0f / (29.0f * 16'666.0f + 1e6f);
    EXPECT_NEAR(Counter.GetRate(), Expected, 0.01f);
}

TEST_F(FrameRate, RestartMeasuresFromTheRestart)
{
    FrameRateCounter Counter;
    Run(Counter, 31, 10'000);
    g_Now += 500'000;
    Counter.Restart();
    g_Now += 10'000;
    EXPECT_EQ(Counter.Update(), 100.0f);
}

TEST_F(FrameRate, LowWordWrapGivesTheTrueInterval)
{
    FrameRateCounter Counter;
    // One interval later the clock reads 0x200001000: the low 32 bits have fallen from 0xFFFFF000
    // to 0x1000, yet the difference must still come out as 0x2000.
    g_Now = 0x1FFFFF000ull;
    Run(Counter, 31, 0x2000); // crosses 0x200000000
    EXPECT_NEAR(Counter.GetRate(), 1e6f / 0x2000, 0.01f);
}

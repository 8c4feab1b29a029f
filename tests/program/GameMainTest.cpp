// Tests of the main loop's turns: how often it wakes while the game idles, on a clock the test drives.
#include "program/GameMain.h"

#include "shell/FrameRateCounter.h"
#include "shell/GameBase.h"
#include "support/HeadlessVideo.h"

#include <gtest/gtest.h>

namespace
{
u64 g_Clock = 0;
u32 g_Sleeps = 0;
u64 TestClock()
{
    return g_Clock;
}
void TestSleep(u32 Milliseconds)
{
    ++g_Sleeps;
    g_Clock += static_cast<u64>(Milliseconds) * 1000;
}

// A game whose draw takes two milliseconds of the test's clock and presents nothing.
class CIdleGame : public CGameBase
{
public:
    int Draw() override
    {
        g_Clock += 2000;
        return 1;
    }
};
} // namespace

// An idle game with a window open: one second of the loop is about one turn per step, each step still taken.
TEST(MainLoop, AnIdleGameWakesAboutOncePerStepAndStillStepsSixtyTimesASecond)
{
    ASSERT_TRUE(StartHeadlessVideo());
    g_Clock = 5000000;
    g_Sleeps = 0;
    FrameRateCounter::SetClock(TestClock);
    SetMainLoopSleep(TestSleep);
    {
        CIdleGame Game;
        Game.m_LastTickTime = static_cast<double>(g_Clock);
        const u64 End = g_Clock + 1000000;
        int Turns = 0;
        // Bounded, so a loop that never lets the clock move fails instead of hanging.
        while (g_Clock < End && Turns < 2000)
        {
            RunMainLoopTurn();
            ++Turns;
        }
        EXPECT_LT(Turns, 100);
        EXPECT_GE(Game.m_UpdateCount, 59u);
        EXPECT_LE(Game.m_UpdateCount, 61u);
        EXPECT_GT(g_Sleeps, 50u);
    }
    SetMainLoopSleep(nullptr);
    FrameRateCounter::SetClock(nullptr);
}

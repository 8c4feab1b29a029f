// Tests of the performance monitors.
#include "foundation/PerformanceMonitor.h"

#include "foundation/HalClock.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Runs a test with profiling on and restores the globals afterwards.
class ProfilingOn : public ::testing::Test
{
protected:
    // An active count of 1 is the normal state with no exclusive monitor, so both SetUp and
    // TearDown set it; only the profiling switch differs between them.
    void SetUp() override
    {
        g_bProfiling = 1;
        g_ProfilingActiveCount = 1;
    }
    void TearDown() override
    {
        g_bProfiling = 0;
        g_ProfilingActiveCount = 1;
    }
};

// Waits by reading the clock in a loop, so at least the given time has passed on return.
void SpinMicroseconds(u64 Microseconds)
{
    const u64 End = HalGetMicroseconds() + Microseconds;
    while (HalGetMicroseconds() < End)
    {
    }
}
} // namespace

// A scale of 0 is replaced by 1000. The new monitor is the last in the list, and the index after
// it gives null instead of a name.
TEST(CPerformanceMonitor, NewMonitorHoldsOneZeroSampleAndIsListed)
{
    CPerformanceMonitor Monitor("Fresh", 0, 0.f);
    EXPECT_EQ(Monitor.m_NumSamples, 1u);
    EXPECT_EQ(Monitor.m_NextSample, 1u);
    EXPECT_EQ(Monitor.m_Scale, 1000.f);
    CPerformanceMonitorList& List = CPerformanceMonitorList::Instance();
    EXPECT_STREQ(List.GetItemName(static_cast<int>(List.GetNumItems()) - 1), "Fresh");
    EXPECT_EQ(List.GetItemName(static_cast<int>(List.GetNumItems())), nullptr);
}

TEST(CPerformanceMonitor, ProfilingOffChangesNothing)
{
    CPerformanceMonitor Monitor("Off", 0, 1.f);
    Monitor.Start();
    Monitor.Stop();
    EXPECT_EQ(Monitor.m_NumCalls, 0u);
    EXPECT_EQ(Monitor.m_Depth, 0u);
    // A deliberately wrong value: the update has to work the count out afresh, and gets 1 because
    // no monitor is exclusive.
    g_ProfilingActiveCount = 7;
    UpdatePerformanceMonitors();
    EXPECT_EQ(g_ProfilingActiveCount, 1);
}

// Start and Stop keep a depth, and only the Stop that matches the outermost Start adds the time
// and the call. The nested pair is therefore one call, and the separate pair after it makes two.
TEST_F(ProfilingOn, RecursionCountsOnceSequentialStartsCountTwice)
{
    CPerformanceMonitor Monitor("Recursive", 0, 1.f);
    Monitor.Start();
    Monitor.Start();
    Monitor.Stop();
    EXPECT_EQ(Monitor.m_TotalTime, 0u) << "the inner stop must not close the interval";
    Monitor.Stop();
    EXPECT_EQ(Monitor.m_NumCalls, 1u);
    Monitor.Start();
    Monitor.Stop();
    EXPECT_EQ(Monitor.m_NumCalls, 2u);
    EXPECT_EQ(Monitor.m_Depth, 0u);
}

// Outer's total covers the 3000 microseconds spent in Inner, while its own time leaves them out.
// The two own times together fit in Outer's total, with one microsecond of slack.
TEST_F(ProfilingOn, InnerMonitorTimeIsExcludedFromOuterOwnTimeOnly)
{
    CPerformanceMonitor Outer("Outer", 0, 1.f);
    CPerformanceMonitor Inner("Inner", 0, 1.f);
    Outer.Start();
    Inner.Start();
    SpinMicroseconds(3000);
    Inner.Stop();
    Outer.Stop();
    EXPECT_GE(Inner.m_TotalTime, 3000u);
    EXPECT_GE(Outer.m_TotalTime, Inner.m_TotalTime);
    EXPECT_LT(Outer.m_OwnTime, Inner.m_TotalTime);
    EXPECT_EQ(Outer.m_OwnTime + Inner.m_OwnTime <= Outer.m_TotalTime + 1, true);
}

TEST(CPerformanceMonitor, HistoryKeepsTheLastNinetyTurnsExactly)
{
    CPerformanceMonitor Monitor("History", 0, 1.f);
    // A new monitor already holds a zero sample; clearing it makes the 100 turns below the only
    // ones recorded.
    Monitor.ResetHistory();
    for (u32 Turn = 1; Turn <= 100; ++Turn)
    {
        Monitor.m_NumCalls = Turn;
        Monitor.m_TotalTime = 2 * Turn;
        Monitor.NextSample();
    }
    // Turns 11 to 100 remain.
    u64 Calls = 0;
    for (u32 Turn = 11; Turn <= 100; ++Turn)
        Calls += Turn;
    // The ring has 90 places, so turns 91 to 100 overwrite turns 1 to 10. The calls left add up to
    // 4995 and the times to 9990, and the next place to write is 100 % 90 = 10.
    EXPECT_EQ(Monitor.m_NumSamples, 90u);
    EXPECT_EQ(Monitor.m_CallsSum, Calls);
    EXPECT_EQ(Monitor.m_TotalTimeSum, 2 * Calls);
    EXPECT_EQ(Monitor.m_NextSample, 100u % 90u);
}

TEST(CPerformanceMonitor, SwitchingProfilingClearsEveryHistory)
{
    CPerformanceMonitor Monitor("Switch", 0, 1.f);
    Monitor.m_NumCalls = 5;
    Monitor.NextSample();
    EXPECT_EQ(Monitor.m_CallsSum, 5u);
    // A request takes effect only in the next update, which also empties the histories, so that
    // samples from before and after the switch never mix. The second request turns profiling off
    // again for the tests that follow.
    g_bProfilingRequested = 1;
    g_bProfilingRequestPending = 1;
    UpdatePerformanceMonitors();
    EXPECT_EQ(g_bProfiling, 1);
    EXPECT_EQ(Monitor.m_CallsSum, 0u);
    EXPECT_EQ(Monitor.m_NumSamples, 0u);
    g_bProfilingRequested = 0;
    g_bProfilingRequestPending = 1;
    UpdatePerformanceMonitors();
    EXPECT_EQ(g_bProfiling, 0);
}

// The request for exclusivity counts from the next update, which sets the active count to 0. Other
// then records nothing by itself, but does while Exclusive is running, so its one call comes from
// the nested pair.
TEST_F(ProfilingOn, ExclusiveMonitorsAloneRecord)
{
    CPerformanceMonitor Exclusive("Exclusive", 0, 1.f);
    CPerformanceMonitor Other("Other", 0, 1.f);
    Exclusive.m_bRequestedExclusive = 1;
    UpdatePerformanceMonitors();
    EXPECT_EQ(g_ProfilingActiveCount, 0);
    Other.Start();
    Other.Stop();
    EXPECT_EQ(Other.m_NumCalls, 0u);
    Exclusive.Start();
    Other.Start();
    Other.Stop();
    Exclusive.Stop();
    EXPECT_EQ(Exclusive.m_NumCalls, 1u);
    EXPECT_EQ(Other.m_NumCalls, 1u);
    Exclusive.m_bRequestedExclusive = 0;
    UpdatePerformanceMonitors();
    EXPECT_EQ(g_ProfilingActiveCount, 1);
}

// Microseconds are divided by a million and trailing zeros dropped: 250 gives 0.00025 and 3000000
// gives plain 3.
TEST(FormatExecutionTime, WritesSecondsWithSixSignificantDigits)
{
    const struct
    {
        u64 Microseconds;
        const char* Expected;
    } Cases[] = {{1500000, "1.5 seconds"}, {250, "0.00025 seconds"}, {0, "0 seconds"}, {3000000, "3 seconds"}};
    for (const auto& Case : Cases)
    {
        char Text[32];
        FormatExecutionTime(Case.Microseconds, Text);
        EXPECT_STREQ(Text, Case.Expected);
    }
}

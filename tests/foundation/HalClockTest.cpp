// Tests of the clocks and the system message.
#include "foundation/HalClock.h"

#include <gtest/gtest.h>

TEST(HalClock, MicrosecondClockNeverRunsBackwards)
{
    // Two calls may fall within the same microsecond, so equal readings pass and only a smaller
    // one fails.
    u64 Last = HalGetMicroseconds();
    for (int i = 0; i < 1000; ++i)
    {
        const u64 Now = HalGetMicroseconds();
        EXPECT_GE(Now, Last);
        Last = Now;
    }
    EXPECT_EQ(HalGetMicrosecondsPerSecond(), 1000000u);
}

TEST(HalClock, SystemMessageIsOneErrorLineOnStderrWithTitleAndText)
{
    testing::internal::CaptureStderr();
    HalShowSystemMessage("Title", "Text");
    // Empty texts still give a complete line: both separators and the line end are written around
    // them.
    HalShowSystemMessage("", "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Title: Text\nError: : \n");
}

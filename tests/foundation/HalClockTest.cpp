// Tests of the clocks and console messages.
#include "foundation/HalClock.h"

#include <gtest/gtest.h>

TEST(HalClock, MicrosecondClockNeverRunsBackwards)
{
    u64 Last = HalGetMicroseconds();
    for (int i = 0; i < 1000; ++i)
    {
        const u64 Now = HalGetMicroseconds();
        EXPECT_GE(Now, Last);
        Last = Now;
    }
    EXPECT_EQ(HalGetMicrosecondsPerSecond(), 1000000u);
}

TEST(HalClock, SystemMessageIsOneLineWithTitleAndText)
{
    testing::internal::CaptureStdout();
    HalShowSystemMessage("Title", "Text");
    HalShowSystemMessage("", "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SYSTEM MESSAGE: Title ... Text\nSYSTEM MESSAGE:  ... \n");
}

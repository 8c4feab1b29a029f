// FrameRateCounter: a rate per second averaged over the last 30 intervals between calls.
#pragma once

#include "foundation/Types.h"

class FrameRateCounter
{
public:
    enum
    {
        kNumSamples = 30
    };

    FrameRateCounter() { Reset(); }
    // Forgets every interval; the rate reads 0 until 30 new ones are recorded.
    void Reset();
    // Records the interval since the previous Update or Restart (at most one second) and answers the average rate,
    // 0 while fewer than 30 intervals exist. The first call after a reset only records the time.
    float Update();
    // The next Update measures from now.
    void Restart();
    float GetRate() const { return m_Rate; }

    // The microsecond clock every counter and the tick read; null restores the platform's monotonic clock.
    static void SetClock(u64 (*pClock)());
    static u64 Now();

private:
    u64 m_Ring[kNumSamples];
    u64 m_Sum;
    u64 m_LastTime;
    u32 m_NextIndex;
    u32 m_SampleCount;
    u32 m_MaxInterval;
    float m_Rate = 0.0f;
};

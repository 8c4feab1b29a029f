// FrameRateCounter: the averaged rate of successive calls.
#include "shell/FrameRateCounter.h"

#include "foundation/HalClock.h"

namespace
{
u64 (*g_pClock)() = nullptr;
}

void FrameRateCounter::SetClock(u64 (*pClock)())
{
    g_pClock = pClock;
}

u64 FrameRateCounter::Now()
{
    return g_pClock ? g_pClock() : HalGetMicroseconds();
}

void FrameRateCounter::Reset()
{
    m_NextIndex = m_SampleCount = 0;
    m_Sum = m_LastTime = 0;
    for (u64& Entry : m_Ring)
        Entry = 0;
    // One second in clock units, used both as the longest interval recorded and as the numerator
    // of the rate.
    m_MaxInterval = static_cast<u32>(HalGetMicrosecondsPerSecond());
}

float FrameRateCounter::Update()
{
    float Rate = 0.0f;
    const u64 Time = Now();
    // Zero means no earlier time, so there is no interval yet.
    if (m_LastTime != 0)
    {
        if (m_SampleCount < kNumSamples) ++m_SampleCount;
        // The low words' difference stays right across a wrap of the low word.
        u32 Interval = static_cast<u32>(Time) - static_cast<u32>(m_LastTime);
        if (Interval > m_MaxInterval) Interval = m_MaxInterval;
        // The slot holds the interval from 30 records ago, or 0 while the ring fills, so the sum
        // stays exact without a loop.
        m_Sum = m_Sum - m_Ring[m_NextIndex] + Interval;
        m_Ring[m_NextIndex] = Interval;
        if (++m_NextIndex >= kNumSamples) m_NextIndex = 0;
        // Thirty intervals of 20,000 microseconds sum to 600,000, giving 1,000,000 * 30 / 600,000
        // = 50.
        if (m_Sum != 0 && m_SampleCount == kNumSamples)
            Rate = static_cast<float>(m_MaxInterval) * static_cast<float>(m_SampleCount) / static_cast<float>(m_Sum);
    }
    m_LastTime = Time;
    m_Rate = Rate;
    return Rate;
}

void FrameRateCounter::Restart()
{
    // The recorded intervals stay; only the time before this call is left out of the average.
    m_LastTime = Now();
}

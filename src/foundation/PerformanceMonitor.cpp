// The built-in profiler.
#include "foundation/PerformanceMonitor.h"

#include "foundation/HalClock.h"
#include "foundation/Log.h"

#include <cstdio>

// Measures the time each named monitor takes per turn, both in total and without the monitors
// nested in it, and keeps a rolling history. Start and Stop add to the current turn's figures and
// move g_pCurrentMonitor down and up the chain of running monitors. StopRootPerformanceMonitor
// ends the turn: it stops the root, then UpdatePerformanceMonitors files the figures while
// profiling is on and applies waiting requests. The switches change only there, so a Start and
// Stop pair within one turn sees the same settings. Nothing here locks, so monitors must run on
// one thread.
int g_bProfiling = 0;
int g_ProfilingActiveCount = 1;
int g_bProfilingRequestPending = 0;
int g_bProfilingRequested = 0;
u64 g_ProfilingClockOverhead = 0;
int g_GlobalCounter = 0;

namespace
{
CPerformanceMonitor* g_pCurrentMonitor = nullptr;

// Function-level statics, so monitors of other files may be constructed first.
CPerformanceMonitor& CalibrationMonitor()
{
    static CPerformanceMonitor s_Nothing("Nothing", 0, 0.f);
    return s_Nothing;
}

// Intervals are 32-bit microsecond counts per turn, taken in unsigned 32-bit arithmetic.
u32 Elapsed32(u64 Now, u64 Since)
{
    // Unsigned subtraction stays right when the low 32 bits wrap: from 0xFFFFFFF0 to 0x100000010
    // it gives 0x20, or 32. An interval must stay below 2^32 microseconds, about 71 minutes.
    return static_cast<u32>(Now) - static_cast<u32>(Since) - static_cast<u32>(g_ProfilingClockOverhead);
}

// The root monitor exists before the entry point runs, as do the monitors of other files.
struct CRegisterProfilerMonitors
{
    CRegisterProfilerMonitors()
    {
        GetRootPerformanceMonitor();
        CalibrationMonitor();
    }
} s_RegisterProfilerMonitors;
} // namespace

CPerformanceMonitor::CPerformanceMonitor(const char* Name, int Flags, float Scale)
    : m_pName(Name), m_Flags(Flags), m_Scale(Scale == 0.f ? 1000.f : Scale)
{
    // This call builds the list if needed, before the monitor's own construction ends, so at exit
    // the list outlives every static monitor and the destructor can still use it.
    CPerformanceMonitorList::Instance().Add(this);
    NextSample();
}

CPerformanceMonitor::~CPerformanceMonitor()
{
    // A monitor destroyed while it is the current one hands that place to its parent; otherwise
    // the next Start would write through a dangling pointer.
    if (g_pCurrentMonitor == this) g_pCurrentMonitor = m_pParent;
    CPerformanceMonitorList::Instance().Remove(this);
}

void CPerformanceMonitor::Start()
{
    if (!g_bProfiling) return;
    // While some monitor is exclusive the count rests at 0, so only exclusive monitors and those
    // started inside them record. The count must rise before the test below.
    if (m_bExclusive) ++g_ProfilingActiveCount;
    if (g_ProfilingActiveCount == 0) return;
    if (m_Depth == 0)
    {
        const u64 Now = HalGetMicroseconds();
        m_StartTime = Now;
        m_OwnTimeStart = Now;
        ++m_NumCalls;
        if (g_pCurrentMonitor)
        {
            // The parent's own time pauses here and resumes in Stop. With a parent running from
            // 1000 to 1700 and a child from 1300 to 1500, the parent gets 300 + 200 = 500 own and
            // 700 total.
            g_pCurrentMonitor->m_OwnTime += Elapsed32(Now, g_pCurrentMonitor->m_OwnTimeStart);
            g_pCurrentMonitor->m_OwnTimeStart = 0;
        }
        m_pParent = g_pCurrentMonitor;
        g_pCurrentMonitor = this;
    }
    ++m_Depth;
}

void CPerformanceMonitor::Stop()
{
    if (!g_bProfiling) return;
    if (g_ProfilingActiveCount != 0)
    {
        --m_Depth;
        if (m_Depth == 0)
        {
            const u64 Now = HalGetMicroseconds();
            m_TotalTime += Elapsed32(Now, m_StartTime);
            m_OwnTime += Elapsed32(Now, m_OwnTimeStart);
            m_StartTime = 0;
            m_OwnTimeStart = 0;
            g_pCurrentMonitor = m_pParent;
            if (m_pParent) m_pParent->m_OwnTimeStart = Now;
        }
    }
    // Lowered only after the timing above, so that an exclusive monitor's own Stop still finds the
    // count above 0.
    if (m_bExclusive) --g_ProfilingActiveCount;
}

void CPerformanceMonitor::NextSample()
{
    const u32 Slot = m_NextSample;
    // Once the ring is full, this slot holds the oldest turn. Taking it out first keeps each sum
    // equal to the last 90 turns without adding them all up again.
    if (m_NumSamples == NUM_SAMPLES)
    {
        m_OwnTimeSum -= m_OwnTimeHistory[Slot];
        m_TotalTimeSum -= m_TotalTimeHistory[Slot];
        m_CallsSum -= m_CallsHistory[Slot];
    }
    else
    {
        ++m_NumSamples;
    }
    m_OwnTimeHistory[Slot] = m_OwnTime;
    m_TotalTimeHistory[Slot] = m_TotalTime;
    m_CallsHistory[Slot] = m_NumCalls;
    m_OwnTimeSum += m_OwnTime;
    m_TotalTimeSum += m_TotalTime;
    m_CallsSum += m_NumCalls;
    m_NextSample = Slot + 1 == NUM_SAMPLES ? 0 : Slot + 1;
    m_StartTime = 0;
    m_OwnTimeStart = 0;
    m_TotalTime = 0;
    m_OwnTime = 0;
    m_NumCalls = 0;
    m_Depth = 0;
}

void CPerformanceMonitor::ResetHistory()
{
    // Clears the current turn's figures; the sample filed here is then forgotten. Old values may
    // stay in the arrays, because they are subtracted only after 90 new samples have replaced
    // them.
    NextSample();
    m_OwnTimeSum = 0;
    m_TotalTimeSum = 0;
    m_CallsSum = 0;
    m_NumSamples = 0;
    m_NextSample = 0;
}

float CPerformanceMonitor::GetImportance() const
{
    // With a root sum of 10000, an own sum of 1000 and a total sum of 2000, the time part is (4000
    // + 2000) / 10000 = 0.6. At scale 1000, 180 calls over 90 samples add 0.002.
    const float Everything = static_cast<float>(GetRootPerformanceMonitor().m_TotalTimeSum);
    const float Samples = m_NumSamples ? static_cast<float>(m_NumSamples) : 1.f;
    const float Time = Everything > 0.f
                           ? (4.f * static_cast<float>(m_OwnTimeSum) + static_cast<float>(m_TotalTimeSum)) / Everything
                           : 0.f;
    return Time + static_cast<float>(m_CallsSum) / Samples / m_Scale;
}

CPerformanceMonitorList& CPerformanceMonitorList::Instance()
{
    static CPerformanceMonitorList s_List;
    return s_List;
}

const char* CPerformanceMonitorList::GetItemName(int Index)
{
    // A negative index turns into a huge unsigned one, so the single comparison rejects it too.
    return static_cast<u32>(Index) < m_Monitors.GetNumItems() ? m_Monitors[static_cast<u32>(Index)]->m_pName : nullptr;
}

void CPerformanceMonitorList::SortByImportance()
{
    m_Monitors.Sort([](const void* A, const void* B) {
        const float ImportanceA = (*static_cast<CPerformanceMonitor* const*>(A))->GetImportance();
        const float ImportanceB = (*static_cast<CPerformanceMonitor* const*>(B))->GetImportance();
        return ImportanceA > ImportanceB ? -1 : ImportanceA < ImportanceB ? 1 : 0;
    });
}

CPerformanceMonitor& GetRootPerformanceMonitor()
{
    static CPerformanceMonitor s_Everything("Everything", 0, 0.f);
    return s_Everything;
}

void StartRootPerformanceMonitor()
{
    // The root monitor always records, whatever the exclusive monitors say.
    const int Saved = g_ProfilingActiveCount;
    g_ProfilingActiveCount = 1;
    GetRootPerformanceMonitor().Start();
    g_ProfilingActiveCount = Saved;
}

void StopRootPerformanceMonitor()
{
    const int Saved = g_ProfilingActiveCount;
    g_ProfilingActiveCount = 1;
    // The root must stop before the update, which files its total and clears its depth.
    GetRootPerformanceMonitor().Stop();
    g_ProfilingActiveCount = Saved;
    UpdatePerformanceMonitors();
}

void UpdatePerformanceMonitors()
{
    CPerformanceMonitorList& List = CPerformanceMonitorList::Instance();
    bool bChanged = false;
    bool bAnyExclusive = false;
    if (g_bProfiling)
    {
        for (u32 i = 0; i < List.GetNumItems(); ++i)
        {
            CPerformanceMonitor* pMonitor = List.GetMonitor(i);
            pMonitor->NextSample();
            if (pMonitor->m_bExclusive != pMonitor->m_bRequestedExclusive)
            {
                // Taken over between turns only: a flag changed between a Start and its Stop would
                // leave g_ProfilingActiveCount unbalanced.
                pMonitor->m_bExclusive = pMonitor->m_bRequestedExclusive;
                bChanged = true;
            }
            bAnyExclusive = bAnyExclusive || pMonitor->m_bExclusive;
        }
    }
    g_ProfilingActiveCount = bAnyExclusive ? 0 : 1;
    if (g_bProfilingRequestPending)
    {
        bChanged = true;
        g_bProfilingRequestPending = 0;
        // Worked out before the next line overwrites the old state.
        const bool bSwitchedOn = !g_bProfiling && g_bProfilingRequested;
        g_bProfiling = g_bProfilingRequested;
        if (bSwitchedOn)
        {
            // A calibration pass; no overhead is stored, so figures are the raw clock differences.
            g_ProfilingClockOverhead = 0;
            const int Saved = g_ProfilingActiveCount;
            g_ProfilingActiveCount = 1;
            GetRootPerformanceMonitor().Start();
            CalibrationMonitor().Start();
            CalibrationMonitor().Stop();
            GetRootPerformanceMonitor().Stop();
            g_ProfilingActiveCount = Saved;
            CalibrationMonitor().ResetHistory();
        }
    }
    // All histories restart together, so their sums cover the same turns; this also discards the
    // figures of the calibration pass.
    if (bChanged) ResetAllPerformanceMonitors();
}

void ResetAllPerformanceMonitors()
{
    CPerformanceMonitorList& List = CPerformanceMonitorList::Instance();
    for (u32 i = 0; i < List.GetNumItems(); ++i)
        List.GetMonitor(i)->ResetHistory();
}

void FormatExecutionTime(u64 Microseconds, char* Out)
{
    const u64 PerSecond = HalGetMicrosecondsPerSecond();
    const u64 Whole = Microseconds / PerSecond;
    const u64 Rest = Microseconds - Whole * PerSecond;
    // At 1000000 units per second, 1500000 splits into 1 whole and 500000 rest, giving "1.5
    // seconds".
    const double Seconds =
        static_cast<s32>(static_cast<u32>(Whole)) + static_cast<double>(Rest) / static_cast<double>(PerSecond);
    std::snprintf(Out, 32, "%g seconds", Seconds);
}

void ResetGlobalCounter()
{
    g_GlobalCounter = 0;
}

void IncrementGlobalCounter()
{
    ++g_GlobalCounter;
}

void PrintGlobalCounter()
{
    if (g_GlobalCounter == 0) return;
    Log(ELogLevel::Info, "Global counter = %d", g_GlobalCounter);
}

CCalcualteExecutionTime::CCalcualteExecutionTime() : m_StartTime(HalGetMicroseconds())
{
    // The counter is shared by all timers, so creating one restarts the count for any timer still
    // running.
    g_GlobalCounter = 0;
}

void CCalcualteExecutionTime::Finish()
{
    // The time is taken before the report starts, so printing or writing the file is not measured.
    ReportTime(HalGetMicroseconds() - m_StartTime);
    PrintGlobalCounter();
}

void CPrintExecutionTime::ReportTime(u64 Microseconds)
{
    char Text[32];
    FormatExecutionTime(Microseconds, Text);
    Log(ELogLevel::Info, "%s took %s to execute", m_pName, Text);
}

void CLogExecutionTime::ReportTime(u64 Microseconds)
{
    char Text[32];
    FormatExecutionTime(Microseconds, Text);
    // Append mode creates the file when it is absent; if it can't be opened, the line is dropped
    // silently.
    if (FILE* pFile = std::fopen(m_pFileName, "a"))
    {
        std::fprintf(pFile, "%s\n", Text);
        std::fclose(pFile);
    }
}

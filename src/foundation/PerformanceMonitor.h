// The built-in profiler: named monitors that measure per-turn total time, own time and calls over 90 turns.
#pragma once

#include "foundation/List.h"
#include "foundation/Types.h"
#include "foundation/VirtualArray.h"

// Profiling state, read by the call sites so that a start or stop costs one test while profiling is off.
extern int g_bProfiling;
extern int g_ProfilingActiveCount;
// A request to switch profiling on or off at the end of the current turn: set Requested, then Pending.
extern int g_bProfilingRequestPending;
extern int g_bProfilingRequested;
extern u64 g_ProfilingClockOverhead;
extern int g_GlobalCounter;

class CPerformanceMonitor
{
public:
    enum
    {
        NUM_SAMPLES = 90
    };

    // Scale is the call weight of the importance ranking; 0 stands for 1000.
    CPerformanceMonitor(const char* Name, int Flags = 0, float Scale = 0.f);
    // Leaves the list, so a monitor with a shorter life than the program leaves no dangling entry.
    ~CPerformanceMonitor();
    CPerformanceMonitor(const CPerformanceMonitor&) = delete;
    CPerformanceMonitor& operator=(const CPerformanceMonitor&) = delete;

    // Must be paired. A monitor started again inside itself counts once, from its outermost start.
    void Start();
    void Stop();
    // Closes the current turn into the history.
    void NextSample();
    void ResetHistory();
    float GetImportance() const;

    const char* m_pName;
    int m_Flags;
    u64 m_StartTime = 0;
    u32 m_TotalTime = 0;
    u64 m_OwnTimeStart = 0;
    u32 m_OwnTime = 0;
    u32 m_NumCalls = 0;
    u32 m_Depth = 0;
    CPerformanceMonitor* m_pParent = nullptr;
    u32 m_NumSamples = 0;
    u32 m_NextSample = 0;
    u64 m_OwnTimeHistory[NUM_SAMPLES] = {};
    u64 m_OwnTimeSum = 0;
    u64 m_TotalTimeHistory[NUM_SAMPLES] = {};
    u64 m_TotalTimeSum = 0;
    u64 m_CallsHistory[NUM_SAMPLES] = {};
    u64 m_CallsSum = 0;
    float m_Scale;
    int m_bRequestedExclusive = 0;
    int m_bExclusive = 0;
};

// Times a block: starts the monitor when profiling is on and stops it when the scope ends.
class CPerformanceMonitorScope
{
public:
    explicit CPerformanceMonitorScope(CPerformanceMonitor& Monitor) : m_Monitor(Monitor), m_bStarted(g_bProfiling != 0)
    {
        if (m_bStarted) m_Monitor.Start();
    }
    ~CPerformanceMonitorScope()
    {
        if (m_bStarted) m_Monitor.Stop();
    }
    CPerformanceMonitorScope(const CPerformanceMonitorScope&) = delete;
    CPerformanceMonitorScope& operator=(const CPerformanceMonitorScope&) = delete;

private:
    CPerformanceMonitor& m_Monitor;
    bool m_bStarted;
};

// Every monitor, in construction order, as a named list (developer tools browse it).
class CPerformanceMonitorList : public CSimpleVirtualArray
{
public:
    static CPerformanceMonitorList& Instance();
    void Add(CPerformanceMonitor* pMonitor) { m_Monitors.Add(pMonitor); }
    void Remove(CPerformanceMonitor* pMonitor) { m_Monitors.RemoveAt(static_cast<u32>(m_Monitors.Find(pMonitor))); }
    CPerformanceMonitor* GetMonitor(u32 Index) const { return m_Monitors[Index]; }
    // The monitor's name, or null past the end.
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return m_Monitors.GetNumItems(); }
    // Most important first; nothing in the game calls it, it is a developer's tool.
    void SortByImportance();

private:
    CList<CPerformanceMonitor*> m_Monitors;
};

CPerformanceMonitor& GetRootPerformanceMonitor();

// The main loop brackets every turn with these.
void StartRootPerformanceMonitor();
void StopRootPerformanceMonitor();
// The end-of-turn step: closes the turn of every monitor and applies a pending profiling request.
void UpdatePerformanceMonitors();
void ResetAllPerformanceMonitors();

// Writes the time in seconds ("%g seconds"); Out needs 32 bytes.
void FormatExecutionTime(u64 Microseconds, char* Out);

void ResetGlobalCounter();
void IncrementGlobalCounter();
void PrintGlobalCounter();

// Scope timers that report how long their own lifetime took.
class CCalcualteExecutionTime
{
public:
    CCalcualteExecutionTime();
    virtual ~CCalcualteExecutionTime() = default;
    virtual void ReportTime(u64 Microseconds) = 0;

protected:
    // Called from the derived destructor, so that the derived report still runs.
    void Finish();
    u64 m_StartTime;
};

// Prints "<name> took <time> to execute" through the debug print.
class CPrintExecutionTime : public CCalcualteExecutionTime
{
public:
    explicit CPrintExecutionTime(const char* Name) : m_pName(Name) {}
    ~CPrintExecutionTime() override { Finish(); }
    void ReportTime(u64 Microseconds) override;

private:
    const char* m_pName;
};

// Appends the time text as one line to a file.
class CLogExecutionTime : public CCalcualteExecutionTime
{
public:
    explicit CLogExecutionTime(const char* FileName) : m_pFileName(FileName) {}
    ~CLogExecutionTime() override { Finish(); }
    void ReportTime(u64 Microseconds) override;

private:
    const char* m_pFileName;
};

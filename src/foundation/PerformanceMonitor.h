// Named performance monitors that bracket measured work with Start and Stop.
#pragma once

// STAND-IN: the profiler (per-turn totals, own times, call counts, the 90-turn history, the monitor list) is not
// built yet. Profiling is off in a normal run, so monitors that do nothing keep the callers' behaviour.
class CPerformanceMonitor
{
public:
    CPerformanceMonitor(const char* Name, int Flags, float Scale) : m_pName(Name), m_Flags(Flags), m_Scale(Scale) {}

    void Start() {}
    void Stop() {}
    const char* GetName() const { return m_pName; }

private:
    const char* m_pName;
    int m_Flags;
    float m_Scale;
};

// Starts a monitor for the lifetime of a scope.
class CPerformanceMonitorScope
{
public:
    explicit CPerformanceMonitorScope(CPerformanceMonitor& Monitor) : m_Monitor(Monitor) { m_Monitor.Start(); }
    ~CPerformanceMonitorScope() { m_Monitor.Stop(); }
    CPerformanceMonitorScope(const CPerformanceMonitorScope&) = delete;
    CPerformanceMonitorScope& operator=(const CPerformanceMonitorScope&) = delete;

private:
    CPerformanceMonitor& m_Monitor;
};

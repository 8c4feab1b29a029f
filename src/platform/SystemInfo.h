// CSystemInfo: fixed answers about the machine.
#pragma once

#include "foundation/JString.h"

class CSystemInfo
{
public:
    static CSystemInfo& Instance();
    CJString GetCPUName() const { return CJString("Unknown"); }
    CJString GetCPUVendor() const { return CJString("Unknown"); }
    // Callers choose default detail levels from it.
    int GetPerformanceRating() const { return 8; }
    // The blitters take their plain paths.
    int HasMMX() const { return 0; }
    int HasSSE() const;
    int HasSSE2() const;
    int Has3DNow() const;
    int HasAltiVec() const;
    // Seconds before a held key or button first repeats, and between repeats.
    float GetKeyRepeatDelay() const { return 0.5f; }
    float GetKeyRepeatInterval() const { return 0.03f; }

private:
    CSystemInfo() = default;
};

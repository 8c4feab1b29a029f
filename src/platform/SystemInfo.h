// CSystemInfo: fixed answers about the machine; CLoadingProgress: the loading indicator, which passes its messages
// to a display hook.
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

class CLoadingProgress
{
public:
    static CLoadingProgress& Instance();
    void Start(int Maximum, int Value);
    // Hands Text to the display hook, when one is installed; returns 0.
    int ShowMessage(const char* Text, int, int);
    bool IsEnabled() const { return m_Enabled != 0; }
    // The display of loading messages (the shell's, or a test's); null shows nothing.
    void SetDisplayHook(void (*Hook)(const char* Text)) { m_pDisplayHook = Hook; }

private:
    CLoadingProgress() = default;
    void (*m_pDisplayHook)(const char* Text) = nullptr;
    int m_Enabled = 0;
    int m_Maximum = 0;
    int m_Value = 0;
    int m_Flag1 = 1;
    int m_Flag2 = 1;
    int m_Step = 10;
    int m_Position = 0;
};

// CLoadingProgress: the loading indicator, which passes its messages to a display hook (the shell's, or a test's).
#pragma once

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
    // Lets the application handle its events during a long load (the shell's event pump installs itself); null
    // pumps nothing.
    void SetEventPumpHook(void (*Hook)()) { m_pEventPumpHook = Hook; }
    void PumpEvents()
    {
        if (m_pEventPumpHook) m_pEventPumpHook();
    }

private:
    CLoadingProgress() = default;
    void (*m_pDisplayHook)(const char* Text) = nullptr;
    void (*m_pEventPumpHook)() = nullptr;
    int m_Enabled = 0;
    int m_Maximum = 0;
    int m_Value = 0;
    int m_Flag1 = 1;
    int m_Flag2 = 1;
    int m_Step = 10;
    int m_Position = 0;
};

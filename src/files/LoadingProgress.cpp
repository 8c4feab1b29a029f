// CLoadingProgress.
#include "files/LoadingProgress.h"

// Keeps one loading indicator, built on the first Instance call, which passes each non-null
// message to the display hook, if one is installed.
CLoadingProgress& CLoadingProgress::Instance()
{
    static CLoadingProgress s_Instance;
    return s_Instance;
}

void CLoadingProgress::Start(int Maximum, int Value)
{
    m_Maximum = Maximum;
    m_Value = Value;
    m_Enabled = 1;
}

int CLoadingProgress::ShowMessage(const char* Text, int, int)
{
    if (m_pDisplayHook && Text) m_pDisplayHook(Text);
    return 0;
}

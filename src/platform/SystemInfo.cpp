// CSystemInfo.
#include "platform/SystemInfo.h"

#include <SDL.h>

// Answers processor feature queries through one shared instance, asking SDL at each call and
// turning its answer into 1 or 0.
CSystemInfo& CSystemInfo::Instance()
{
    static CSystemInfo s_Instance;
    return s_Instance;
}

int CSystemInfo::HasSSE() const
{
    return SDL_HasSSE() ? 1 : 0;
}

int CSystemInfo::HasSSE2() const
{
    return SDL_HasSSE2() ? 1 : 0;
}

int CSystemInfo::Has3DNow() const
{
    return SDL_Has3DNow() ? 1 : 0;
}

int CSystemInfo::HasAltiVec() const
{
    return SDL_HasAltiVec() ? 1 : 0;
}

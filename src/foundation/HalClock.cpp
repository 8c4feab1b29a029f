// Clocks and the system message.
#include "foundation/HalClock.h"

#include "foundation/Log.h"

#include <SDL.h>

#include <ctime>

u64 HalGetMicroseconds()
{
    // Monotonic, so frame timing never runs backwards when the wall clock is set.
    timespec Now;
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<u64>(Now.tv_sec) * 1000000u + static_cast<u64>(Now.tv_nsec) / 1000u;
}

u64 HalGetMicrosecondsPerSecond()
{
    return 1000000u;
}

u32 HalGetMilliseconds()
{
    return SDL_GetTicks();
}

u32 HalGetMilliseconds24()
{
    return SDL_GetTicks() & 0xFFFFFFu;
}

void HalBusyWaitMilliseconds(u32 Milliseconds)
{
    const u32 End = SDL_GetTicks() + Milliseconds;
    while (SDL_GetTicks() < End)
    {
    }
}

void HalShowSystemMessage(const char* Title, const char* Text)
{
    Log(ELogLevel::Error, "%s: %s", Title ? Title : "", Text ? Text : "");
}

// The game's injectable millisecond clock.
#include "game/GameClock.h"

#include "foundation/HalClock.h"

namespace
{
u32 (*g_pGameClock)() = nullptr;
} // namespace

u32 GetGameMilliseconds()
{
    return g_pGameClock ? g_pGameClock() : HalGetMilliseconds();
}

void SetGameClock(u32 (*pClock)())
{
    g_pGameClock = pClock;
}

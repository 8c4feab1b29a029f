// The game's wall clock in milliseconds: one clock that play, pause checks and loading feedback read, which tests
// replace.
#pragma once

#include "foundation/Types.h"

// The platform's millisecond clock unless a replacement is installed.
u32 GetGameMilliseconds();
// The clock that animations drawn in play and in the menus turn by (a sequence's frame for the time, a fade), 24 bits
// as a sequence takes it: a run driven step by step draws alike every time.
inline u32 GetAnimationMilliseconds()
{
    return GetGameMilliseconds() & 0xFFFFFFu;
}
// Installs a replacement clock; null restores the platform's.
void SetGameClock(u32 (*pClock)());

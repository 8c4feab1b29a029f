// The game's wall clock in milliseconds: one clock that play, pause checks and loading feedback read, which tests
// replace.
#pragma once

#include "foundation/Types.h"

// The platform's millisecond clock unless a replacement is installed.
u32 GetGameMilliseconds();
// Installs a replacement clock; null restores the platform's.
void SetGameClock(u32 (*pClock)());

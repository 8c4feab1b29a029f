// Clocks and the system message: the leaf services of the platform layer.
#pragma once

#include "foundation/Types.h"

// Monotonic microseconds for frame timing and the performance monitors.
u64 HalGetMicroseconds();
u64 HalGetMicrosecondsPerSecond();

// Milliseconds since the video subsystem started (interface timing).
u32 HalGetMilliseconds();
// The low 24 bits of the millisecond clock.
u32 HalGetMilliseconds24();
// Spins on the millisecond clock; no sleeping, no events.
void HalBusyWaitMilliseconds(u32 Milliseconds);

// Reports "Title: Text" as an error line on stderr (Log); callers of fatal errors end the process themselves. New
// reports call Log or LogOnce (foundation/Log.h) directly.
void HalShowSystemMessage(const char* Title, const char* Text);

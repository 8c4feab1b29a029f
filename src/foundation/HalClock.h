// Clocks and console messages: the leaf services of the platform layer.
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

// Prints "SYSTEM MESSAGE: Title ... Text"; callers of fatal errors end the process themselves.
void HalShowSystemMessage(const char* Title, const char* Text);
void HalDebugPrint(const char* Text);
// A trace sink that prints nothing on this platform.
void HalTrace(const char* Format, ...) __attribute__((format(printf, 1, 2)));

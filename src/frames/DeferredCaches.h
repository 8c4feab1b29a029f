// Cache files left to be written later: while the program starts, frames and sequences built from their source
// images take the pixels their cache files will give them, and the files are written once there is time.
#pragma once

#include "foundation/Types.h"

#include <functional>

// While on, builds that can leave their cache files for later do so (DeferCacheWrite); off, they write them at once.
void SetCacheWritesDeferred(bool bDeferred);
bool AreCacheWritesDeferred();
// Queues the writing of one build's cache files.
void DeferCacheWrite(std::function<void()> Write);
// Writes the oldest queued files; false when none were left.
bool WriteNextDeferredCache();
u32 GetNumDeferredCaches();

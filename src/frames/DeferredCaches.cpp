// The queue of cache files left to be written later.
#include "frames/DeferredCaches.h"

#include <deque>
#include <utility>

namespace
{
bool g_bDeferred = false;

std::deque<std::function<void()>>& Queue()
{
    static std::deque<std::function<void()>> s_Queue;
    return s_Queue;
}
} // namespace

void SetCacheWritesDeferred(bool bDeferred)
{
    g_bDeferred = bDeferred;
}

bool AreCacheWritesDeferred()
{
    return g_bDeferred;
}

void DeferCacheWrite(std::function<void()> Write)
{
    Queue().push_back(std::move(Write));
}

bool WriteNextDeferredCache()
{
    if (Queue().empty()) return false;
    // Taken off first: the writing builds again, with deferring off for it.
    std::function<void()> Write = std::move(Queue().front());
    Queue().pop_front();
    const bool bWasDeferred = g_bDeferred;
    g_bDeferred = false;
    Write();
    g_bDeferred = bWasDeferred;
    return true;
}

u32 GetNumDeferredCaches()
{
    return static_cast<u32>(Queue().size());
}

// The tracking allocator.
// STAND-IN: forwards to the platform allocator; the tracking allocator replaces this file.
#include "foundation/Debug.h"

#include <cstdlib>
#include <new>

void* DebugAlloc(std::size_t Size, const char*, int, int)
{
    return std::malloc(Size ? Size : 1);
}

void DebugFree(void* Pointer, int)
{
    std::free(Pointer);
}

void* operator new(std::size_t Size, const char*, int)
{
    return ::operator new(Size);
}

void* operator new[](std::size_t Size, const char*, int)
{
    return ::operator new[](Size);
}

void operator delete(void* Pointer, const char*, int) noexcept
{
    ::operator delete(Pointer);
}

void operator delete[](void* Pointer, const char*, int) noexcept
{
    ::operator delete[](Pointer);
}

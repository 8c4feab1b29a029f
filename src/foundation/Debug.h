// The tracking allocator: every block records its allocation site, kind and size.
#pragma once

#include <cstddef>

enum EDebugAllocKind
{
    kDebugAllocObject = 0,
    kDebugAllocArray = 1,
    kDebugAllocMemoryPool = 2,
};

// Makes a tracked block; null when the underlying allocation fails.
void* DebugAlloc(std::size_t Size, const char* File, int Line, int Kind);
// Releases a tracked block; null is ignored.
void DebugFree(void* Pointer, int Kind);

// The allocation form used by every allocating expression of the engine and the game.
void* operator new(std::size_t Size, const char* File, int Line);
void* operator new[](std::size_t Size, const char* File, int Line);
void operator delete(void* Pointer, const char* File, int Line) noexcept;
void operator delete[](void* Pointer, const char* File, int Line) noexcept;

// `JNEW Type(...)` allocates with the caller's source path and line.
#define JNEW new (__FILE__, __LINE__)

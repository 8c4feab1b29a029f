// The tracking allocator: every block records its allocation site, kind and size.
#pragma once

#include "foundation/Types.h"

#include <cstddef>
#include <new>

enum EDebugAllocKind
{
    kDebugAllocObject = 0,
    kDebugAllocArray = 1,
    kDebugAllocMemoryPool = 2,
};

// The header in front of every tracked payload. Pointer-sized words, 80 bytes: payloads keep 16-byte alignment.
struct DebugBlockHeader
{
    DebugBlockHeader* pNext;     // next older live block
    DebugBlockHeader* pPrevious; // next newer live block; null for the list head
    std::size_t Index;           // running allocation index (not part of the checksum)
    std::size_t Kind;            // EDebugAllocKind
    const char* pOriginalFile;
    std::ptrdiff_t OriginalLine;
    const char* pFile;
    std::ptrdiff_t Line;
    std::size_t Size; // payload bytes requested
    std::size_t Checksum;
};

struct DebugMemoryCounters
{
    u64 Total;   // bytes of every tracked allocation ever made
    u64 Current; // bytes of the live blocks
    u64 Maximum; // the largest value Current has reached
};

// Makes a tracked block (payload filled with 0xCF); null when the underlying allocation fails.
void* DebugAlloc(std::size_t Size, const char* File, int Line, int Kind);
// Releases a tracked block; null is ignored. A pointer within the first 64 bytes of a live payload releases that
// block. A kind other than the allocation's is reported on stderr and the block is released anyway.
void DebugFree(void* Pointer, int Kind);
// DebugAlloc that ends the process with "Out of memory... exiting." when memory is exhausted.
void* DebugAllocWithKind(std::size_t Size, const char* File, int Line, int Kind);
// Count * Size bytes of kind memory pool; an overflowing product is treated as exhausted memory.
void* DebugAllocArrayOfCount(std::size_t Count, std::size_t Size, const char* File, int Line);
// An untracked allocation (release with free) that exits when memory is exhausted.
void* DebugMallocOrExit(std::size_t Size);
// Kept for creators that allocate on a caller's behalf; blocks keep their own allocation site.
void DebugSetAllocationSite(void* Pointer, const char* File, int Line);

DebugMemoryCounters DebugGetMemoryCounters();
// Writes "MemSummery.csv" in the current folder: the live blocks above 1024 bytes and the counters.
void DebugWriteMemorySummary();
// Prints one line per live block to stderr. Runs at exit when the environment sets TAVOLIN_LEAK_REPORT=1.
void DebugReportLeaks();
// True when the header's checksum holds and its neighbours link back to it.
bool DebugIsBlockValid(const DebugBlockHeader* pHeader);
// Two upper-case hex digits per byte, then a terminator; writes nothing at all for a count of 0.
void DebugHexDump(char* Out, const unsigned char* Bytes, int Count);
// "1.5 KB", "99 KB", "1.0 MB"...: a static buffer, valid until the next call.
const char* FormatByteCount(float Bytes);

// The allocation form used by every allocating expression of the engine and the game.
void* operator new(std::size_t Size, const char* File, int Line);
void* operator new[](std::size_t Size, const char* File, int Line);
void operator delete(void* Pointer, const char* File, int Line) noexcept;
void operator delete[](void* Pointer, const char* File, int Line) noexcept;
// The same for over-aligned types, which pair with the aligned global delete.
void* operator new(std::size_t Size, std::align_val_t Alignment, const char* File, int Line);
void* operator new[](std::size_t Size, std::align_val_t Alignment, const char* File, int Line);
void operator delete(void* Pointer, std::align_val_t Alignment, const char* File, int Line) noexcept;
void operator delete[](void* Pointer, std::align_val_t Alignment, const char* File, int Line) noexcept;

// `JNEW Type(...)` allocates with the caller's source path and line.
#define JNEW new (__FILE__, __LINE__)

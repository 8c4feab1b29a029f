// The tracking allocator: the live-block list, the counters, the replaced global allocation functions and the reports.
#include "foundation/Debug.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
constexpr std::size_t kHeaderSize = sizeof(DebugBlockHeader);
constexpr std::size_t kTrailerSize = 8;
constexpr std::size_t kOverhead = kHeaderSize + kTrailerSize;
static_assert(kHeaderSize % 16 == 0, "payloads must keep the platform's 16-byte alignment");
// A pointer this far inside a payload (a base part of an object) still releases its whole block.
constexpr std::uintptr_t kInnerPointerReach = 64;
// Mixed into every checksum so that an all-zero or half-overwritten header never passes for a live one.
constexpr std::size_t kChecksumSeed = static_cast<std::size_t>(0x5A17C0DEB10CCAFEull);

const char* const kKindNames[] = {"object", "array", "memory pool"};

// All of this is constant-initialised, so allocation works before any static initialiser has run. The lock covers
// the list, the index and the counters: the sound threads and the audio library allocate too.
std::mutex g_Lock;
DebugBlockHeader* g_pHead;
[[maybe_unused]] std::size_t g_NextIndex; // unused over the platform allocator
u64 g_TotalBytes;
u64 g_CurrentBytes;
u64 g_MaximumBytes;
std::atomic<bool> g_FirstAllocationDone;

[[maybe_unused]] const char* KindName(std::size_t Kind)
{
    return Kind < sizeof kKindNames / sizeof kKindNames[0] ? kKindNames[Kind] : "unknown";
}

const char* TextOrBlank(const char* Text)
{
    return Text ? Text : "";
}

unsigned char* PayloadOf(DebugBlockHeader* pHeader)
{
    return reinterpret_cast<unsigned char*>(pHeader) + kHeaderSize;
}

std::size_t Checksum(const DebugBlockHeader* pHeader)
{
    return kChecksumSeed + reinterpret_cast<std::uintptr_t>(pHeader->pNext) +
           reinterpret_cast<std::uintptr_t>(pHeader->pPrevious) + pHeader->Kind +
           reinterpret_cast<std::uintptr_t>(pHeader->pOriginalFile) + static_cast<std::size_t>(pHeader->OriginalLine) +
           reinterpret_cast<std::uintptr_t>(pHeader->pFile) + static_cast<std::size_t>(pHeader->Line) + pHeader->Size;
}

// Caller holds the lock. The neighbours are only followed once the checksum vouches for the header.
bool IsLiveHeader(const DebugBlockHeader* pHeader)
{
    if (pHeader->Checksum != Checksum(pHeader)) return false;
    if (pHeader->pNext && pHeader->pNext->pPrevious != pHeader) return false;
    return pHeader->pPrevious ? pHeader->pPrevious->pNext == pHeader : g_pHead == pHeader;
}

[[noreturn]] void OutOfMemory()
{
    // Written as it stands: Log formats into memory there is none of. The program ends here: out of memory.
    std::fputs("Error: Out of memory... exiting.: NO MEM\n", stderr);
    // A failure status: the process did not finish its work.
    std::exit(1);
}

// Runs the exit-time work. It is made at the first allocation, before nearly every other static object, so its
// destructor runs after theirs and the report sees what they released. The memory pools are deliberately never torn
// down at exit: static objects destroyed later may still give pooled blocks back.
class CDebugExitReport
{
public:
    CDebugExitReport() = default;
    CDebugExitReport(const CDebugExitReport&) = delete;
    CDebugExitReport& operator=(const CDebugExitReport&) = delete;
    ~CDebugExitReport()
    {
        const char* Wanted = std::getenv("TAVOLIN_LEAK_REPORT");
        if (Wanted && std::strcmp(Wanted, "1") == 0) DebugReportLeaks();
    }
};

void FirstAllocationStep()
{
    if (g_FirstAllocationDone.load(std::memory_order_acquire) || g_FirstAllocationDone.exchange(true)) return;
    // Only the launch folder's log, as the program always did; a missing file is no error.
    unlink("DebugLog.txt");
    static CDebugExitReport s_ExitReport;
}

} // namespace

#if TAVOLIN_PLATFORM_ALLOCATOR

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
    FirstAllocationStep();
    return ::operator new(Size);
}

void* operator new[](std::size_t Size, const char*, int)
{
    FirstAllocationStep();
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

#else

namespace
{
// The addresses of the live headers, so that a release can tell a payload start in constant time without reading
// memory that may already have gone back to the system (a large block is unmapped as soon as it is freed).
// Open addressing with linear probing, kept at most half full; the slots come from malloc, never from the
// allocator they serve. Constant-initialised and used only under the lock.
class CLiveBlockSet
{
public:
    bool Contains(const DebugBlockHeader* pHeader) const
    {
        if (m_NumSlots == 0) return false;
        for (std::size_t i = SlotOf(pHeader);; i = (i + 1) & (m_NumSlots - 1))
        {
            if (m_pSlots[i] == pHeader) return true;
            if (!m_pSlots[i]) return false;
        }
    }

    // False when memory for a larger table is exhausted.
    bool Insert(DebugBlockHeader* pHeader)
    {
        if (2 * (m_Count + 1) > m_NumSlots && !Grow()) return false;
        std::size_t i = SlotOf(pHeader);
        while (m_pSlots[i])
            i = (i + 1) & (m_NumSlots - 1);
        m_pSlots[i] = pHeader;
        ++m_Count;
        return true;
    }

    void Erase(const DebugBlockHeader* pHeader)
    {
        if (m_NumSlots == 0) return;
        const std::size_t Mask = m_NumSlots - 1;
        std::size_t Hole = SlotOf(pHeader);
        while (m_pSlots[Hole] != pHeader)
        {
            if (!m_pSlots[Hole]) return;
            Hole = (Hole + 1) & Mask;
        }
        m_pSlots[Hole] = nullptr;
        --m_Count;
        // Later entries of the same run move back into the hole unless their home slot lies after it, so every
        // entry stays reachable from its home slot without a gap.
        for (std::size_t i = (Hole + 1) & Mask; m_pSlots[i]; i = (i + 1) & Mask)
        {
            const std::size_t Home = SlotOf(m_pSlots[i]);
            const bool HomeAfterHole = Hole <= i ? (Home > Hole && Home <= i) : (Home > Hole || Home <= i);
            if (HomeAfterHole) continue;
            m_pSlots[Hole] = m_pSlots[i];
            m_pSlots[i] = nullptr;
            Hole = i;
        }
    }

private:
    std::size_t SlotOf(const DebugBlockHeader* pHeader) const
    {
        // Headers are 16-byte aligned; the multiplication spreads the remaining bits over the top ones.
        const u64 Key = static_cast<u64>(reinterpret_cast<std::uintptr_t>(pHeader) >> 4) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(Key >> (64 - m_Shift));
    }

    bool Grow()
    {
        const int Shift = m_NumSlots ? m_Shift + 1 : 10;
        const std::size_t NumSlots = std::size_t{1} << Shift;
        auto** pSlots = static_cast<DebugBlockHeader**>(std::calloc(NumSlots, sizeof(DebugBlockHeader*)));
        if (!pSlots) return false;
        DebugBlockHeader** pOld = m_pSlots;
        const std::size_t OldSlots = m_NumSlots;
        m_pSlots = pSlots;
        m_NumSlots = NumSlots;
        m_Shift = Shift;
        m_Count = 0;
        for (std::size_t i = 0; i < OldSlots; ++i)
            if (pOld[i]) Insert(pOld[i]);
        std::free(pOld);
        return true;
    }

    DebugBlockHeader** m_pSlots = nullptr;
    std::size_t m_NumSlots = 0; // a power of two, or 0 before the first block
    std::size_t m_Count = 0;
    int m_Shift = 0; // log2 of m_NumSlots
};

constinit CLiveBlockSet g_LiveBlocks;

// Caller holds the lock. A payload start is recognised in constant time: its header is a live one and its checksum
// holds. Only other pointers (inside a payload) walk the list, newest block first; both read live headers only.
DebugBlockHeader* FindBlock(void* Pointer)
{
    const std::uintptr_t Address = reinterpret_cast<std::uintptr_t>(Pointer);
    auto* pCandidate = reinterpret_cast<DebugBlockHeader*>(Address - kHeaderSize);
    if (g_LiveBlocks.Contains(pCandidate) && IsLiveHeader(pCandidate)) return pCandidate;
    for (DebugBlockHeader* pHeader = g_pHead; pHeader; pHeader = pHeader->pNext)
    {
        const std::uintptr_t Start = reinterpret_cast<std::uintptr_t>(PayloadOf(pHeader));
        if (Address >= Start && Address - Start < pHeader->Size && Address - Start < kInnerPointerReach) return pHeader;
    }
    return nullptr;
}

void* TrackedAlloc(std::size_t Size, const char* File, int Line, int Kind)
{
    if (Size > SIZE_MAX - kOverhead) return nullptr;
    auto* pHeader = static_cast<DebugBlockHeader*>(std::malloc(Size + kOverhead));
    if (!pHeader) return nullptr;
    unsigned char* pPayload = PayloadOf(pHeader);
    std::memset(pPayload, 0xCF, Size);
    std::memset(pPayload + Size, 0xEB, kTrailerSize);
    pHeader->pPrevious = nullptr;
    pHeader->Kind = static_cast<std::size_t>(Kind);
    pHeader->pOriginalFile = File;
    pHeader->OriginalLine = Line;
    pHeader->pFile = File;
    pHeader->Line = Line;
    pHeader->Size = Size;

    std::lock_guard<std::mutex> Guard(g_Lock);
    if (!g_LiveBlocks.Insert(pHeader))
    {
        std::free(pHeader);
        return nullptr;
    }
    g_TotalBytes += Size;
    g_CurrentBytes += Size;
    if (g_CurrentBytes > g_MaximumBytes) g_MaximumBytes = g_CurrentBytes;
    if (g_pHead)
    {
        g_pHead->pPrevious = pHeader;
        g_pHead->Checksum = Checksum(g_pHead);
    }
    pHeader->pNext = g_pHead;
    pHeader->Index = g_NextIndex++;
    pHeader->Checksum = Checksum(pHeader);
    g_pHead = pHeader;
    return pPayload;
}

void TrackedFree(void* Pointer, int Kind)
{
    if (!Pointer) return;
    char Report[200] = "";
    DebugBlockHeader* pHeader;
    {
        std::lock_guard<std::mutex> Guard(g_Lock);
        pHeader = FindBlock(Pointer);
        if (pHeader)
        {
            if (pHeader->Kind != static_cast<std::size_t>(Kind))
                std::snprintf(Report, sizeof Report, "Pointer 0x%p allocated as %s, being deleted as %s.",
                              static_cast<void*>(PayloadOf(pHeader)), KindName(pHeader->Kind), KindName(Kind));
            g_CurrentBytes -= pHeader->Size;
            g_LiveBlocks.Erase(pHeader);
            if (pHeader->pNext)
            {
                pHeader->pNext->pPrevious = pHeader->pPrevious;
                pHeader->pNext->Checksum = Checksum(pHeader->pNext);
            }
            if (pHeader->pPrevious)
            {
                pHeader->pPrevious->pNext = pHeader->pNext;
                pHeader->pPrevious->Checksum = Checksum(pHeader->pPrevious);
            }
            else
                g_pHead = pHeader->pNext;
        }
    }
    if (!pHeader)
    {
        // A double release or a pointer this allocator never handed out: giving it to free() would corrupt the
        // heap, so the block is left alone. Written directly, not through Log, which allocates: this runs inside the
        // allocator.
        std::fprintf(stderr, "Pointer 0x%p is not a live tracked block; release ignored.\n", Pointer);
        return;
    }
    if (Report[0]) std::fprintf(stderr, "%s\n", Report);
    std::memset(pHeader, 0xDF, pHeader->Size + kOverhead);
    // Keeps the compiler from dropping the fill as a dead store before free().
    asm volatile("" : : "r"(pHeader) : "memory");
    std::free(pHeader);
}

void* AlignedAllocOrNull(std::size_t Size, std::align_val_t Alignment)
{
    // Over-aligned requests bypass the tracked list: the header could not sit right before the payload. Every
    // aligned allocation is released by the aligned delete below, which frees it the same way.
    std::size_t Bytes = static_cast<std::size_t>(Alignment);
    if (Bytes < sizeof(void*)) Bytes = sizeof(void*);
    void* Pointer = nullptr;
    return posix_memalign(&Pointer, Bytes, Size ? Size : 1) == 0 ? Pointer : nullptr;
}

void* AlignedAllocOrExit(std::size_t Size, std::align_val_t Alignment)
{
    void* Pointer = AlignedAllocOrNull(Size, Alignment);
    if (!Pointer) OutOfMemory();
    return Pointer;
}
} // namespace

void* DebugAlloc(std::size_t Size, const char* File, int Line, int Kind)
{
    return TrackedAlloc(Size, File, Line, Kind);
}

void DebugFree(void* Pointer, int Kind)
{
    TrackedFree(Pointer, Kind);
}

void* operator new(std::size_t Size, const char* File, int Line)
{
    return DebugAllocWithKind(Size, File, Line, kDebugAllocObject);
}

void* operator new[](std::size_t Size, const char* File, int Line)
{
    return DebugAllocWithKind(Size, File, Line, kDebugAllocArray);
}

void operator delete(void* Pointer, const char*, int) noexcept
{
    DebugFree(Pointer, kDebugAllocObject);
}

void operator delete[](void* Pointer, const char*, int) noexcept
{
    DebugFree(Pointer, kDebugAllocArray);
}

// Every form of the global allocation functions is replaced, so that no library mixes two allocators.
void* operator new(std::size_t Size)
{
    return DebugAllocWithKind(Size, __FILE__, __LINE__, kDebugAllocObject);
}

void* operator new[](std::size_t Size)
{
    return DebugAllocWithKind(Size, __FILE__, __LINE__, kDebugAllocArray);
}

void* operator new(std::size_t Size, const std::nothrow_t&) noexcept
{
    FirstAllocationStep();
    return DebugAlloc(Size, __FILE__, __LINE__, kDebugAllocObject);
}

void* operator new[](std::size_t Size, const std::nothrow_t&) noexcept
{
    FirstAllocationStep();
    return DebugAlloc(Size, __FILE__, __LINE__, kDebugAllocArray);
}

void operator delete(void* Pointer) noexcept
{
    DebugFree(Pointer, kDebugAllocObject);
}

void operator delete[](void* Pointer) noexcept
{
    DebugFree(Pointer, kDebugAllocArray);
}

void operator delete(void* Pointer, std::size_t) noexcept
{
    DebugFree(Pointer, kDebugAllocObject);
}

void operator delete[](void* Pointer, std::size_t) noexcept
{
    DebugFree(Pointer, kDebugAllocArray);
}

void operator delete(void* Pointer, const std::nothrow_t&) noexcept
{
    DebugFree(Pointer, kDebugAllocObject);
}

void operator delete[](void* Pointer, const std::nothrow_t&) noexcept
{
    DebugFree(Pointer, kDebugAllocArray);
}

void* operator new(std::size_t Size, std::align_val_t Alignment)
{
    return AlignedAllocOrExit(Size, Alignment);
}

void* operator new[](std::size_t Size, std::align_val_t Alignment)
{
    return AlignedAllocOrExit(Size, Alignment);
}

void* operator new(std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocOrNull(Size, Alignment);
}

void* operator new[](std::size_t Size, std::align_val_t Alignment, const std::nothrow_t&) noexcept
{
    return AlignedAllocOrNull(Size, Alignment);
}

void operator delete(void* Pointer, std::align_val_t) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer, std::align_val_t) noexcept
{
    std::free(Pointer);
}

void operator delete(void* Pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer, std::size_t, std::align_val_t) noexcept
{
    std::free(Pointer);
}

void operator delete(void* Pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(Pointer);
}

void operator delete[](void* Pointer, std::align_val_t, const std::nothrow_t&) noexcept
{
    std::free(Pointer);
}

#endif

void* operator new(std::size_t Size, std::align_val_t Alignment, const char*, int)
{
    return ::operator new(Size, Alignment);
}

void* operator new[](std::size_t Size, std::align_val_t Alignment, const char*, int)
{
    return ::operator new[](Size, Alignment);
}

void operator delete(void* Pointer, std::align_val_t Alignment, const char*, int) noexcept
{
    ::operator delete(Pointer, Alignment);
}

void operator delete[](void* Pointer, std::align_val_t Alignment, const char*, int) noexcept
{
    ::operator delete[](Pointer, Alignment);
}

void* DebugAllocWithKind(std::size_t Size, const char* File, int Line, int Kind)
{
    FirstAllocationStep();
    void* Pointer = DebugAlloc(Size, File, Line, Kind);
    if (!Pointer) OutOfMemory();
    return Pointer;
}

void* DebugAllocArrayOfCount(std::size_t Count, std::size_t Size, const char* File, int Line)
{
    if (Size && Count > SIZE_MAX / Size)
    {
        FirstAllocationStep();
        OutOfMemory();
    }
    return DebugAllocWithKind(Count * Size, File, Line, kDebugAllocMemoryPool);
}

void* DebugMallocOrExit(std::size_t Size)
{
    void* Pointer = std::malloc(Size ? Size : 1);
    if (!Pointer) OutOfMemory();
    return Pointer;
}

void DebugSetAllocationSite(void*, const char*, int) {}

DebugMemoryCounters DebugGetMemoryCounters()
{
    std::lock_guard<std::mutex> Guard(g_Lock);
    return {g_TotalBytes, g_CurrentBytes, g_MaximumBytes};
}

void DebugWriteMemorySummary()
{
    FILE* pFile = std::fopen("MemSummery.csv", "w");
    if (!pFile) return;
    std::fputs("New Index,Length,File & Line\n", pFile);
    DebugMemoryCounters Counters;
    {
        // stdio allocates with malloc, never through the operators above, so writing under the lock is safe.
        std::lock_guard<std::mutex> Guard(g_Lock);
        for (const DebugBlockHeader* pHeader = g_pHead; pHeader; pHeader = pHeader->pNext)
        {
            if (pHeader->Size <= 1024) continue;
            if (pHeader->pFile == pHeader->pOriginalFile && pHeader->Line == pHeader->OriginalLine)
                std::fprintf(pFile, "%zu,%zu,File %s: Line %td\n", pHeader->Index, pHeader->Size,
                             TextOrBlank(pHeader->pFile), pHeader->Line);
            else
                std::fprintf(pFile, "%zu,%zu,File %s: Line %td (Originally: %s:%td)\n", pHeader->Index, pHeader->Size,
                             TextOrBlank(pHeader->pFile), pHeader->Line, TextOrBlank(pHeader->pOriginalFile),
                             pHeader->OriginalLine);
        }
        Counters = {g_TotalBytes, g_CurrentBytes, g_MaximumBytes};
    }
    std::fprintf(pFile, "Total Alloc = %llu: Max   Alloc = %llu: Curr  Alloc = %llu\n",
                 static_cast<unsigned long long>(Counters.Total), static_cast<unsigned long long>(Counters.Maximum),
                 static_cast<unsigned long long>(Counters.Current));
    std::fclose(pFile);
}

void DebugReportLeaks()
{
    std::lock_guard<std::mutex> Guard(g_Lock);
    for (DebugBlockHeader* pHeader = g_pHead; pHeader; pHeader = pHeader->pNext)
    {
        const char* File = TextOrBlank(pHeader->pFile);
        char Site[512];
        if (pHeader->pFile == pHeader->pOriginalFile && pHeader->Line == pHeader->OriginalLine)
            std::snprintf(Site, sizeof Site, "File %s, Line %td", File, pHeader->Line);
        else
            std::snprintf(Site, sizeof Site, "File %s, Line %td (Originally: %s:%td)", File, pHeader->Line,
                          TextOrBlank(pHeader->pOriginalFile), pHeader->OriginalLine);

        const unsigned char* pBytes = PayloadOf(pHeader);
        const int Count = pHeader->Size < 30 ? static_cast<int>(pHeader->Size) : 30;
        char Hex[61] = "";
        DebugHexDump(Hex, pBytes, Count);
        char Characters[31];
        for (int i = 0; i < Count; ++i)
            Characters[i] = pBytes[i] >= 0x20 && pBytes[i] <= 0x7F ? static_cast<char>(pBytes[i]) : '?';
        Characters[Count] = '\0';
        // stderr is unbuffered: printing allocates nothing, so it is safe under the lock.
        std::fprintf(stderr, "%s(%td) : NewIndex %zu Adr $%08zX Length $%08zX, %s, Dump = 0x%s (%s)\n", File,
                     pHeader->Line, pHeader->Index, reinterpret_cast<std::uintptr_t>(pBytes), pHeader->Size, Site, Hex,
                     Characters);
    }
}

bool DebugIsBlockValid(const DebugBlockHeader* pHeader)
{
    std::lock_guard<std::mutex> Guard(g_Lock);
#if !TAVOLIN_PLATFORM_ALLOCATOR
    // A released block's memory may be gone: it is not read.
    if (!g_LiveBlocks.Contains(pHeader)) return false;
#endif
    return IsLiveHeader(pHeader);
}

void DebugHexDump(char* Out, const unsigned char* Bytes, int Count)
{
    static const char kDigits[] = "0123456789ABCDEF";
    if (Count <= 0) return;
    for (int i = 0; i < Count; ++i)
    {
        *Out++ = kDigits[Bytes[i] >> 4];
        *Out++ = kDigits[Bytes[i] & 15];
    }
    *Out = '\0';
}

namespace
{
// "%d" forms print the value truncated toward zero; out-of-range and NaN values are clamped rather than undefined.
int TruncateToInt(float Value)
{
    if (Value != Value) return 0;
    if (Value >= 2147483647.0f) return INT_MAX;
    if (Value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(Value);
}
} // namespace

const char* FormatByteCount(float Bytes)
{
    static char s_Text[32];
    struct SUnit
    {
        float Size;
        const char* Name;
    };
    static const SUnit kUnits[] = {
        {1024.0f, "KB"}, {1048576.0f, "MB"}, {1073741824.0f, "GB"}, {1099511627776.0f, "TB"}};
    constexpr int kNumUnits = sizeof kUnits / sizeof kUnits[0];
    if (Bytes < 1024.0f)
    {
        std::snprintf(s_Text, sizeof s_Text, "%d bytes", TruncateToInt(Bytes));
        return s_Text;
    }
    for (int i = 0; i < kNumUnits; ++i)
    {
        // One decimal up to 99 of a unit, whole numbers from there to the next unit.
        const float Scaled = Bytes * (1.0f / kUnits[i].Size);
        const bool IsLast = i == kNumUnits - 1;
        if (Bytes < 99.0f * kUnits[i].Size)
        {
            std::snprintf(s_Text, sizeof s_Text, "%.1f %s", static_cast<double>(Scaled), kUnits[i].Name);
            return s_Text;
        }
        if (IsLast || Bytes < kUnits[i + 1].Size)
        {
            std::snprintf(s_Text, sizeof s_Text, "%d %s", TruncateToInt(Scaled), kUnits[i].Name);
            return s_Text;
        }
    }
    return s_Text;
}

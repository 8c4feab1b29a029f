// Fixed-size block pools and the process-wide pool array.
#include "foundation/MemoryPool.h"

#include "foundation/Debug.h"

#include <mutex>

namespace
{
// Chunks start with the link to the previous chunk, padded so that the blocks after it stay 16-byte aligned.
constexpr u32 kChunkLinkSize = 16;
// Each pool grows by about a page at a time.
constexpr u32 kChunkBytes = 4096;
constexpr u32 kProcessMaxBlockSize = 500;

#if TAVOLIN_PLATFORM_ALLOCATOR
// Every block goes to the platform allocator, so the sanitizers see each pooled object on its own.
constexpr bool kPoolsServeBlocks = false;
#else
constexpr bool kPoolsServeBlocks = true;
#endif

void*& LinkOf(void* Block)
{
    return *static_cast<void**>(Block);
}
} // namespace

CMemoryPool::~CMemoryPool()
{
    if (m_NumBlocksInUse != 0) return;
    while (m_pChunks)
    {
        void* pPrevious = LinkOf(m_pChunks);
        delete[] static_cast<unsigned char*>(m_pChunks);
        m_pChunks = pPrevious;
    }
}

void CMemoryPool::SetBlockSize(u32 Size)
{
    // A free block holds a pointer, and blocks of 16 bytes or more may hold anything the platform allocator could.
    m_BlockSize = Size <= 8 ? 8 : (Size + 15) & ~15u;
}

void CMemoryPool::SetBlocksPerChunk(u32 Count)
{
    m_BlocksPerChunk = Count ? Count : 1;
}

void CMemoryPool::SetChunkSize(u32 Bytes)
{
    SetBlocksPerChunk(m_BlockSize ? Bytes / m_BlockSize : 1);
}

void* CMemoryPool::Allocate()
{
    std::lock_guard<CSpinLock> Guard(m_Lock);
    // A chunk holds at least one block, so the free list is never empty after AddChunk.
    if (!m_pFreeList) AddChunk();
    ++m_NumBlocksInUse;
    void* Block = m_pFreeList;
    m_pFreeList = LinkOf(Block);
    return Block;
}

void CMemoryPool::Free(void* Block)
{
    std::lock_guard<CSpinLock> Guard(m_Lock);
    --m_NumBlocksInUse;
    LinkOf(Block) = m_pFreeList;
    m_pFreeList = Block;
}

void CMemoryPool::AddChunk()
{
    if (m_BlockSize == 0) SetBlockSize(0);
    auto* pChunk = new (__FILE__, __LINE__) unsigned char[kChunkLinkSize + std::size_t{m_BlockSize} * m_BlocksPerChunk];
    LinkOf(pChunk) = m_pChunks;
    m_pChunks = pChunk;
    // Threaded from the last block back, so the list hands the blocks out in ascending address order.
    unsigned char* pBlocks = pChunk + kChunkLinkSize;
    void* pList = nullptr;
    for (u32 i = m_BlocksPerChunk; i-- > 0;)
    {
        void* Block = pBlocks + std::size_t{i} * m_BlockSize;
        LinkOf(Block) = pList;
        pList = Block;
    }
    m_pFreeList = pList;
    m_NumBlocks += m_BlocksPerChunk;
}

CMemoryPoolArray::CMemoryPoolArray(u32 Limit)
    : m_MaxBlockSize((Limit + 3) / 4 * 4), m_NumPools((Limit + 3) / 4 + 1),
      m_pPools(new (__FILE__, __LINE__) CMemoryPool[m_NumPools])
{
    for (u32 i = 0; i < m_NumPools; ++i)
    {
        m_pPools[i].SetBlockSize(4 * i);
        m_pPools[i].SetChunkSize(kChunkBytes);
    }
}

CMemoryPoolArray::~CMemoryPoolArray()
{
    // delete[] destroys the pools from the last to the first.
    delete[] m_pPools;
    m_pPools = nullptr;
}

CMemoryPoolArray* CMemoryPoolArray::Instance()
{
    // Made once, by whichever thread asks first.
    static CMemoryPoolArray* const s_pArray = new (__FILE__, __LINE__) CMemoryPoolArray(kProcessMaxBlockSize);
    return s_pArray;
}

void* CMemoryPoolArray::Allocate(u32 Size, const char* File, int Line)
{
    if (kPoolsServeBlocks && Size <= m_MaxBlockSize) return m_pPools[(Size + 3) / 4].Allocate();
    // Callers never test for null, so exhausted memory ends the process here too.
    return DebugAllocWithKind(Size, File, Line, kDebugAllocMemoryPool);
}

void CMemoryPoolArray::Free(void* Block, u32 Size)
{
    if (!Block) return;
    if (kPoolsServeBlocks && Size <= m_MaxBlockSize)
        m_pPools[(Size + 3) / 4].Free(Block);
    else
        DebugFree(Block, kDebugAllocMemoryPool);
}

void CallStaticFunction(void* Record, void (*Function)(void*))
{
    Function(Record);
}

// Fixed-size block pools: one pool per size class, and the process-wide array of them.
#pragma once

#include "foundation/Types.h"

#include <atomic>
#include <cstddef>
#include <thread>

// A lock held for the few instructions of a free-list change: threads seldom meet there, so a waiting thread spins,
// yielding its time slice meanwhile.
class CSpinLock
{
public:
    void lock() noexcept
    {
        while (m_bLocked.exchange(true, std::memory_order_acquire))
            while (m_bLocked.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() noexcept { m_bLocked.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_bLocked{false};
};

// One size of block, carved from chunks that stay until the pool is destroyed. Blocks carry no header; a free block
// holds the link to the next free one. Allocate and Free take the pool's lock: the sound threads make and release
// pooled objects and strings while the main thread does. The counters are read without it.
class CMemoryPool
{
public:
    CMemoryPool() = default;
    CMemoryPool(const CMemoryPool&) = delete;
    CMemoryPool& operator=(const CMemoryPool&) = delete;
    // Releases the chunks only when every block has come back, so blocks still held stay valid.
    ~CMemoryPool();

    // Sizes up to 8 give 8 (room for the free-list link); larger sizes round up to 16 so blocks stay 16-byte aligned.
    void SetBlockSize(u32 Size);
    void SetBlocksPerChunk(u32 Count);
    // Blocks per chunk from a chunk size in bytes (at least one); call after SetBlockSize.
    void SetChunkSize(u32 Bytes);

    // A block of GetBlockSize() bytes, contents undefined. Blocks come back last-freed first.
    void* Allocate();
    // Returns a block of this pool; no null test.
    void Free(void* Block);

    u32 GetBlockSize() const { return m_BlockSize; }
    u32 GetBlocksPerChunk() const { return m_BlocksPerChunk; }
    u32 GetNumBlocks() const { return m_NumBlocks; }
    u32 GetNumBlocksInUse() const { return m_NumBlocksInUse; }

private:
    void AddChunk();

    u32 m_BlockSize = 0;
    void* m_pChunks = nullptr;   // the chunk added last; each chunk starts with the link to the one before
    void* m_pFreeList = nullptr; // the first free block; each free block starts with the link to the next
    u32 m_BlocksPerChunk = 64;
    u32 m_NumBlocks = 0;
    u32 m_NumBlocksInUse = 0;
    CSpinLock m_Lock;
};

// The pools of every 4-byte size class up to a largest size; larger requests go to the tracked allocator with the
// kind memory pool. Callers give the allocation size again when they release a block.
class CMemoryPoolArray
{
public:
    explicit CMemoryPoolArray(u32 Limit);
    CMemoryPoolArray(const CMemoryPoolArray&) = delete;
    CMemoryPoolArray& operator=(const CMemoryPoolArray&) = delete;
    ~CMemoryPoolArray();

    // The process-wide array (largest size 500), made on the first call. It is never destroyed: static objects
    // released during exit may still give pooled blocks back, and the process gives the memory back anyway.
    static CMemoryPoolArray* Instance();

    // Never null: exhausted memory ends the process.
    void* Allocate(u32 Size, const char* File, int Line);
    // Size must be the one given to Allocate; a null Block is ignored.
    void Free(void* Block, u32 Size);

    u32 GetMaxBlockSize() const { return m_MaxBlockSize; }
    u32 GetNumPools() const { return m_NumPools; }
    CMemoryPool& GetPool(u32 Index) { return m_pPools[Index]; }

private:
    u32 m_MaxBlockSize;
    u32 m_NumPools;
    CMemoryPool* m_pPools;
};

// Calls Function with Record: static initialisers use it to run a source file's start-up routine once.
void CallStaticFunction(void* Record, void (*Function)(void*));

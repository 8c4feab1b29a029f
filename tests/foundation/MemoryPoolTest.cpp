// Tests of the block pools, the pool array's size classes and the pooled base class.
#include "foundation/MemoryPool.h"

#include "foundation/Debug.h"
#include "foundation/PooledClassBase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
#if TAVOLIN_PLATFORM_ALLOCATOR
// With the platform allocator, the tests that count pool blocks or tracked bytes have nothing to
// measure.
constexpr bool kPoolsServeBlocks = false;
#else
constexpr bool kPoolsServeBlocks = true;
#endif

// GTEST_SKIP returns from the function it stands in, so this belongs directly in a test's body,
// ahead of the checks that need pools.
#define SKIP_WITHOUT_POOLS()                                                                                           \
    if (!kPoolsServeBlocks) GTEST_SKIP() << "built with the platform allocator"

// Gives the address as a number, so that tests can check its remainder and the distance between
// blocks.
std::uintptr_t AddressOf(const void* Pointer)
{
    return reinterpret_cast<std::uintptr_t>(Pointer);
}

// Bytes the tracked allocator has out at the moment. Other code may hold some too, so tests
// compare with an earlier reading and never with a fixed total.
u64 CurrentBytes()
{
    return DebugGetMemoryCounters().Current;
}
} // namespace

// Requests of 0 to 8 bytes all get 8. Above that the expected sizes are multiples of 16, which
// keeps neighbouring blocks 16-byte aligned: 9 becomes 16, 20 becomes 32 and 500 becomes 512.
TEST(CMemoryPool, BlockSizeHoldsALinkAndKeepsAlignment)
{
    const struct
    {
        u32 Requested;
        u32 Block;
    } Cases[] = {{0, 8}, {1, 8}, {3, 8}, {8, 8}, {9, 16}, {16, 16}, {20, 32}, {500, 512}};
    for (const auto& Case : Cases)
    {
        CMemoryPool Pool;
        Pool.SetBlockSize(Case.Requested);
        EXPECT_EQ(Pool.GetBlockSize(), Case.Block) << Case.Requested;
    }
}

// A request of 20 makes 32-byte blocks, so the four blocks of the first chunk lie at offsets 0,
// 32, 64 and 96 from the first one. The fifth allocation finds no free block and adds a second
// chunk, taking the total from 4 to 8.
TEST(CMemoryPool, NewChunkHandsOutAscendingBlocksAndGrowsWhenEmpty)
{
    CMemoryPool Pool;
    Pool.SetBlockSize(20);
    Pool.SetBlocksPerChunk(4);
    void* Blocks[5];
    for (int i = 0; i < 4; ++i)
    {
        Blocks[i] = Pool.Allocate();
        EXPECT_EQ(AddressOf(Blocks[i]) % 16, 0u);
        if (i > 0)
        {
            EXPECT_EQ(AddressOf(Blocks[i]), AddressOf(Blocks[i - 1]) + Pool.GetBlockSize());
        }
    }
    EXPECT_EQ(Pool.GetNumBlocks(), 4u);
    Blocks[4] = Pool.Allocate();
    EXPECT_EQ(Pool.GetNumBlocks(), 8u);
    EXPECT_EQ(Pool.GetNumBlocksInUse(), 5u);
    // Everything goes back before the pool is destroyed, because a pool keeps its chunks while a
    // block is in use.
    for (void* Block : Blocks)
        Pool.Free(Block);
    EXPECT_EQ(Pool.GetNumBlocksInUse(), 0u);
}

TEST(CMemoryPool, FreedBlocksComeBackLastFreedFirst)
{
    // The start-up exercise of the pools: one chunk of four, a reuse, then a second chunk.
    CMemoryPool Pool;
    Pool.SetBlockSize(20);
    Pool.SetBlocksPerChunk(4);
    void* Blocks[4];
    for (void*& Block : Blocks)
        Block = Pool.Allocate();
    Pool.Free(Blocks[1]);
    void* Again = Pool.Allocate();
    EXPECT_EQ(Again, Blocks[1]);
    // Again took the only free block, so this call has to add a chunk, and three of its blocks
    // stay free.
    void* FromNewChunk = Pool.Allocate();
    EXPECT_EQ(Pool.GetNumBlocks(), 8u);
    // The two freed blocks go in front of the three left in the new chunk. Block 2 is freed first
    // and block 0 last, so block 0 comes out first.
    Pool.Free(Blocks[2]);
    Pool.Free(Blocks[0]);
    EXPECT_EQ(Pool.Allocate(), Blocks[0]);
    EXPECT_EQ(Pool.Allocate(), Blocks[2]);
    // Again is the same block as Blocks[1], so this list names each of the five held blocks
    // exactly once.
    for (void* Block : {Blocks[3], Blocks[2], Blocks[0], FromNewChunk, Again})
        Pool.Free(Block);
    EXPECT_EQ(Pool.GetNumBlocksInUse(), 0u);
}

TEST(CMemoryPool, DestructionKeepsChunksWhileABlockIsInUse)
{
    SKIP_WITHOUT_POOLS();
    const u64 Before = CurrentBytes();
    void* Held[2];
    {
        CMemoryPool Pool;
        Pool.SetBlockSize(32);
        Pool.SetBlocksPerChunk(4);
        void* Blocks[5];
        // Five blocks from chunks of four: blocks 0 to 3 fill the first chunk and block 4 opens
        // the second. Freeing 1 to 3 below leaves one held block in each chunk.
        for (void*& Block : Blocks)
            Block = Pool.Allocate();
        for (int i = 1; i < 4; ++i)
            Pool.Free(Blocks[i]);
        Held[0] = Blocks[0];
        Held[1] = Blocks[4];
    }
    // A chunk takes 16 bytes besides its four blocks of 32, 144 in all, so the two chunks account
    // for 288 bytes.
    const u64 ChunkBytes = 16 + 4 * 32;
    EXPECT_EQ(CurrentBytes(), Before + 2 * ChunkBytes) << "both chunks stay while blocks are held";
    // Each held block is the first of its chunk, close enough to the chunk's start to release it.
    DebugFree(Held[0], kDebugAllocArray);
    DebugFree(Held[1], kDebugAllocArray);
    EXPECT_EQ(CurrentBytes(), Before);

    // The opposite case: with its only block returned, the pool gives its chunk back on
    // destruction and the count falls to where it was.
    const u64 BeforeReturned = CurrentBytes();
    {
        CMemoryPool Pool;
        Pool.SetBlockSize(32);
        Pool.SetBlocksPerChunk(4);
        void* Held = Pool.Allocate();
        EXPECT_GT(CurrentBytes(), BeforeReturned);
        Pool.Free(Held);
    }
    EXPECT_EQ(CurrentBytes(), BeforeReturned);
}

// The pool's index is the size divided by four, rounded up: 9 bytes go to pool 3 and 497 to pool
// 125. Size 0 has pool 0 to itself, which makes 126 pools for a largest size of 500.
TEST(CMemoryPoolArray, RequestsTakeTheirFourByteSizeClass)
{
    SKIP_WITHOUT_POOLS();
    CMemoryPoolArray Pools(500);
    EXPECT_EQ(Pools.GetMaxBlockSize(), 500u);
    EXPECT_EQ(Pools.GetNumPools(), 126u);
    const struct
    {
        u32 Size;
        u32 Pool;
    } Cases[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {100, 25}, {497, 125}, {500, 125}};
    for (const auto& Case : Cases)
    {
        void* Block = Pools.Allocate(Case.Size, __FILE__, __LINE__);
        EXPECT_EQ(Pools.GetPool(Case.Pool).GetNumBlocksInUse(), 1u) << Case.Size;
        EXPECT_GE(Pools.GetPool(Case.Pool).GetBlockSize(), Case.Size);
        // Blocks for 16 bytes or more are aligned to 16, smaller ones to 8.
        EXPECT_EQ(AddressOf(Block) % (Case.Size >= 16 ? 16 : 8), 0u) << Case.Size;
        // Free gets the same size as Allocate, since the size is what leads back to the pool.
        Pools.Free(Block, Case.Size);
        EXPECT_EQ(Pools.GetPool(Case.Pool).GetNumBlocksInUse(), 0u) << Case.Size;
    }
    EXPECT_EQ(Pools.GetPool(125).GetBlocksPerChunk(), 8u);
}

// 40 and 37 both round up to class 10, so the second request gets the block that the first one
// gave back.
TEST(CMemoryPoolArray, FreeingAndAllocatingInOneClassReusesTheBlock)
{
    SKIP_WITHOUT_POOLS();
    CMemoryPoolArray Pools(500);
    void* First = Pools.Allocate(40, __FILE__, __LINE__);
    Pools.Free(First, 40);
    void* Second = Pools.Allocate(37, __FILE__, __LINE__);
    EXPECT_EQ(Second, First);
    Pools.Free(Second, 37);
}

// One byte above the largest size passes the pools by. The byte count grows by exactly 501, so the
// header in front of the block isn't counted, and the header records the pool kind and the
// caller's file.
TEST(CMemoryPoolArray, AboveLargestGoesToTrackedAllocatorAsMemoryPool)
{
    SKIP_WITHOUT_POOLS();
    CMemoryPoolArray Pools(500);
    const u64 Before = CurrentBytes();
    void* Block = Pools.Allocate(501, "Big.cpp", 9);
    EXPECT_EQ(CurrentBytes(), Before + 501);
    const auto* pHeader =
        reinterpret_cast<const DebugBlockHeader*>(static_cast<unsigned char*>(Block) - sizeof(DebugBlockHeader));
    EXPECT_EQ(pHeader->Kind, static_cast<std::size_t>(kDebugAllocMemoryPool));
    EXPECT_STREQ(pHeader->pFile, "Big.cpp");
    testing::internal::CaptureStderr();
    // Read after the capture has started, so that whatever the capture allocates stays out of the
    // difference. The counts are unsigned, hence the larger one comes first in the subtraction.
    const u64 BeforeFree = CurrentBytes();
    Pools.Free(Block, 501);
    EXPECT_EQ(BeforeFree - CurrentBytes(), 501u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Size 12 belongs to pool 3 and 5000 is above the largest size, so null is tried on both routes.
TEST(CMemoryPoolArray, FreeingNullDoesNothing)
{
    CMemoryPoolArray Pools(500);
    const u64 Before = CurrentBytes();
    Pools.Free(nullptr, 12);
    Pools.Free(nullptr, 5000);
    EXPECT_EQ(Pools.GetPool(3).GetNumBlocksInUse(), 0u);
    EXPECT_EQ(CurrentBytes(), Before);
}

TEST(CMemoryPoolArray, ProcessArrayIsMadeOnceWithLargestSize500)
{
    CMemoryPoolArray* pPools = CMemoryPoolArray::Instance();
    ASSERT_NE(pPools, nullptr);
    EXPECT_EQ(CMemoryPoolArray::Instance(), pPools);
    EXPECT_EQ(pPools->GetMaxBlockSize(), 500u);
}

namespace
{
class CTestShape : public CPooledClassBase
{
public:
    explicit CTestShape(int Id) : m_Id(Id) {}
    int m_Id;
};

// The 600-byte array takes the object past the largest pooled size of 500, so it comes from the
// tracked allocator.
class CTestBigShape : public CTestShape
{
public:
    explicit CTestBigShape(int Id) : CTestShape(Id) { m_Points[0] = 'x'; }
    char m_Points[600];
};
} // namespace

TEST(CPooledClassBase, ObjectsComeFromTheirPoolAndReturnThroughABasePointer)
{
    // Works out the size class as the pool array does, to watch the very pool that serves
    // CTestShape. The array is shared by the whole process, so the count is compared with its
    // value before the allocation.
    CMemoryPool& Pool = CMemoryPoolArray::Instance()->GetPool((sizeof(CTestShape) + 3) / 4);
    const u32 InUse = Pool.GetNumBlocksInUse();
    CPooledClassBase* pShape = JNEW CTestShape(1);
    if (kPoolsServeBlocks)
    {
        EXPECT_EQ(Pool.GetNumBlocksInUse(), InUse + 1);
    }
    delete pShape;
    EXPECT_EQ(Pool.GetNumBlocksInUse(), InUse);

    const u64 Before = CurrentBytes();
    CPooledClassBase* pBig = JNEW CTestBigShape(2);
    EXPECT_EQ(static_cast<CTestBigShape*>(pBig)->m_Id, 2);
    if (kPoolsServeBlocks)
    {
        EXPECT_EQ(CurrentBytes(), Before + sizeof(CTestBigShape));
    }
    // The virtual destructor hands the pools the big object's own size, so it goes back to the tracked allocator.
    testing::internal::CaptureStderr();
    delete pBig;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Allocation speed: tracked and pooled blocks beside malloc under the same pattern, with 100,000 blocks live.
#include "foundation/Debug.h"
#include "foundation/MemoryPool.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr std::size_t kLiveBlocks = 100000;
// A stride prime to the count visits every slot in a scattered order, so releases hit old and new blocks alike.
constexpr std::size_t kStride = 7919;

template <class TAllocate, class TRelease> void Churn(benchmark::State& State, TAllocate Allocate, TRelease Release)
{
    const std::size_t Size = static_cast<std::size_t>(State.range(0));
    std::vector<void*> Blocks(kLiveBlocks);
    for (void*& Block : Blocks)
        Block = Allocate(Size);
    std::size_t Slot = 0;
    for (auto _ : State)
    {
        Release(Blocks[Slot], Size);
        Blocks[Slot] = Allocate(Size);
        benchmark::DoNotOptimize(Blocks[Slot]);
        Slot = (Slot + kStride) % kLiveBlocks;
    }
    for (void* Block : Blocks)
        Release(Block, Size);
    State.SetItemsProcessed(State.iterations());
}

void BM_Malloc(benchmark::State& State)
{
    Churn(
        State, [](std::size_t Size) { return std::malloc(Size); }, [](void* Block, std::size_t) { std::free(Block); });
}

// The reference for what the tracked blocks cost beyond their bookkeeping: the same block with the same fills.
void BM_MallocFilled(benchmark::State& State)
{
    constexpr std::size_t kOverhead = sizeof(DebugBlockHeader) + 8;
    Churn(
        State,
        [](std::size_t Size) {
            auto* pBlock = static_cast<unsigned char*>(std::malloc(Size + kOverhead));
            std::memset(pBlock + sizeof(DebugBlockHeader), 0xCF, Size + 8);
            return static_cast<void*>(pBlock);
        },
        [](void* Block, std::size_t Size) {
            std::memset(Block, 0xDF, Size + kOverhead);
            benchmark::ClobberMemory();
            std::free(Block);
        });
}

void BM_Tracked(benchmark::State& State)
{
    Churn(
        State, [](std::size_t Size) { return DebugAlloc(Size, __FILE__, __LINE__, kDebugAllocArray); },
        [](void* Block, std::size_t) { DebugFree(Block, kDebugAllocArray); });
}

void BM_Pooled(benchmark::State& State)
{
    CMemoryPoolArray* pPools = CMemoryPoolArray::Instance();
    Churn(
        State, [pPools](std::size_t Size) { return pPools->Allocate(static_cast<u32>(Size), __FILE__, __LINE__); },
        [pPools](void* Block, std::size_t Size) { pPools->Free(Block, static_cast<u32>(Size)); });
}
} // namespace

BENCHMARK(BM_Malloc)->Arg(32)->Arg(2048);
BENCHMARK(BM_MallocFilled)->Arg(32)->Arg(2048);
BENCHMARK(BM_Tracked)->Arg(32)->Arg(2048);
BENCHMARK(BM_Pooled)->Arg(32);
// Two threads churning the same pools at once: what the pools' lock costs when the sound threads meet the main one.
BENCHMARK(BM_Pooled)->Arg(32)->Threads(2);

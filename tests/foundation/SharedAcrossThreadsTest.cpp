// Strings, pooled objects and tracked blocks made, copied, changed and released by two threads at once, as the sound
// stream threads do beside the main thread. Run under ThreadSanitizer too (the TAVOLIN_TSAN build).
#include "foundation/Debug.h"
#include "foundation/JString.h"
#include "foundation/MemoryPool.h"
#include "foundation/PooledClassBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class CPooledProbe : public CPooledClassBase
{
public:
    explicit CPooledProbe(int Value) : m_Value(Value) {}
    int m_Value;
    CJString m_Name{"probe"};
};

u32 PoolBlocksInUse()
{
    CMemoryPoolArray* Pools = CMemoryPoolArray::Instance();
    u32 Count = 0;
    for (u32 i = 0; i < Pools->GetNumPools(); ++i)
        Count += Pools->GetPool(i).GetNumBlocksInUse();
    return Count;
}

u32 RefCountOf(const CJString& S)
{
    return reinterpret_cast<const CJStringData*>(S.GetpChars() - CJStringData::kHeaderSize)->m_RefCount.load();
}
} // namespace

TEST(SharedAcrossThreads, StringsPoolsAndTrackedBlocksInTwoThreads)
{
    constexpr int kTexts = 300;
    constexpr int kRounds = 1000;
    const u32 Before = PoolBlocksInUse();
    // A few times over: how the two threads interleave differs from one time to the next.
    for (int Repeat = 0; Repeat < 5; ++Repeat)
    {
        const CJString Shared("one text that both threads copy");
        // Each thread gets its own copies of the same buffers; the main thread lets go of them first, so the two
        // threads' releases and writes meet on the last references.
        std::vector<CJString> Texts;
        for (int i = 0; i < kTexts; ++i)
        {
            CJString Text;
            Text.Format("text number %d", i);
            Texts.push_back(Text);
        }
        std::vector<CJString> CopiesA(Texts);
        std::vector<CJString> CopiesB(Texts);
        Texts.clear();

        std::atomic<int> Mismatches{0};
        // Relaxed on purpose: it orders nothing, so only the reference counts can make the writes below safe.
        std::atomic<bool> bReleasedA{false};
        auto Churn = [&](int Seed) {
            for (int i = 0; i < kRounds; ++i)
            {
                CJString Copy(Shared);
                CJString Changed = Copy;
                Changed += static_cast<char>('a' + Seed);
                if (Changed.GetLen() != Shared.GetLen() + 1 || Copy.Compare(Shared) != 0) ++Mismatches;
                CJString Long;
                Long.AppendChar('0' + Seed, 200 + i % 700); // pooled sizes and tracked ones
                auto* pProbe = JNEW CPooledProbe(i);
                pProbe->m_Name = Copy;
                if (pProbe->m_Value != i) ++Mismatches;
                delete pProbe;
                void* Block = CMemoryPoolArray::Instance()->Allocate(static_cast<u32>(8 + i % 600), __FILE__, __LINE__);
                static_cast<char*>(Block)[0] = static_cast<char>(Seed);
                CMemoryPoolArray::Instance()->Free(Block, static_cast<u32>(8 + i % 600));
            }
        };
        std::thread ThreadA([&] {
            Churn(0);
            // Reads each text, then lets go of it.
            for (CJString& Text : CopiesA)
            {
                if (Text.GetAt(0) != 't') ++Mismatches;
                Text.Empty();
            }
            bReleasedA.store(true, std::memory_order_relaxed);
        });
        std::thread ThreadB([&] {
            Churn(1);
            // Writes each text in place once the other thread has let go of it.
            while (!bReleasedA.load(std::memory_order_relaxed))
                std::this_thread::yield();
            for (CJString& Text : CopiesB)
            {
                const char* Before = Text.GetpChars();
                Text.SetChar(0, 'T');
                if (Text.GetpChars() != Before) ++Mismatches;
            }
        });
        ThreadA.join();
        ThreadB.join();

        EXPECT_EQ(Mismatches.load(), 0);
        EXPECT_EQ(RefCountOf(Shared), 1u);
        for (int i = 0; i < kTexts; ++i)
        {
            EXPECT_EQ(CopiesB[static_cast<std::size_t>(i)].GetAt(0), 'T');
            EXPECT_EQ(RefCountOf(CopiesB[static_cast<std::size_t>(i)]), 1u);
        }
    }
    EXPECT_EQ(PoolBlocksInUse(), Before);
}

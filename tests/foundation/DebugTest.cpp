// Tests of the tracking allocator: release rules, counters, reports, the byte-count texts and threads.
#include "foundation/Debug.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
#if TAVOLIN_PLATFORM_ALLOCATOR
// Checks an allocator that keeps a header in front of each block and guard bytes behind it, and
// that counts live, total and peak bytes. The counters cover the whole process, so tests compare
// values from before and after instead of expecting fixed ones. Any string or vector a test
// creates can move them too, which makes the order of reading counters and building strings
// matter. Reports are captured from stderr, and behaviour that ends a process or needs a fresh one
// runs in a child. With the platform allocator, tests that depend on tracking are skipped.
constexpr bool kTracking = false;
#else
constexpr bool kTracking = true;
#endif

// GTEST_SKIP returns from the function it stands in, so this has to be a macro used directly in
// the test body, before anything is allocated.
#define SKIP_WITHOUT_TRACKING()                                                                                        \
    if (!kTracking) GTEST_SKIP() << "built with the platform allocator"

// Keeps the compiler from pairing an allocation with its release and removing both.
void* Escape(void* Pointer)
{
    // The empty instruction takes the pointer as input and declares memory changed, so the
    // compiler must assume that the block is used.
    asm volatile("" : : "g"(Pointer) : "memory");
    return Pointer;
}

DebugBlockHeader* HeaderOf(void* Payload)
{
    // The header ends where the payload begins. This holds only for the exact pointer that the
    // allocation returned.
    return reinterpret_cast<DebugBlockHeader*>(static_cast<unsigned char*>(Payload) - sizeof(DebugBlockHeader));
}

u64 CurrentBytes()
{
    return DebugGetMemoryCounters().Current;
}
} // namespace

TEST(DebugAlloc, BlockRecordsSiteKindAndSizeBetweenFilledGuards)
{
    SKIP_WITHOUT_TRACKING();
    const DebugMemoryCounters Before = DebugGetMemoryCounters();
    auto* Payload = static_cast<unsigned char*>(DebugAlloc(10, "Here.cpp", 7, kDebugAllocArray));
    ASSERT_NE(Payload, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Payload) % 16, 0u);
    const DebugBlockHeader* pHeader = HeaderOf(Payload);
    EXPECT_STREQ(pHeader->pFile, "Here.cpp");
    EXPECT_EQ(pHeader->Line, 7);
    // Compares the pointers, not the texts.
    EXPECT_EQ(pHeader->pOriginalFile, pHeader->pFile);
    EXPECT_EQ(pHeader->Kind, static_cast<std::size_t>(kDebugAllocArray));
    EXPECT_EQ(pHeader->Size, 10u);
    EXPECT_TRUE(DebugIsBlockValid(pHeader));
    // Fresh memory is filled with one value and the eight bytes behind it with another, so indexes
    // 0 to 9 and 10 to 17 differ.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Payload[i], 0xCF) << i;
    for (int i = 10; i < 18; ++i)
        EXPECT_EQ(Payload[i], 0xEB) << i;

    const DebugMemoryCounters During = DebugGetMemoryCounters();
    EXPECT_EQ(During.Current - Before.Current, 10u);
    EXPECT_EQ(During.Total - Before.Total, 10u);
    // An earlier peak may be higher than the present use, so equality cannot be expected.
    EXPECT_GE(During.Maximum, During.Current);

    // The block already has a site, and a later call must not replace it.
    DebugSetAllocationSite(Payload, "Elsewhere.cpp", 99);
    EXPECT_STREQ(pHeader->pFile, "Here.cpp");
    DebugFree(Payload, kDebugAllocArray);
    EXPECT_EQ(CurrentBytes(), Before.Current);
}

TEST(DebugAlloc, ReleasingNullTouchesNoCounter)
{
    const DebugMemoryCounters Before = DebugGetMemoryCounters();
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    // The kind does not matter for null.
    DebugFree(nullptr, kDebugAllocMemoryPool);
    const DebugMemoryCounters After = DebugGetMemoryCounters();
    EXPECT_EQ(After.Total, Before.Total);
    EXPECT_EQ(After.Current, Before.Current);
    EXPECT_EQ(After.Maximum, Before.Maximum);
}

TEST(DebugAlloc, KindMismatchIsReportedAndBlockStillReleased)
{
    SKIP_WITHOUT_TRACKING();
    struct SCase
    {
        void* (*Allocate)(std::size_t);
        void (*Release)(void*);
        const char* Report;
    };
    // Lambdas without captures convert to the plain function pointers of SCase. Each row pairs an
    // allocation with the wrong release and the text expected for it.
    const SCase Cases[] = {
        {[](std::size_t Size) { return ::operator new(Size); }, [](void* P) { ::operator delete[](P); },
         "allocated as object, being deleted as array."},
        {[](std::size_t Size) { return ::operator new[](Size); }, [](void* P) { ::operator delete(P); },
         "allocated as array, being deleted as object."},
        {[](std::size_t Size) { return DebugAlloc(Size, __FILE__, __LINE__, kDebugAllocMemoryPool); },
         [](void* P) { ::operator delete(P); }, "allocated as memory pool, being deleted as object."},
    };
    for (const SCase& Case : Cases)
    {
        void* Pointer = Escape(Case.Allocate(48));
        testing::internal::CaptureStderr();
        // Read after the capture has started and compared before the captured text is fetched,
        // since both steps may allocate and would disturb the difference.
        const u64 Before = CurrentBytes();
        Case.Release(Pointer);
        // The full 48 bytes leave the count, so the mismatch is reported but the block is still
        // released.
        EXPECT_EQ(Before - CurrentBytes(), 48u);
        const std::string Report = testing::internal::GetCapturedStderr();
        EXPECT_NE(Report.find(Case.Report), std::string::npos) << Report;
    }
}

TEST(DebugAlloc, PointerWithinFirst64BytesReleasesItsBlock)
{
    SKIP_WITHOUT_TRACKING();
    // 1 and 63 are the edges of the accepted range; the next test shows that 64 is refused.
    for (std::size_t Offset : {std::size_t{1}, std::size_t{8}, std::size_t{63}})
    {
        // Blocks allocated before and after the one under test show whether releasing it damages
        // its neighbours.
        void* Older = DebugAlloc(16, __FILE__, __LINE__, kDebugAllocObject);
        auto* Payload = static_cast<unsigned char*>(DebugAlloc(100, __FILE__, __LINE__, kDebugAllocObject));
        void* Newer = DebugAlloc(16, __FILE__, __LINE__, kDebugAllocObject);
        const u64 Before = CurrentBytes();
        DebugFree(Payload + Offset, kDebugAllocObject);
        EXPECT_EQ(CurrentBytes(), Before - 100) << Offset;
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Older)));
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Newer)));
        DebugFree(Newer, kDebugAllocObject);
        DebugFree(Older, kDebugAllocObject);
    }
}

TEST(DebugAlloc, PointerNoLiveBlockHoldsIsLeftAlone)
{
    SKIP_WITHOUT_TRACKING();
    auto* Payload = static_cast<unsigned char*>(DebugAlloc(100, __FILE__, __LINE__, kDebugAllocObject));
    const u64 Before = CurrentBytes();
    testing::internal::CaptureStderr();
    DebugFree(Payload + 64, kDebugAllocObject);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a live tracked block"), std::string::npos);
    // The captured text was a temporary and is gone by now, so the count can be compared exactly.
    EXPECT_EQ(CurrentBytes(), Before);
    EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Payload)));

    DebugFree(Payload, kDebugAllocObject);
    EXPECT_EQ(CurrentBytes(), Before - 100);
    // A second release of the same block must not reach free() again.
    void* Small = DebugAlloc(32, __FILE__, __LINE__, kDebugAllocObject);
    DebugFree(Small, kDebugAllocObject);
    testing::internal::CaptureStderr();
    DebugFree(Small, kDebugAllocObject);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("not a live tracked block"), std::string::npos);
    // The 32 bytes of the small block were added and removed once; the refused release changed
    // nothing.
    EXPECT_EQ(CurrentBytes(), Before - 100);
}

TEST(DebugAlloc, LargeBlockReleasedTwiceIsReportedAndIgnored)
{
    SKIP_WITHOUT_TRACKING();
    // A block this large is mapped apart and unmapped when freed: its old header cannot even be read any more.
    constexpr std::size_t kLarge = 1 << 20;
    const u64 Before = CurrentBytes();
    // The second round allocates again after a refused release, which shows that the bookkeeping
    // survived it.
    for (int Round = 0; Round < 2; ++Round)
    {
        void* Large = DebugAlloc(kLarge, __FILE__, __LINE__, kDebugAllocArray);
        void* Neighbour = DebugAlloc(64, __FILE__, __LINE__, kDebugAllocArray);
        DebugFree(Large, kDebugAllocArray);
        testing::internal::CaptureStderr();
        DebugFree(Large, kDebugAllocArray);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("not a live tracked block"), std::string::npos);
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Neighbour)));
        DebugFree(Neighbour, kDebugAllocArray);
    }
    EXPECT_EQ(CurrentBytes(), Before);
}

TEST(DebugAlloc, ManyLiveBlocksAreEachFoundOnce)
{
    SKIP_WITHOUT_TRACKING();
    // Enough blocks to grow the table of live blocks several times, released in an order unlike the allocation's.
    constexpr int kCount = 5000;
    std::vector<void*> Blocks;
    // Sizes run from 0 to 6, so blocks without payload are among them.
    for (int i = 0; i < kCount; ++i)
        Blocks.push_back(DebugAlloc(static_cast<std::size_t>(i % 7), __FILE__, __LINE__, kDebugAllocObject));
    for (int i = 0; i < kCount; i += 2)
        DebugFree(Blocks[static_cast<std::size_t>(i)], kDebugAllocObject);
    for (int i = 1; i < kCount; i += 2)
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Blocks[static_cast<std::size_t>(i)])));
    testing::internal::CaptureStderr();
    // Releases all 5000 again. The even ones are already gone and give 2500 reports, while the odd
    // ones are released normally.
    for (int i = 0; i < kCount; ++i)
        DebugFree(Blocks[static_cast<std::size_t>(i)], kDebugAllocObject);
    const std::string Reports = testing::internal::GetCapturedStderr();
    std::size_t Count = 0;
    for (std::size_t At = Reports.find("not a live"); At != std::string::npos; At = Reports.find("not a live", At + 1))
        ++Count;
    EXPECT_EQ(Count, static_cast<std::size_t>(kCount / 2));
}

TEST(DebugAlloc, ZeroByteAllocationsAreDistinctLiveBlocks)
{
    // C++ requires a distinct non-null pointer even for a size of zero.
    void* First = Escape(::operator new(0));
    void* Second = Escape(::operator new(0));
    EXPECT_NE(First, nullptr);
    EXPECT_NE(First, Second);
    if (kTracking)
    {
        EXPECT_EQ(HeaderOf(First)->Size, 0u);
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(First)));
    }
    ::operator delete(Second);
    ::operator delete(First);
}

TEST(DebugAlloc, OverAlignedObjectsAreAlignedAndPairWithTheirRelease)
{
    // An alignment above the default makes new and delete choose their aligned forms. Here those
    // are reached through JNEW, plain new and the array form.
    struct alignas(64) SWide
    {
        char Bytes[64];
    };
    SWide* pOne = JNEW SWide;
    SWide* pPlain = new SWide;
    SWide* pMany = JNEW SWide[3];
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Escape(pOne)) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Escape(pPlain)) % 64, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Escape(pMany)) % 64, 0u);
    delete[] pMany;
    delete pPlain;
    delete pOne;
}

TEST(DebugAlloc, ExhaustedMemoryEndsWithFailureStatus)
{
    // The message goes to stdout; the status is what tells a caller the run failed.
    EXPECT_EXIT(DebugAllocArrayOfCount(SIZE_MAX / 2, 4, __FILE__, __LINE__), testing::ExitedWithCode(1), "");
    // The standard operator new throws on failure instead of ending the process, so this half
    // applies to the tracking allocator alone.
    if (kTracking)
    {
        // Volatile keeps the compiler from seeing the constant size. With a header in front, the
        // total no longer fits a size_t.
        volatile std::size_t Huge = SIZE_MAX - 8;
        EXPECT_EXIT(Escape(::operator new(Huge)), testing::ExitedWithCode(1), "");
    }
}

TEST(DebugAlloc, LeakReportNamesSiteAndDumpsPayload)
{
    SKIP_WITHOUT_TRACKING();
    auto* Payload = static_cast<unsigned char*>(DebugAlloc(5, "Leak.cpp", 42, kDebugAllocObject));
    // Copies five bytes without a terminator. The unprintable 0x01 must appear as 01 in the hex
    // part and as a question mark in the text.
    std::memcpy(Payload, "he\x01lo", 5);
    char Expected[256];
    // Index and address change from run to run, so the expected line is built from the block
    // itself.
    std::snprintf(Expected, sizeof Expected,
                  "Leak.cpp(42) : NewIndex %zu Adr $%08zX Length $00000005, File Leak.cpp, Line 42, Dump = "
                  "0x6865016C6F (he?lo)\n",
                  HeaderOf(Payload)->Index, reinterpret_cast<std::uintptr_t>(Payload));
    testing::internal::CaptureStderr();
    DebugReportLeaks();
    const std::string Report = testing::internal::GetCapturedStderr();
    DebugFree(Payload, kDebugAllocObject);
    // The report may list other live blocks too, so the line is searched for instead of comparing
    // the whole text.
    EXPECT_NE(Report.find(Expected), std::string::npos) << Report;
}

TEST(DebugAlloc, ThreadsAllocatingTogetherKeepListAndCounters)
{
    const u64 Before = CurrentBytes();
    std::vector<std::thread> Threads;
    for (int t = 0; t < 8; ++t)
        Threads.emplace_back([t] {
            std::vector<char*> Live(64, nullptr);
            for (int i = 0; i < 20000; ++i)
            {
                // 7 and 64 have no common factor, so 64 steps in a row visit each slot once. The
                // first visit deletes null, which does nothing; later ones replace a block of 1 to
                // 700 bytes.
                char*& Slot = Live[(i * 7 + t) % Live.size()];
                delete[] Slot;
                Slot = new char[1 + (i * 13 + t) % 700];
                Slot[0] = static_cast<char>(i);
            }
            for (char* Block : Live)
                delete[] Block;
        });
    for (std::thread& Thread : Threads)
        Thread.join();
    // clear keeps the vector's storage, which was allocated after Before was read. It has to go as
    // well for the counts to match.
    Threads.clear();
    Threads.shrink_to_fit();
    if (kTracking)
    {
        EXPECT_EQ(CurrentBytes(), Before);
        // One more block after the threads have finished shows that allocation and release still
        // work.
        void* Probe = DebugAlloc(8, __FILE__, __LINE__, kDebugAllocObject);
        EXPECT_TRUE(DebugIsBlockValid(HeaderOf(Probe)));
        DebugFree(Probe, kDebugAllocObject);
    }
}

TEST(DebugHexDump, WritesUpperCasePairsAndNothingForZeroBytes)
{
    const unsigned char Bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    char Out[16] = "unchanged";
    // With zero bytes not even a terminator is written, so the old text stays.
    DebugHexDump(Out, Bytes, 0);
    EXPECT_STREQ(Out, "unchanged");
    DebugHexDump(Out, Bytes, 4);
    EXPECT_STREQ(Out, "00AB7F10");
}

TEST(FormatByteCount, OneDecimalUpTo99OfAUnitThenWholeNumbers)
{
    // 101375 bytes are just under 99 KB and still get a decimal, rounded to 99.0; 101376 is
    // exactly 99 * 1024 and gets none. Whole numbers are cut, not rounded: 1048575 bytes give 1023
    // KB, not 1024. TB is the largest unit, so bigger values just grow.
    const struct
    {
        float Bytes;
        const char* Text;
    } Cases[] = {
        {0.0f, "0 bytes"},
        {1023.0f, "1023 bytes"},
        {1024.0f, "1.0 KB"},
        {1536.0f, "1.5 KB"},
        {101375.0f, "99.0 KB"},
        {101376.0f, "99 KB"},
        {1048575.0f, "1023 KB"},
        {1048576.0f, "1.0 MB"},
        {103809024.0f, "99 MB"},
        {1073741824.0f, "1.0 GB"},
        {1099511627776.0f, "1.0 TB"},
        {108851651149824.0f, "99 TB"},
        {5000.0f * 1099511627776.0f, "5000 TB"},
    };
    for (const auto& Case : Cases)
        EXPECT_STREQ(FormatByteCount(Case.Bytes), Case.Text) << Case.Bytes;
}

// Supplies a folder of its own, because the summary is written under a fixed file name.
class DebugSummaryTest : public TempDirTest
{
};

TEST_F(DebugSummaryTest, ListsLargeLiveBlocksNewestFirstThenCounters)
{
    SKIP_WITHOUT_TRACKING();
    const DebugMemoryCounters Before = DebugGetMemoryCounters();
    void* Small = DebugAlloc(10, "Small.cpp", 1, kDebugAllocObject);
    void* Middle = DebugAlloc(2000, "Middle.cpp", 2, kDebugAllocArray);
    void* Large = DebugAlloc(5000, "Large.cpp", 3, kDebugAllocMemoryPool);
    EXPECT_EQ(CurrentBytes() - Before.Current, 7010u);

    DebugWriteMemorySummary();
    // Read straight after the summary is written, before ReadFile allocates its string, so the
    // values match the last line of the file.
    const DebugMemoryCounters During = DebugGetMemoryCounters();
    const std::string Summary = ReadFile("MemSummery.csv");

    char LargeLine[128], MiddleLine[128], CounterLine[160];
    // The leading line break ties the index to the start of a line; otherwise 12 would also match
    // inside 112.
    std::snprintf(LargeLine, sizeof LargeLine, "\n%zu,5000,File Large.cpp: Line 3\n", HeaderOf(Large)->Index);
    std::snprintf(MiddleLine, sizeof MiddleLine, "\n%zu,2000,File Middle.cpp: Line 2\n", HeaderOf(Middle)->Index);
    std::snprintf(CounterLine, sizeof CounterLine, "Total Alloc = %llu: Max   Alloc = %llu: Curr  Alloc = %llu\n",
                  static_cast<unsigned long long>(During.Total), static_cast<unsigned long long>(During.Maximum),
                  static_cast<unsigned long long>(During.Current));
    EXPECT_EQ(Summary.rfind("New Index,Length,File & Line\n", 0), 0u) << Summary;
    const std::size_t LargeAt = Summary.find(LargeLine);
    const std::size_t MiddleAt = Summary.find(MiddleLine);
    ASSERT_NE(LargeAt, std::string::npos) << Summary;
    ASSERT_NE(MiddleAt, std::string::npos) << Summary;
    EXPECT_LT(LargeAt, MiddleAt);
    // A block of 10 bytes is too small to be listed, while one of 2000 is.
    EXPECT_EQ(Summary.find("Small.cpp"), std::string::npos);
    // Stops the test if the file is too short, as the subtraction below would wrap around.
    ASSERT_GE(Summary.size(), std::strlen(CounterLine));
    EXPECT_EQ(Summary.substr(Summary.size() - std::strlen(CounterLine)), CounterLine);

    // Read anew because the strings made since the first reading are still alive and counted.
    const u64 BeforeRelease = CurrentBytes();
    DebugFree(Large, kDebugAllocMemoryPool);
    DebugFree(Middle, kDebugAllocArray);
    DebugFree(Small, kDebugAllocObject);
    const DebugMemoryCounters After = DebugGetMemoryCounters();
    EXPECT_EQ(BeforeRelease - After.Current, 7010u);
    EXPECT_GE(After.Total - Before.Total, 7010u);
    EXPECT_GE(After.Maximum, Before.Current + 7010);
}

// Runs in a fresh process started by FirstAllocationDeletesDebugLogOnce, in that test's folder.
TEST(DebugLogChild, DISABLED_SeesDebugLogDeletedOnce)
{
    // The test program has allocated long before this body runs, so the file left by the parent
    // must be gone already.
    EXPECT_NE(access("DebugLog.txt", F_OK), 0);
    FILE* pFile = std::fopen("DebugLog.txt", "w");
    ASSERT_NE(pFile, nullptr);
    std::fputs("child", pFile);
    std::fclose(pFile);
    // Allocates again in two ways. The file just written must survive, which shows that the
    // deletion is not repeated.
    delete[] static_cast<char*>(Escape(new char[100]));
    delete static_cast<int*>(Escape(JNEW int(3)));
    EXPECT_EQ(access("DebugLog.txt", F_OK), 0);
}

class DebugLogTest : public TempDirTest
{
};

TEST_F(DebugLogTest, FirstAllocationDeletesDebugLogOnce)
{
    SKIP_WITHOUT_TRACKING();
    WriteFile("DebugLog.txt", "left from an earlier run");
    // The fork alone would inherit a state in which the first allocation has already happened, so
    // the child starts the program anew through exec.
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0)
    {
        // Sends the child's test output away, so that it does not mix with the parent's.
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, STDOUT_FILENO);
        // The child test is disabled in normal runs, so it needs both the filter and the switch
        // that allows disabled tests.
        execl("/proc/self/exe", "foundation_tests", "--gtest_filter=DebugLogChild.DISABLED_SeesDebugLogDeletedOnce",
              "--gtest_also_run_disabled_tests", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 0);
    // The status alone would also be 0 if the filter matched no test. The child's own text proves
    // that it ran.
    EXPECT_EQ(ReadFile("DebugLog.txt"), "child");
}

// CJString beside std::string on the same texts: copying, comparing, appending, finding and formatting.
#include "foundation/JString.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
// A short text and a 10 KB one, varied enough that searches and comparisons run to the end.
std::string MakeText(int Length)
{
    std::string Text;
    // With a fixed seed a shorter text is the beginning of a longer one, and texts of equal length
    // are identical.
    unsigned Seed = 12345;
    while (Text.size() < static_cast<size_t>(Length))
    {
        Seed = Seed * 1103515245u + 12345u;
        // Only letters a to z are added, never a zero byte, so c_str() hands over the whole text.
        Text += static_cast<char>('a' + (Seed >> 16) % 26);
    }
    return Text;
}

// 24 characters is more than the common std::string implementations keep inside the object (15 or
// 22 on 64-bit), so the short case allocates there as well.
const int kShort = 24;
const int kLong = 10240;

// Handed to Apply below, so a benchmark runs once per length and reads it through State.range(0).
void Args(benchmark::internal::Benchmark* B)
{
    B->Arg(kShort)->Arg(kLong);
}

void CopyCJString(benchmark::State& State)
{
    const CJString Source(MakeText(static_cast<int>(State.range(0))).c_str());
    for (auto _ : State)
    {
        // Copy is dropped at the end of each pass, so the time covers both making and releasing
        // it.
        CJString Copy(Source);
        benchmark::DoNotOptimize(Copy);
    }
}
// Copies of one buffer made and dropped by one or two threads at once: the shared reference count, contended.
void CopySharedCJString(benchmark::State& State)
{
    // Being static, Source is built once and seen by both threads. A plain local would give each
    // thread its own string, and nothing would be contended.
    static const CJString Source(MakeText(kShort).c_str());
    for (auto _ : State)
    {
        CJString Copy(Source);
        benchmark::DoNotOptimize(Copy);
    }
}
void CopyStdString(benchmark::State& State)
{
    const std::string Source = MakeText(static_cast<int>(State.range(0)));
    for (auto _ : State)
    {
        std::string Copy(Source);
        benchmark::DoNotOptimize(Copy);
    }
}

void CompareCJString(benchmark::State& State)
{
    const std::string Text = MakeText(static_cast<int>(State.range(0)));
    const CJString A(Text.c_str());
    // Built from the text rather than copied from A, so that the two do not come to share a
    // buffer. The contents are equal, so no early difference can end the comparison.
    const CJString B(Text.c_str());
    for (auto _ : State)
        benchmark::DoNotOptimize(A.Compare(B));
}
void CompareStdString(benchmark::State& State)
{
    const std::string A = MakeText(static_cast<int>(State.range(0)));
    const std::string B = A;
    for (auto _ : State)
        benchmark::DoNotOptimize(A.compare(B));
}

// Builds the text from 16-character pieces.
void AppendCJString(benchmark::State& State)
{
    const std::string Piece = MakeText(16);
    // Whole pieces only: 24 / 16 gives one piece, so the short case builds 16 characters, not 24.
    // The long case appends 640 pieces for exactly 10240.
    const int Count = static_cast<int>(State.range(0)) / 16;
    for (auto _ : State)
    {
        CJString Text;
        for (int i = 0; i < Count; ++i)
            Text += Piece.c_str();
        benchmark::DoNotOptimize(Text);
    }
}
void AppendCJStringReserved(benchmark::State& State)
{
    const std::string Piece = MakeText(16);
    const int Count = static_cast<int>(State.range(0)) / 16;
    for (auto _ : State)
    {
        CJString Text;
        // Inside the timed loop, so the cost of reserving is weighed against the growth it saves.
        Text.Reserve(Count * 16);
        for (int i = 0; i < Count; ++i)
            Text += Piece.c_str();
        benchmark::DoNotOptimize(Text);
    }
}
void AppendStdString(benchmark::State& State)
{
    const std::string Piece = MakeText(16);
    const int Count = static_cast<int>(State.range(0)) / 16;
    for (auto _ : State)
    {
        std::string Text;
        for (int i = 0; i < Count; ++i)
            Text += Piece.c_str();
        benchmark::DoNotOptimize(Text);
    }
}

// The needle sits at the very end.
void FindCJString(benchmark::State& State)
{
    const std::string Text = MakeText(static_cast<int>(State.range(0)));
    const CJString Hay(Text.c_str());
    // The last six characters, starting at 18 of 24 or 10234 of 10240. A text shorter than six
    // would wrap the subtraction and make substr throw.
    const CJString Needle(Text.substr(Text.size() - 6).c_str());
    for (auto _ : State)
        benchmark::DoNotOptimize(Hay.FindString(Needle, 0));
}
void FindStdString(benchmark::State& State)
{
    const std::string Hay = MakeText(static_cast<int>(State.range(0)));
    const std::string Needle = Hay.substr(Hay.size() - 6);
    for (auto _ : State)
        benchmark::DoNotOptimize(Hay.find(Needle));
}

// A short mixed format, or the long text through "%s".
void FormatCJString(benchmark::State& State)
{
    const std::string Text = MakeText(static_cast<int>(State.range(0)));
    // Declared outside the loop, as in the std::string version, so a pass formats into a string
    // that already holds the previous result.
    CJString Out;
    for (auto _ : State)
    {
        Out.Format("%s: %d of %.2f", Text.c_str(), 42, 3.5);
        benchmark::DoNotOptimize(Out);
    }
}
void FormatStdString(benchmark::State& State)
{
    const std::string Text = MakeText(static_cast<int>(State.range(0)));
    std::string Out;
    for (auto _ : State)
    {
        // The first call only measures: the short text gives 24 + 12 = 36 characters. The second
        // writes them, with one added to the size for the terminating zero, without which the last
        // character would be cut. Each pass therefore formats twice.
        const int Length = std::snprintf(nullptr, 0, "%s: %d of %.2f", Text.c_str(), 42, 3.5);
        Out.resize(static_cast<size_t>(Length));
        std::snprintf(Out.data(), Out.size() + 1, "%s: %d of %.2f", Text.c_str(), 42, 3.5);
        benchmark::DoNotOptimize(Out);
    }
}
} // namespace

BENCHMARK(CopyCJString)->Apply(Args);
// No length is applied because the function never reads State.range(0); the single-thread run is
// the baseline for the contended one.
BENCHMARK(CopySharedCJString)->Threads(1)->Threads(2);
BENCHMARK(CopyStdString)->Apply(Args);
BENCHMARK(CompareCJString)->Apply(Args);
BENCHMARK(CompareStdString)->Apply(Args);
BENCHMARK(AppendCJString)->Apply(Args);
BENCHMARK(AppendCJStringReserved)->Apply(Args);
BENCHMARK(AppendStdString)->Apply(Args);
BENCHMARK(FindCJString)->Apply(Args);
BENCHMARK(FindStdString)->Apply(Args);
BENCHMARK(FormatCJString)->Apply(Args);
BENCHMARK(FormatStdString)->Apply(Args);

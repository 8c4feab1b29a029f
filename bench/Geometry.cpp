// Speed of the table trigonometry beside the C library, and of sweeping a circle against segments.
#include "math/Collide.h"
#include "math/FastMath.h"
#include "math/FPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// Times the table versions of sine, cosine and arctangent against the C library on equal inputs,
// and the sweep of a circle against a brick's faces. The inputs come from generators with fixed
// seeds, are built on first use and are then shared by reference, so both sides of a pair read the
// same numbers. RunAngles holds the loop for functions of one angle, while the two-result and
// two-argument functions have loops of their own. A pass makes 4096 calls in each of these loops,
// and the item count is passes times that, so the rates compare per call.
constexpr int kCount = 4096;

// Angles within one turn, as directions from GetAngle and particle headings come.
const std::vector<float>& Angles()
{
    static const std::vector<float> s_Angles = [] {
        std::mt19937 Random(1);
        std::uniform_real_distribution<float> Angle(0.0f, TWO_PI);
        std::vector<float> v(kCount);
        for (float& a : v)
            a = Angle(Random);
        return v;
    }();
    return s_Angles;
}

// Two thirds of them outside one turn, below or above, in no order: the worst case of the wrap.
const std::vector<float>& MixedAngles()
{
    static const std::vector<float> s_Angles = [] {
        std::mt19937 Random(4);
        std::uniform_real_distribution<float> Angle(-TWO_PI, 2.0f * TWO_PI);
        std::vector<float> v(kCount);
        for (float& a : v)
            a = Angle(Random);
        return v;
    }();
    return s_Angles;
}

// Both coordinates run from -100 to 100, so all four quadrants occur. The compiler chooses which
// of the two arguments is drawn first, so the set may differ between compilers, but both
// arctangent benchmarks of one build read the same one.
const std::vector<CFPoint>& Vectors()
{
    static const std::vector<CFPoint> s_Vectors = [] {
        std::mt19937 Random(2);
        std::uniform_real_distribution<float> Coordinate(-100.0f, 100.0f);
        std::vector<CFPoint> v(kCount);
        for (CFPoint& p : v)
            p = CFPoint(Coordinate(Random), Coordinate(Random));
        return v;
    }();
    return s_Vectors;
}

// The function is a template argument, not a run-time pointer, so the compiler can inline it where
// it sees the body.
template <float (*Function)(float), const std::vector<float>& (*Inputs)() = Angles>
void RunAngles(benchmark::State& State)
{
    // Fetched before the loop, so that filling the table on first use is not timed.
    const std::vector<float>& a = Inputs();
    std::vector<float> Out(kCount);
    for (auto _ : State)
    {
        // Results go to memory rather than into one sum, so the figure is the function's own throughput
        // and not the latency of a chain of additions.
        for (int i = 0; i < kCount; ++i)
            Out[i] = Function(a[i]);
        // Without these two lines the compiler could drop the stores to Out, and the calls with
        // them, as nothing reads the results.
        benchmark::DoNotOptimize(Out.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kCount);
}

// std::sin is overloaded, and the template needs one function taking and returning float.
float LibrarySin(float a)
{
    return std::sin(a);
}
float LibraryCos(float a)
{
    return std::cos(a);
}

void BM_FastSin(benchmark::State& State)
{
    RunAngles<FastSin>(State);
}
void BM_StdSin(benchmark::State& State)
{
    RunAngles<LibrarySin>(State);
}
void BM_FastCos(benchmark::State& State)
{
    RunAngles<FastCos>(State);
}
void BM_StdCos(benchmark::State& State)
{
    RunAngles<LibraryCos>(State);
}

void BM_FastSin_Mixed(benchmark::State& State)
{
    RunAngles<FastSin, MixedAngles>(State);
}
void BM_StdSin_Mixed(benchmark::State& State)
{
    RunAngles<LibrarySin, MixedAngles>(State);
}

// One item is one angle with both results, so the fair comparison is FastSin and FastCos together.
void BM_FastSinCos(benchmark::State& State)
{
    const std::vector<float>& a = Angles();
    std::vector<float> Sines(kCount), Cosines(kCount);
    for (auto _ : State)
    {
        for (int i = 0; i < kCount; ++i)
            FastSinCos(a[i], &Sines[i], &Cosines[i]);
        benchmark::DoNotOptimize(Sines.data());
        benchmark::DoNotOptimize(Cosines.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kCount);
}

void BM_FastAtan2(benchmark::State& State)
{
    const std::vector<CFPoint>& v = Vectors();
    std::vector<float> Out(kCount);
    for (auto _ : State)
    {
        for (int i = 0; i < kCount; ++i)
            Out[i] = FastAtan2(v[i].y, v[i].x);
        benchmark::DoNotOptimize(Out.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kCount);
}

void BM_StdAtan2(benchmark::State& State)
{
    const std::vector<CFPoint>& v = Vectors();
    std::vector<float> Out(kCount);
    for (auto _ : State)
    {
        for (int i = 0; i < kCount; ++i)
            Out[i] = std::atan2(v[i].y, v[i].x);
        benchmark::DoNotOptimize(Out.data());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kCount);
}

// A ball of radius 6 sweeping by random moves against the four faces of a 40 x 20 brick, keeping the
// earliest contact: the inner loop of the ball's line collision.
void BM_SweepCircleAgainstSegments(benchmark::State& State)
{
    // The first corner is repeated at the end, so edge i runs from corner i to i + 1 without a
    // wrap.
    const CFPoint Corners[5] = {CFPoint(0, 0), CFPoint(40, 0), CFPoint(40, 20), CFPoint(0, 20), CFPoint(0, 0)};
    CFPoint Normals[4], Dirs[4];
    float Lengths[4];
    for (int i = 0; i < 4; ++i)
    {
        const CFPoint Edge = Corners[i + 1] - Corners[i];
        GetEdgeNormal(&Normals[i], Edge);
        // The normal turned by a quarter: (0, -1) gives (1, 0).
        Dirs[i] = CFPoint(-Normals[i].y, Normals[i].x);
        Lengths[i] = Edge.GetLength();
    }
    std::mt19937 Random(3);
    std::uniform_real_distribution<float> Start(-30.0f, 70.0f), Step(-25.0f, 25.0f);
    std::vector<CFPoint> Starts(1024);
    std::vector<CMoveVector> Moves(1024);
    for (int i = 0; i < 1024; ++i)
    {
        // Starts lie from -30 to 70 across and from -50 to 50 down, around the brick as well as
        // inside it.
        Starts[i] = CFPoint(Start(Random), Start(Random) - 20.0f);
        Moves[i].Set(CFPoint(Step(Random), Step(Random)));
    }

    int Hits = 0;
    for (auto _ : State)
    {
        for (int i = 0; i < 1024; ++i)
        {
            // Set back to 1, the whole move, for each ball, then shared by the four face calls.
            float Fraction = 1.0f;
            CFPoint Offset, Normal;
            for (int e = 0; e < 4; ++e)
                Hits += SweepCircleAgainstSegment(Starts[i], Moves[i].direction, Moves[i].length, Moves[i], Corners[e],
                                                  Corners[e + 1], 6.0f, Normals[e], Dirs[e], Lengths[e], &Fraction,
                                                  &Offset, &Normal);
            benchmark::DoNotOptimize(Fraction);
        }
    }
    State.SetItemsProcessed(State.iterations() * 1024 * 4);
    // Hits per face test, not per ball: 2048 hits in one pass of 1024 x 4 tests give 0.5.
    State.counters["hits/sweep"] = static_cast<double>(Hits) / (static_cast<double>(State.iterations()) * 4096);
}

} // namespace

BENCHMARK(BM_FastSin);
BENCHMARK(BM_StdSin);
BENCHMARK(BM_FastCos);
BENCHMARK(BM_StdCos);
BENCHMARK(BM_FastSin_Mixed);
BENCHMARK(BM_StdSin_Mixed);
BENCHMARK(BM_FastSinCos);
BENCHMARK(BM_FastAtan2);
BENCHMARK(BM_StdAtan2);
BENCHMARK(BM_SweepCircleAgainstSegments);

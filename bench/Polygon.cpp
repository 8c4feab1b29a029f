// Speed of the collision outline's queries on a 300-point outline, beside plain loops over the same points.
#include "math/Collide.h"
#include "math/Polygon2D.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{

// Times a ball sweep, a point test and a brick sweep against one shared ring, with plain loops
// over the same ring as yardsticks for the first two. Outline, Sweeps and Points build their data
// on first use and keep it in function statics, and the random inputs come from fixed seeds, so a
// benchmark and its reference answer the same questions. One iteration runs all kQueries inputs,
// which is why item counts and the averaged counters multiply the iterations by this number.
constexpr int kQueries = 1024;

// A wavy ring of 299 distinct points and the closing one, radius 100 to 120 about (150, 150), clockwise on
// screen: the largest outline a polygon holds.
const CPolygon2D& Outline()
{
    static const CPolygon2D s_Outline = [] {
        std::vector<CFPoint> Points;
        // Stops at i = 298, because i = 299 would give a full turn and repeat point 0.
        for (int i = 0; i < 299; ++i)
        {
            const double a = 2.0 * M_PI * i / 299.0;
            // Seven waves around the ring. At a = 0 the sine is 0, so r is 110 and the first point
            // is (260, 150).
            const double r = 110.0 + 10.0 * std::sin(7.0 * a);
            Points.emplace_back(static_cast<float>(150.0 + r * std::cos(a)),
                                static_cast<float>(150.0 + r * std::sin(a)));
        }
        return CPolygon2D(static_cast<int>(Points.size()), Points.data());
    }();
    return s_Outline;
}

// One sweep query: where the moving shape starts and its whole displacement.
struct SSweep
{
    CFPoint Start;
    CMoveVector Move;
};

// Balls starting 130 to 170 from the centre, each moving 60 towards a point near the centre: most touch the ring.
const std::vector<SSweep>& Sweeps()
{
    static const std::vector<SSweep> s_Sweeps = [] {
        std::mt19937 Random(5);
        std::uniform_real_distribution<float> Angle(0.0f, 6.2831853f), Distance(130.0f, 170.0f), Aim(-40.0f, 40.0f);
        std::vector<SSweep> v(kQueries);
        for (SSweep& s : v)
        {
            const float a = Angle(Random), d = Distance(Random);
            // At 130 or more from the centre, the start lies beyond the ring's furthest point at
            // 120.
            s.Start = CFPoint(150.0f + d * std::cos(a), 150.0f + d * std::sin(a));
            CFPoint To(150.0f + Aim(Random), 150.0f + Aim(Random));
            CFPoint Dir = To - s.Start;
            // The direction can't be zero here: the aim point is at most about 57 from the centre
            // and the start at least 130, which leaves 73 or more between them. A start 170 out
            // that heads straight for the centre ends at 110, within the wave's range of 100 to
            // 120.
            Dir.Normalize();
            s.Move.Set(Dir * 60.0f);
        }
        return v;
    }();
    return s_Sweeps;
}

// Query points spread over the square from 30 to 270, which just encloses a circle of radius 120
// about (150, 150). The ring covers roughly two thirds of that square, so both answers occur
// often.
const std::vector<CFPoint>& Points()
{
    static const std::vector<CFPoint> s_Points = [] {
        std::mt19937 Random(6);
        std::uniform_real_distribution<float> Coordinate(30.0f, 270.0f);
        std::vector<CFPoint> v(kQueries);
        for (CFPoint& p : v)
            p = CFPoint(Coordinate(Random), Coordinate(Random));
        return v;
    }();
    return s_Points;
}

void BM_CollideCircle300(benchmark::State& State)
{
    // Fetched before the loop so that building the shared data on first use is not timed.
    const CPolygon2D& Polygon = Outline();
    const std::vector<SSweep>& s = Sweeps();
    int Hits = 0;
    for (auto _ : State)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            // A new result for each query, so nothing carries over from the one before.
            CCollideOutputs Out;
            Hits += Polygon.CollideCircle(CFPoint(0, 0), s[i].Start, 8.0f, s[i].Move, &Out);
            benchmark::DoNotOptimize(Out.fraction);
        }
    }
    State.SetItemsProcessed(State.iterations() * kQueries);
    // An average over all queries, independent of the iteration count: 900 hits in each pass of
    // 1024 would show as 0.88.
    State.counters["hits/query"] = static_cast<double>(Hits) / (static_cast<double>(State.iterations()) * kQueries);
}

// Reference: the least work any exact sweep must do, the distance from the ball's start to each of the 300 points.
void BM_Reference_DistanceTo300Points(benchmark::State& State)
{
    const CPolygon2D& Polygon = Outline();
    const std::vector<SSweep>& s = Sweeps();
    for (auto _ : State)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            // Larger than any distance on this outline, so the first point replaces it.
            float Nearest = 1e30f;
            for (u32 k = 0; k < Polygon.GetNumPoints(); ++k)
            {
                const CFPoint d = Polygon.GetPoint(k) - s[i].Start;
                Nearest = std::fmin(Nearest, std::sqrt(d.x * d.x + d.y * d.y));
            }
            benchmark::DoNotOptimize(Nearest);
        }
    }
    State.SetItemsProcessed(State.iterations() * kQueries);
}

void BM_IsPointInside300(benchmark::State& State)
{
    const CPolygon2D& Polygon = Outline();
    const std::vector<CFPoint>& p = Points();
    int Inside = 0;
    for (auto _ : State)
    {
        for (int i = 0; i < kQueries; ++i)
            Inside += Polygon.IsPointInside(p[i].x, p[i].y);
        benchmark::DoNotOptimize(Inside);
    }
    State.SetItemsProcessed(State.iterations() * kQueries);
    // A fraction of the queries, not a count; about 0.66 is expected from the areas.
    State.counters["inside"] = static_cast<double>(Inside) / (static_cast<double>(State.iterations()) * kQueries);
}

// Reference: the textbook even-odd crossing test over the same 300 points.
void BM_Reference_CrossingTest300(benchmark::State& State)
{
    const CPolygon2D& Polygon = Outline();
    const std::vector<CFPoint>& p = Points();
    const CFPoint* v = Polygon.GetPoints();
    const u32 n = Polygon.GetNumPoints();
    int Inside = 0;
    for (auto _ : State)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            const float X = p[i].x, Y = p[i].y;
            bool bIn = false;
            // Each step takes the edge from k to k + 1, so the loop ends one point early. The
            // closing point supplies the last edge and no wrap-around is needed.
            for (u32 k = 0; k + 1 < n; ++k)
            {
                const CFPoint& a = v[k];
                const CFPoint& b = v[k + 1];
                // The first test holds only when the ends lie on different sides of Y, which also
                // keeps the divisor from being zero. For an edge from (0, 0) to (10, 10) and the
                // point (3, 5), the edge crosses at x = 5; 3 is less, so bIn flips. An odd number
                // of flips means inside.
                if ((a.y > Y) != (b.y > Y) && X < a.x + (Y - a.y) * (b.x - a.x) / (b.y - a.y)) bIn = !bIn;
            }
            Inside += bIn;
        }
        benchmark::DoNotOptimize(Inside);
    }
    State.SetItemsProcessed(State.iterations() * kQueries);
}

// A 40 x 20 brick outline swept against the ring: both vertex passes.
void BM_CollidePolygon300(benchmark::State& State)
{
    const CFPoint Corners[4] = {{0, 0}, {40, 0}, {40, 20}, {0, 20}};
    const CPolygon2D Brick(4, Corners);
    const CPolygon2D& Ring = Outline();
    const std::vector<SSweep>& s = Sweeps();
    int Hits = 0;
    for (auto _ : State)
    {
        for (int i = 0; i < kQueries; ++i)
        {
            CCollideOutputs Out;
            // Start is now the position of the brick's (0, 0) corner, not of a ball's centre. A
            // brick at (20, 150) reaches to x = 60 while the ring's left side is near x = 40, so
            // some sweeps begin in overlap.
            Hits += Brick.Collide(s[i].Start, Ring, CFPoint(0, 0), s[i].Move, &Out);
            benchmark::DoNotOptimize(Out.fraction);
        }
    }
    State.SetItemsProcessed(State.iterations() * kQueries);
    State.counters["hits/query"] = static_cast<double>(Hits) / (static_cast<double>(State.iterations()) * kQueries);
}

} // namespace

BENCHMARK(BM_CollideCircle300);
BENCHMARK(BM_Reference_DistanceTo300Points);
BENCHMARK(BM_IsPointInside300);
BENCHMARK(BM_Reference_CrossingTest300);
BENCHMARK(BM_CollidePolygon300);

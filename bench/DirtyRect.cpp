// Presenting a picture of 200 small sprites through the dirty-rect frame (recording, repainting the drawn areas,
// copying only the dirty cells) beside the same picture with whole-frame repaint and copy; ratios after the run.
#include "RatioReporter.h"
#include "blit/BlitNormal.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/DirtyRectFrame.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kWidth = 800, kHeight = 600, kSprites = 200, kSprite = 16;

struct SScene
{
    SScene()
    {
        InitBlitters();
        Background.Create(kWidth, kHeight, 16);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const u16 v = static_cast<u16>((x * 7) ^ (y * 13));
                std::memcpy(Background.m_pBuffer + (Background.m_pRowTable[y] + x) * 2, &v, 2);
            }
        Sprite.Create(kSprite, kSprite, 16);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
            {
                // A disc on colour 0: the colour-key blit leaves the corners alone.
                const int dx = 2 * x - kSprite + 1, dy = 2 * y - kSprite + 1;
                const u16 v = dx * dx + dy * dy < kSprite * kSprite ? static_cast<u16>(0xF81F + x * 64 + y) : 0;
                std::memcpy(Sprite.m_pBuffer + (Sprite.m_pRowTable[y] + x) * 2, &v, 2);
            }
        Screen.Create(kWidth, kHeight, 16);
        u32 Seed = 12345;
        auto Next = [&Seed](int Range) {
            Seed = Seed * 1103515245u + 12345u;
            return static_cast<int>((Seed >> 8) % static_cast<u32>(Range));
        };
        for (int i = 0; i < kSprites; ++i)
            Positions.push_back({Next(kWidth - kSprite), Next(kHeight - kSprite), Next(5) - 2, Next(5) - 2});
    }

    // Moves every sprite a little, bouncing at the edges, and draws it.
    void DrawSprites(CFrameInterface& Frame)
    {
        for (SPosition& p : Positions)
        {
            if (p.x + p.dx < 0 || p.x + p.dx > kWidth - kSprite) p.dx = -p.dx;
            if (p.y + p.dy < 0 || p.y + p.dy > kHeight - kSprite) p.dy = -p.dy;
            p.x += p.dx, p.y += p.dy;
            Frame.BlitClipped(&Sprite, p.x, p.y, &GetBlitTrans());
        }
    }

    struct SPosition
    {
        int x, y, dx, dy;
    };
    CFrame Background, Sprite, Screen;
    std::vector<SPosition> Positions;
};

SScene& Scene()
{
    static SScene s_Scene;
    return s_Scene;
}

// One picture as the game draws it: repaint last picture's areas, draw, present the dirty cells.
void BM_Picture_DirtyRects(benchmark::State& State)
{
    SScene& s = Scene();
    CDirtyRectFrame Frame;
    Frame.Create(kWidth, kHeight, 16);
    Frame.SetNumBuffers(1);
    Frame.SetBackgroundFrame(&s.Background);
    for (auto _ : State)
    {
        Frame.Clear();
        s.DrawSprites(Frame);
        Frame.CopyDirtyRectsTo(&s.Screen, &GetBlitNormal());
        Frame.NextBuffer();
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

// The same picture without dirty rectangles: lay the whole background, draw, copy the whole frame.
void BM_Picture_WholeFrame(benchmark::State& State)
{
    SScene& s = Scene();
    CFrame Frame;
    Frame.Create(kWidth, kHeight, 16);
    for (auto _ : State)
    {
        Frame.BlitClipped(&s.Background, 0, 0, &GetBlitNormal());
        s.DrawSprites(Frame);
        s.Screen.BlitClipped(&Frame, 0, 0, &GetBlitNormal());
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

// Recording the 200 sprites' rectangles and copying their dirty cells, without drawing them.
void BM_RecordAndCopy_DirtyCells(benchmark::State& State)
{
    SScene& s = Scene();
    CDirtyRectFrame Frame;
    Frame.Create(kWidth, kHeight, 16);
    Frame.SetNumBuffers(1);
    Frame.CopyDirtyRectsTo(&s.Screen, &GetBlitNormal()); // everything, once
    Frame.CopyDirtyRectsTo(&s.Screen, &GetBlitNormal());
    for (auto _ : State)
    {
        for (const SScene::SPosition& p : s.Positions)
            Frame.AddDirtyRect(CRect(p.x, p.y, p.x + kSprite, p.y + kSprite));
        Frame.CopyDirtyRectsTo(&s.Screen, &GetBlitNormal());
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

void BM_Copy_WholeFrame(benchmark::State& State)
{
    SScene& s = Scene();
    for (auto _ : State)
        s.Screen.BlitClipped(&s.Background, 0, 0, &GetBlitNormal());
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

BENCHMARK(BM_Picture_DirtyRects);
BENCHMARK(BM_Picture_WholeFrame);
BENCHMARK(BM_RecordAndCopy_DirtyCells);
BENCHMARK(BM_Copy_WholeFrame);

} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        {
            {"BM_Picture_WholeFrame", "BM_Picture_DirtyRects"},
            {"BM_Copy_WholeFrame", "BM_RecordAndCopy_DirtyCells"},
        },
        "Time of the whole-frame way / time with dirty rectangles (above 1: dirty rectangles are faster)");
}

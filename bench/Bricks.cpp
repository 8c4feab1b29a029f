// The brick list of a round of 200 normal bricks: one list update beside the update of the same sprites without brick
// behaviours, and one checked soft move that nudges a neighbour beside the same move unchecked; then the bytes
// allocated across 1000 update cycles of a round in play (printed after the run; 0 is the target).
#include "bricks/BrickBasicDestructible.h"
#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "game/Playfield.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kBricks = 200;
constexpr int kColumns = 16;
// The bricks' collision boxes are 31.5 x 17.5: on this grid neighbours are half a pixel apart.
constexpr float kColumnStep = 32.0f, kRowStep = 18.0f;

// A playfield in play (no brick layer, the round not complete) whose brick list holds 200 normal bricks in rows, or
// the same sprites at the same places without brick behaviours.
struct SRound
{
    explicit SRound(bool bBricks)
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-bricks-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Resources" / "Brick Style Sheets");
        std::ofstream(Root / "Resources" / "Brick Style Sheets" / "Normal.BrickStyleSheet")
            << "CBrickStyleSheetNormal\r\n{\r\nScore=10\r\n"
               "Collision Poly=-15.75,-8.75,15.75,-8.75,15.75,8.75,-15.75,8.75,-15.75,-8.75\r\n}\r\n";
        SetDataRoot(Root.c_str());
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        const int Normal = pSheets->Find("Normal", -1);
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        for (int i = 0; i < kBricks; ++i)
        {
            CLayeredSprite* pSprite = bBricks ? pSheets->CreateBrick(Normal) : JNEW CLayeredSprite;
            pSprite->SetPosition(CFPoint(40.0f + kColumnStep * static_cast<float>(i % kColumns),
                                         40.0f + kRowStep * static_cast<float>(i / kColumns)));
            pPlayfield->m_pBricks->AddSprite(pSprite);
        }
        // A brick in the middle of the wall, with neighbours on both sides.
        CSprite* pSprite = pPlayfield->m_pBricks->pHead;
        for (int i = 0; i < 5 * kColumns + 7 && pSprite; ++i)
            pSprite = pSprite->pNext;
        pMover = CBrickBase::GetBrick(pSprite);
    }
    ~SRound()
    {
        SetPlayfield(nullptr);
        delete pPlayfield;
        CBrickStyleSheetArray::Instance()->RemoveAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    // One pixel towards a neighbour, alternately right and left: each move overlaps it and nudges it.
    void Move(int Check)
    {
        Direction = -Direction;
        int bMoved = 0;
        pMover->MoveBy(CFPoint(Direction, 0.0f), EBrickMove::Soft, Check, &bMoved);
        benchmark::DoNotOptimize(bMoved);
    }
    std::filesystem::path Root;
    CPlayfield* pPlayfield = nullptr;
    CBrickBase* pMover = nullptr;
    float Direction = -1.0f;
};

void BM_BrickListUpdate(benchmark::State& State)
{
    SRound Round(true);
    for (auto _ : State)
        Round.pPlayfield->m_pBricks->Update();
    State.SetItemsProcessed(State.iterations() * kBricks);
}
BENCHMARK(BM_BrickListUpdate);

// The reference: the same 200 sprites without brick behaviours.
void BM_SpriteListUpdateWithoutBricks(benchmark::State& State)
{
    SRound Round(false);
    for (auto _ : State)
        Round.pPlayfield->m_pBricks->Update();
    State.SetItemsProcessed(State.iterations() * kBricks);
}
BENCHMARK(BM_SpriteListUpdateWithoutBricks);

// One checked soft move: the play-area test and the walk over the 200 bricks, nudging the neighbour in the way.
void BM_CheckedSoftMoveBy(benchmark::State& State)
{
    SRound Round(true);
    if (!Round.pMover)
    {
        State.SkipWithError("no brick to move");
        return;
    }
    for (auto _ : State)
        Round.Move(1);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_CheckedSoftMoveBy);

// The reference: the same move unchecked (the position alone).
void BM_UncheckedMoveBy(benchmark::State& State)
{
    SRound Round(true);
    if (!Round.pMover)
    {
        State.SkipWithError("no brick to move");
        return;
    }
    for (auto _ : State)
        Round.Move(0);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_UncheckedMoveBy);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Bytes allocated by 1000 update cycles once the round runs: a checked soft move, then the list update, which
    // applies the nudges it gave.
    SRound Round(true);
    Round.Move(1);
    Round.pPlayfield->m_pBricks->Update();
    const u64 Before = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
    {
        Round.Move(1);
        Round.pPlayfield->m_pBricks->Update();
    }
    const u64 After = DebugGetMemoryCounters().Total;
    std::printf("Bytes allocated across 1000 brick update cycles with a checked soft move: %llu (target 0)\n",
                static_cast<unsigned long long>(After - Before));
    return 0;
}

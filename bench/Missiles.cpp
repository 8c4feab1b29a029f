// A stinger missile's target search over a round of 200 normal bricks (a walk of the brick list with a line sweep for
// each brick that turns it less), beside a plain walk of the same list asking each brick whether it counts.
#include "RatioReporter.h"
#include "bricks/BrickBasicDestructible.h"
#include "files/FileSystem.h"
#include "game/Missiles.h"
#include "game/Playfield.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kBricks = 200;
constexpr int kColumns = 16;

// A playfield in play whose brick list holds 200 normal bricks in rows above a missile near the bottom.
struct SRound
{
    SRound()
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-missiles-" + std::to_string(getpid()));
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
            CLayeredSprite* pSprite = pSheets->CreateBrick(Normal);
            pSprite->SetPosition(CFPoint(60.0f + 34.0f * static_cast<float>(i % kColumns),
                                         40.0f + 20.0f * static_cast<float>(i / kColumns)));
            pPlayfield->m_pBricks->AddSprite(pSprite);
        }
        // Bricks in play have been updated: their previous positions are known to the sweeps.
        pPlayfield->m_pBricks->Update();
        CLayeredSprite* pSprite = JNEW CLayeredSprite;
        pSprite->SetPosition(CFPoint(318.0f, 560.0f));
        pMissile = JNEW CShotStingerMissile;
        pMissile->Launch(pSprite);
    }
    ~SRound()
    {
        SetPlayfield(nullptr);
        delete pPlayfield;
        CBrickStyleSheetArray::Instance()->RemoveAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    std::filesystem::path Root;
    CPlayfield* pPlayfield = nullptr;
    CShotStingerMissile* pMissile = nullptr;
};

void BM_StingerFindTarget(benchmark::State& State)
{
    SRound Round;
    for (auto _ : State)
        benchmark::DoNotOptimize(Round.pMissile->FindTarget());
}
BENCHMARK(BM_StingerFindTarget);

void BM_BrickListWalk(benchmark::State& State)
{
    SRound Round;
    for (auto _ : State)
    {
        int Counting = 0;
        for (CSprite* pSprite = Round.pPlayfield->m_pBricks->pHead; pSprite; pSprite = pSprite->pNext)
            if (CBrickBase* pBrick = CBrickBase::GetBrick(pSprite)) Counting += pBrick->CountsForRoundCompletion();
        benchmark::DoNotOptimize(Counting);
    }
}
BENCHMARK(BM_BrickListWalk);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, {{"BM_StingerFindTarget", "BM_BrickListWalk"}},
                                   "A stinger missile's target search over 200 bricks, against a plain walk of them");
}

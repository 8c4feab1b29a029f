// One playfield update with 50 bricks and 5 balls beside the bare update of the same sprite lists, and the bytes
// allocated across 1000 updates (printed after the run; 0 is the target).
#include "bricks/BrickBase.h"
#include "foundation/Debug.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "object/ObjectArray.h"
#include "rounds/BrickLayout.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
const float kStep = 1.0f / 60.0f;

// A round of 50 bricks in five rows.
class CBenchLayout : public CBrickLayout
{
public:
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        for (int i = 0; i < 50; ++i)
        {
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pSprite->SetPosition(CFPoint(40.0f + 56.0f * static_cast<float>(i % 10), 60.0f + 30.0f * (i / 10)));
            pSprite->AddAI(JNEW CBrickBase);
            GetPlayfield()->m_pBricks->AddSprite(pSprite);
        }
    }
};

// A playfield in play: the layout laid at once (no brick layer), the served ball and four more, all moving.
struct SWorld
{
    SWorld()
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-game-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Resources");
        SetDataRoot(Root.c_str());
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        GetCurrentRoundSet()->m_Rounds.Add(&Layout);
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        pPlayfield->StartNewGame(0, 1, false, false, 0, false);
        for (int i = 0; i < 4; ++i)
            pPlayfield->CreateBall();
        int n = 0;
        for (CSprite* p = pPlayfield->m_pBalls->pHead; p; p = p->pNext, ++n)
        {
            p->SetPosition(CFPoint(300.0f + 10.0f * static_cast<float>(n), 400.0f));
            p->m_Velocity = CFPoint(0.0f, 0.0f);
        }
    }
    ~SWorld()
    {
        delete pPlayfield;
        GetCurrentRoundSet()->m_Rounds.FreeAll();
        CGeneralObjectArray::Instance()->RemoveAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    void BareUpdate()
    {
        pPlayfield->m_pBalls->Update();
        pPlayfield->m_pBonusBalls->Update();
        pPlayfield->m_pShip->Update();
        pPlayfield->m_pPowerUps->Update();
        pPlayfield->m_pShots->Update();
        pPlayfield->m_pBricks->Update();
        pPlayfield->m_pBackgroundSprites->Update();
        pPlayfield->m_pEffectsBehind->Update();
        pPlayfield->m_pForegroundSprites->Update();
    }
    std::filesystem::path Root;
    CBenchLayout Layout;
    CPlayfield* pPlayfield = nullptr;
};

void BM_PlayfieldUpdate(benchmark::State& State)
{
    SWorld World;
    for (auto _ : State)
        World.pPlayfield->Update(kStep);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PlayfieldUpdate);

// The reference: only the nine lists' own update of the same world.
void BM_BareSpriteListUpdate(benchmark::State& State)
{
    SWorld World;
    for (auto _ : State)
        World.BareUpdate();
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_BareSpriteListUpdate);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Bytes allocated by 1000 updates once the world is running.
    SWorld World;
    World.pPlayfield->Update(kStep);
    const u64 Before = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
        World.pPlayfield->Update(kStep);
    const u64 After = DebugGetMemoryCounters().Total;
    std::printf("Bytes allocated across 1000 playfield updates: %llu (target 0)\n",
                static_cast<unsigned long long>(After - Before));
    return 0;
}

// One playfield update with 200 bricks and 5 moving balls (list updates and all collision passes) beside the bare
// update of the same sprite lists and the bare ball sweep of the same scene, and the bytes allocated across 1000
// updates (printed after the run; 0 is the target). Target: the update under 0.5 ms of one core.
#include "bricks/BrickBase.h"
#include "foundation/Debug.h"
#include "game/BallAI.h"
#include "game/Playfield.h"
#include "math/Collide.h"
#include "math/Polygon2D.h"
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

// A brick that a ball bounces off without breaking it, with a 40 by 22 box for its shape, so the scene stays the
// same however long the benchmark runs.
class CBenchBrick : public CBrickBase
{
public:
    CPolygon2D* GetCollisionPolygon(CSprite*) override
    {
        static const CFPoint kCorners[4] = {{-20.0f, -11.0f}, {20.0f, -11.0f}, {20.0f, 11.0f}, {-20.0f, 11.0f}};
        static CPolygon2D s_Box(4, kCorners);
        return &s_Box;
    }
    int OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) override { return 1; }
};

// A round of 200 bricks: 185 in a block with gaps between them and a floor of 15 that keeps the balls in play.
class CBenchLayout : public CBrickLayout
{
public:
    void BuildPlayfield(bool Hidden) override
    {
        CBrickLayout::BuildPlayfield(Hidden);
        for (int i = 0; i < 200; ++i)
        {
            const bool bFloor = i >= 185;
            const float x = bFloor ? 40.0f + 41.0f * static_cast<float>(i - 185) : 40.0f + 60.0f * (i % 10);
            const float y = bFloor ? 590.0f : 60.0f + 24.0f * static_cast<float>(i / 10);
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pSprite->SetPosition(CFPoint(x, y));
            pSprite->StorePrevPosition();
            pSprite->AddAI(JNEW CBenchBrick);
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
        GetRoundSetOfLayouts()->m_Rounds.Add(&Layout);
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        pPlayfield->StartNewGame(0, 1, false, false, 0, false);
        for (int i = 0; i < 4; ++i)
            pPlayfield->CreateBall();
        int n = 0;
        for (CSprite* p = pPlayfield->m_pBalls->pHead; p; p = p->pNext, ++n)
        {
            p->SetPosition(CFPoint(100.0f + 100.0f * static_cast<float>(n), 520.0f));
            static_cast<CLayeredSprite*>(p)->StorePrevPosition();
        }
        ResetBallSpeeds();
    }
    // Every bounce speeds a ball up: the balls go back to 325 pixels per second, each in its own direction.
    void ResetBallSpeeds()
    {
        int n = 0;
        for (CSprite* p = pPlayfield->m_pBalls->pHead; p; p = p->pNext, ++n)
        {
            p->m_Velocity = CFPoint(0.0f, -5.416667f);
            p->m_Velocity.Rotate(0.3f + 1.1f * static_cast<float>(n));
        }
    }
    ~SWorld()
    {
        delete pPlayfield;
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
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
    int n = 0;
    for (auto _ : State)
    {
        World.pPlayfield->Update(kStep);
        if (++n % 600 == 0) World.ResetBallSpeeds();
    }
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

// The reference of the passes: the ball sweep alone of the same scene, with a callback that does nothing.
void IgnoreContact(CSprite*, CSprite*, int, CCollideOutputs*) {}
void BM_BareSweepSprites(benchmark::State& State)
{
    SWorld World;
    World.pPlayfield->Update(kStep);
    for (auto _ : State)
        World.pPlayfield->m_pBricks->SweepSprites(IgnoreContact, World.pPlayfield->m_pBalls);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_BareSweepSprites);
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
    const int NumBalls = World.pPlayfield->m_pBalls->GetNumSprites();
    std::printf("Bytes allocated across 1000 playfield updates: %llu (target 0); balls in play after them: %d\n",
                static_cast<unsigned long long>(After - Before), NumBalls);
    return 0;
}

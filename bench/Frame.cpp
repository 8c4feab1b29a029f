// One busy frame without the game: 100 brick sprites, 5 balls moving and sweeping against them, 500 particles
// (and again with 20 and 50 balls, 1,000 and 2,000 particles, so that growth shows), updated, the shadows of bricks and
// balls and then the sprites drawn into the 16-bit 800x600 off-screen frame with dirty rectangles, and presented; the
// same frame without the shadow pass and over a living background (fish, a flock of 50, plankton, sea weed and smoke);
// beside them, each part alone and the copy of a whole frame with memcpy as the reference. Then the sprite-list upkeep
// at 10,000 and 20,000 sprites: adding them, and an update in which 5 % die; both must grow linearly. Last, one busy
// game frame through the game's own drawing: the playfield with 100 bricks, 5 balls leaving trails and 500 effect
// sprites (and the larger counts likewise), the score board's values, into the 16-bit back buffer with dirty rectangles
// and presented; and the same frame while a demo is recorded, with the demo bytes written per frame. Beside the game
// frame, the score board's moving parts: four flashing values and the picture panel in the middle of its strip
// transition, drawn with the bytes they allocate counted (the target is none), next to one plain copy of a 144 x 146
// picture as the reference.
#include "FontDataRoot.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/Debug.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Sequence.h"
#include "frontend/NumberFlash.h"
#include "frontend/ScoreboardAdvertisement.h"
#include "game/DemoRecorder.h"
#include "game/EffectSprite.h"
#include "game/Playfield.h"
#include "game/Tavolin.h"
#include "object/NetworkMessageStream.h"
#include "math/Collide.h"
#include "math/Polygon2D.h"
#include "sprites/Fish.h"
#include "sprites/Flocking.h"
#include "sprites/LayeredSprite.h"
#include "sprites/Plankton.h"
#include "sprites/SeaWeed.h"
#include "sprites/Smoke.h"
#include "sprites/SpriteAI.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kWidth = 800, kHeight = 600;
constexpr int kBrickW = 68, kBrickH = 46, kBall = 16, kParticle = 4;
// The scene's standing counts; the busy frames also run with more balls and effects, given as their arguments.
constexpr int kBricks = 100, kBalls = 5, kParticles = 500;

u32 s_Seed = 12345;
int Next(int Range)
{
    s_Seed = s_Seed * 1103515245u + 12345u;
    return static_cast<int>((s_Seed >> 8) % static_cast<u32>(Range));
}

CSequence* MakeSequence(const char* Name, int Frames, int W, int H, bool bDisc)
{
    CSequence* pSequence = JNEW CSequence;
    g_SequenceList.AddItem(pSequence, Name);
    for (int f = 0; f < Frames; ++f)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(W, H, 16);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                const int dx = 2 * x - W + 1, dy = 2 * y - H + 1;
                const bool bSet = !bDisc || dx * dx + dy * dy < W * W;
                const u16 v = bSet ? static_cast<u16>(0x8410 + f * 0x841 + x * 32 + y) : 0;
                std::memcpy(pFrame->m_pBuffer + (pFrame->m_pRowTable[y] + x) * 2, &v, 2);
            }
        pSequence->AddFrame(pFrame, false, false);
    }
    pSequence->SetFramesPerSecond(30.0f);
    return pSequence;
}

// Gives its sprite a collision polygon and keeps balls inside the play area.
class CBenchAI : public CSpriteAI
{
public:
    explicit CBenchAI(CPolygon2D* pPolygon, bool bBall) : m_pPolygon(pPolygon), m_bBall(bBall) {}
    void Update(CSprite* pWhich, int Context) override
    {
        if (m_bBall)
        {
            const CFPoint Next = pWhich->m_Position + pWhich->m_Velocity;
            if (Next.x < 20 || Next.x > 616) pWhich->m_Velocity.x = -pWhich->m_Velocity.x;
            if (Next.y < 20 || Next.y > 580) pWhich->m_Velocity.y = -pWhich->m_Velocity.y;
        }
        UpdateNext(pWhich, Context);
    }
    void SyncCheck() override {}
    CPolygon2D* GetCollisionPolygon(CSprite*) override { return m_pPolygon; }

    CPolygon2D* m_pPolygon;
    bool m_bBall;
};

void BallMeetsBrick(CSprite*, CSprite*, int, CCollideOutputs*) {}

// Ball Index of a scene: in rows of ten below the bricks, all moving at about the same speed, so that however many
// there are they stay inside the play area (the AI turns them at its edges).
CLayeredSprite* MakeBall(int Index, CSequence* pSequence, CPolygon2D* pPolygon)
{
    CLayeredSprite* pBall = JNEW CLayeredSprite;
    pBall->AddLayer(pSequence);
    pBall->AddAI(JNEW CBenchAI(pPolygon, true));
    pBall->SetPosition(CFPoint(40.0f + (Index % 10) * 57, 560.0f - (Index / 10 % 5) * 12));
    pBall->m_Velocity = CFPoint(3.0f + Index % 5, -6.0f);
    pBall->m_Friction = 1.0f;
    return pBall;
}

// How many of the sprites lie inside the 800 by 600 frame.
int CountOnScreen(const CSpriteList& List)
{
    int Count = 0;
    for (const CSprite* p = List.pHead; p; p = p->pNext)
        Count += p->m_Position.x >= 0 && p->m_Position.x < kWidth && p->m_Position.y >= 0 && p->m_Position.y < kHeight;
    return Count;
}

struct SScene
{
    SScene()
    {
        InitBlitters();
        SetGameBitDepth(16);
        Background.Create(kWidth, kHeight, 16);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const u16 v = static_cast<u16>((x * 7) ^ (y * 13));
                std::memcpy(Background.m_pBuffer + (Background.m_pRowTable[y] + x) * 2, &v, 2);
            }
        Frame.Create(kWidth, kHeight, 16);
        Frame.SetNumBuffers(1);
        Frame.SetBackgroundFrame(&Background);
        Screen.Create(kWidth, kHeight, 16);

        pBrickSequence = MakeSequence("Brick", 1, kBrickW, kBrickH, false);
        pBallSequence = MakeSequence("Ball", 1, kBall, kBall, true);
        // Bricks and balls cast shadows, which only run-length frames do: compressed as the game's frames are.
        pBrickSequence->GetFrame(0)->ApplyPostCacheFilters(false, true, 16);
        pBallSequence->GetFrame(0)->ApplyPostCacheFilters(false, true, 16);
        pParticleSequence = MakeSequence("Particle", 4, kParticle, kParticle, true);
        const CFPoint BrickPoints[] = {{0, 0}, {kBrickW, 0}, {kBrickW, kBrickH}, {0, kBrickH}};
        BrickPolygon = CPolygon2D(4, BrickPoints);
        CFPoint BallPoints[8];
        for (int i = 0; i < 8; ++i)
            BallPoints[i] = CFPoint(8.0f * FastCos(i * 0.7853982f) + 8, 8.0f * FastSin(i * 0.7853982f) + 8);
        BallPolygon = CPolygon2D(8, BallPoints);

        // A wall of bricks with gaps, in the upper part of the play area.
        for (int i = 0; i < kBricks; ++i)
        {
            CLayeredSprite* pBrick = JNEW CLayeredSprite;
            pBrick->AddLayer(pBrickSequence);
            pBrick->AddAI(JNEW CBenchAI(&BrickPolygon, false));
            pBrick->SetPosition(CFPoint(11.0f + (i % 9) * kBrickW, 10.0f + (i / 9) * (kBrickH - 6)));
            pBrick->m_Flags |= SPRITE_FLAG_NO_MOTION;
            Bricks.AddSprite(pBrick);
        }
        SetCounts(kBalls, kParticles);
    }

    // Balls and particles to the given numbers: the balls start again, the particles are kept topped up to it.
    void SetCounts(int NumBalls, int NumParticles)
    {
        if (Balls.GetNumSprites() != NumBalls)
        {
            Balls.DeleteAllSprites();
            for (int i = 0; i < NumBalls; ++i)
                Balls.AddSprite(MakeBall(i, pBallSequence, &BallPolygon));
        }
        if (NumParticles < Particles.GetNumSprites()) Particles.DeleteAllSprites();
        ParticleCount = NumParticles;
        while (Particles.GetNumSprites() < ParticleCount)
            AddParticle();
    }

    void AddParticle()
    {
        CSprite* pParticle = JNEW CSprite;
        pParticle->UseSequence(pParticleSequence);
        pParticle->AddAI(JNEW CSpriteAIPlayAnimation(0.25f));
        pParticle->SetPosition(CFPoint(20.0f + Next(600), 20.0f + Next(560)));
        pParticle->m_Velocity = CFPoint((Next(200) - 100) * 0.03f, (Next(200) - 100) * 0.03f);
        pParticle->m_Acceleration = CFPoint(0.0f, 0.04f);
        pParticle->m_Friction = 0.98f;
        pParticle->SetDurationAndAdd(&Particles, 60 + Next(120));
    }

    // The creatures of a full background, as its generators would spawn them.
    void AddScenery()
    {
        const int Creature = g_SequenceList.Find("Particle", -1);
        auto Spawn = [this](CSpriteAIBackground* pAI) {
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pSprite->m_Flags |= SPRITE_FLAG_NOT_RECORDED;
            pSprite->AddAI(pAI);
            Scenery.AddSprite(pSprite);
        };
        for (int i = 0; i < 6; ++i)
        {
            auto* pFish = JNEW CFishAI;
            pFish->m_LeftSequence = pFish->m_RightSequence = Creature;
            Spawn(pFish);
        }
        auto* pFlock = JNEW CFlockingSimulationAI;
        pFlock->m_Flock.SetNumBoids(50);
        Spawn(pFlock);
        for (int i = 0; i < 30; ++i)
        {
            auto* pPlankton = JNEW CPlanktonAI;
            pPlankton->m_Sequence = Creature;
            Spawn(pPlankton);
        }
        for (int i = 0; i < 5; ++i)
        {
            auto* pWeed = JNEW CSeaWeedAI;
            pWeed->m_SeaWeed.m_Sequence = Creature;
            pWeed->m_SeaWeed.SetPosition(CPoint(60 + i * 110, 590));
            Spawn(pWeed);
        }
        for (int i = 0; i < 2; ++i)
        {
            auto* pSmoke = JNEW CSmokeGeneratorAI;
            auto* pGenerator = JNEW CSmokeGenerator;
            pGenerator->m_Sequence = Creature;
            pGenerator->m_StartingVelocity = CFPoint(0, -40);
            pGenerator->m_VelocityVariance = CFPoint(20, 5);
            pSmoke->m_SmokeGenerator.m_SmokeGenerators.Add(pGenerator);
            pSmoke->m_SmokeGenerator.m_Position = CPoint(200 + i * 300, 580);
            Spawn(pSmoke);
        }
    }

    void Update()
    {
        Scenery.Update();
        Balls.Update();
        Bricks.Update();
        Particles.Update();
        // Particles burn out and new ones start, as a busy round keeps them coming.
        for (int n = Particles.GetNumSprites(); n < ParticleCount; ++n)
            AddParticle();
    }
    void Collide() { Bricks.SweepSprites(&BallMeetsBrick, &Balls); }
    void Draw(bool bShadows = true)
    {
        Frame.Clear();
        Scenery.DrawAll(&Frame);
        if (bShadows)
        {
            // The playfield's shadow pass, run every frame before the sprites themselves.
            CSprite::SetShadowOffset(CPoint(10, 10));
            Bricks.DrawShadows(&Frame);
            Balls.DrawShadows(&Frame);
        }
        Bricks.DrawAll(&Frame);
        Particles.DrawAll(&Frame);
        Balls.DrawAll(&Frame);
    }
    void Present()
    {
        Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
        Frame.NextBuffer();
    }

    CFrame Background, Screen;
    CDirtyRectFrame Frame;
    CSequence *pBrickSequence, *pBallSequence, *pParticleSequence;
    CPolygon2D BrickPolygon, BallPolygon;
    CSpriteList Bricks, Balls, Particles, Scenery;
    int ParticleCount = 0;
};

SScene& Scene()
{
    static SScene s_Scene;
    return s_Scene;
}

// The scene with the standing counts, for the rows that take no arguments.
SScene& StandingScene()
{
    SScene& s = Scene();
    s.SetCounts(kBalls, kParticles);
    return s;
}

// The balls and particles the frame had, and how many balls were on screen at its end.
void CountSprites(benchmark::State& State, const CSpriteList& Balls, double Effects)
{
    State.counters["balls"] = Balls.GetNumSprites();
    State.counters["balls_on_screen"] = CountOnScreen(Balls);
    State.counters["effects"] = Effects;
}

// Arguments: balls and particles.
void BM_BusyFrame(benchmark::State& State)
{
    SScene& s = Scene();
    s.SetCounts(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    for (auto _ : State)
    {
        s.Update();
        s.Collide();
        s.Draw();
        s.Present();
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
    CountSprites(State, s.Balls, s.Particles.GetNumSprites());
}

// The frame as it was measured before the shadow pass joined it.
void BM_BusyFrameWithoutShadows(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
    {
        s.Update();
        s.Collide();
        s.Draw(false);
        s.Present();
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

// The same frame over a full background; the creatures are added once and stay for the rest of the run.
void BM_BusyFrameWithBackground(benchmark::State& State)
{
    SScene& s = StandingScene();
    if (s.Scenery.GetNumSprites() == 0) s.AddScenery();
    for (auto _ : State)
    {
        s.Update();
        s.Collide();
        s.Draw();
        s.Present();
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

void BM_Part_UpdateLists(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
        s.Update();
}

void BM_Part_SweepBallsAgainstBricks(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
    {
        s.Balls.Update(); // the balls keep moving, or every sweep would be the same one
        s.Collide();
    }
}

void BM_Part_DrawWithDirtyRects(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
    {
        s.Draw();
        s.Frame.NextBuffer();
    }
    benchmark::DoNotOptimize(s.Frame.m_pBuffer[0]);
}

void BM_Part_PresentDirtyRects(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
    {
        State.PauseTiming();
        s.Draw();
        State.ResumeTiming();
        s.Present();
    }
    benchmark::DoNotOptimize(s.Screen.m_pBuffer[0]);
}

// The reference: one whole 16-bit frame copied with memcpy.
void BM_Reference_MemcpyWholeFrame(benchmark::State& State)
{
    SScene& s = StandingScene();
    for (auto _ : State)
    {
        std::memcpy(s.Screen.m_pBuffer, s.Background.m_pBuffer, static_cast<size_t>(kWidth) * kHeight * 2);
        benchmark::ClobberMemory();
    }
}
// The timed part of a list row at N (the Arg) beside the same row at N / 2 earlier in the run, as the counter
// TimesHalfN: upkeep that grows linearly gives 2.
class CListGrowth
{
public:
    CListGrowth(benchmark::State& State, const char* pRow) : m_State(State), m_Row(pRow) {}
    ~CListGrowth()
    {
        static std::map<std::pair<std::string, int64_t>, double> s_PerPass;
        const int64_t N = m_State.range(0);
        const double PerPass = m_Passes ? m_Seconds / static_cast<double>(m_Passes) : 0.0;
        s_PerPass[{m_Row, N}] = PerPass;
        const auto Half = s_PerPass.find({m_Row, N / 2});
        if (Half != s_PerPass.end() && Half->second > 0.0) m_State.counters["TimesHalfN"] = PerPass / Half->second;
        m_State.SetComplexityN(N);
    }
    template <class F> void Time(F Pass)
    {
        const auto Start = std::chrono::steady_clock::now();
        Pass();
        m_Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        ++m_Passes;
    }

private:
    benchmark::State& m_State;
    std::string m_Row;
    double m_Seconds = 0.0;
    u64 m_Passes = 0;
};

// Sprite-list upkeep: N sprites added to an empty list (the sprites are made and deleted outside the timing).
void BM_List_AddSprites(benchmark::State& State)
{
    CListGrowth Growth(State, "add");
    std::vector<CSprite*> Sprites(static_cast<size_t>(State.range(0)));
    for (auto _ : State)
    {
        State.PauseTiming();
        for (CSprite*& pSprite : Sprites)
            pSprite = JNEW CSprite;
        CSpriteList List;
        State.ResumeTiming();
        Growth.Time([&] {
            for (CSprite* pSprite : Sprites)
                List.AddSprite(pSprite);
        });
        State.PauseTiming();
        List.DeleteAllSprites();
        State.ResumeTiming();
    }
}

// One update of N sprites in which every Every-th has died (none when Every is 0): the dead are unlinked and deleted
// after the pass. The update where none dies is the reference for the growth of the pass itself.
void UpdateList(benchmark::State& State, const char* pRow, int Every)
{
    CListGrowth Growth(State, pRow);
    const int N = static_cast<int>(State.range(0));
    for (auto _ : State)
    {
        State.PauseTiming();
        CSpriteList List;
        for (int i = 0; i < N; ++i)
        {
            CSprite* pSprite = JNEW CSprite;
            if (Every && i % Every == Every - 1) pSprite->m_Flags |= SPRITE_FLAG_DEAD;
            List.AddSprite(pSprite);
        }
        State.ResumeTiming();
        Growth.Time([&] { List.Update(); });
        State.PauseTiming();
        List.DeleteAllSprites();
        State.ResumeTiming();
    }
}

void BM_List_UpdateWithFivePercentDying(benchmark::State& State)
{
    UpdateList(State, "five percent", 20);
}

void BM_List_UpdateNoneDying(benchmark::State& State)
{
    UpdateList(State, "none", 0);
}
// The game's frame: a game object without the engine (its playfield and score board), drawn through
// CPlayfield::Draw and CTavolin::DrawScoreBoardNumbers into a back buffer over a static layer.
struct SGameScene
{
    SGameScene() : Data("game-frame")
    {
        Scene(); // the sequences and blitters
        pGame = JNEW CTavolin(CTavolin::SWithoutEngine());
        for (const char* Name : {"OCR Monospaced Numbers", "Megovision"})
        {
            CFont* pFont = JNEW CFont;
            pFont->SetPointSize(18.0f);
            g_FontList.AddItem(pFont, Name);
        }
        pWorld = pGame->GetPlayfieldObject();
        pWorld->SetBackground(nullptr);
        Static.Create(kWidth, kHeight, 16);
        pWorld->DrawStaticLayers(&Static);
        pGame->DrawScoreBoardArtwork(&Static);
        Frame.Create(kWidth, kHeight, 16);
        Frame.SetNumBuffers(1);
        Frame.SetBackgroundFrame(&Static);
        Frame.MarkAllDirty();
        Screen.Create(kWidth, kHeight, 16);
        SScene& s = Scene();
        pTrail = s.pParticleSequence;
        for (int i = 0; i < kBricks; ++i)
        {
            CLayeredSprite* pBrick = JNEW CLayeredSprite;
            pBrick->AddLayer(s.pBrickSequence);
            pBrick->SetPosition(CFPoint(11.0f + (i % 9) * kBrickW, 10.0f + (i / 9) * (kBrickH - 6)));
            pBrick->m_Flags |= SPRITE_FLAG_NO_MOTION;
            pWorld->m_pBricks->AddSprite(pBrick);
        }
        SetCounts(kBalls, kParticles);
    }
    // Balls to the given number (they start again when it changes) and the effects kept topped up to the other.
    // Effects already alive are not removed: they burn out within a second of frames.
    void SetCounts(int NumBalls, int NumEffects)
    {
        if (pWorld->m_pBalls->GetNumSprites() != NumBalls)
        {
            SScene& s = Scene();
            pWorld->m_pBalls->DeleteAllSprites();
            for (int i = 0; i < NumBalls; ++i)
                pWorld->m_pBalls->AddSprite(MakeBall(i, s.pBallSequence, &s.BallPolygon));
        }
        EffectCount = NumEffects;
    }
    void Update()
    {
        pWorld->m_pBalls->Update();
        pWorld->m_pBricks->Update();
        pWorld->m_pEffectsBehind->Update();
        pWorld->m_pForegroundSprites->Update();
        // Each ball leaves a trail behind it; bursts keep the effects near their count, as a busy round does.
        for (CSprite* pBall = pWorld->m_pBalls->pHead; pBall; pBall = pBall->pNext)
            pWorld->SpawnAnimatedEffectSprite(false, pTrail, &pBall->m_Position, pWorld->m_pEffectsBehind, nullptr,
                                              nullptr, 1.0f);
        while (g_LiveEffectCount < static_cast<u32>(EffectCount))
        {
            const CFPoint At(20.0f + Next(600), 20.0f + Next(560));
            const CFPoint Velocity((Next(200) - 100) * 0.03f, (Next(200) - 100) * 0.03f);
            const CFPoint Acceleration(0.0f, 0.04f);
            pWorld->SpawnAnimatedEffectSprite(false, pTrail, &At, nullptr, &Velocity, &Acceleration,
                                              0.05f + 0.01f * Next(10));
        }
    }
    void Draw()
    {
        Frame.Clear();
        CDemoRecorder::Instance().BeginFrame();
        pWorld->Draw(&Frame);
        pGame->DrawScoreBoardNumbers(&Frame);
        pWorld->DrawBallCountDown(&Frame);
        CDemoRecorder::Instance().EndFrame();
        Frame.CopyDirtyRectsTo(&Screen, &GetBlitNormal());
        Frame.NextBuffer();
    }

    SFontDataRoot Data;
    CTavolin* pGame = nullptr;
    CPlayfield* pWorld = nullptr;
    CSequence* pTrail = nullptr;
    CFrame Static, Screen;
    CDirtyRectFrame Frame;
    int EffectCount = 0;
};

SGameScene& GameScene()
{
    static SGameScene s_Scene;
    return s_Scene;
}

// Arguments: balls and effects (each ball also leaves a second of trail).
void BM_GameFrame(benchmark::State& State)
{
    SGameScene& g = GameScene();
    g.SetCounts(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
    for (auto _ : State)
    {
        g.Update();
        g.Draw();
    }
    benchmark::DoNotOptimize(g.Screen.m_pBuffer[0]);
    CountSprites(State, *g.pWorld->m_pBalls, static_cast<double>(g_LiveEffectCount));
}

// The same frame while a demo is recorded: the bytes the recording grows by per frame.
void BM_GameFrameRecordingDemo(benchmark::State& State)
{
    SGameScene& g = GameScene();
    // The standing counts, once the effects of larger rows have burnt out.
    g.SetCounts(kBalls, kParticles);
    for (int i = 0; i < 120; ++i)
        g.Update();
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    SetSpriteDemoRecorder(&Recorder);
    Recorder.StartRecording();
    u32 Start = Recorder.GetStream()->GetLength();
    u64 Frames = 0, Bytes = 0;
    for (auto _ : State)
    {
        g.Update();
        g.Draw();
        ++Frames;
        // A long run would grow the recording without bound: it starts again, outside the timing.
        if (Recorder.GetStream()->GetLength() > 64u * 1024u * 1024u)
        {
            State.PauseTiming();
            Bytes += Recorder.GetStream()->GetLength() - Start;
            Recorder.StopRecording();
            Recorder.StartRecording();
            Start = Recorder.GetStream()->GetLength();
            State.ResumeTiming();
        }
    }
    Bytes += Recorder.GetStream()->GetLength() - Start;
    Recorder.StopRecording();
    SetSpriteDemoRecorder(nullptr);
    State.counters["DemoBytesPerFrame"] = Frames ? static_cast<double>(Bytes) / static_cast<double>(Frames) : 0.0;
}
} // namespace

// Balls and particles: the standing scene, then more of both (the balls always stay on screen).
BENCHMARK(BM_BusyFrame)->Args({kBalls, kParticles})->Args({20, 1000})->Args({50, 2000})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BusyFrameWithoutShadows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_UpdateLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_SweepBallsAgainstBricks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_DrawWithDirtyRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_PresentDirtyRects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_MemcpyWholeFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List_AddSprites)->Arg(10000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List_UpdateWithFivePercentDying)
    ->Arg(10000)
    ->Arg(20000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_List_UpdateNoneDying)->Arg(10000)->Arg(20000)->Complexity(benchmark::oN)->Unit(benchmark::kMicrosecond);
// Last, since the creatures it adds stay in the scene.
BENCHMARK(BM_BusyFrameWithBackground)->Unit(benchmark::kMicrosecond);
// Balls and effects, growing (larger counts last: effects alive are not removed).
BENCHMARK(BM_GameFrame)->Args({kBalls, kParticles})->Args({20, 1000})->Args({50, 2000})->Unit(benchmark::kMicrosecond);

namespace
{
struct SScoreBoardParts
{
    SScoreBoardParts() : Panel("/nonexistent")
    {
        Frame.Create(kWidth, kHeight, 16);
        Picture.Create(144, 146, 16);
        Picture.Fill(CColor(40, 120, 200, 255));
        Panel.AddPicture(&Picture);
        Picture.Fill(CColor(200, 160, 40, 255));
        Panel.AddPicture(&Picture);
        Panel.NextPicture();
        Panel.Update(0.7f);
        Numbers.SetPointSize(13.0f);
        Lit.SetPointSize(13.0f);
        Lit.m_Color = CColor(255, 224, 96, 255);
        for (int f = 0; f < 4; ++f)
        {
            CFrame* pRing = JNEW CFrame;
            pRing->Create(32, 32, 16);
            pRing->Fill(CColor(255, 236, 150, 255));
            Effect.AddFrame(pRing, false, false);
        }
        Effect.SetFramesPerSecond(20.0f);
        Style.pNumbersFont = &Numbers;
        Style.pHighlightedFont = &Lit;
        Style.pEffect = &Effect;
        for (CNumberFlash& Flash : Flashes)
            Flash.Start();
        // Letters are made on first use, the lit font's when a value first lights: the measured draws find both
        // made.
        for (int i = 0; i < 200; ++i)
            Draw();
    }
    void Draw()
    {
        static const CPoint Places[4] = {CPoint(780, 280), CPoint(780, 319), CPoint(780, 358), CPoint(680, 358)};
        for (int i = 0; i < 4; ++i)
        {
            if (Flashes[i].m_FlashCount == -1) Flashes[i].Start();
            DrawFlashingNumber(&Flashes[i], &Frame, &Places[i], Texts[i], Style);
        }
        Panel.Draw(&Frame);
    }

    SFontDataRoot Data{"scoreboard"};
    CFrame Frame, Picture;
    CScoreboardAdvertisement Panel;
    CFont Numbers, Lit;
    CSequence Effect;
    SNumberFlashStyle Style;
    CNumberFlash Flashes[4];
    const CJString Texts[4] = {CJString("34"), CJString("3"), CJString("1,204"), CJString("2/5")};
};

void BM_ScoreBoardFlashesAndPanel(benchmark::State& State)
{
    SScoreBoardParts Parts;
    const u64 Before = DebugGetMemoryCounters().Total;
    u64 Draws = 0;
    for (auto _ : State)
    {
        Parts.Draw();
        ++Draws;
    }
    State.counters["BytesAllocatedPerDraw"] =
        static_cast<double>(DebugGetMemoryCounters().Total - Before) / static_cast<double>(Draws ? Draws : 1);
}

void BM_Reference_PanelPictureBlit(benchmark::State& State)
{
    SFontDataRoot Data("panel-blit");
    CFrame Frame, Picture;
    Frame.Create(kWidth, kHeight, 16);
    Picture.Create(144, 146, 16);
    Picture.Fill(CColor(40, 120, 200, 255));
    for (auto _ : State)
        Frame.BlitClipped(&Picture, 649, 16, &GetBlitNormal());
}
} // namespace

BENCHMARK(BM_ScoreBoardFlashesAndPanel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Reference_PanelPictureBlit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GameFrameRecordingDemo)->Unit(benchmark::kMicrosecond);

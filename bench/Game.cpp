// The game's speed: one playfield update with 200 bricks and 5 moving balls (list updates and all collision passes)
// beside the bare update of the same sprite lists and the bare ball sweep of the same scene, and the bytes allocated
// across 1000 updates of a world of its own with the balls in play (printed after the run; 0 is the target); target:
// the update under 0.5 ms of one core. Over the shipped content (build/Data.ZIP): loading the standard set's first
// round (target under 20 ms) beside reading its file's bytes; a busy frame of a late round with the test pilot playing,
// update and draw (target under 4 ms of one core) beside copying one 800 by 600 frame; every numbered round cleared by
// the pilot at fixed steps without drawing, as simulated minutes per wall-clock second, with the resident set at each
// round's start (printed after the run).
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "game/BallAI.h"
#include "game/BrickBase.h"
#include "game/BrickInfo.h"
#include "game/BrickLayer.h"
#include "game/BrickStyleSheet.h"
#include "game/GameClock.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Collide.h"
#include "math/Polygon2D.h"
#include "math/Random.h"
#include "object/ClassInfo.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/SlideShow.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/LayeredSprite.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteList.h"
#include "support/HeadlessVideo.h"
#include "support/ShipTestContent.h"
#include "support/TestPilot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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
    EBrickHit OnHitByBallOrShot(CHitterOfBricks*, const CFPoint&) override { return EBrickHit::Hit; }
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

// The world's "Brick Layer": it lays the whole round at once and puts the ball in play, as the playfield does
// without one, so that the world runs with the general object the game has.
class CBenchBrickLayer : public CBrickLayer
{
    DECLARE_CLASS_INFO(CBenchBrickLayer)
    static void DeclareProperties() {}

public:
    void Start(CBrickLayout* pLayout) override
    {
        if (pLayout) pLayout->BuildPlayfield(false);
        GetPlayfield()->StartBallInPlay();
    }
    void Update() override {}
    void Draw(CFrameInterface*) override {}
    bool IsActive() override { return false; }
    void Skip() override {}
};
IMPLEMENT_CLASS_INFO(CBenchBrickLayer, CBrickLayer, 1.0f)

// A playfield in play: the layout laid at once by the bench's brick layer, the served ball and four more, all
// moving.
struct SWorld
{
    SWorld()
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-game-" + std::to_string(getpid()));
        // The data root is Data/ in a working folder of its own, where the ship's stand-in sounds are written; the
        // folder the benchmark started in is current again once the world goes (a relative --benchmark_out is opened
        // there after the allocation check).
        std::filesystem::create_directories(Root / "Data" / "Resources");
        std::ofstream(Root / "Data" / "Resources" / "Brick Layer.Object.txt") << "CBenchBrickLayer\r\n{\r\n}\r\n";
        OldFolder = std::filesystem::current_path();
        if (chdir(Root.c_str()) != 0) std::fprintf(stderr, "Cannot work in %s\n", Root.c_str());
        SetDataRoot((Root / "Data").c_str());
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
        // The ship looks up its sequences, sounds and thruster by name.
        AddShipTestContent();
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
        RemoveShipTestContent();
        SetDataRoot(".");
        std::error_code Ignored;
        std::filesystem::current_path(OldFolder, Ignored);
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
    std::filesystem::path Root, OldFolder;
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

// ---- Over the shipped content ---------------------------------------------------------------------------------

u32 s_Now = 1000;
u32 SteppedClock()
{
    return s_Now;
}
u32 SlideClock()
{
    static u32 s_SlideNow = 0;
    return s_SlideNow += 0x10000000u;
}

// The packed content mounted as the program mounts it, in a temporary home, with the lists that play loads, and a
// game object without the engine's screen (as the pilot tests run it). Made once, on first use, and kept to the
// end of the process (the game's singletons it uses go at exit in no set order); null when the archive is missing
// (the benchmarks then report an error).
struct SContent
{
    static SContent* s_pMade;
    static SContent* Get()
    {
        static bool s_bTried = false;
        if (!s_bTried)
        {
            s_bTried = true;
            SContent* p = new SContent;
            if (p->Mount()) s_pMade = p;
        }
        // The playfield benchmarks above set a data root and a playfield of their own.
        if (s_pMade)
        {
            SetDataRoot("Data");
            SetPlayfield(s_pMade->pGame->GetPlayfieldObject());
        }
        return s_pMade;
    }
    // The temporary home and archive copy, once every benchmark ran.
    static void RemoveFiles()
    {
        if (!s_pMade) return;
        std::error_code Ignored;
        std::filesystem::remove_all(s_pMade->Root, Ignored);
    }

    bool Mount()
    {
        if (!std::filesystem::exists(TAVOLIN_DATA_ZIP)) return false;
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-content-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "home");
        std::filesystem::copy_file(TAVOLIN_DATA_ZIP, Root / "Data.ZIP");
        setenv("HOME", (Root / "home").c_str(), 1);
        setenv("XDG_DATA_HOME", (Root / "home").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 0);
        if (chdir(Root.c_str()) != 0 || !StartHeadlessVideo()) return false;
        InitBlitters();
        SetGameBitDepth(16);
        InitFileSystem("Data", 0, 0, 1);
        if (!g_bZipFilesPresent) return false;
        HalEnsureUserDataFolder();
        if (HalChangeToUserDataFolder() != 0) return false;
        CSoundDevice::GetHardwareDevice()->Init();
        SetGameClock(SteppedClock);
        CSlideShow::SetClock(SlideClock);
        LoadFontFaceList();
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        g_FrameList.Init("Frames", "Resources", 0);
        g_FrameOverlayOptionsList.Init("Frame Overlay Options", "Resources", 0);
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        AddShipSequenceRemaps();
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        GetRoundList()->Init("Rounds", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        CBrickInfoList::Instance()->Init("Brick Info", "Resources", 0);
        GetStats()->Reset();
        pGame.reset(JNEW CTavolin(CTavolin::SWithoutEngine()));
        pGame->CreateControls();
        pFont.reset(JNEW CFont);
        SetMegOVision(JNEW CMegOVision(pFont.get(), pFont.get(), pFont.get(), 648, 418, 143, 166));
        // The numbered rounds in name order: the standard set lists them so.
        std::vector<std::pair<std::string, int>> Found;
        for (unsigned i = 0; i < GetRoundList()->GetNumItems(); ++i)
        {
            CJString Folder, File;
            CJString(GetRoundList()->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
            int Number = 0;
            if (std::sscanf(File.GetpChars(), "Tavolin %2d ", &Number) == 1)
                Found.emplace_back(File.GetpChars(), static_cast<int>(i));
        }
        std::sort(Found.begin(), Found.end());
        for (const auto& Round : Found)
            Rounds.push_back(Round.second);
        return !Rounds.empty();
    }

    // Starts the round list's layout Index as the only round of a Normal game.
    CPlayfield* Start(int Index)
    {
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItem(Index));
        g_Random.Seed(static_cast<u32>(Index) * 7919u + 1u);
        pGame->StartNewGame(1, 0);
        return pGame->GetPlayfieldObject();
    }
    // One update with the pilot at the controls.
    static void Step(CTestPilot& Pilot, CPlayfield* pPlayfield, int Update)
    {
        Pilot.Steer(pPlayfield);
        s_Now += Update % 3 == 0 ? 16 : 17;
        pPlayfield->Update(kStep);
    }

    std::filesystem::path Root;
    std::unique_ptr<CTavolin> pGame;
    std::unique_ptr<CFont> pFont;
    std::vector<int> Rounds;
};
SContent* SContent::s_pMade = nullptr;

// The standard set's first round read from the archive and laid: its object file read and built, a game started on
// it (the bricks placed, the ship and ball made).
void BM_LoadFirstRound(benchmark::State& State)
{
    SContent* pContent = SContent::Get();
    if (!pContent)
    {
        State.SkipWithError("no packed content at " TAVOLIN_DATA_ZIP);
        return;
    }
    const CJString Path = CJString("Resources/") + GetRoundList()->GetItemName(pContent->Rounds[0]) + ".Tavolin";
    for (auto _ : State)
    {
        CBrickLayout* pLayout = DynamicCast<CBrickLayout>(CObject::CreateFromFile(Path, 0, false, nullptr, false));
        if (!pLayout)
        {
            State.SkipWithError("the first round does not read");
            return;
        }
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        GetRoundSetOfLayouts()->m_Rounds.Add(pLayout);
        pContent->pGame->StartNewGame(1, 0);
        State.PauseTiming();
        pContent->pGame->GetPlayfieldObject()->StopWorld();
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        delete pLayout;
        State.ResumeTiming();
    }
}
BENCHMARK(BM_LoadFirstRound)->Unit(benchmark::kMillisecond);

// The reference: the same file's bytes read from the archive.
void BM_ReadFirstRoundBytes(benchmark::State& State)
{
    SContent* pContent = SContent::Get();
    if (!pContent)
    {
        State.SkipWithError("no packed content at " TAVOLIN_DATA_ZIP);
        return;
    }
    const CJString Path = CJString("Resources/") + GetRoundList()->GetItemName(pContent->Rounds[0]) + ".Tavolin";
    for (auto _ : State)
    {
        std::unique_ptr<CMemFileBuf> pBytes(CMemFileBuf::CreateFromFile(Path.GetpChars(), CFile::modeRead));
        benchmark::DoNotOptimize(pBytes.get());
    }
}
BENCHMARK(BM_ReadFirstRoundBytes)->Unit(benchmark::kMillisecond);

// A busy frame of the set's last round: the pilot has played it for ten seconds, then each iteration is one update
// with the pilot steering and the playfield drawn into an 800 by 600 frame of the game's depth (backdrop and every
// sprite list). A cleared or lost round starts again, outside the timing.
void BM_BusyFrameOfALateRound(benchmark::State& State)
{
    SContent* pContent = SContent::Get();
    if (!pContent)
    {
        State.SkipWithError("no packed content at " TAVOLIN_DATA_ZIP);
        return;
    }
    const int Index = pContent->Rounds.back();
    CFrame Screen;
    Screen.Create(800, 600, GetGameBitDepth());
    CTestPilot Pilot;
    CPlayfield* pPlayfield = pContent->Start(Index);
    int Update = 0;
    for (; Update < 600; ++Update)
        SContent::Step(Pilot, pPlayfield, Update);
    u64 Sprites = 0;
    for (auto _ : State)
    {
        SContent::Step(Pilot, pPlayfield, Update++);
        pPlayfield->DrawStaticLayers(&Screen);
        pPlayfield->Draw(&Screen);
        Sprites += static_cast<u64>(pPlayfield->m_pBricks->GetNumSprites() + pPlayfield->m_pBalls->GetNumSprites());
        if (pPlayfield->m_bRoundComplete || pPlayfield->m_bGameOver)
        {
            State.PauseTiming();
            pPlayfield->StopWorld();
            Pilot = CTestPilot();
            pPlayfield = pContent->Start(Index);
            for (Update = 0; Update < 600; ++Update)
                SContent::Step(Pilot, pPlayfield, Update);
            State.ResumeTiming();
        }
    }
    pPlayfield->StopWorld();
    State.counters["bricks+balls"] = benchmark::Counter(static_cast<double>(Sprites) / State.iterations());
}
BENCHMARK(BM_BusyFrameOfALateRound)->Unit(benchmark::kMillisecond);

// The reference: one frame of the game's size and depth copied.
void BM_CopyOneFrame(benchmark::State& State)
{
    std::vector<unsigned char> From(800 * 600 * 2, 1), To(800 * 600 * 2);
    for (auto _ : State)
    {
        std::memcpy(To.data(), From.data(), From.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyOneFrame)->Unit(benchmark::kMillisecond);

// The process's resident set in MB (/proc/self/statm); 0 when it cannot be read.
double ResidentMegabytes()
{
    FILE* pFile = std::fopen("/proc/self/statm", "r");
    if (!pFile) return 0.0;
    long Pages = 0, Resident = 0;
    const int Read = std::fscanf(pFile, "%ld %ld", &Pages, &Resident);
    std::fclose(pFile);
    if (Read != 2) return 0.0;
    return static_cast<double>(Resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The resident set at the start of each round of the whole set's first run, and once it ended: printed after the
// run, so that growth is seen to level off across rounds.
std::vector<double> s_ResidentAtRoundStarts;

// Every numbered round played by the pilot at fixed 1/60 s steps without drawing, as the pilot tests play them
// (ten simulated minutes at most per round): simulated minutes per wall-clock second.
void BM_WholeSetByThePilot(benchmark::State& State)
{
    SContent* pContent = SContent::Get();
    if (!pContent)
    {
        State.SkipWithError("no packed content at " TAVOLIN_DATA_ZIP);
        return;
    }
    u64 Updates = 0;
    int Cleared = 0;
    double Seconds = 0.0, CpuSeconds = 0.0;
    for (auto _ : State)
    {
        const auto Start = std::chrono::steady_clock::now();
        const std::clock_t CpuStart = std::clock();
        const bool bFirstRun = s_ResidentAtRoundStarts.empty();
        for (const int Index : pContent->Rounds)
        {
            if (bFirstRun) s_ResidentAtRoundStarts.push_back(ResidentMegabytes());
            CPlayfield* pPlayfield = pContent->Start(Index);
            CTestPilot Pilot;
            for (int Update = 0; Update < 10 * 60 * 60; ++Update)
            {
                SContent::Step(Pilot, pPlayfield, Update);
                ++Updates;
                if (pPlayfield->m_bRoundComplete || pPlayfield->m_bGameOver) break;
            }
            Cleared += pPlayfield->m_bRoundComplete && !pPlayfield->m_bGameOver;
            pPlayfield->StopWorld();
        }
        if (bFirstRun) s_ResidentAtRoundStarts.push_back(ResidentMegabytes());
        Seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
        CpuSeconds += static_cast<double>(std::clock() - CpuStart) / CLOCKS_PER_SEC;
    }
    const double Minutes = static_cast<double>(Updates) / 60.0 / 60.0;
    State.counters["sim_min_per_s"] = benchmark::Counter(Seconds > 0.0 ? Minutes / Seconds : 0.0);
    // The same per second of the process's processor time, which a loaded machine stretches less.
    State.counters["sim_min_per_cpu_s"] = benchmark::Counter(CpuSeconds > 0.0 ? Minutes / CpuSeconds : 0.0);
    State.counters["sim_min"] = benchmark::Counter(Minutes / State.iterations());
    State.counters["rounds_cleared"] = benchmark::Counter(static_cast<double>(Cleared) / State.iterations());
    State.counters["rounds"] = benchmark::Counter(static_cast<double>(pContent->Rounds.size()));
}
BENCHMARK(BM_WholeSetByThePilot)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace

namespace
{
// Bytes allocated by 1000 updates of a running world, and the fewest and most balls in play across them. Measured
// before the content benchmarks, which leave their own round, playfield and data root behind.
struct SAllocationCheck
{
    u64 Bytes = 0;
    int FewestBalls = 0, MostBalls = 0;
};

SAllocationCheck CheckAllocations()
{
    SAllocationCheck Check;
    SWorld World;
    World.pPlayfield->Update(kStep);
    Check.FewestBalls = Check.MostBalls = World.pPlayfield->m_pBalls->GetNumSprites();
    const u64 Before = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
    {
        World.pPlayfield->Update(kStep);
        // As the update benchmark does, outside the count: every bounce speeds the balls up.
        if ((i + 1) % 600 == 0) World.ResetBallSpeeds();
        const int Balls = World.pPlayfield->m_pBalls->GetNumSprites();
        Check.FewestBalls = std::min(Check.FewestBalls, Balls);
        Check.MostBalls = std::max(Check.MostBalls, Balls);
    }
    Check.Bytes = DebugGetMemoryCounters().Total - Before;
    return Check;
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    const SAllocationCheck Check = CheckAllocations();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("Bytes allocated across 1000 playfield updates: %llu (target 0), with %d to %d balls in play\n",
                static_cast<unsigned long long>(Check.Bytes), Check.FewestBalls, Check.MostBalls);
    if (!s_ResidentAtRoundStarts.empty())
    {
        std::printf("Resident set at each round's start of the whole set, then after its last, in MB:");
        for (const double Megabytes : s_ResidentAtRoundStarts)
            std::printf(" %.1f", Megabytes);
        std::printf("\n");
    }
    SContent::RemoveFiles();
    return 0;
}

// The plug-in part of one brick-list update: 200 bricks each with a sequence (a wait, then an every-X trigger that
// runs three sounds on the null back end) and a hit trigger, beside the same bricks with empty lists; and the bytes
// allocated across 1000 updates (printed after the run; 0 is the target). And the movers: 200 bricks following one
// curved 300-point path and 200 orbiting, beside the same 400 bricks without plug-ins, with their allocation.
#include "bricks/BrickPathPolygon.h"
#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "game/BrickBase.h"
#include "game/Playfield.h"
#include "object/Object.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "scripting/OrbitPlugIn.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace
{
// A short 16-bit mono tone as a WAVE file.
std::string ToneWave()
{
    const uint32_t Rate = 22050;
    // Integer division gives 1102 samples, about 50 ms.
    const uint32_t Count = Rate / 20;
    std::string Data;
    for (uint32_t i = 0; i < Count; ++i)
    {
        // A square wave with a period of 50 samples, which is 441 Hz at this rate.
        const int16_t Sample = static_cast<int16_t>((i % 50) < 25 ? 8000 : -8000);
        // WAVE samples are stored low byte first: -8000 is E0C0 in hexadecimal, so C0 is written
        // and then E0.
        Data += static_cast<char>(Sample & 0xFF);
        Data += static_cast<char>((Sample >> 8) & 0xFF);
    }
    auto Put32 = [](std::string& Out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // Writes only the low 16 bits of v.
    auto Put16 = [](std::string& Out, uint32_t v) {
        Out += static_cast<char>(v & 0xFF);
        Out += static_cast<char>((v >> 8) & 0xFF);
    };
    std::string Wave = "RIFF";
    // The RIFF size counts what follows this field: 4 bytes for WAVE, 24 for the format chunk and
    // 8 for the data header make 36. With 2204 bytes of samples the value is 2240.
    Put32(Wave, static_cast<uint32_t>(36 + Data.size()));
    Wave += "WAVEfmt ";
    Put32(Wave, 16);
    // Format 1 is uncompressed PCM; the next field is the channel count.
    Put16(Wave, 1);
    Put16(Wave, 1);
    Put32(Wave, Rate);
    // Bytes per second: one channel of 2-byte samples. It has to agree with the block size of 2
    // and the 16 bits per sample written next.
    Put32(Wave, Rate * 2);
    Put16(Wave, 2);
    Put16(Wave, 16);
    Wave += "data";
    Put32(Wave, static_cast<uint32_t>(Data.size()));
    return Wave + Data;
}

// The script of one brick: a sequence of a wait (an every-X trigger without action) and an every-X trigger that
// runs three sounds, repeated; and a hit trigger.
const char* const kScript =
    "CBrickPlugInSimultaneous\r\n{\r\nSimultaneous PlugIns=Array\r\n{\r\nItem Count=2\r\n"
    "Simultaneous PlugIn=CBrickPlugInSequence\r\n{\r\nWhen Done=Repeat Sequence\r\nSteps=Array\r\n{\r\nItem Count=2\r\n"
    "Step=CBrickPlugInTriggerActionEveryXSeconds\r\n{\r\nTime To Wait=0.5\r\n}\r\n"
    "Step=CBrickPlugInTriggerActionEveryXSeconds\r\n{\r\nTime To Wait=0.25\r\nRepeat Limit=2\r\n"
    "Action=CActionSimultaneousActions\r\n{\r\nAction=Array\r\n{\r\nItem Count=3\r\n"
    "Action=CActionPlaySound\r\n{\r\nSound=A.wav\r\n}\r\nAction=CActionPlaySound\r\n{\r\nSound=B.wav\r\n}\r\n"
    "Action=CActionPlaySound\r\n{\r\nSound=C.wav\r\n}\r\n}\r\n}\r\n}\r\n}\r\n}\r\n"
    "Simultaneous PlugIn=CBrickPlugInTriggerActionWhenHit\r\n{\r\nAction=CActionPlaySound\r\n{\r\nSound=A.wav\r\n}\r\n"
    "}\r\n}\r\n}\r\n";

// A playfield of 200 bricks together with the sound files their scripts name. It sets the
// process-wide playfield, data root and sound list, and its destructor undoes that, so the
// benchmarks build and drop one at a time.
struct SWorld
{
    explicit SWorld(bool bScripts)
    {
        // The process id keeps two runs at the same time from sharing, and deleting, one
        // directory.
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-scripting-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Sounds");
        for (const char* Name : {"A.wav", "B.wav", "C.wav"})
        {
            // The stream closes at the end of each pass, so the files are complete before the
            // sound list loads them.
            std::ofstream Out(Root / "Sounds" / Name, std::ios::binary);
            const std::string Wave = ToneWave();
            Out.write(Wave.data(), static_cast<std::streamsize>(Wave.size()));
        }
        SetDataRoot(Root.c_str());
        // The last argument 0 keeps a driver already chosen in the environment. This has to come
        // before Init, as OpenAL Soft reads the variable when it starts up.
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", ".wav", ".ogg");
        // Loads the sounds during set-up, so that the timed updates don't have to.
        g_SoundList.PreloadAll();
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        for (int i = 0; i < 200; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickBase;
            // Rows of 20, with i / 20 as integer division. Brick 45 is in column 5 of row 2, at
            // (170, 40).
            pBrick->m_BrickPosition = CFPoint(20.0f + 30.0f * static_cast<float>(i % 20), 20.0f * (i / 20));
            if (bScripts)
            {
                // Parsed again for each brick, so each has its own plug-in objects and their
                // progress is not shared.
                CObject* pScript =
                    CObject::CreateFromText(kScript, static_cast<int>(std::char_traits<char>::length(kScript)));
                pBrick->AddPlugIn(DynamicCast<CBrickPlugIn>(pScript));
            }
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pBrick->AttachToSprite(pSprite);
            // Update walks this list, so a brick takes part only once its sprite has been added.
            pPlayfield->m_pBricks->AddSprite(pSprite);
        }
    }
    // The order matters: sounds stop before the sound list is unloaded, the global playfield
    // pointer is cleared before its object is deleted, and the directory goes last, after the data
    // root has moved away from it.
    ~SWorld()
    {
        CSoundDevice::GetHardwareDevice()->StopAllSounds();
        SetPlayfield(nullptr);
        delete pPlayfield;
        g_SoundList.UnloadAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    // Updates the brick list alone, not the rest of the playfield.
    void Update() { pPlayfield->m_pBricks->Update(); }
    std::filesystem::path Root;
    CPlayfield* pPlayfield = nullptr;
};

void BM_BrickListUpdateWithScripts(benchmark::State& State)
{
    SWorld World(true);
    for (auto _ : State)
        World.Update();
    // One item is one update of the whole list, not one brick.
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_BrickListUpdateWithScripts);

// The reference: the same 200 bricks with empty plug-in lists.
void BM_BrickListUpdateEmptyLists(benchmark::State& State)
{
    SWorld World(false);
    for (auto _ : State)
        World.Update();
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_BrickListUpdateEmptyLists);

// One curved path of 300 points, 200 bricks travelling it back and forth and 200 orbiting points beside them.
struct SMovers
{
    // Uses no sounds or files, so unlike SWorld it leaves the data root and the sound list alone.
    explicit SMovers(bool bPlugIns)
    {
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        auto* pPath = JNEW CBrickPathPolygon;
        // The movers below find their path by this name, so both strings have to agree.
        pPath->m_Name = "Track";
        pPath->m_bCurvedPath = 1;
        // x runs from 0 to 480 in steps of 20 and then jumps back, while y keeps climbing by 1.8.
        // Point 30 is (100, 54).
        for (int i = 0; i < 300; ++i)
            pPath->m_Polygon.InsertPoint(static_cast<float>(i % 25) * 20.0f, static_cast<float>(i) * 1.8f, -1);
        CLayeredSprite* pPathSprite = JNEW CLayeredSprite;
        pPath->AttachToSprite(pPathSprite);
        pPathSprite->SetPosition(CFPoint(60.0f, 30.0f));
        pPlayfield->m_pBricks->AddSprite(pPathSprite);
        for (int i = 0; i < 400; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickBase;
            pBrick->m_BrickPosition = CFPoint(20.0f + 28.0f * static_cast<float>(i % 20), 25.0f * (i / 20));
            // The first 200 bricks follow the path and the others orbit. Without bPlugIns all 400
            // stay plain, which leaves the same bricks for the reference.
            if (bPlugIns && i < 200)
            {
                auto* pMover = JNEW CBrickPlugInMoveAlongPath;
                // Comes before the assignments below, which it would otherwise overwrite.
                pMover->SetPropertiesToDefaults();
                pMover->m_Path.m_Name = "Track";
                pMover->m_LoopType = CBrickPlugInMoveAlongPath::kBackAndForth;
                // Loop times run from 3 to 9 in steps of 1, so the bricks spread out along the
                // path and don't move in step.
                pMover->m_TimeToCompleteOneLoop = 3.0f + static_cast<float>(i % 7);
                pBrick->m_PlugIns.AddPlugIn(pMover);
            }
            else if (bPlugIns)
            {
                auto* pOrbit = JNEW CBrickPlugInOrbit;
                pOrbit->SetPropertiesToDefaults();
                pBrick->m_PlugIns.AddPlugIn(pOrbit);
            }
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pBrick->AttachToSprite(pSprite);
            pPlayfield->m_pBricks->AddSprite(pSprite);
        }
    }
    ~SMovers()
    {
        // Clears the global pointer first, so it doesn't refer to a deleted playfield.
        SetPlayfield(nullptr);
        delete pPlayfield;
    }
    void Update() { pPlayfield->m_pBricks->Update(); }
    CPlayfield* pPlayfield = nullptr;
};

void BM_MoversUpdate(benchmark::State& State)
{
    SMovers World(true);
    for (auto _ : State)
        World.Update();
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_MoversUpdate);

// The reference: the path and the same 400 bricks without plug-ins.
void BM_MoversUpdateWithoutPlugIns(benchmark::State& State)
{
    SMovers World(false);
    for (auto _ : State)
        World.Update();
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_MoversUpdateWithoutPlugIns);
} // namespace

// A main of its own, because the allocation counts are taken after the benchmarks have finished
// and outside their loops.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SWorld World(true);
    // One update before the first reading keeps allocations made only on the first pass out of the
    // count.
    World.Update();
    // Only the difference between two readings is printed, so what the benchmarks and the set-up
    // allocated earlier drops out.
    const u64 Before = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
        World.Update();
    const u64 After = DebugGetMemoryCounters().Total;
    std::printf("Bytes allocated across 1000 scripted brick-list updates: %llu (target 0)\n",
                static_cast<unsigned long long>(After - Before));
    // This replaces World's playfield as the global one, so World must not be updated from here
    // on. Movers is destroyed first at the end of main, then World.
    SMovers Movers(true);
    Movers.Update();
    const u64 MoversBefore = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
        Movers.Update();
    std::printf("Bytes allocated across 1000 mover updates: %llu (target 0)\n",
                static_cast<unsigned long long>(DebugGetMemoryCounters().Total - MoversBefore));
    // The targets are only printed; a count above 0 doesn't change the exit code.
    return 0;
}

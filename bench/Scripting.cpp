// The plug-in part of one brick-list update: 200 bricks each with a sequence (a wait, then an every-X trigger that
// runs three sounds on the null back end) and a hit trigger, beside the same bricks with empty lists; and the bytes
// allocated across 1000 updates (printed after the run; 0 is the target).
#include "bricks/BrickBase.h"
#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "game/Playfield.h"
#include "object/Object.h"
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
    const uint32_t Count = Rate / 20;
    std::string Data;
    for (uint32_t i = 0; i < Count; ++i)
    {
        const int16_t Sample = static_cast<int16_t>((i % 50) < 25 ? 8000 : -8000);
        Data += static_cast<char>(Sample & 0xFF);
        Data += static_cast<char>((Sample >> 8) & 0xFF);
    }
    auto Put32 = [](std::string& Out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            Out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto Put16 = [](std::string& Out, uint32_t v) {
        Out += static_cast<char>(v & 0xFF);
        Out += static_cast<char>((v >> 8) & 0xFF);
    };
    std::string Wave = "RIFF";
    Put32(Wave, static_cast<uint32_t>(36 + Data.size()));
    Wave += "WAVEfmt ";
    Put32(Wave, 16);
    Put16(Wave, 1);
    Put16(Wave, 1);
    Put32(Wave, Rate);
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

struct SWorld
{
    explicit SWorld(bool bScripts)
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-scripting-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Sounds");
        for (const char* Name : {"A.wav", "B.wav", "C.wav"})
        {
            std::ofstream Out(Root / "Sounds" / Name, std::ios::binary);
            const std::string Wave = ToneWave();
            Out.write(Wave.data(), static_cast<std::streamsize>(Wave.size()));
        }
        SetDataRoot(Root.c_str());
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", ".wav", ".ogg");
        g_SoundList.PreloadAll();
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        for (int i = 0; i < 200; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickBase;
            pBrick->m_BrickPosition = CFPoint(20.0f + 30.0f * static_cast<float>(i % 20), 20.0f * (i / 20));
            if (bScripts)
            {
                CObject* pScript =
                    CObject::CreateFromText(kScript, static_cast<int>(std::char_traits<char>::length(kScript)));
                pBrick->AddPlugIn(DynamicCast<CBrickPlugIn>(pScript));
            }
            CLayeredSprite* pSprite = JNEW CLayeredSprite;
            pBrick->AttachToSprite(pSprite);
            pPlayfield->m_pBricks->AddSprite(pSprite);
        }
    }
    ~SWorld()
    {
        CSoundDevice::GetHardwareDevice()->StopAllSounds();
        SetPlayfield(nullptr);
        delete pPlayfield;
        g_SoundList.UnloadAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    void Update() { pPlayfield->m_pBricks->Update(); }
    std::filesystem::path Root;
    CPlayfield* pPlayfield = nullptr;
};

void BM_BrickListUpdateWithScripts(benchmark::State& State)
{
    SWorld World(true);
    for (auto _ : State)
        World.Update();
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
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SWorld World(true);
    World.Update();
    const u64 Before = DebugGetMemoryCounters().Total;
    for (int i = 0; i < 1000; ++i)
        World.Update();
    const u64 After = DebugGetMemoryCounters().Total;
    std::printf("Bytes allocated across 1000 scripted brick-list updates: %llu (target 0)\n",
                static_cast<unsigned long long>(After - Before));
    return 0;
}

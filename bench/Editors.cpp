// One drag step of the level editor on a round of 300 bricks with 20 of them selected (the snapping move and the
// re-laying of the round's own bricks), beside one playfield update of the same round. The step should stay under
// 2 ms.
#include "blit/BlitType.h"
#include "bricks/BrickBasicDestructible.h"
#include "bricks/BrickStarfish.h"
#include "bricks/ChangeSelfPlugIn.h"
#include "building/RoundValidation.h"
#include "files/FileSystem.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "game/BrickPlugInContainers.h"
#include "game/MegOVision.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/LevelEditor.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kNumBricks = 300;

// A short silent 16-bit mono WAVE file.
void WriteSilentWave(const std::filesystem::path& Path)
{
    const unsigned NumBytes = 200;
    auto Word = [](std::ofstream& Out, unsigned Value, int Size) {
        for (int i = 0; i < Size; ++i)
            Out.put(static_cast<char>((Value >> (8 * i)) & 0xFF));
    };
    std::ofstream Out(Path, std::ios::binary);
    Out.write("RIFF", 4);
    Word(Out, 36 + NumBytes, 4);
    Out.write("WAVEfmt ", 8);
    Word(Out, 16, 4);
    Word(Out, 1, 2);
    Word(Out, 1, 2);
    Word(Out, 22050, 4);
    Word(Out, 44100, 4);
    Word(Out, 2, 2);
    Word(Out, 16, 2);
    Out.write("data", 4);
    Word(Out, NumBytes, 4);
    for (unsigned i = 0; i < NumBytes; ++i)
        Out.put(0);
}
constexpr int kNumSelected = 20;

// A data root with the default face and one normal style sheet, a game object without the engine and its windows,
// and a round of kNumBricks bricks in rows as the current set's only round.
struct SEditorScene
{
    SEditorScene()
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-editors-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Resources" / "Brick Style Sheets");
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                   Root / "Resources" / "!default.ttf",
                                   std::filesystem::copy_options::overwrite_existing);
        std::ofstream(Root / "Resources" / "Brick Style Sheets" / "Normal.BrickStyleSheet")
            << "CBrickStyleSheetNormal\r\n{\r\nPrimary Sequence=Block\r\n}\r\n";
        // The rings the palette's round check counts.
        std::ofstream(Root / "Resources" / "Brick Style Sheets" / "Coin.BrickStyleSheet")
            << "CBrickStyleSheetNormal\r\n{\r\nPrimary Sequence=Block\r\n}\r\n";
        SetDataRoot(Root.c_str());
        InitBlitters();
        SetGameBitDepth(16);
        LoadFontFaceList();
        // The picture of the bricks, and the ship's pictures a game start looks up.
        for (const char* Name : {"Block", "Default Player Ship", "RS Small Shield", "RS Small Shield 2",
                                 "RS Normal Shield", "RS Long Shield", "RS Biggest Shield", "Player Parts/Thrust Left",
                                 "Player Parts/Thrust Right", "RS Small Guns", "RS Small Guns Recoil Left"})
        {
            CSequence* pSequence = JNEW CSequence;
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(40, 24, 16);
            pFrame->Fill(CColor(200, 200, 200, 255));
            pFrame->SetOffset(-20, -12);
            pSequence->AddFrame(pFrame, false, false);
            g_SequenceList.AddItem(pSequence, Name);
        }
        g_ParticleGeneratorInfoList.AddItem(JNEW CParticleGeneratorInfo, "Ship Thruster");
        std::filesystem::create_directories(Root / "Sounds" / "Electric");
        WriteSilentWave(Root / "Sounds" / "Electric" / "Can Catch.wav");
        WriteSilentWave(Root / "Sounds" / "Electric" / "Hold.wav");
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        GetStats()->Reset();
        pGame = JNEW CTavolin(CTavolin::SWithoutEngine());
        pGame->CreateControls();
        pFont = JNEW CFont;
        SetMegOVision(JNEW CMegOVision(pFont, pFont, pFont, 640, 380, 148, 180));
        Target.Create(800, 600, 16);
        pGame->InitWindows(&Target, pFont, nullptr);
        const int Normal = CBrickStyleSheetArray::Instance()->Find("Normal", -1);
        for (int i = 0; i < kNumBricks; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickNormal;
            pBrick->m_BrickPosition =
                CFPoint(20.0f + 42.0f * static_cast<float>(i % 14), 20.0f + 26.0f * static_cast<float>((i / 14) % 22));
            pBrick->m_StyleSheetIndex = Normal;
            Layout.m_InitialBrickLayout.Add(pBrick);
        }
        GetRoundSetOfLayouts()->m_Rounds.Add(&Layout);
        InstallLevelEditorHooks();
        OpenLevelEditor();
        pEditor = g_pBrickLayoutEditorWindow;
        for (int i = 0; i < kNumSelected; ++i)
            pEditor->SelectBrick(Layout.m_InitialBrickLayout[static_cast<u32>(i * 7)], true);
    }
    ~SEditorScene()
    {
        CloseLevelEditor();
        CMegOVision* pPanel = GetMegOVision();
        SetMegOVision(nullptr);
        delete pPanel;
        delete pGame;
        delete pFont;
        GetRoundSetOfLayouts()->m_Rounds.FreeAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        g_SequenceList.RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SoundList.UnloadAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    std::filesystem::path Root;
    CTavolin* pGame = nullptr;
    CFont* pFont = nullptr;
    CFrame Target;
    CBrickLayout Layout;
    CBrickLayoutEditorWindow* pEditor = nullptr;
};

void BM_EditorDragStep(benchmark::State& State)
{
    SEditorScene Scene;
    int Direction = 1;
    for (auto _ : State)
    {
        Scene.pEditor->MoveSelectionWithSnap(Direction, 0, -1);
        Scene.pEditor->RebuildBricks(true);
        Direction = -Direction;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_EditorDragStep)->Unit(benchmark::kMicrosecond);

// The reference: one update of the playfield over the same round.
void BM_PlayfieldUpdateReference(benchmark::State& State)
{
    SEditorScene Scene;
    CloseLevelEditor();
    GetPlayfield()->StartNewGame(0, 1, false, false, 0, false);
    for (auto _ : State)
        GetPlayfield()->Update(1.0f / 60.0f);
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_PlayfieldUpdateReference)->Unit(benchmark::kMicrosecond);
// Both round checks on a round of kNumBricks bricks that carry plug-ins (every brick a sequence holding a
// change-self and a blend between two named bricks, every tenth a path to travel, every twentieth a star fish), as
// the round-set editor runs them once per round and the palette about once a second: under 1 ms per round. The
// reference copies the same round.
struct SRoundCheckScene
{
    SRoundCheckScene()
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-checks-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Resources" / "Brick Style Sheets");
        for (const char* Name : {"!None", "Coin", "Normal"})
            std::ofstream(Root / "Resources" / "Brick Style Sheets" / (std::string(Name) + ".BrickStyleSheet"))
                << "CBrickStyleSheetNormal\r\n{\r\n}\r\n";
        SetDataRoot(Root.c_str());
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        const int Coin = CBrickStyleSheetArray::Instance()->Find("Coin", -1);
        const int Normal = CBrickStyleSheetArray::Instance()->Find("Normal", -1);
        for (int i = 0; i < kNumBricks; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickNormal;
            pBrick->m_BrickPosition =
                CFPoint(20.0f + 42.0f * static_cast<float>(i % 14), 20.0f + 26.0f * static_cast<float>((i / 14) % 22));
            pBrick->m_StyleSheetIndex = i % 60 == 0 ? Coin : Normal;
            pBrick->m_Name = ("Brick#" + std::to_string(i)).c_str();
            auto* pSequence = JNEW CBrickPlugInSequence;
            pSequence->m_PlugIns.Add(CBrickPlugInChangeSelfAfterDelay::Create(1.0f, Normal));
            auto* pBlend = JNEW CBrickPlugInBlendPositions;
            pSequence->m_PlugIns.Add(pBlend);
            pBrick->m_PlugIns.AddPlugIn(pSequence);
            if (i % 10 == 0)
            {
                auto* pMove = JNEW CBrickPlugInMoveAlongPath;
                pMove->m_Path.m_Name = "Brick#299";
                pBrick->m_PlugIns.AddPlugIn(pMove);
            }
            if (i % 20 == 0) pBrick->m_PlugIns.AddPlugIn(JNEW CBrickPlugInStarFish);
            Layout.m_InitialBrickLayout.Add(pBrick);
        }
    }
    ~SRoundCheckScene()
    {
        Layout.m_InitialBrickLayout.DeleteAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    std::filesystem::path Root;
    CBrickLayout Layout;
};

void BM_RoundChecks(benchmark::State& State)
{
    SRoundCheckScene Scene;
    for (auto _ : State)
    {
        CRingCounter Rings;
        Rings.Test(&Scene.Layout);
        CBadBricksCounter BadBricks;
        BadBricks.Test(&Scene.Layout);
        benchmark::DoNotOptimize(Rings.m_Passed + BadBricks.m_Passed);
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RoundChecks)->Unit(benchmark::kMicrosecond);

// The reference: a copy of the same round.
void BM_RoundCopyReference(benchmark::State& State)
{
    SRoundCheckScene Scene;
    for (auto _ : State)
    {
        CObject* pCopy = Scene.Layout.Clone(__FILE__, __LINE__);
        benchmark::DoNotOptimize(pCopy);
        delete pCopy;
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_RoundCopyReference)->Unit(benchmark::kMicrosecond);
} // namespace

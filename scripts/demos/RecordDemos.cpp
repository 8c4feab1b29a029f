// The demo tool: records the attract mode's clips from real play. The test pilot plays campaign rounds at fixed steps
// from fixed seeds, and the game's own demo recorder records what the playfield draws into
// "<content folder>/Resources/<clip>.Demo", over the stand-in clips the content tool wrote, before the build packs
// the archive. Usage: tavolin_demos <data folder> <content folder>. The same inputs record the same bytes.
#include "blit/BlitType.h"
#include "bricks/BrickInfo.h"
#include "bricks/BrickStyleSheet.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "frames/Font.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/GameClock.h"
#include "game/MegOVision.h"
#include "game/PlayerAI.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "game/Tavolin.h"
#include "math/Random.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "rounds/Stats.h"
#include "shell/FrameOverlayOptions.h"
#include "shell/SlideShow.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"
#include "sprites/SpriteHooks.h"
#include "support/HeadlessVideo.h"
#include "support/TestPilot.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace
{
const float kStep = 1.0f / 60.0f;

// One clip: the campaign round it plays, how long play runs before the recording starts once the bricks are laid
// (the ball's launch count and the first aim), and how many frames it records: long enough for the balls to break
// bricks. A round cleared or lost sooner ends the clip there.
struct SClip
{
    const char* Name;
    int Round;
    u32 Seed;
    int WarmUpFrames;
    int Frames;
};

const SClip kClips[] = {
    {"Attract Welcome", 1, 0x1A2B3C4Du, 30, 20 * 60},
    {"Attract Bricks", 7, 0x5EED0007u, 2 * 60, 15 * 60},
    {"Attract Power", 28, 0x5EED0028u, 4 * 60, 15 * 60},
};

u32 s_Now = 1000;
u32 DemoClock()
{
    return s_Now;
}
// The end screens (a set cleared, every ring found) wait for a key; here each wait ends at its first look.
u32 SlideClock()
{
    static u32 s_SlideNow = 0;
    return s_SlideNow += 0x10000000u;
}

// The round list's layout numbered Number ("Tavolin NN ..."), or -1.
int FindCampaignRound(int Number)
{
    CRoundList* pRounds = GetRoundList();
    char Prefix[16];
    std::snprintf(Prefix, sizeof Prefix, "Tavolin %02d ", Number);
    for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
    {
        CJString Folder, File;
        CJString(pRounds->GetItemName(static_cast<int>(i))).SplitPath(&Folder, &File);
        if (std::strncmp(File.GetpChars(), Prefix, std::strlen(Prefix)) == 0) return static_cast<int>(i);
    }
    return -1;
}

void LoadLists()
{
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
}

void UnloadLists()
{
    CCommandQueue::Instance().ExecuteAllNow();
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    CBrickInfoList::Instance()->RemoveAll();
    g_ParticleGeneratorInfoList.RemoveAll();
    GetRoundList()->RemoveAll();
    CBackgroundDefinitionList::Instance()->RemoveAll();
    g_SequenceList.RemoveAll();
    g_FrameOverlayOptionsList.RemoveAll();
    g_FrameList.RemoveAll();
    g_FontList.RemoveAll();
    CBrickStyleSheetArray::Instance()->RemoveAll();
    CPowerUpTypeArray::Instance()->RemoveAll();
    CGeneralObjectArray::Instance()->RemoveAll();
    g_SoundList.UnloadAll();
}

// Plays the clip's round with the pilot and records it; false (reported) when the round is missing or the file
// cannot be written.
bool RecordClip(CTavolin& Game, const SClip& Clip, const std::string& OutputFolder)
{
    const int Index = FindCampaignRound(Clip.Round);
    if (Index < 0)
    {
        std::fprintf(stderr, "The campaign round %02d for the clip %s is missing\n", Clip.Round, Clip.Name);
        return false;
    }
    GetRoundSetOfLayouts()->m_Rounds.FreeAll();
    GetRoundSetOfLayouts()->m_Rounds.Add(GetRoundList()->GetItem(Index));
    g_Random.Seed(Clip.Seed);
    g_Random2.Seed(Clip.Seed ^ 0xA5A5A5A5u);
    Game.StartNewGame(1, 0);
    CPlayfield* pPlayfield = Game.GetPlayfieldObject();
    CTestPilot Pilot;
    CFrame Frame;
    Frame.Create(800, 600, 16);
    CDemoRecorder& Recorder = CDemoRecorder::Instance();
    int Update = 0;
    auto Step = [&] {
        Pilot.Steer(pPlayfield);
        s_Now += Update++ % 3 == 0 ? 16 : 17;
        pPlayfield->Update(kStep);
        return !pPlayfield->m_bRoundComplete && !pPlayfield->m_bGameOver;
    };
    bool bPlaying = true;
    // The laying of the bricks is no play to show.
    for (int i = 0; i < 60 * 60 && bPlaying && pPlayfield->IsBrickLayerActive(); ++i)
        bPlaying = Step();
    for (int i = 0; i < Clip.WarmUpFrames && bPlaying; ++i)
        bPlaying = Step();
    Recorder.StartRecording();
    int Frames = 0;
    for (; Frames < Clip.Frames && bPlaying; ++Frames)
    {
        bPlaying = Step();
        pPlayfield->Draw(&Frame);
        // The score board's numbers go into the clip too, so that the attract mode shows the play's score.
        Game.DrawScoreBoardNumbers(&Frame);
        Recorder.EndFrame();
    }
    Recorder.StopRecording();
    pPlayfield->StopWorld();
    const std::string Path = OutputFolder + "/Resources/" + Clip.Name + ".Demo";
    if (!Recorder.Save(Path.c_str(), CFile::modeAbsolutePath))
    {
        std::fprintf(stderr, "Cannot write the demo clip %s\n", Path.c_str());
        return false;
    }
    std::printf("%s: %d frames of \"%s\"\n", Clip.Name, Frames, GetRoundList()->GetItemName(Index));
    return true;
}

// Data root: the data sources with the generated content over them, as the archive would pack them, made of links
// in a fresh folder so nothing the game writes reaches either.
bool MakeDataRoot(const std::filesystem::path& Root, const char* DataFolder, const char* ContentFolder)
{
    namespace fs = std::filesystem;
    std::error_code Error;
    for (const char* pSource : {DataFolder, ContentFolder})
    {
        const fs::path Source = fs::absolute(pSource);
        fs::create_directories(Root / "Data", Error);
        for (fs::recursive_directory_iterator It(Source, Error), End; !Error && It != End; It.increment(Error))
        {
            const fs::path Target = Root / "Data" / fs::relative(It->path(), Source);
            if (It->is_directory())
                fs::create_directories(Target, Error);
            else
            {
                fs::remove(Target, Error);
                fs::create_symlink(It->path(), Target, Error);
            }
        }
        if (Error)
        {
            std::fprintf(stderr, "Cannot lay out %s: %s\n", pSource, Error.message().c_str());
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "Usage: %s <data folder> <content folder>\n", argv[0]);
        return 2;
    }
    const std::string Output = std::filesystem::absolute(argv[2]).string();
    char Template[] = "/tmp/tavolin-demos-XXXXXX";
    if (!mkdtemp(Template))
    {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path Root = Template;
    const std::string OldFolder = std::filesystem::current_path().string();
    // A user data folder of its own: the game's start-up writes settings there.
    setenv("HOME", (Root / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (Root / "home/.local/share").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    std::filesystem::create_directories(Root / "home");
    bool bMade = MakeDataRoot(Root, argv[1], argv[2]) && chdir(Root.c_str()) == 0 && StartHeadlessVideo();
    if (bMade)
    {
        InitBlitters();
        SetGameBitDepth(16);
        InitFileSystem("Data", 0, 1, 1);
        HalEnsureUserDataFolder();
        CSoundDevice::GetHardwareDevice()->Init();
        SetGameClock(DemoClock);
        CSlideShow::SetClock(SlideClock);
        LoadLists();
        GetStats()->Reset();
        SetSpriteDemoRecorder(&CDemoRecorder::Instance());
        {
            CTavolin Game{CTavolin::SWithoutEngine()};
            Game.CreateControls();
            CFont Font;
            SetMegOVision(JNEW CMegOVision(&Font, &Font, &Font, 648, 418, 143, 166));
            for (const SClip& Clip : kClips)
                bMade = bMade && RecordClip(Game, Clip, Output);
            CMegOVision* pPanel = GetMegOVision();
            SetMegOVision(nullptr);
            delete pPanel;
        }
        UnloadLists();
        GetStats()->Reset();
        CSlideShow::SetClock(nullptr);
        SetGameClock(nullptr);
        CSoundDevice::GetHardwareDevice()->Shutdown();
    }
    if (chdir(OldFolder.c_str()) != 0) bMade = false;
    std::error_code Ignored;
    std::filesystem::remove_all(Root, Ignored);
    return bMade ? 0 : 1;
}

// The temporary folder of a fuzz process and file helpers.
#include "FuzzSupport.h"

#include "blit/BlitType.h"
#include "files/FileBuf.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/DemoRecorder.h"
#include "game/Playfield.h"
#include "sprites/Background.h"
#include "sprites/ParticleGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
// Gives a fuzz process its own folder and builds the small game world that some targets draw on.
// FuzzSetUp has to come first: it fills g_Root, and the file helpers put that path in front of
// each name, so with an empty root they would work at the top of the file system. FuzzAddDemoWorld
// adds the sequences itself, writes resource files into the folder and then has the engine's lists
// read them. Each set-up step does its work once, and later calls return at once.
std::string g_Root;
pid_t g_OwnerPid = 0;

void RemoveRoot()
{
    // A child that inherited the handler must not remove its parent's folder.
    if (g_Root.empty() || getpid() != g_OwnerPid) return;
    std::error_code Ignored;
    // Steps out of the folder before deleting it, since it is the working directory. Both calls
    // take an error code so that nothing is thrown while the process exits.
    std::filesystem::current_path("/", Ignored);
    std::filesystem::remove_all(g_Root, Ignored);
}
} // namespace

void FuzzSetUp()
{
    if (!g_Root.empty()) return;
    // Below TMPDIR when set: a fuzzer ends some runs without the exit handlers, and the run script removes TMPDIR.
    const char* pBase = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp replaces the six X in place, so it needs this
    // writable string.
    std::string Template = std::string(pBase && pBase[0] ? pBase : "/tmp") + "/tavolin-fuzz-XXXXXX";
    if (!mkdtemp(Template.data()))
    {
        std::perror("mkdtemp");
        std::abort();
    }
    g_Root = Template.c_str();
    // Recorded before the handler is registered, because the handler compares it with the running
    // process.
    g_OwnerPid = getpid();
    std::atexit(RemoveRoot);
    std::filesystem::create_directories(g_Root + "/home");
    setenv("HOME", (g_Root + "/home").c_str(), 1);
    setenv("XDG_DATA_HOME", (g_Root + "/home/.local/share").c_str(), 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Comes after the environment changes, so that the next look-up works from the new HOME.
    HalForgetUserDataFolder();
    // The folder is thrown away: what is written over needs no flush to the disk, which costs more than most inputs.
    SetReplacedFilesSynced(false);
    if (chdir(g_Root.c_str()) != 0)
    {
        std::perror("chdir");
        std::abort();
    }
    // Relative, so it depends on the chdir above; names such as "Resources" then resolve inside
    // the folder.
    SetDataRoot(".");
}

const std::string& FuzzRoot()
{
    return g_Root;
}

bool FuzzWriteFile(const std::string& Name, const void* pData, size_t Size)
{
    // Name may contain folders, as in "Resources/Burst.PGen"; the missing ones are created first.
    const std::filesystem::path Path = g_Root + "/" + Name;
    std::error_code Ignored;
    std::filesystem::create_directories(Path.parent_path(), Ignored);
    FILE* pFile = std::fopen(Path.c_str(), "wb");
    if (!pFile) return false;
    // With no bytes fwrite is skipped, so pData may then be null and an empty file results.
    const bool bWritten = Size == 0 || std::fwrite(pData, 1, Size, pFile) == Size;
    // fclose stands first so that the file is closed even after a short write; it can also report
    // buffered bytes that failed to reach the file.
    return std::fclose(pFile) == 0 && bWritten;
}

void FuzzRemove(const std::string& Name)
{
    std::error_code Ignored;
    // A missing name is no error, but an empty one would remove the whole folder.
    std::filesystem::remove_all(g_Root + "/" + Name, Ignored);
}

void FuzzAddSequences()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    InitBlitters();
    SetGameBitDepth(16);
    const struct
    {
        const char* Name;
        int Frames, W, H;
    } Sequences[] = {{"None", 1, 1, 1}, {"One", 1, 8, 8}, {"Three", 3, 40, 3}, {"Seventeen", 17, 2, 90}};
    for (const auto& Each : Sequences)
    {
        CSequence* pSequence = JNEW CSequence;
        g_SequenceList.AddItem(pSequence, Each.Name);
        for (int f = 0; f < Each.Frames; ++f)
        {
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(Each.W, Each.H, 16);
            // Each frame gets its own byte value: 0x30 for the first, 0x40 for the last of
            // "Seventeen". Two bytes a pixel make 240 bytes for a 40x3 frame.
            std::memset(pFrame->m_pBuffer, 0x30 + f, static_cast<size_t>(Each.W) * Each.H * 2);
            pSequence->AddFrame(pFrame, false, false);
        }
    }
}

void FuzzAddDemoWorld()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    // Must come first, as "Three" is looked up below.
    FuzzAddSequences();
    SetSpriteDemoRecorder(&CDemoRecorder::Instance());
    SetPlayfield(JNEW CPlayfield);
    const std::string Generator = "CParticleGeneratorInfo\r\n{\r\nParticles=6\r\nVelocity=90\r\n"
                                  "Particle Types=Array\r\n{\r\nArray Count=1\r\nArray Item=CParticleType\r\n{\r\n"
                                  "Weight=1\r\n}\r\n}\r\n}\r\n";
    // Written before Init, which loads from this folder.
    FuzzWriteFile("Resources/Burst.PGen", Generator.data(), Generator.size());
    g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    // The text names no sequence, so it is set here once the generator has loaded; a generator
    // that is absent or has no types is passed over.
    if (CParticleGeneratorInfo* pBurst =
            g_ParticleGeneratorInfoList.GetItem(g_ParticleGeneratorInfoList.Find("Burst", -1)))
        if (pBurst->m_ParticleTypes.GetNumItems() > 0)
            pBurst->m_ParticleTypes[0].m_Sequence = g_SequenceList.Find("Three", -1);
    // One plain background, for the round's background-theme block.
    const std::string Background = "CBackgroundDefinition\r\n{\r\nShow Scoreboard=0\r\n}\r\n";
    FuzzWriteFile("Resources/Plain.Background", Background.data(), Background.size());
    CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
}

// Command line, processes and system services of the platform layer.
#include "platform/HalSystem.h"

#include "files/HalFolders.h"
#include "foundation/Debug.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "platform/CommandLine.h"

#include <SDL.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Serves command-line lookups by searching the arguments for one that equals the switch, and hands
// quit requests, documents and notices on to SDL, the desktop's opener and the log. Opening a
// document checks the target, runs the before-open hook and then calls the spawn function. Both
// hooks and the spawn function are file-wide pointers read without a lock, so install them before
// other threads can make these calls.
extern char** environ;

namespace
{
void (*s_BeforeOpenDocumentHook)() = nullptr;
void (*s_NoticeHook)(const char*, const char*) = nullptr;

int SpawnProcess(const char* Program, char* const* Argv)
{
    pid_t Process = 0;
    if (posix_spawnp(&Process, Program, nullptr, nullptr, Argv, environ) != 0) return -1;
    // Reaped in the background so that no finished opener lingers; a stop signal that lands on this thread
    // interrupts the wait, which then goes on.
    std::thread([Process] {
        while (waitpid(Process, nullptr, 0) < 0 && errno == EINTR)
        {
        }
    }).detach();
    // The waiting thread may already have reaped the process here, so the id shows only that the
    // start worked; HalOpenDocument tests nothing but its sign.
    return static_cast<int>(Process);
}

HalSpawnFunction s_Spawn = SpawnProcess;

// The index of the argument that is the switch (letter case ignored), or -1.
int FindSwitch(const char* Switch)
{
    // An empty switch would otherwise match an empty argument.
    if (!Switch || !*Switch) return -1;
    for (int i = 0; i < GetNumCommandLineArguments(); ++i)
        if (StrICmp(GetCommandLineArgument(i), Switch) == 0) return i;
    return -1;
}

bool IsWebAddress(const char* Path)
{
    if (!Path) return false;
    if (StrNICmp(Path, "http://", 7) != 0 && StrNICmp(Path, "https://", 8) != 0) return false;
    // Read as unsigned: with a signed char, UTF-8 bytes from 0x80 up would be negative and count
    // as control characters.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Path); *p; ++p)
        if (*p <= ' ' || *p == 0x7F) return false;
    return true;
}

// SDL mutexes are recursive, which CMutex promises its callers. SDL_mutexP locks and SDL_mutexV
// unlocks.
class CSDLMutexImplementation : public CMutexImplementation
{
public:
    CSDLMutexImplementation() : m_pMutex(SDL_CreateMutex()) {}
    ~CSDLMutexImplementation() override { SDL_DestroyMutex(m_pMutex); }
    void Lock() override { SDL_mutexP(m_pMutex); }
    void Unlock() override { SDL_mutexV(m_pMutex); }

private:
    SDL_mutex* m_pMutex;
};
} // namespace

bool HalHasCommandLineSwitch(const char* Switch)
{
    return FindSwitch(Switch) >= 0;
}

bool HalGetCommandLineValue(const char* Switch, CJString* pValue)
{
    const int Index = FindSwitch(Switch);
    // A switch at index 2 has its value at index 3. For a switch that comes last, this relies on a
    // null answer for the index past the end.
    const char* Value = Index >= 0 ? GetCommandLineArgument(Index + 1) : nullptr;
    if (!Value) return false;
    *pValue = Value;
    return true;
}

int HalGetCommandLineInt(const char* Switch, int Default)
{
    CJString Value;
    // Default covers only an absent switch or value; an argument that is present goes through
    // GetInt whatever its text.
    return HalGetCommandLineValue(Switch, &Value) ? Value.GetInt() : Default;
}

void HalRequestQuit()
{
    SDL_Event Event;
    memset(&Event, 0, sizeof Event);
    Event.type = SDL_QUIT;
    SDL_PushEvent(&Event);
}

bool HalIsWebAddress(const char* Text)
{
    return IsWebAddress(Text);
}

int HalOpenDocument(const char* Path)
{
    if (!Path || !*Path) return -1;
    CJString Target;
    if (IsWebAddress(Path))
        Target = Path;
    else
    {
        // An absolute path: a name beginning with '-' cannot pass for an option of the opener.
        CJString Copy(Path);
        Copy.ReplaceChar('\\', '/');
        char Resolved[PATH_MAX];
        // The case fix works on the path with forward slashes, and realpath then fails for a file
        // that does not exist, so such a path is refused.
        if (!HalFixPathCase(Copy) || !realpath(Copy.GetpChars(), Resolved)) return -1;
        Target = Resolved;
    }
    // Called only once the target is accepted, so a refused path does not disturb the screen.
    if (s_BeforeOpenDocumentHook) s_BeforeOpenDocumentHook();
    char Program[] = "xdg-open";
    char* Argv[] = {Program, const_cast<char*>(Target.GetpChars()), nullptr};
    return s_Spawn(Program, Argv) > 0 ? 0 : -1;
}

void HalSetBeforeOpenDocumentHook(void (*Hook)())
{
    s_BeforeOpenDocumentHook = Hook;
}

void HalSetSpawnFunction(HalSpawnFunction Spawn)
{
    // Null brings back the built-in spawner, so s_Spawn can be called without a test.
    s_Spawn = Spawn ? Spawn : SpawnProcess;
}

int HalLaunchProgram(const char*, const char*)
{
    return 0;
}

bool HalIsProgramRunning(int)
{
    return false;
}

void HalGetUserName(char* Buffer, int Size)
{
    if (!Buffer || Size <= 0) return;
    const char* Name = getenv("USER");
    if (!Name) Name = "User";
    snprintf(Buffer, static_cast<size_t>(Size), "%s", Name);
}

int HalGetDesktopBitDepth()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_Init(SDL_INIT_VIDEO) != 0) return 0;
    const SDL_VideoInfo* pInfo = SDL_GetVideoInfo();
    return pInfo && pInfo->vfmt ? pInfo->vfmt->BitsPerPixel : 0;
}

int HalFixedDivide(int A, int B, int Shift)
{
    if (B == 0) return -1;
    // The scale is the 32-bit value 1 << Shift: Shift 31 gives -2^31, and 32 or more gives 0.
    const s32 Scale = Shift >= 0 && Shift < 32 ? static_cast<s32>(1u << Shift) : 0;
    // Widened before multiplying: A 3, B 2, Shift 16 gives 196608 / 2 = 98304. The quotient must
    // fit an int, as the cast keeps only 32 bits.
    return static_cast<int>(static_cast<s64>(A) * Scale / B);
}

int HalMulDiv(int A, int B, int Divisor)
{
    if (Divisor == 0) return -1;
    // 100000 * 100000 / 50000 passes through 10000000000, too large for 32 bits, and still gives
    // 200000.
    return static_cast<int>(static_cast<s64>(A) * B / Divisor);
}

CMutexImplementation* HalCreateMutexImplementation(const char* File, int Line)
{
    // The caller owns the object; CMutex deletes it through the virtual destructor of the base.
    return new (File, Line) CSDLMutexImplementation;
}

void HalShowNotice(const char* Headline, const char* Text, const char* ScreenText)
{
    // Logged first and with the full text, so the notice leaves a trace even when no hook is
    // installed.
    Log(ELogLevel::Warning, "%s: %s", Headline ? Headline : "", Text ? Text : "");
    if (!ScreenText) ScreenText = Text;
    if (s_NoticeHook) s_NoticeHook(Headline ? Headline : "", ScreenText ? ScreenText : "");
}

void HalSetNoticeHook(void (*Hook)(const char* Headline, const char* Text))
{
    s_NoticeHook = Hook;
}

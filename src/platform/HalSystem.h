// Command-line switches, the quit request, opening documents, the user's name, the desktop depth, 64-bit
// multiply-divide helpers and the platform lock behind CMutex.
#pragma once

#include "foundation/JString.h"

// A switch is one whole argument of the program, compared without regard to case: "/NoJ" does not find "/NoJPEG",
// nor "/exit" a path that holds it.
bool HalHasCommandLineSwitch(const char* Switch);
// The argument after the switch, whole; false when the switch is absent or the last argument.
bool HalGetCommandLineValue(const char* Switch, CJString* pValue);
int HalGetCommandLineInt(const char* Switch, int Default);

// Pushes a quit event; the event pump then runs the quit sequence.
void HalRequestQuit();

// A notice for the player about something the game plays on without (a setting that cannot be kept, a screen depth
// that is not drawn): printed on stderr as "Headline: Text", then handed to the hook the game installs to show it
// on screen, with ScreenText in place of Text when given (the screen has room for fewer words: no folder's path).
void HalShowNotice(const char* Headline, const char* Text, const char* ScreenText = nullptr);
void HalSetNoticeHook(void (*Hook)(const char* Headline, const char* Text));

// Opens an http or https address, or an existing file, with the desktop's default application (xdg-open, started
// with an argument vector; no shell). Anything else is refused. Before that, the hook (installed by the shell)
// leaves full screen. 0 when the opener was started, -1 when refused or when it could not be started.
int HalOpenDocument(const char* Path);
// Whether HalOpenDocument takes the text as a web address: http or https, no blanks or control characters.
bool HalIsWebAddress(const char* Text);
void HalSetBeforeOpenDocumentHook(void (*Hook)());
// Starts Program with Argv (null-ended, Argv[0] the program); answers the process id or -1. Replaceable for tests.
typedef int (*HalSpawnFunction)(const char* Program, char* const* Argv);
void HalSetSpawnFunction(HalSpawnFunction Spawn);
// Starting other programs is not supported: nothing is started.
int HalLaunchProgram(const char* Program, const char* Arguments);
bool HalIsProgramRunning(int Handle);

// "USER", or "User" when it is not set, cut to Size - 1 characters.
void HalGetUserName(char* Buffer, int Size);
// Starts the video subsystem when needed; the bits per pixel of the current video format.
int HalGetDesktopBitDepth();

// (A << Shift) / B in 64 bits, truncated toward zero; -1 when B is 0. Shift 32 or more gives 0.
int HalFixedDivide(int A, int B, int Shift);
// (A * B) / Divisor in 64 bits, truncated toward zero; -1 when Divisor is 0.
int HalMulDiv(int A, int B, int Divisor);

// The platform lock behind the engine's CMutex.
class CMutexImplementation
{
public:
    virtual ~CMutexImplementation() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// A recursive lock: the owning thread may lock it again.
CMutexImplementation* HalCreateMutexImplementation(const char* File, int Line);

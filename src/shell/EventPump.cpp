// The event pump: keys, characters, pointer, buttons, double clicks, wheel, focus, shortcuts and the quit sequence.
#include "shell/EventPump.h"

#include "files/LoadingProgress.h"
#include "foundation/Log.h"
#include "platform/HalEvents.h"
#include "shell/GameBase.h"
#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "shell/ScreenFrame.h"
#include "sound/SoundDevice.h"

#include <SDL.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <unistd.h>

namespace
{
constexpr u32 kDoubleClickMilliseconds = 300;

struct ButtonClicks
{
    int Count = 0;
    u32 LastPress = 0;
};

struct PumpState
{
    int ApplicationActive = 1;
    ButtonClicks Left;
    ButtonClicks Right;
    // Per platform key, the engine code its last press produced (-1: none). Releases carry no character, so a
    // character key is released by the code its press produced.
    int PressedCode[SDLK_LAST];

    PumpState()
    {
        for (int& Code : PressedCode)
            Code = -1;
    }
};

PumpState& GetPumpState()
{
    static PumpState s_State;
    return s_State;
}

bool (*g_pQuitHook)() = nullptr;
bool (*g_pQuitRequestHook)() = nullptr;
// The stop signal's number, or kDisplayFailed for a failed display request.
volatile sig_atomic_t g_StopSignal = 0;
constexpr int kDisplayFailed = -1;
const int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
// While the quit sequence runs: a pump from inside the game's hook (a load's progress) must not start it again, and a
// display lost while SDL closes it ends the process with the status the sequence was ending it with.
bool g_bQuitting = false;
int g_QuittingStatus = 0;

void OnStopSignal(int Signal)
{
    g_StopSignal = Signal;
}
u32 (*g_pClock)() = nullptr;
void (*g_pExit)(int) = nullptr;

u32 Now()
{
    return g_pClock ? g_pClock() : SDL_GetTicks();
}

// Counts a press towards a double click; the second quick press sets the button's bit and starts a new count.
void CountClick(ButtonClicks& Clicks, u32 DoubleClickBit)
{
    const u32 t = Now();
    if (t - Clicks.LastPress <= kDoubleClickMilliseconds)
    {
        if (++Clicks.Count > 1)
        {
            Clicks.Count = 0;
            MouseState::Instance().m_DoubleClicks |= DoubleClickBit;
        }
    }
    else
    {
        Clicks.Count = 1;
    }
    Clicks.LastPress = t;
}

// The part of the quit sequence that keeps the work, reaching neither SDL's video nor the display: the game's hook
// first (closing its editors and saving its records may still touch the music), then the sound fades out and the
// output closes, since music left playing would sound on to the end of the output's buffer. False when the hook lost
// some of the work.
bool SaveAndSilence(int ExitCode)
{
    g_bQuitting = true;
    g_QuittingStatus = ExitCode;
    SetApplicationShuttingDown();
    HalSetDisplayOutOfReach(true);
    const bool bKept = !g_pQuitHook || g_pQuitHook();
    if (CSoundDevice* pDevice = CSoundDevice::GetHardwareDevice()) pDevice->Shutdown();
    return bKept;
}

// Ends the process with ExitCode, or with status 1 when the quit hook lost work: whoever started the program learns of
// it, as stderr already says what was lost.
bool RunQuitSequence(int ExitCode)
{
    if (!SaveAndSilence(ExitCode) && ExitCode == 0) ExitCode = g_QuittingStatus = 1;
    // SDL_Quit frees the video surface: the screen must not keep it (a later surface can reuse its address).
    if (IsScreenFrameCreated()) GetScreenFrame()->AttachSurface(nullptr);
    SDL_Quit();
    // A display opened after this (tests start the video again) is one the platform may reach.
    HalSetDisplayOutOfReach(false);
    g_bQuitting = false;
    if (!g_pExit) _exit(ExitCode);
    g_pExit(ExitCode);
    return false;
}

// The names Xlib gives the core protocol's errors, by code.
const char* DisplayErrorName(int Code)
{
    static const char* const kNames[] = {"Success",   "BadRequest", "BadValue",         "BadWindow", "BadPixmap",
                                         "BadAtom",   "BadCursor",  "BadFont",          "BadMatch",  "BadDrawable",
                                         "BadAccess", "BadAlloc",   "BadColor",         "BadGC",     "BadIDChoice",
                                         "BadName",   "BadLength",  "BadImplementation"};
    return Code >= 0 && Code < static_cast<int>(sizeof(kNames) / sizeof(kNames[0])) ? kNames[Code] : "an extension's";
}

// A request the display refused. Xlib's own handler would report it and end the process with status 1 at once: here
// the next pump runs the quit sequence, which saves or keeps the work, then ends it with the same status. Only the
// first is reported: those that follow (the window's pictures until the pump, the sequence closing the display) come
// from the same failure. No display call here.
int OnDisplayError(Display*, XErrorEvent* pError)
{
    if (!g_bQuitting && g_StopSignal != kDisplayFailed)
        Log(ELogLevel::Error,
            "X error of failed request: %s (error code %d), request code %d, minor code %d, resource 0x%lx, "
            "serial %lu; the program ends",
            DisplayErrorName(pError->error_code), pError->error_code, pError->request_code, pError->minor_code,
            pError->resourceid, pError->serial);
    if (!g_StopSignal) g_StopSignal = kDisplayFailed;
    return 0;
}

// The display's connection is gone. Xlib ends the process when this returns, so the work is saved or kept here, in the
// middle of whatever display call found the connection gone: nothing more reaches the display or SDL's video (SDL's
// own handler, which ran first, has let go of both), and the process ends with status 1 (as Xlib's own handler would
// end it), or with the quit sequence's status when the connection went while that sequence closed it.
int OnDisplayLost(Display*)
{
    if (g_bQuitting) _exit(g_QuittingStatus);
    Log(ELogLevel::Error, "The connection to the X display was lost; the program ends");
    SaveAndSilence(1);
    _exit(1);
}

// A write to a display whose server has gone raises SIGPIPE, whose default ends the process at once, before anything
// is kept: it comes when the server ends after Xlib last looked at the socket and before its next write (the server
// ending mid-picture on a busy machine). Caught, the write fails instead, and Xlib reports the lost connection to
// OnDisplayLost. A handler rather than ignoring the signal: the programs the game starts get its default back.
void OnBrokenPipe(int) {}

void OnActivation(const SDL_ActiveEvent& Event)
{
    if ((Event.state & SDL_APPINPUTFOCUS) == 0) return;
    PumpState& State = GetPumpState();
    int Active = Event.gain ? 1 : 0;
    if (IsScreenFrameCreated() && GetScreenFrame()->IsFullScreen()) Active = 1;
    if (Active == State.ApplicationActive) return;
    State.ApplicationActive = Active;
    if (CGameBase* pGame = GetCurrentGame())
    {
        pGame->SetInputActive(Active != 0);
        KeyboardState& Keyboard = KeyboardState::Instance();
        Keyboard.Reset(true);
        Keyboard.ClearPressedFlags(true);
        Keyboard.ClearDownFlags(true);
        pGame->ResetFrameTimers();
    }
    if (!Active) MouseState::Instance().ReleaseInputGrab();
}

// Ctrl with a letter gives a control character or none; the Ctrl shortcuts want the letter, as Meta gives it.
int CodeOfPress(const SDL_KeyboardEvent& Event)
{
    int Code = TranslateSDLKey(Event);
    const SDLKey Key = Event.keysym.sym;
    if ((Event.keysym.mod & KMOD_CTRL) && Key >= SDLK_a && Key <= SDLK_z && Code < 32)
        Code = (Event.keysym.mod & KMOD_SHIFT) ? Key - SDLK_a + 'A' : Key;
    return Code;
}

void OnKeyDown(const SDL_KeyboardEvent& Event)
{
    const SDLKey Key = Event.keysym.sym;
    const SDLMod Mods = Event.keysym.mod;
    if (Key == SDLK_g && (Mods & KMOD_CTRL))
    {
        if (SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_OFF)
            HalGrabInput();
        else
            HalReleaseInput();
        return;
    }
    if (Key == SDLK_RETURN && (Mods & KMOD_ALT))
    {
        if (IsScreenFrameCreated())
        {
            CScreenFrame* pScreen = GetScreenFrame();
            ChooseScreenMode(pScreen, !pScreen->IsFullScreen());
            if (CGameBase* pGame = GetCurrentGame()) pGame->OnScreenModeChanged();
        }
        return;
    }
    // The Command key is rare here, so Ctrl+Q quits as well. The quit event it queues is asked as a window close is.
    if (Key == SDLK_q && (Mods & (KMOD_META | KMOD_CTRL)))
    {
        SDL_Event Quit;
        SDL_memset(&Quit, 0, sizeof(Quit));
        Quit.type = SDL_QUIT;
        SDL_PushEvent(&Quit);
        return;
    }
    // Ctrl with the arrows turns the wheel: Down as a step up, Up as a step down.
    if (Key == SDLK_DOWN && (Mods & KMOD_CTRL))
    {
        MouseState::Instance().m_Wheel -= 1.0f;
        return;
    }
    if (Key == SDLK_UP && (Mods & KMOD_CTRL))
    {
        MouseState::Instance().m_Wheel += 1.0f;
        return;
    }

    const int Code = CodeOfPress(Event);
    KeyboardState& Keyboard = KeyboardState::Instance();
    int& Remembered = GetPumpState().PressedCode[Key < SDLK_LAST ? Key : 0];
    // A repeat that now makes another character (a modifier changed) first lets go of the old one.
    if (Key < SDLK_LAST && Remembered >= 0 && Remembered != Code) Keyboard.OnKeyUp(static_cast<unsigned>(Remembered));
    if (Key < SDLK_LAST) Remembered = Code;
    if (Code >= 1 && Code <= 255) Keyboard.OnCharacterTyped(static_cast<signed char>(Code), Mods);
    Keyboard.OnKeyDown(static_cast<unsigned>(Code));
}

void OnKeyUp(const SDL_KeyboardEvent& Event)
{
    const SDLKey Key = Event.keysym.sym;
    int Code = TranslateSDLKey(Event);
    if (Key < SDLK_LAST && GetPumpState().PressedCode[Key] >= 0)
    {
        Code = GetPumpState().PressedCode[Key];
        GetPumpState().PressedCode[Key] = -1;
    }
    KeyboardState::Instance().OnKeyUp(static_cast<unsigned>(Code));
}

// The buttons whose presses and releases the windows take where they happened; the wheel turns where the pointer is.
bool IsPointerButton(int Button)
{
    return Button == SDL_BUTTON_LEFT || Button == SDL_BUTTON_RIGHT || Button == SDL_BUTTON_MIDDLE;
}

void OnButtonDown(const SDL_MouseButtonEvent& Event)
{
    PumpState& State = GetPumpState();
    MouseState& Mouse = MouseState::Instance();
    // A left press stays a left press whatever the modifiers: the mice here have a right button, and Ctrl with the
    // left one means something of its own (the level editor's selection toggle and band).
    const int Button = Event.button;
    // The press carries the pointer's position: a tap may come with no motion before it.
    if (IsPointerButton(Button)) Mouse.SetPositionFromEvent(Event.x, Event.y);
    // The pressed bit outlives a release that follows before the next update, so a quick click is not lost.
    switch (Button)
    {
    case SDL_BUTTON_LEFT:
        CountClick(State.Left, MouseState::kButtonLeft);
        Mouse.m_Buttons |= MouseState::kButtonLeft;
        Mouse.m_PressedButtons |= MouseState::kButtonLeft;
        break;
    case SDL_BUTTON_RIGHT:
        CountClick(State.Right, MouseState::kButtonRight);
        Mouse.m_Buttons |= MouseState::kButtonRight;
        Mouse.m_PressedButtons |= MouseState::kButtonRight;
        break;
    case SDL_BUTTON_MIDDLE:
        Mouse.m_Buttons |= MouseState::kButtonMiddle;
        Mouse.m_PressedButtons |= MouseState::kButtonMiddle;
        break;
    case SDL_BUTTON_WHEELUP:
        Mouse.m_Wheel -= 1.0f;
        break;
    case SDL_BUTTON_WHEELDOWN:
        Mouse.m_Wheel += 1.0f;
        break;
    default:
        break;
    }
}

void OnButtonUp(const SDL_MouseButtonEvent& Event)
{
    MouseState& Mouse = MouseState::Instance();
    const int Button = Event.button;
    if (IsPointerButton(Button)) Mouse.SetPositionFromEvent(Event.x, Event.y);
    if (Button == SDL_BUTTON_LEFT) Mouse.m_Buttons &= ~static_cast<u32>(MouseState::kButtonLeft);
    if (Button == SDL_BUTTON_RIGHT) Mouse.m_Buttons &= ~static_cast<u32>(MouseState::kButtonRight);
    if (Button == SDL_BUTTON_MIDDLE) Mouse.m_Buttons &= ~static_cast<u32>(MouseState::kButtonMiddle);
}
} // namespace

bool IsApplicationActive()
{
    return GetPumpState().ApplicationActive != 0;
}

void SetQuitHook(bool (*pHook)())
{
    g_pQuitHook = pHook;
}

void SetQuitRequestHook(bool (*pHook)())
{
    g_pQuitRequestHook = pHook;
}

void InstallStopSignalHandlers()
{
    struct sigaction Action = {};
    Action.sa_handler = OnStopSignal;
    sigemptyset(&Action.sa_mask);
    // No SA_RESTART: an open or a read that waits for a writer or a line would otherwise never see the signal.
    Action.sa_flags = 0;
    for (const int Signal : kStopSignals)
        sigaction(Signal, &Action, nullptr);
}

void InstallDisplayErrorHandlers()
{
    XSetErrorHandler(OnDisplayError);
    XSetIOErrorHandler(OnDisplayLost);
    struct sigaction Action = {};
    Action.sa_handler = OnBrokenPipe;
    sigemptyset(&Action.sa_mask);
    Action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &Action, nullptr);
}

bool IsStopSignalled()
{
    return g_StopSignal != 0;
}

bool WaitForInputUnlessStopped(int Descriptor)
{
    // The stop signals are held back while the flag is read and let through only inside the wait itself, so that
    // one arriving between the test and the wait still ends it.
    sigset_t Stops, Previous;
    sigemptyset(&Stops);
    for (const int Signal : kStopSignals)
        sigaddset(&Stops, Signal);
    pthread_sigmask(SIG_BLOCK, &Stops, &Previous);
    bool bReadable = false;
    while (!g_StopSignal)
    {
        pollfd Wait = {Descriptor, POLLIN, 0};
        const int Ready = ppoll(&Wait, 1, nullptr, &Previous);
        if (Ready > 0) bReadable = true;
        if (Ready > 0 || (Ready < 0 && errno != EINTR)) break;
    }
    pthread_sigmask(SIG_SETMASK, &Previous, nullptr);
    return bReadable && !g_StopSignal;
}

void SetEventPumpClock(u32 (*pClock)())
{
    g_pClock = pClock;
}

void SetProcessExitFunction(void (*pExit)(int))
{
    g_pExit = pExit;
}

namespace
{
// The next event, except a motion after a press or release taken in this pump: it stays queued for the next pump. The
// windows read the pointer and the buttons once an update, so a click followed by a move away in one pump (a quick
// hand, a busy game) would be acted on where the pointer went, not where the click was made.
bool TakeEvent(SDL_Event& Event, bool bButtonTaken)
{
    if (!bButtonTaken) return SDL_PollEvent(&Event) != 0;
    SDL_PumpEvents();
    if (SDL_PeepEvents(&Event, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) != 1 || Event.type == SDL_MOUSEMOTION) return false;
    return SDL_PeepEvents(&Event, 1, SDL_GETEVENT, SDL_ALLEVENTS) == 1;
}

// Long loads below the shell (building a sequence) pump through the loading indicator.
const bool s_bPumpsDuringLoads = (CLoadingProgress::Instance().SetEventPumpHook(&PumpSDLEvents), true);
} // namespace

void PumpSDLEvents()
{
    if (g_bQuitting) return;
    // A stop signal cannot wait for an answer: the quit sequence saves what it can and keeps the rest aside.
    if (g_StopSignal)
    {
        RunQuitSequence(g_StopSignal == kDisplayFailed ? 1 : 0);
        return;
    }
    SDL_Event Event;
    bool bButtonTaken = false;
    while (TakeEvent(Event, bButtonTaken))
    {
        switch (Event.type)
        {
        case SDL_ACTIVEEVENT:
            OnActivation(Event.active);
            break;
        case SDL_KEYDOWN:
            OnKeyDown(Event.key);
            break;
        case SDL_KEYUP:
            OnKeyUp(Event.key);
            break;
        case SDL_MOUSEMOTION:
            MouseState::Instance().SetPositionFromEvent(Event.motion.x, Event.motion.y);
            MouseState::Instance().UseGameCursor();
            break;
        case SDL_MOUSEBUTTONDOWN:
            OnButtonDown(Event.button);
            bButtonTaken = bButtonTaken || IsPointerButton(Event.button.button);
            break;
        case SDL_MOUSEBUTTONUP:
            OnButtonUp(Event.button);
            bButtonTaken = bButtonTaken || IsPointerButton(Event.button.button);
            break;
        case SDL_QUIT:
            // The window's close box, the quit key and the game's quit command: the game may refuse (an edited round
            // that could not be saved), having said why, and the program goes on.
            if (!g_StopSignal && g_pQuitRequestHook && !g_pQuitRequestHook()) break;
            RunQuitSequence(g_StopSignal == kDisplayFailed ? 1 : 0);
            return;
        default:
            break;
        }
    }
    // The music goes on while loads and slides hold the main loop back: the menu's music follows the start sound as
    // soon as it ends.
    if (CGameBase* pGame = GetCurrentGame(); pGame && pGame->IsStartedUp()) pGame->ApplyJukeBox();
    // An inactive window with a menu or dialog open need not spin.
    if (!GetPumpState().ApplicationActive)
    {
        CGameBase* pGame = GetCurrentGame();
        if (pGame && pGame->GetScreenWindow() && pGame->AreWindowsOpen(0)) SDL_Delay(50);
    }
}

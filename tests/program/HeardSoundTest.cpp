// What a player hears, recorded while the program runs: OpenAL's wave writer saves the mix, and the recording is
// explained against the shipped music. At the main menu and in play one piece of music sounds at a time, played
// sample for sample from its file, and never runs dry, also on a machine whose cores are busy; in play the start
// jingle never loops; nothing in the mix reaches full scale; a piece starts without a click; the effects stand
// clear of the music and the brick layers' ticks sit under it; a change of piece cross-fades; the music follows
// the start sound without a silence; and the scene changes neither stall the picture nor play the wrong sound.
//
// The test starts this test program again as the game (the test named DISABLED_RunsAsTheGame below), with OpenAL
// writing the mix to a WAVE file. The game steps at a fixed rate, as fast as the writer mixes (or, for the scene
// changes, on its own clock as a player runs it); it prints the stretch it recorded in the device's own clock and
// what it saw, and quits through its quit path, which closes the output.
#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "frames/DeferredCaches.h"
#include "frames/Frame.h"
#include "frontend/PlayMenus.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/Tutorial.h"
#include "game/ConfigControl.h"
#include "game/GameClock.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "object/Command.h"
#include "program/GameMain.h"
#include "program/Tavolin.h"
#include "shell/GameBase.h"
#include "shell/MouseState.h"
#include "shell/windows/ScreenWindow.h"
#include "sound/Jukebox.h"
#include "sound/MusicMixer.h"
#include "sound/OpenALStreamSound.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sound/SoundReader.h"
#include "sprites/SpriteList.h"
#include "support/ChildProcess.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"
#include "support/TestPilot.h"
#include "support/ThreadTimes.h"

#include <gtest/gtest.h>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <SDL.h>

#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
const char* const kRoleVariable = "TAVOLIN_HEARD_SOUND";

// What each recording plays: the stretch of the game and its length, the output's rate (that of the music it is
// explained by, so that the music is mixed without resampling), whether the effects sound (the music alone is what
// one piece must explain: the main menu's brick layers place their bricks with a sound too), whether four busy loops
// share the game's cores, and whether the game runs on its own clock rather than stepping with the output.
struct SScene
{
    const char* Role;
    int Rate;
    double Seconds;
    bool bEffects;
    bool bLoaded;
    bool bRealTime;
};
// The loaded recordings are what a machine that is busy elsewhere hears: a minute of the menu, half a minute of play.
const SScene kMenu = {"menu", 32000, 60.0, false, true, false};
const SScene kPlayMusic = {"play-music", 32000, 30.0, false, true, false};
const SScene kPlay = {"play", 32000, 30.0, true, false, false};
// From the first sample through the main menu's opening, where the backdrop's bricks are laid.
const SScene kStart = {"start", 32000, 8.0, true, false, false};
// Round start, a timeout and Continue, game over, the level editor opened from the main menu and closed, as a player
// runs them.
const SScene kScenes = {"scenes", 32000, 0.0, true, false, true};

const SScene* SceneOf(const char* Role)
{
    for (const SScene* pScene : {&kMenu, &kPlayMusic, &kPlay, &kStart, &kScenes})
        if (std::strcmp(pScene->Role, Role) == 0) return pScene;
    return nullptr;
}

// The effects a recording of play waits for (and the most steps it waits, four times its own, before it quits
// without them): the pilot's play starts one every ten to twenty seconds. Each is heard in the recording: started
// within it, and with this long of the output's time after its start still recorded.
const u32 kEffectsInPlay = 3;
const long long kEffectHeardNs = 500000000;

// The length of a scene's stretch in seconds of play: TAVOLIN_HEARD_SECONDS makes it longer for a measurement.
double StretchSeconds(const SScene& Scene)
{
    const char* pSeconds = std::getenv("TAVOLIN_HEARD_SECONDS");
    const double Seconds = pSeconds ? std::atof(pSeconds) : 0.0;
    return Seconds > Scene.Seconds && Seconds < 3600.0 ? Seconds : Scene.Seconds;
}

// ---- The game side --------------------------------------------------------------------------------------------

// The output's clock: nanoseconds of sound mixed since the device opened.
long long DeviceClock()
{
    ALCcontext* pContext = alcGetCurrentContext();
    ALCdevice* pDevice = pContext ? alcGetContextsDevice(pContext) : nullptr;
    if (!pDevice) return 0;
    auto pGet = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(pDevice, "alcGetInteger64vSOFT"));
    ALCint64SOFT Clock = 0;
    if (pGet) pGet(pDevice, ALC_DEVICE_CLOCK_SOFT, 1, &Clock);
    return Clock;
}

// The game's clock follows its fixed steps of 1/60 s.
u32 SteppedClock()
{
    CGameBase* pGame = GetCurrentGame();
    return 1000 + (pGame ? static_cast<u32>(pGame->m_UpdateCount * 50 / 3) : 0);
}

void PushMouse(int X, int Y, int Button)
{
    if (Button < 0)
        PushPlatformMotion(X, Y);
    else
        PushPlatformButton(Button != 0, SDL_BUTTON_LEFT, X, Y);
}

// The wall clock of the scene changes, in seconds.
double WallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Counts the effects the game starts: once a turn, the sounds playing that did not play at the last turn (a hit, a
// break; not a sound that loops while a key is held, as the ship's thrust), each with the output's clock at its start.
// A game that fell behind the output on busy cores runs its steps back to back to catch up, so many steps, and their
// effects, may start within a moment of the output's time: what is heard where is told by that clock, not by steps.
class CEffectCounter
{
public:
    void Turn()
    {
        std::vector<const CSound*> Playing;
        for (const CSound* pSound = CSoundDevice::GetHardwareDevice()->GetFirstPlayingSound(); pSound;
             pSound = pSound->GetNextPlayingSound())
        {
            Playing.push_back(pSound);
            if (!pSound->IsLooping() && std::find(m_Playing.begin(), m_Playing.end(), pSound) == m_Playing.end())
                m_Starts.push_back(DeviceClock());
        }
        m_Playing.swap(Playing);
    }
    // The effects started at the output's time From or later, and the output's time at the last start.
    u32 StartedSince(long long From) const
    {
        return static_cast<u32>(
            std::count_if(m_Starts.begin(), m_Starts.end(), [From](long long At) { return At >= From; }));
    }
    long long LastStart() const { return m_Starts.empty() ? 0 : m_Starts.back(); }

private:
    std::vector<const CSound*> m_Playing;
    std::vector<long long> m_Starts;
};

u32 UpdateCount()
{
    CGameBase* pGame = GetCurrentGame();
    return pGame ? pGame->m_UpdateCount : 0;
}

// Watches the output's clock against the wall clock from a thread of its own. The wave writer mixes as soon as its
// thread has a processor, so a writer that the machine held back mixes all it owes at once when it runs again, and a
// music queue shorter than that runs dry there however soon the stream's thread refills it. Each stretch of the
// output's time mixed at once (more than a fifth of a second beyond the wall clock's time) is printed as "output held
// <from> <to> <queued>": the output's clock in nanoseconds, and the seconds of music queued before it; at the end, the
// deepest the music's queue was.
class COutputWatch
{
public:
    explicit COutputWatch(COpenALStreamSound* pMusic) : m_pMusic(pMusic), m_Thread([this] { Watch(); }) {}
    ~COutputWatch() { Stop(); }
    COutputWatch(const COutputWatch&) = delete;
    COutputWatch& operator=(const COutputWatch&) = delete;
    // Before the quit, while the output and the music still exist.
    void Stop()
    {
        if (!m_Thread.joinable()) return;
        m_bStop = true;
        m_Thread.join();
        std::printf("music queued %.2f s at the deepest\n", m_Deepest);
    }

private:
    static long long WallNanoseconds()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void Watch()
    {
        double Queued = 0;
        long long WallBefore = WallNanoseconds(), ClockBefore = DeviceClock();
        for (int Look = 0; !m_bStop; ++Look)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const long long Wall = WallNanoseconds(), Clock = DeviceClock();
            if (Clock - ClockBefore - (Wall - WallBefore) > 200000000)
                std::printf("output held %lld %lld %.2f\n", ClockBefore, Clock, Queued);
            WallBefore = Wall, ClockBefore = Clock;
            // The queue a few times a second (reading it takes the stream lock), after the clocks: what was queued
            // before the output mixed at once.
            if (Look % 10 == 0) m_Deepest = std::max(m_Deepest, Queued = m_pMusic->GetQueuedSeconds());
        }
    }

    COpenALStreamSound* m_pMusic;
    std::atomic<bool> m_bStop{false};
    double m_Deepest = 0;
    std::thread m_Thread;
};

// A change of scene made where the game makes those its menus and its editor ask for: in the next update, inside the
// main loop's tick, whose sleep to the next step then allows for the change's work. Made before the tick, its work
// would come on top of a whole step's sleep, as in no run of the game.
class CSceneChange : public CCommand
{
public:
    explicit CSceneChange(std::function<void()> Change) : m_Change(std::move(Change)) {}
    void Execute() override { m_Change(); }

private:
    std::function<void()> m_Change;
};

void PostSceneChange(std::function<void()> Change)
{
    if (CGameBase* pGame = GetCurrentGame()) pGame->PostCommand(JNEW CSceneChange(std::move(Change)));
}

// How long the canary of the scene changes holds the stream lock against a turn of the main loop.
const int kCanaryHoldMs = 60;

// Plays the scene: waits for the main menu, starts round 1 from it when the scene is play, records, then quits. The
// scene changes instead run round start, the pause menu and Continue, game over, and the level editor's opening and
// closing one after another; before the editor opens, a turn waits for the stream lock that another thread holds.
class CScenePlayer
{
public:
    explicit CScenePlayer(const SScene& Scene) : m_Scene(Scene)
    {
        // Where the music must never run dry on busy cores; the watch takes the stream lock now and then, which the
        // scenes on the game's own clock, whose pictures are timed, are spared.
        if (Scene.bLoaded) m_pOutputWatch = std::make_unique<COutputWatch>(CMusicMixer::Instance()->GetMainStream());
    }

    // One turn before the main loop's; true once the quit has been asked for.
    bool Turn()
    {
        ++m_Turn;
        m_EffectCounter.Turn();
        CTavolin* pGame = GetTavolin();
        if (!pGame) return false;
        if (std::strcmp(m_Scene.Role, "scenes") == 0) return ChangeScenes(pGame);
        if (m_Start == 0)
        {
            if (!pGame->IsInMainMenu()) return false;
            if (std::strcmp(m_Scene.Role, "start") == 0)
            {
                // The main menu opens: what came before it is the start-up.
                std::printf("menu %lld\n", DeviceClock());
                Begin();
                return false;
            }
            if (++m_MenuTurns < 30) return false;
            if (std::strcmp(m_Scene.Role, "menu") == 0)
            {
                // The menu's music, once the start sound is over and the music has begun.
                if (CMusicMixer::Instance()->GetMainStream()->IsPlaying()) Begin();
                return false;
            }
            if (!m_bStarted && g_pMainMenu && CMusicMixer::Instance()->GetMainStream()->IsPlaying())
            {
                // As the new-game menu starts play: the menus go, round 1 starts on the easiest level, and its
                // piece takes over from the menu's.
                std::printf("switch %lld\n", DeviceClock());
                g_pMainMenu->ClearMenuHistory();
                g_pMainMenu->Close();
                StartPlay(0, 0);
                m_bStarted = true;
            }
            return false;
        }
        // The stretch lasts its steps of play, however slowly a busy machine runs them; play also waits for its
        // effects to be heard in it.
        const u32 Steps = UpdateCount();
        if (Steps < m_EndStep) return false;
        const u32 Effects = m_EffectCounter.StartedSince(m_Start);
        const bool bEffectsDone =
            !m_Scene.bEffects || !IsPlayScene() ||
            (Effects >= kEffectsInPlay && DeviceClock() >= m_EffectCounter.LastStart() + kEffectHeardNs);
        if (!bEffectsDone && Steps < m_StartStep + 4 * (m_EndStep - m_StartStep)) return false;
        m_End = DeviceClock();
        std::printf("effects %u\n", Effects);
        return Quit();
    }

    // Before the main loop's turn in play: steers the ship.
    void Pilot()
    {
        CPlayfield* pPlayfield = GetPlayfield();
        if (!pPlayfield || !g_pGame->IsPlaying()) return;
        // A tutorial page over play waits for a click (once its delay has run out), as a player gives it.
        CScreenWindow* pScreen = g_pGame->GetScreenWindow();
        if (auto* pPage = dynamic_cast<CTutorialWindow*>(pScreen ? pScreen->GetFrontChild() : nullptr))
        {
            const CRect& Rect = pPage->GetAbsoluteRect();
            if (m_bButtonDown || ++m_PageTurns % 20 == 0)
            {
                m_bButtonDown = !m_bButtonDown;
                PushMouse((Rect.left + Rect.right) / 2, (Rect.top + Rect.bottom) / 2, m_bButtonDown ? 1 : 0);
            }
            return;
        }
        if (g_pGame->AreWindowsOpen(0)) return;
        if (m_Start == 0)
        {
            // Round 1 is laid, its ball waits on the ship and the cross-fade into its piece is over: the recording
            // starts once what the stream had read ahead of the fade's end has played (on busy cores the steps
            // fall behind and it may be the whole queue).
            COpenALStreamSound* pMusic = CMusicMixer::Instance()->GetMainStream();
            if (pPlayfield->m_RoundIndex != 0 || !pPlayfield->m_pBalls->pHead || pMusic->HasQueuedReader()) return;
            Begin(m_Scene.bLoaded ? pMusic->GetQueuedSeconds() + 0.5 : 0.5);
        }
        g_pGame->m_UpdatesPerDraw = 8;
        m_Pilot.Steer(pPlayfield);
        CConfigControl* pControls = g_pGame->GetControls(0);
        const bool bFire = pControls && pControls->m_State.IsSet(0);
        const CPoint Aim = MouseState::Instance().GetPosition();
        PushMouse(Aim.x, Aim.y, -1);
        if (m_bButtonDown || bFire)
        {
            m_bButtonDown = !m_bButtonDown;
            PushMouse(Aim.x, Aim.y, m_bButtonDown ? 1 : 0);
        }
    }

    bool IsPlayScene() const { return std::strncmp(m_Scene.Role, "play", 4) == 0; }

    // After each turn of the main loop, which draws and presents a picture.
    void NoteTurnEnd() { m_TurnEnds.push_back(CountedThreadClocks()); }

private:
    // The stretch starts half a second on (or Delay seconds), when what began playing has reached the output, and
    // lasts the scene's seconds in steps of play.
    void Begin(double Delay = 0.5)
    {
        m_Start = DeviceClock() + static_cast<long long>(Delay * 1e9);
        m_StartStep = UpdateCount() + static_cast<u32>(Delay * 60);
        m_EndStep = m_StartStep + static_cast<u32>(StretchSeconds(m_Scene) * 60);
    }

    bool Quit()
    {
        if (m_pOutputWatch) m_pOutputWatch->Stop();
        std::printf("window %lld %lld\n", m_Start, m_End);
        std::fflush(stdout);
        SDL_Event Quit;
        std::memset(&Quit, 0, sizeof(Quit));
        Quit.type = SDL_QUIT;
        SDL_PushEvent(&Quit);
        return true;
    }

    void Event(const char* Name)
    {
        std::printf("change %lld %s\n", DeviceClock(), Name);
        m_Events.emplace_back(Name, WallSeconds());
        m_SceneStart = WallSeconds();
        ++m_Step;
    }

    double SecondsInStep() const { return WallSeconds() - m_SceneStart; }

    static u32 RoundStartSoundsPlayed()
    {
        CObjectFileArrayItemStats* pStats = g_SoundList.GetItemStats(g_SoundList.Find("Start Round.wav", -1));
        return pStats ? pStats->m_TotalAccesses : 0;
    }

    // The scene changes one after another, each given five seconds: three for its pictures to be timed, and the
    // music's cross-fade (three seconds) and then the new piece alone, to be recognised.
    bool ChangeScenes(CTavolin* pGame)
    {
        constexpr double kSecondsPerScene = 5.0;
        CPlayfield* pPlayfield = GetPlayfield();
        if (m_Step > 0 && SecondsInStep() > 30.0)
        {
            std::printf("stuck after %s\n", m_Events.back().first.c_str());
            return Quit();
        }
        switch (m_Step)
        {
        case 0:
            // The menu's music plays, and the cache files of a first start are written (in the loop's spare time,
            // a build a turn): round 1 starts as the new-game menu starts it.
            if (!pGame->IsInMainMenu() || ++m_MenuTurns < 60 || !g_pMainMenu ||
                !CMusicMixer::Instance()->GetMainStream()->IsPlaying() || GetNumDeferredCaches() > 0)
                return false;
            m_Start = DeviceClock();
            PostSceneChange([] {
                g_pMainMenu->ClearMenuHistory();
                g_pMainMenu->Close();
                StartPlay(0, 0);
            });
            Event("the round start");
            return false;
        case 1:
            // Round 1 is laid and its ball waits on the ship: the player calls a timeout with Escape.
            if (SecondsInStep() < kSecondsPerScene || !pPlayfield || !pPlayfield->m_pBalls->pHead ||
                pPlayfield->IsBrickLayerActive())
                return false;
            PushPlatformKeyStroke(SDLK_ESCAPE, KMOD_NONE, SDLK_ESCAPE);
            Event("the pause menu's opening");
            return false;
        case 2:
            // ... and plays on with the pause menu's default button, Continue.
            if (SecondsInStep() < kSecondsPerScene || !pGame->AreWindowsOpen(0)) return false;
            PushPlatformKeyStroke(SDLK_RETURN, KMOD_NONE, SDLK_RETURN);
            Event("Continue from the pause menu");
            return false;
        case 3:
            // Play goes on under no window: the last ball is lost.
            if (SecondsInStep() < kSecondsPerScene || pGame->AreWindowsOpen(0) || !pPlayfield ||
                !pPlayfield->m_pBalls->pHead)
                return false;
            pPlayfield->SetBallsLeft(0);
            pPlayfield->m_pBalls->DeleteAllSprites();
            Event("game over");
            return false;
        case 4:
            if (!pGame->IsInMainMenu()) return false;
            Event("the return to the main menu after game over");
            return false;
        case 5:
            // Between the return's timed seconds and the editor's opening, the canary: a turn waits for the stream
            // lock that another thread holds.
            if (!m_bCanaryPosted && SecondsInStep() > 3.5)
            {
                m_bCanaryPosted = true;
                PostSceneChange([this] { WaitForTheStreamLockHeldElsewhere(); });
            }
            // The level editor opens from the main menu, as its button opens it.
            if (SecondsInStep() < kSecondsPerScene || !g_pMainMenu || m_CanaryTurn == 0) return false;
            m_RoundStartSounds = RoundStartSoundsPlayed();
            PostSceneChange([] {
                g_pMainMenu->ClearMenuHistory();
                g_pMainMenu->RequestClose();
                g_pGame->SwitchToEditor();
            });
            Event("the level editor's opening");
            return false;
        case 6:
            if (SecondsInStep() < kSecondsPerScene) return false;
            std::printf("round start sounds at the editor's opening: %u\n",
                        RoundStartSoundsPlayed() - m_RoundStartSounds);
            PostSceneChange([] {
                CloseLevelEditor();
                g_pGame->ActivateMainMenu();
            });
            Event("the level editor's closing");
            return false;
        default:
            if (SecondsInStep() < kSecondsPerScene) return false;
            // The longest wait between two pictures in the three seconds after each change, less what the machine
            // added (the tests run beside others), and where its time went.
            for (size_t e = 0; e < m_Events.size(); ++e)
            {
                const double From = m_Events[e].second, To = From + 3.0;
                double Longest = -1;
                std::string Gap;
                for (size_t i = 1; i < m_TurnEnds.size(); ++i)
                    if (m_TurnEnds[i].Times.Wall > From && m_TurnEnds[i - 1].Times.Wall < To)
                    {
                        const SThreadClocks &Before = m_TurnEnds[i - 1], &After = m_TurnEnds[i];
                        const double Length = After.Times.Wall - Before.Times.Wall - MachineAdded(Before, After);
                        if (Length > Longest) Longest = Length, Gap = WhereTimeWent(Before, After);
                    }
                std::printf("gap %.1f ms at %s %s\n", Longest * 1000.0, m_Events[e].first.c_str(), Gap.c_str());
            }
            if (m_CanaryTurn > 0 && m_CanaryTurn < m_TurnEnds.size())
            {
                const SThreadClocks &Before = m_TurnEnds[m_CanaryTurn - 1], &After = m_TurnEnds[m_CanaryTurn];
                std::printf("canary %.1f %.1f %s\n",
                            (After.Times.Wall - Before.Times.Wall - MachineAdded(Before, After)) * 1000.0,
                            (After.Waits.OwnLocks - Before.Waits.OwnLocks) * 1000.0,
                            WhereTimeWent(Before, After).c_str());
            }
            m_End = DeviceClock();
            return Quit();
        }
    }

    // In a turn's update: another thread takes the stream lock and holds it for kCanaryHoldMs from the moment this
    // thread is about to take it too, as a stream's thread holding it through a long refill would.
    void WaitForTheStreamLockHeldElsewhere()
    {
        std::atomic<int> Stage{0};
        std::thread Holder([&Stage] {
            CSoundStreamLock Lock;
            Stage = 1;
            while (Stage.load() < 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(kCanaryHoldMs));
        });
        while (Stage.load() < 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Stage = 2;
        {
            CSoundStreamLock Lock;
        }
        Holder.join();
        // The turn that ends next.
        m_CanaryTurn = m_TurnEnds.size();
    }

    const SScene& m_Scene;
    int m_Turn = 0;
    int m_MenuTurns = 0;
    bool m_bStarted = false;
    long long m_Start = 0;
    long long m_End = 0;
    u32 m_StartStep = 0;
    u32 m_EndStep = ~0u;
    CEffectCounter m_EffectCounter;
    std::unique_ptr<COutputWatch> m_pOutputWatch;
    bool m_bButtonDown = false;
    u32 m_PageTurns = 0;
    CTestPilot m_Pilot;
    int m_Step = 0;
    double m_SceneStart = 0;
    u32 m_RoundStartSounds = 0;
    std::vector<std::pair<std::string, double>> m_Events;
    std::vector<SThreadClocks> m_TurnEnds;
    bool m_bCanaryPosted = false;
    size_t m_CanaryTurn = 0; // the turn whose update waited for the stream lock, once it has
};

// ---- The recording --------------------------------------------------------------------------------------------

// A stereo recording or piece, samples scaled to -1 ... 1.
struct SSound
{
    std::string Name;
    int Rate = 0;
    std::vector<float> L, R;
    size_t Frames() const { return L.size(); }
};

// The 16-bit stereo WAVE file the wave writer made; its sizes are read from the file's length, so a file whose
// header was never finished still reads.
SSound ReadRecording(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
    const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    SSound Sound;
    auto U16 = [&](size_t i) {
        return static_cast<unsigned>(static_cast<uint8_t>(Bytes[i]) | (static_cast<uint8_t>(Bytes[i + 1]) << 8));
    };
    size_t i = 12;
    int Channels = 0;
    while (i + 8 <= Bytes.size())
    {
        const std::string Id = Bytes.substr(i, 4);
        const size_t Size = U16(i + 4) | (U16(i + 6) << 16);
        if (Id == "fmt ")
        {
            Channels = static_cast<int>(U16(i + 10));
            Sound.Rate = static_cast<int>(U16(i + 12) | (U16(i + 14) << 16));
        }
        if (Id == "data")
        {
            i += 8;
            break;
        }
        i += 8 + Size + (Size & 1);
    }
    if (Channels != 2) return SSound();
    for (; i + 3 < Bytes.size(); i += 4)
    {
        Sound.L.push_back(static_cast<float>(static_cast<int16_t>(U16(i))) / 32768.f);
        Sound.R.push_back(static_cast<float>(static_cast<int16_t>(U16(i + 2))) / 32768.f);
    }
    return Sound;
}

// A piece of the packed archive decoded through the engine's readers (16 bits; mono pieces feed both sides).
SSound DecodePiece(const char* Path, const char* Name)
{
    SSound Sound;
    Sound.Name = Name;
    CSoundReader* pReader = CreateSoundReader(Path, 0);
    if (!pReader) return Sound;
    const CSoundFormat Format = pReader->GetFormat();
    Sound.Rate = static_cast<int>(Format.SamplesPerSecond);
    const int Channels = Format.Channels;
    std::vector<int16_t> Buffer(16384);
    if (Format.BitsPerSample == 16 && (Channels == 1 || Channels == 2))
        for (int Read; (Read = pReader->Read(Buffer.data(), static_cast<int>(Buffer.size() * 2))) > 0;)
            for (int k = 0; k + Channels <= Read / 2; k += Channels)
            {
                Sound.L.push_back(Buffer[static_cast<size_t>(k)] / 32768.f);
                Sound.R.push_back(Buffer[static_cast<size_t>(k + Channels - 1)] / 32768.f);
            }
    delete pReader;
    return Sound;
}

void Fft(std::vector<std::complex<double>>& a, bool bInverse)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t Bit = n >> 1;
        for (; j & Bit; Bit >>= 1)
            j ^= Bit;
        j ^= Bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    for (size_t Length = 2; Length <= n; Length <<= 1)
    {
        const double Angle = 2 * M_PI / static_cast<double>(Length) * (bInverse ? 1 : -1);
        const std::complex<double> Step(std::cos(Angle), std::sin(Angle));
        for (size_t i = 0; i < n; i += Length)
        {
            std::complex<double> w(1);
            for (size_t k = 0; k < Length / 2; ++k)
            {
                const std::complex<double> u = a[i + k], v = a[i + k + Length / 2] * w;
                a[i + k] = u + v;
                a[i + k + Length / 2] = u - v;
                w *= Step;
            }
        }
    }
}

// Correlation of Probe against Signal at every offset k from 0 to Offsets - 1: sum of Probe[i] * Signal[k + i].
std::vector<double> Correlate(const std::vector<double>& Probe, const std::vector<double>& Signal, size_t Offsets)
{
    size_t n = 1;
    while (n < Offsets + Probe.size())
        n <<= 1;
    std::vector<std::complex<double>> a(n), b(n);
    for (size_t i = 0; i < Probe.size(); ++i)
        a[i] = Probe[i];
    for (size_t i = 0; i < Signal.size() && i < n; ++i)
        b[i] = Signal[i];
    Fft(a, false);
    Fft(b, false);
    for (size_t i = 0; i < n; ++i)
        a[i] = std::conj(a[i]) * b[i];
    Fft(a, true);
    std::vector<double> Out(Offsets);
    for (size_t k = 0; k < Offsets; ++k)
        Out[k] = a[k].real() / static_cast<double>(n);
    return Out;
}

// Sums of Factor frames of both sides.
std::vector<double> Decimated(const SSound& Sound, size_t First, size_t Count, size_t Factor, bool bWrap)
{
    std::vector<double> Out(Count / Factor);
    for (size_t i = 0; i < Out.size(); ++i)
        for (size_t k = 0; k < Factor; ++k)
        {
            size_t f = First + i * Factor + k;
            if (bWrap) f %= Sound.Frames();
            if (f < Sound.Frames()) Out[i] += Sound.L[f] + Sound.R[f];
        }
    return Out;
}

// How well the recording's frames [First, First + Count) are one looping piece played from its frame Offset: each
// side fitted as a blend of the piece's two sides. Residual: the energy left, in dB below the recording's.
struct SFit
{
    size_t Offset = 0;
    double ResidualDb = 0.0;
    double Gain[2][2] = {};
};

SFit FitAt(const SSound& Recording, size_t First, size_t Count, const SSound& Piece, size_t Offset)
{
    SFit Fit;
    Fit.Offset = Offset;
    double Energy = 0.0, Left = 0.0;
    for (int Side = 0; Side < 2; ++Side)
    {
        const std::vector<float>& y = Side ? Recording.R : Recording.L;
        double LL = 0, RR = 0, LR = 0, Ly = 0, Ry = 0, yy = 0;
        for (size_t i = 0; i < Count; ++i)
        {
            const size_t p = (Offset + i) % Piece.Frames();
            const double l = Piece.L[p], r = Piece.R[p], v = y[First + i];
            LL += l * l, RR += r * r, LR += l * r, Ly += l * v, Ry += r * v, yy += v * v;
        }
        const double Det = LL * RR - LR * LR;
        double a = 0, b = 0;
        if (std::fabs(Det) > 1e-12 * (LL * RR + 1e-30))
            a = (Ly * RR - Ry * LR) / Det, b = (Ry * LL - Ly * LR) / Det;
        else if (LL > 0)
            a = Ly / LL;
        Fit.Gain[Side][0] = a, Fit.Gain[Side][1] = b;
        Energy += yy;
        Left += std::max(0.0, yy - a * Ly - b * Ry);
    }
    Fit.ResidualDb = Energy > 0 ? 10.0 * std::log10(std::max(Left, 1e-30) / Energy) : 0.0;
    return Fit;
}

// The piece's best explanation of the stretch: the offsets where the stretch's first seconds correlate best, each
// refined frame by frame, and the whole stretch fitted at each.
SFit Explain(const SSound& Recording, size_t First, size_t Count, const SSound& Piece)
{
    const size_t Factor = 8;
    const size_t ProbeFrames = std::min<size_t>(Count, static_cast<size_t>(Recording.Rate) * 3);
    const std::vector<double> Probe = Decimated(Recording, First, ProbeFrames, Factor, false);
    const std::vector<double> Signal = Decimated(Piece, 0, Piece.Frames() + ProbeFrames + Factor, Factor, true);
    std::vector<double> Scores = Correlate(Probe, Signal, Piece.Frames() / Factor);
    // Loud passages must not outscore the passage that matches: each offset is weighed by the piece's level there.
    std::vector<double> Running(Signal.size() + 1);
    for (size_t i = 0; i < Signal.size(); ++i)
        Running[i + 1] = Running[i] + Signal[i] * Signal[i];
    for (size_t k = 0; k < Scores.size(); ++k)
        Scores[k] /= std::sqrt(std::max(Running[k + Probe.size()] - Running[k], 1e-12));
    std::vector<size_t> Order(Scores.size());
    for (size_t i = 0; i < Order.size(); ++i)
        Order[i] = i;
    const size_t Candidates = std::min<size_t>(6, Order.size());
    std::partial_sort(Order.begin(), Order.begin() + static_cast<long>(Candidates), Order.end(),
                      [&](size_t a, size_t b) { return Scores[a] > Scores[b]; });
    // A piece repeats itself (the same chords bars apart): each candidate is placed to the frame on a short stretch,
    // and the whole stretch decides between them.
    SFit Best;
    Best.ResidualDb = 1e9;
    const size_t Short = std::min<size_t>(Count, static_cast<size_t>(Recording.Rate) / 4);
    const long Frames = static_cast<long>(Piece.Frames());
    for (size_t c = 0; c < Candidates; ++c)
    {
        SFit Placed;
        Placed.ResidualDb = 1e9;
        for (long d = -static_cast<long>(2 * Factor); d <= static_cast<long>(2 * Factor); ++d)
        {
            const long Offset = static_cast<long>(Order[c] * Factor) + d;
            const SFit Fit =
                FitAt(Recording, First, Short, Piece, static_cast<size_t>((Offset % Frames + Frames) % Frames));
            if (Fit.ResidualDb < Placed.ResidualDb) Placed = Fit;
        }
        const SFit Whole = FitAt(Recording, First, Count, Piece, Placed.Offset);
        if (Whole.ResidualDb < Best.ResidualDb) Best = Whole;
    }
    // The short stretch places the piece by its low notes, which a few frames more or less hardly move, and an effect
    // there may tip it some frames off, where the high notes come out of phase: the whole stretch settles the frame
    // (among all the frames near: the fit rises and falls with the high notes' period on the way).
    const SFit Placed = Best;
    for (long d = -static_cast<long>(Factor); d <= static_cast<long>(Factor); ++d)
        if (d != 0)
        {
            const long Offset = static_cast<long>(Placed.Offset) + d;
            const SFit Fit =
                FitAt(Recording, First, Count, Piece, static_cast<size_t>((Offset % Frames + Frames) % Frames));
            if (Fit.ResidualDb < Best.ResidualDb) Best = Fit;
        }
    return Best;
}

double Db(double Level)
{
    return 20.0 * std::log10(std::max(Level, 1e-12));
}

double Rms(const SSound& Sound, size_t First, size_t Count)
{
    double Sum = 0;
    for (size_t i = First; i < First + Count && i < Sound.Frames(); ++i)
        Sum += Sound.L[i] * Sound.L[i] + Sound.R[i] * Sound.R[i];
    return Count ? std::sqrt(Sum / (2.0 * static_cast<double>(Count))) : 0.0;
}

// ---- The test side --------------------------------------------------------------------------------------------

pid_t StartGame(const std::vector<std::string>& Env, const std::string& OutputPath)
{
    return StartThisTestAlone("HeardSoundGame.DISABLED_RunsAsTheGame", Env, {.Output = OutputPath});
}

// Four loops that keep the processor busy on the first two cores the test may use (one when it has one), where the
// game started while they exist runs too: a machine busy elsewhere, as long as the object lives.
class CBusyCores
{
public:
    CBusyCores()
    {
        cpu_set_t Mine, Two;
        CPU_ZERO(&Two);
        if (sched_getaffinity(0, sizeof(Mine), &Mine) != 0) return;
        for (int Cpu = 0, Taken = 0; Cpu < CPU_SETSIZE && Taken < 2; ++Cpu)
            if (CPU_ISSET(Cpu, &Mine)) CPU_SET(Cpu, &Two), ++Taken;
        // Threads and processes started from this thread take its cores.
        sched_setaffinity(0, sizeof(Two), &Two);
        m_Mine = Mine;
        m_bRestore = true;
        for (int i = 0; i < 4; ++i)
            m_Loops.emplace_back([this] {
                volatile unsigned Spin = 0;
                while (!m_bStop.load(std::memory_order_relaxed))
                    Spin = Spin + 1;
            });
    }
    // The calling thread goes back to all its cores; the loops stay on the two.
    void ReleaseCaller()
    {
        if (m_bRestore) sched_setaffinity(0, sizeof(m_Mine), &m_Mine);
        m_bRestore = false;
    }
    ~CBusyCores()
    {
        ReleaseCaller();
        m_bStop = true;
        for (std::thread& Loop : m_Loops)
            Loop.join();
    }
    CBusyCores(const CBusyCores&) = delete;
    CBusyCores& operator=(const CBusyCores&) = delete;

private:
    std::atomic<bool> m_bStop{false};
    std::vector<std::thread> m_Loops;
    cpu_set_t m_Mine;
    bool m_bRestore = false;
};

// The longest run of frames in [First, Last) where both sides are exactly 0 (digital silence), and where it starts.
std::pair<size_t, size_t> LongestSilence(const SSound& Sound, size_t First, size_t Last)
{
    std::pair<size_t, size_t> Longest(0, First);
    size_t Run = 0;
    for (size_t i = First; i < Last && i < Sound.Frames(); ++i)
    {
        Run = Sound.L[i] == 0.f && Sound.R[i] == 0.f ? Run + 1 : 0;
        if (Run > Longest.first) Longest = {Run, i + 1 - Run};
    }
    return Longest;
}

// An effect heard: where in the stretch, its level and the music's around it (dBFS).
struct SEffect
{
    double Seconds, Level, Bed;
};

class HeardSound : public TempDirTest
{
protected:
    void TearDown() override
    {
        // TAVOLIN_HEARD_KEEP names a folder that keeps each recording and what the game printed, to be looked at.
        if (const char* pKeep = std::getenv("TAVOLIN_HEARD_KEEP"); pKeep && *pKeep && !m_bReplayed && !m_Output.empty())
        {
            const std::string Name = std::string(pKeep) + "/" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                                     std::to_string(getpid()) + (HasFailure() ? "-failed" : "");
            std::error_code Ignored;
            std::filesystem::create_directories(pKeep, Ignored);
            std::filesystem::copy_file(PathOf("heard.wav"), Name + ".wav",
                                       std::filesystem::copy_options::overwrite_existing, Ignored);
            std::ofstream(Name + ".txt") << m_Output;
        }
        if (m_Game > 0)
        {
            kill(m_Game, SIGKILL);
            waitpid(m_Game, nullptr, 0);
        }
        m_pBusy.reset();
        if (m_bMounted)
        {
            CSoundDevice::GetHardwareDevice()->Shutdown();
            CloseZipArchives();
            SetDataRoot(".");
        }
        TempDirTest::TearDown();
    }

    // Runs the scene in the game with the wave writer as the output; the recording and the recorded stretch.
    // TAVOLIN_HEARD_REPLAY names a recording kept by TAVOLIN_HEARD_KEEP (its path without ".wav"), explained again
    // instead of a new run of the game.
    void Record(const SScene& Scene)
    {
        std::string Wave = PathOf("heard.wav");
        if (const char* pReplay = std::getenv("TAVOLIN_HEARD_REPLAY"); pReplay && *pReplay)
        {
            Wave = std::string(pReplay) + ".wav";
            std::ifstream In(std::string(pReplay) + ".txt");
            m_Output.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
            m_bReplayed = true;
        }
        else
        {
            RunGame(Scene, Wave);
            if (HasFatalFailure()) return;
        }
        const size_t Line = m_Output.find("window ");
        ASSERT_NE(Line, std::string::npos) << m_Output;
        long long Start = 0, End = 0;
        std::istringstream(m_Output.substr(Line + 7)) >> Start >> End;
        m_Recording = ReadRecording(Wave);
        ASSERT_EQ(m_Recording.Rate, Scene.Rate);
        m_First = static_cast<size_t>(static_cast<double>(Start) * Scene.Rate / 1e9);
        m_Count = static_cast<size_t>(static_cast<double>(End - Start) * Scene.Rate / 1e9);
        ASSERT_LE(m_First + m_Count, m_Recording.Frames()) << "the recording ends before the stretch";
    }

    // The game's run of the scene, its output written to Wave and what it printed to m_Output.
    void RunGame(const SScene& Scene, const std::string& Wave)
    {
        // Without the output's limiter, a mix that reaches full scale is recorded as it is rather than the whole mix
        // ducking under it.
        const std::string Conf = PathOf("alsoft.conf");
        std::ofstream(Conf) << "[general]\ndrivers=wave\nsample-type=int16\nchannels=stereo\nfrequency=" << Scene.Rate
                            << "\ndither=false\noutput-limiter=false\n[wave]\nfile=" << Wave << "\n";
        const std::string Output = PathOf("game-output.txt");
        if (Scene.bLoaded) m_pBusy = std::make_unique<CBusyCores>();
        m_Game = StartGame({"HOME=" + PathOf("home"), "XDG_DATA_HOME=" + PathOf("home/.local/share"),
                            "SDL_VIDEODRIVER=dummy", "ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + Conf,
                            "TAVOLIN_ALERT_ANSWER=no", std::string(kRoleVariable) + "=" + Scene.Role},
                           Output);
        if (m_pBusy) m_pBusy->ReleaseCaller();
        ASSERT_GT(m_Game, 0);
        // Generous: the game waits for nothing but its own start and the stretch it plays.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4) +
                              std::chrono::seconds(static_cast<int>(8 * StretchSeconds(Scene)));
        int Status = 0;
        while (waitpid(m_Game, &Status, WNOHANG) == 0)
        {
            ASSERT_LT(std::chrono::steady_clock::now(), Deadline) << "the game did not finish";
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        m_Game = -1;
        // The loops keep the cores busy for the game's run only.
        m_pBusy.reset();
        std::ifstream In(Output);
        m_Output.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
        ASSERT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << m_Output;
    }

    // The pieces of the packed "Music/" at the recording's rate.
    void LoadPieces()
    {
        std::string Archive(TAVOLIN_PROGRAM_PATH);
        Archive = Archive.substr(0, Archive.rfind('/') + 1) + "Data.ZIP";
        std::filesystem::copy_file(Archive, PathOf("Data.ZIP"));
        ASSERT_TRUE(StartHeadlessVideo());
        InitFileSystem("Data", 0, 0, 1);
        m_bMounted = true;
        ASSERT_TRUE(g_bZipFilesPresent);
        CJukeBox::Instance();
        for (int i = 0; i < static_cast<int>(g_MusicPlayList.GetNumItems()); ++i)
            if (const char* pPath = g_MusicPlayList.GetPlayableFilePath(i))
            {
                SSound Piece = DecodePiece(pPath, g_MusicPlayList.GetItemName(i));
                if (Piece.Rate == m_Recording.Rate && Piece.Frames() > 0) m_Pieces.push_back(std::move(Piece));
            }
        ASSERT_FALSE(m_Pieces.empty());
    }

    // Where the piece explains the stretch worst: the half seconds it leaves more than a thirtieth of, for the
    // failure's message.
    std::string PoorlyExplained(const SSound& Piece, const SFit& Fit) const
    {
        std::ostringstream Out;
        Out.precision(3);
        Out << "gains " << Fit.Gain[0][0] << " " << Fit.Gain[0][1] << " / " << Fit.Gain[1][0] << " " << Fit.Gain[1][1];
        const size_t Half = static_cast<size_t>(m_Recording.Rate) / 2;
        for (size_t b = 0; (b + 1) * Half <= m_Count; ++b)
        {
            double Heard = 0, Left = 0;
            for (size_t i = b * Half; i < (b + 1) * Half; ++i)
            {
                const size_t p = (Fit.Offset + i) % Piece.Frames();
                for (int Side = 0; Side < 2; ++Side)
                {
                    const double y = (Side ? m_Recording.R : m_Recording.L)[m_First + i];
                    const double e = y - Fit.Gain[Side][0] * Piece.L[p] - Fit.Gain[Side][1] * Piece.R[p];
                    Heard += y * y, Left += e * e;
                }
            }
            const double ResidualDb = 10.0 * std::log10(std::max(Left, 1e-30) / std::max(Heard, 1e-30));
            if (ResidualDb > -30.0) Out << "; at " << static_cast<double>(b) / 2 << " s " << ResidualDb << " dB";
        }
        return Out.str();
    }

    // The piece that explains the recorded stretch best, and how well.
    std::pair<const SSound*, SFit> BestExplanation()
    {
        std::pair<const SSound*, SFit> Best(nullptr, SFit());
        Best.second.ResidualDb = 1e9;
        for (const SSound& Piece : m_Pieces)
        {
            const SFit Fit = Explain(m_Recording, m_First, m_Count, Piece);
            std::printf("%s explains the stretch to %.1f dB\n", Piece.Name.c_str(), Fit.ResidualDb);
            if (Fit.ResidualDb < Best.second.ResidualDb) Best = {&Piece, Fit};
        }
        return Best;
    }

    // The largest step between neighbouring frames within 20 ms of the frame that played the piece's start, as a part
    // of full scale at full music volume (the music plays well below it, where even a cold start steps little). A
    // piece playing on under the start at its full level (pUnder, the one the new piece cross-fades from) is fitted
    // over the second before and taken off first: its own steps, wherever the start lands in it, are not a click.
    double StepWherePieceStarts(const SFit& Fit, const SSound* pUnder = nullptr) const
    {
        EXPECT_LE(Fit.Offset, m_First) << "the piece began before the recording";
        const size_t Begin = m_First - std::min(Fit.Offset, m_First);
        const size_t Reach = static_cast<size_t>(m_Recording.Rate) / 50;
        const size_t Before = std::min(Begin, static_cast<size_t>(m_Recording.Rate));
        SFit Under;
        const bool bUnder = pUnder && Before > Reach;
        if (bUnder) Under = Explain(m_Recording, Begin - Before, Before, *pUnder);
        // The recording less the piece under it, one side at frame i.
        const auto Left = [&](int Side, size_t i) {
            const double v = Side ? m_Recording.R[i] : m_Recording.L[i];
            if (!bUnder) return v;
            const size_t p = (Under.Offset + (i - (Begin - Before))) % pUnder->Frames();
            return v - Under.Gain[Side][0] * pUnder->L[p] - Under.Gain[Side][1] * pUnder->R[p];
        };
        double Step = 0;
        for (size_t i = Begin > Reach ? Begin - Reach : 1; i < Begin + Reach && i < m_Recording.Frames(); ++i)
            for (int Side = 0; Side < 2; ++Side)
                Step = std::max(Step, std::fabs(Left(Side, i) - Left(Side, i - 1)));
        const double Gain = std::max(std::fabs(Fit.Gain[0][0]), std::fabs(Fit.Gain[1][1]));
        return Gain > 0 ? Step / Gain : Step;
    }

    // Over the recorded stretch: before it the program starts up at whatever pace the machine allows, and a machine
    // that falls behind there starts the sounds of several steps at once.
    double Peak() const
    {
        double Peak = 0;
        for (size_t i = m_First; i < m_First + m_Count && i < m_Recording.Frames(); ++i)
            Peak = std::max({Peak, static_cast<double>(std::fabs(m_Recording.L[i])),
                             static_cast<double>(std::fabs(m_Recording.R[i]))});
        return Peak;
    }

    // A number the game printed after Label (and a space); -1 without one.
    long long Printed(const std::string& Label) const
    {
        const size_t At = m_Output.find(Label + " ");
        if (At == std::string::npos) return -1;
        long long Value = -1;
        std::istringstream(m_Output.substr(At + Label.size() + 1)) >> Value;
        return Value;
    }

    // The recording's frame at a time of the device's clock.
    size_t FrameAt(long long Clock) const
    {
        return static_cast<size_t>(static_cast<double>(std::max(Clock, 0LL)) * m_Recording.Rate / 1e9);
    }

    // The piece's weight in each 50 ms block from the recording's frame First on, at its place Offset there: the
    // recording projected on the piece as fitted (gains of Fit), 1 where the piece plays as fitted, towards 0 where it
    // stopped or went on from another place. The projection is taken frequency by frequency, each counted by the
    // piece's energy there over what else sounds there (what the piece as fitted leaves of the recording). The
    // effects are not orthogonal to the piece over 50 ms: over a quiet passage, a hit many times louder than the piece
    // threw a plain projection by half the piece's level either way. Counted so, a hit only takes its own
    // frequencies out of the count, while where the piece is missing, what else sounds is the piece's own place in
    // every frequency and the weight falls to 0, also under a hit. Blocks where the piece itself is nearly silent
    // (below a thirtieth of its median level) say nothing and are NaN.
    std::vector<double> WeightsOf(const SSound& Piece, const SFit& Fit, size_t First, size_t Offset, size_t Count) const
    {
        const size_t Block = static_cast<size_t>(m_Recording.Rate) / 20;
        size_t n = 1;
        while (n < Block)
            n <<= 1;
        // A block is tapered at its ends, so that its edges do not smear one frequency over all.
        std::vector<double> Taper(Block);
        for (size_t i = 0; i < Block; ++i)
            Taper[i] = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i + 1) / static_cast<double>(Block + 1));
        // A frequency's neighbours on either side that share its count.
        constexpr size_t kNeighbours = 2;
        // What else sounds counts at least this part of the piece's energy: where nothing else sounds, every
        // frequency counts alike rather than by rounding noise.
        constexpr double kFloor = 0.1;
        std::vector<double> Weights, Energies;
        std::vector<std::complex<double>> M[2], Y[2];
        std::vector<double> Music(n / 2 + 1), Else(n / 2 + 1);
        for (size_t b0 = First; b0 + Block <= First + Count && b0 + Block <= m_Recording.Frames(); b0 += Block)
        {
            double mm = 0;
            for (int Side = 0; Side < 2; ++Side)
            {
                M[Side].assign(n, 0.0);
                Y[Side].assign(n, 0.0);
            }
            for (size_t i = b0; i < b0 + Block; ++i)
            {
                const size_t p = (Offset + (i - First)) % Piece.Frames();
                for (int Side = 0; Side < 2; ++Side)
                {
                    const double m = Fit.Gain[Side][0] * Piece.L[p] + Fit.Gain[Side][1] * Piece.R[p];
                    mm += m * m;
                    M[Side][i - b0] = m * Taper[i - b0];
                    Y[Side][i - b0] = (Side ? m_Recording.R : m_Recording.L)[i] * Taper[i - b0];
                }
            }
            for (int Side = 0; Side < 2; ++Side)
            {
                Fft(M[Side], false);
                Fft(Y[Side], false);
            }
            for (size_t k = 0; k <= n / 2; ++k)
            {
                Music[k] = std::norm(M[0][k]) + std::norm(M[1][k]);
                Else[k] = std::norm(Y[0][k] - M[0][k]) + std::norm(Y[1][k] - M[1][k]);
            }
            double Projected = 0, Own = 0;
            for (size_t k = 0; k <= n / 2; ++k)
            {
                double Near = 0, NearMusic = 0;
                for (size_t j = k > kNeighbours ? k - kNeighbours : 0; j <= k + kNeighbours && j <= n / 2; ++j)
                    Near += Else[j], NearMusic += Music[j];
                if (!(NearMusic > 0)) continue;
                const double Against = Near + kFloor * NearMusic;
                for (int Side = 0; Side < 2; ++Side)
                {
                    Projected += (std::conj(M[Side][k]) * Y[Side][k]).real() / Against;
                    Own += std::norm(M[Side][k]) / Against;
                }
            }
            Weights.push_back(Own > 0 ? Projected / Own : 0.0);
            Energies.push_back(mm);
        }
        std::vector<double> Sorted = Energies;
        std::sort(Sorted.begin(), Sorted.end());
        const double Quiet = Sorted.empty() ? 0.0 : Sorted[Sorted.size() / 2] / 900.0;
        for (size_t b = 0; b < Weights.size(); ++b)
            if (!(Energies[b] > Quiet)) Weights[b] = std::nan("");
        return Weights;
    }

    // The music never stops over the recorded stretch, also under an effect: the piece as fitted is there in every
    // 50 ms block at half its level or more. A drop-out, or a pause after which the piece goes on later than its place,
    // leaves a run of blocks without it; the longest may last less than 0.1 s (two blocks).
    void ExpectTheMusicNeverStops(const char* Scene, const SSound& Piece, const SFit& Fit)
    {
        const std::vector<double> Weights = WeightsOf(Piece, Fit, m_First, Fit.Offset, m_Count);
        size_t Longest = 0, LongestAt = 0, Run = 0, RunAt = 0;
        double Least = 1e9;
        for (size_t b = 0; b < Weights.size(); ++b)
        {
            if (std::isnan(Weights[b])) continue;
            Least = std::min(Least, Weights[b]);
            if (Weights[b] >= 0.5)
            {
                Run = 0;
                continue;
            }
            if (Run++ == 0) RunAt = b;
            if (Run > Longest) Longest = Run, LongestAt = RunAt;
        }
        const double Seconds = 0.05 * static_cast<double>(Longest), At = 0.05 * static_cast<double>(LongestAt);
        std::ostringstream Around;
        Around.precision(2);
        for (size_t b = LongestAt > 4 ? LongestAt - 4 : 0; b < LongestAt + Longest + 4 && b < Weights.size(); ++b)
            Around << " " << Weights[b];
        std::printf("%s: the longest absence of the music lasts %.2f s, at %.2f s; its least weight in a block %.2f\n",
                    Scene, Seconds, At, Least);
        EXPECT_LT(Longest, 2u) << "the music stops for " << Seconds << " s, " << At
                               << " s into the stretch; its weights around:" << Around.str();
    }

    // The parts of the recorded stretch the music is to be explained in, as first frame and count: the whole stretch,
    // less each silence that the output's own hold accounts for (printed with its figures). The wave writer, held back
    // by the machine, mixes all it owes at once when it runs again; a silence that begins within such a stretch of the
    // output's clock (the music's queue ran out there) and ends within a third of a second after it (the stream's
    // next look) is the output's: no queue can be refilled while the output takes more than it holds at once. The
    // music goes on from where it stopped, so each part is explained on its own, from a tenth of a second after the
    // silence (the music rises from it); a part shorter than five seconds is left out.
    std::vector<std::pair<size_t, size_t>> PartsTheOutputPlayed() const
    {
        struct SHeld
        {
            double From, To, Queued; // the output's seconds mixed at once, the music queued before
        };
        std::vector<SHeld> Held;
        std::istringstream Lines(m_Output);
        for (std::string Line; std::getline(Lines, Line);)
        {
            long long From = 0, To = 0;
            double Queued = 0;
            if (Line.rfind("output held ", 0) != 0 || !(std::istringstream(Line.substr(12)) >> From >> To >> Queued))
                continue;
            // The writer mixes update by update: one hold may show as several stretches, one after another.
            if (!Held.empty() && From * 1e-9 < Held.back().To + 0.1)
                Held.back().To = To * 1e-9;
            else
                Held.push_back({From * 1e-9, To * 1e-9, Queued});
        }
        const double Rate = m_Recording.Rate;
        std::vector<std::pair<size_t, size_t>> Parts;
        size_t Begin = m_First;
        const auto Close = [&](size_t End) {
            if (End >= Begin + static_cast<size_t>(5 * Rate))
                Parts.emplace_back(Begin, End - Begin);
            else if (End > Begin)
                std::printf("%.2f s of music between two holds of the output are left out\n", (End - Begin) / Rate);
        };
        for (size_t i = m_First, Run = 0; i < m_First + m_Count; ++i)
        {
            Run = m_Recording.L[i] == 0.f && m_Recording.R[i] == 0.f ? Run + 1 : 0;
            const bool bEnds =
                Run > 0 && (i + 1 == m_First + m_Count || m_Recording.L[i + 1] != 0.f || m_Recording.R[i + 1] != 0.f);
            if (!bEnds || Run < static_cast<size_t>(Rate / 20)) continue;
            const double From = static_cast<double>(i + 1 - Run) / Rate, To = static_cast<double>(i + 1) / Rate;
            for (const SHeld& Hold : Held)
                if (From >= Hold.From && From <= Hold.To && To <= Hold.To + 0.33)
                {
                    std::printf("the output was held back: from %.2f s it mixed %.2f s at once, with %.2f s of music "
                                "queued; the silence from %.2f s to %.2f s into the stretch is the output's\n",
                                Hold.From, Hold.To - Hold.From, Hold.Queued, From - m_First / Rate,
                                To - m_First / Rate);
                    Close(i + 1 - Run);
                    Begin = i + 1 + static_cast<size_t>(Rate / 10);
                    break;
                }
        }
        Close(m_First + m_Count);
        return Parts;
    }

    // What the piece as fitted leaves of the recorded stretch: the effects, each against the music around it.
    std::vector<SEffect> EffectsOverTheBed(const SSound& Piece, const SFit& Fit, double Threshold) const
    {
        const size_t Block = static_cast<size_t>(m_Recording.Rate) / 100;
        std::vector<double> Music(m_Count / Block), Effects(m_Count / Block);
        for (size_t b = 0; b < Music.size(); ++b)
        {
            double m2 = 0, e2 = 0;
            for (size_t i = b * Block; i < (b + 1) * Block; ++i)
            {
                const size_t p = (Fit.Offset + i) % Piece.Frames();
                for (int Side = 0; Side < 2; ++Side)
                {
                    const double Model = Fit.Gain[Side][0] * Piece.L[p] + Fit.Gain[Side][1] * Piece.R[p];
                    const double Heard = (Side ? m_Recording.R : m_Recording.L)[m_First + i];
                    m2 += Model * Model;
                    e2 += (Heard - Model) * (Heard - Model);
                }
            }
            Music[b] = std::sqrt(m2 / (2.0 * Block));
            Effects[b] = std::sqrt(e2 / (2.0 * Block));
        }
        // An effect: a run of 10 ms blocks where the effects rise above Threshold, heard at its loudest block (the tail
        // of one that began before the stretch is not counted), against the bed: the music over the half second around
        // that block.
        std::vector<SEffect> Heard;
        for (size_t b = 0; b < Effects.size();)
        {
            if (Effects[b] < Threshold)
            {
                ++b;
                continue;
            }
            const size_t Begin = b;
            size_t Loudest = b;
            for (; b < Effects.size() && Effects[b] >= Threshold; ++b)
                if (Effects[b] > Effects[Loudest]) Loudest = b;
            if (Begin == 0) continue;
            double Bed = 0;
            size_t n = 0;
            for (size_t k = Loudest > 25 ? Loudest - 25 : 0; k < Loudest + 25 && k < Music.size(); ++k, ++n)
                Bed += Music[k] * Music[k];
            Heard.push_back({static_cast<double>(Loudest) / 100.0, Db(Effects[Loudest]),
                             Db(std::sqrt(Bed / static_cast<double>(n)))});
        }
        return Heard;
    }

    const SSound* PieceNamed(const char* Name) const
    {
        for (const SSound& Piece : m_Pieces)
            if (Piece.Name == Name) return &Piece;
        return nullptr;
    }

    // The seconds during which the recording, from the frame Switch on, is both pieces sounding together: each
    // quarter second fitted as a blend of Before and After at the frames they play (Before placed by its fit on the
    // two seconds before Switch, After by AfterFit on the recorded stretch), where each holds more than a sixth of its
    // steady level and the blend leaves less than a thirtieth of the energy (the weights move within a block).
    double SecondsBothSound(size_t Switch, const SSound& Before, const SSound& After, const SFit& AfterFit,
                            double Seconds)
    {
        const size_t Rate = static_cast<size_t>(m_Recording.Rate);
        const size_t FitFirst = Switch > 2 * Rate ? Switch - 2 * Rate : 0;
        const SFit BeforeFit = Explain(m_Recording, FitFirst, Switch - FitFirst, Before);
        EXPECT_LE(BeforeFit.ResidualDb, -30.0) << Before.Name << " does not play alone before the switch";
        const auto At = [](const SSound& Piece, const SFit& Fit, size_t First, size_t Frame) {
            const long long Frames = static_cast<long long>(Piece.Frames());
            const long long p =
                static_cast<long long>(Fit.Offset) + static_cast<long long>(Frame) - static_cast<long long>(First);
            return static_cast<size_t>((p % Frames + Frames) % Frames);
        };
        const double SteadyBefore = BeforeFit.Gain[0][0], SteadyAfter = AfterFit.Gain[0][0];
        const size_t Block = Rate / 4;
        double Both = 0;
        std::ostringstream Trace;
        Trace.precision(2);
        for (size_t b0 = Switch;
             b0 + Block <= Switch + static_cast<size_t>(Seconds * Rate) && b0 + Block <= m_Recording.Frames();
             b0 += Block)
        {
            double BB = 0, AA = 0, BA = 0, By = 0, Ay = 0, yy = 0;
            for (size_t i = b0; i < b0 + Block; ++i)
            {
                const size_t pb = At(Before, BeforeFit, FitFirst, i), pa = At(After, AfterFit, m_First, i);
                for (int Side = 0; Side < 2; ++Side)
                {
                    const double x = Side ? Before.R[pb] : Before.L[pb], z = Side ? After.R[pa] : After.L[pa];
                    const double y = Side ? m_Recording.R[i] : m_Recording.L[i];
                    BB += x * x, AA += z * z, BA += x * z, By += x * y, Ay += z * y, yy += y * y;
                }
            }
            const double Det = BB * AA - BA * BA;
            if (!(Det > 0) || !(yy > 0)) continue;
            const double a = (By * AA - Ay * BA) / Det, c = (Ay * BB - By * BA) / Det;
            const double Left = std::max(yy - a * By - c * Ay, 1e-30);
            const double ResidualDb = 10.0 * std::log10(Left / yy);
            const double PartBefore = a / SteadyBefore, PartAfter = c / SteadyAfter;
            Trace << "\n  " << static_cast<double>(b0 - Switch) / m_Recording.Rate << " s: " << PartBefore << " + "
                  << PartAfter << ", " << ResidualDb << " dB";
            if (PartBefore > 1.0 / 6 && PartAfter > 1.0 / 6 && ResidualDb < -15.0) Both += 0.25;
        }
        std::printf("from the switch on, %s and %s as parts of their steady levels:%s\n", Before.Name.c_str(),
                    After.Name.c_str(), Trace.str().c_str());
        return Both;
    }

    pid_t m_Game = -1;
    std::unique_ptr<CBusyCores> m_pBusy;
    std::string m_Output;
    bool m_bReplayed = false;
    bool m_bMounted = false;
    SSound m_Recording;
    size_t m_First = 0, m_Count = 0;
    std::vector<SSound> m_Pieces;
};
} // namespace

// Runs only when a test below starts this program as the game.
TEST(HeardSoundGame, DISABLED_RunsAsTheGame)
{
    const char* Role = std::getenv(kRoleVariable);
    if (!Role || !SceneOf(Role)) GTEST_SKIP() << "started only by the recordings";
    const SScene& Scene = *SceneOf(Role);
    char Name[] = "tavolin", Windowed[] = "/Windowed";
    char* Argv[] = {Name, Windowed, nullptr};
    ASSERT_TRUE(StartProgram(2, Argv));
    CGameBase* pGame = GetCurrentGame();
    ASSERT_NE(pGame, nullptr);
    // Without an output there is no clock to keep step with.
    ASSERT_NE(alcGetCurrentContext(), nullptr) << "no sound output";
    // Effects silenced as the sound options silence them.
    if (!Scene.bEffects) CSoundDevice::GetHardwareDevice()->SetSoundEffectsVolume(0.f);
    CScenePlayer Player(Scene);
    bool bQuitting = false;
    if (Scene.bRealTime)
    {
        // The game on its own clock, as a player runs it, its sleeps and waits measured. The quit path ends the
        // process.
        SetMainLoopSleep(SleepCounted);
        CountThisThreadsWaits();
        for (;;)
        {
            if (!bQuitting) bQuitting = Player.Turn();
            RunMainLoopTurn();
            Player.NoteTurnEnd();
        }
    }
    pGame->m_UseRealTime = false;
    SetGameClock(SteppedClock);
    // Each step waits for the output to have mixed up to its time, so play and sound keep together however fast the
    // machine is. A game that a busy machine held back falls behind the output by at most its catch-up, as on its own
    // clock: the steps of a longer hold are not run back to back, with the sounds of all of them started at once.
    // The quit path ends the process.
    long long Origin = DeviceClock();
    const long long MostBehind = static_cast<long long>(static_cast<double>(pGame->m_MaxCatchUp) * 1e9);
    for (;;)
    {
        long long Due = Origin + static_cast<long long>(pGame->m_UpdateCount) * 1000000000LL / 60;
        if (const long long Behind = DeviceClock() - Due; Behind > MostBehind)
        {
            Origin += Behind - MostBehind;
            Due += Behind - MostBehind;
        }
        while (!bQuitting && DeviceClock() < Due)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!bQuitting)
        {
            bQuitting = Player.Turn();
            if (Player.IsPlayScene() && !bQuitting) Player.Pilot();
        }
        RunMainLoopTurn();
    }
}

// The main menu's music, after the start sound, on cores that are busy elsewhere: one piece from its file, started
// without a click, that never runs dry (found by the piece's absence, not by silence).
TEST_F(HeardSound, TheMainMenuPlaysOnePieceFromItsFileThatNeverRunsDryOnBusyCores)
{
    Record(kMenu);
    ASSERT_FALSE(HasFatalFailure());
    LoadPieces();
    ASSERT_FALSE(HasFatalFailure());
    const size_t Recorded = m_First;
    const std::vector<std::pair<size_t, size_t>> Parts = PartsTheOutputPlayed();
    ASSERT_FALSE(Parts.empty()) << "the output was held back all through the stretch";
    for (const auto& [First, Count] : Parts)
    {
        m_First = First, m_Count = Count;
        const auto [pPiece, Fit] = BestExplanation();
        ASSERT_NE(pPiece, nullptr);
        std::printf("menu: %s, residual %.1f dB, music RMS %.1f dBFS, peak %.1f dBFS\n", pPiece->Name.c_str(),
                    Fit.ResidualDb, Db(Rms(m_Recording, m_First, m_Count)), Db(Peak()));
        EXPECT_LE(Fit.ResidualDb, -30.0) << "more than one piece sounds at the main menu: "
                                         << PoorlyExplained(*pPiece, Fit);
        if (First == Recorded)
        {
            const double Step = StepWherePieceStarts(Fit);
            std::printf("menu: the largest step where the piece starts is %.3f of full scale at full volume\n", Step);
            EXPECT_LE(Step, 0.1) << "the piece starts with a click";
        }
        EXPECT_LT(Peak(), 0.98);
        ExpectTheMusicNeverStops("menu", *pPiece, Fit);
    }
}

// Round 1's music with the effects silenced, on cores that are busy elsewhere: the menu's piece cross-fades into
// the round's over the background's switching time (three seconds: both sound together for a second and more), and
// then one piece, the round's, plays from its file and never runs dry.
TEST_F(HeardSound, PlayCrossFadesFromTheMenuIntoOnePieceThatNeverRunsDryOnBusyCores)
{
    Record(kPlayMusic);
    ASSERT_FALSE(HasFatalFailure());
    LoadPieces();
    ASSERT_FALSE(HasFatalFailure());
    const SSound* pTheme = PieceNamed("Theme.ogg");
    ASSERT_NE(pTheme, nullptr);
    const size_t Recorded = m_First;
    const std::vector<std::pair<size_t, size_t>> Parts = PartsTheOutputPlayed();
    ASSERT_FALSE(Parts.empty()) << "the output was held back all through the stretch";
    for (const auto& [First, Count] : Parts)
    {
        m_First = First, m_Count = Count;
        const auto [pPiece, Fit] = BestExplanation();
        ASSERT_NE(pPiece, nullptr);
        std::printf("play: %s, residual %.1f dB, music RMS %.1f dBFS, peak %.1f dBFS\n", pPiece->Name.c_str(),
                    Fit.ResidualDb, Db(Rms(m_Recording, m_First, m_Count)), Db(Peak()));
        EXPECT_LE(Fit.ResidualDb, -30.0) << "more than one piece sounds in play: " << PoorlyExplained(*pPiece, Fit);
        ExpectTheMusicNeverStops("play", *pPiece, Fit);
        ASSERT_NE(pPiece, pTheme);
        if (First != Recorded) continue;
        // The round's piece comes in under the menu's, which is taken off before the steps are measured: what is
        // left at the start is the round's piece rising from silence, where a cut of the menu's piece or a jump in it
        // shows.
        const double Step = StepWherePieceStarts(Fit, pTheme);
        std::printf("play: the largest step where the piece starts is %.3f of full scale at full volume\n", Step);
        EXPECT_LE(Step, 0.01) << "the piece starts with a click";

        const long long Switch = Printed("switch");
        ASSERT_GT(Switch, 0) << m_Output;
        // What was queued before the switch plays first (a cut drops it), then the three seconds of the switch.
        const double Both = SecondsBothSound(FrameAt(Switch), *pTheme, *pPiece, Fit, 6.0);
        std::printf("play: both pieces sound together for %.2f s\n", Both);
        // A cut, or one piece stopped and the other started, overlaps for no time at all.
        EXPECT_GE(Both, 1.0) << "the change of piece does not cross-fade";
    }
}

// Round 1 with its effects, recorded until the game has started its effects: the round's piece under them all the
// while, never stopping, and never the start jingle, nothing near full scale, and the hits standing clear of the
// music around them.
TEST_F(HeardSound, PlayWithEffectsNeverLoopsTheJingleNorClipsAndItsHitsClearTheMusic)
{
    Record(kPlay);
    ASSERT_FALSE(HasFatalFailure());
    LoadPieces();
    ASSERT_FALSE(HasFatalFailure());
    std::printf("play with effects: peak %.1f dBFS\n", Db(Peak()));
    EXPECT_LT(Peak(), 0.98) << "the mix reaches full scale";

    // The start jingle's first second (music switched back and forth plays it cut short), as the output resamples
    // it, looked for anywhere in the stretch.
    SSound Jingle = DecodePiece("Music/Intro.wav", "Intro.wav");
    ASSERT_GT(Jingle.Frames(), static_cast<size_t>(Jingle.Rate));
    SSound Resampled;
    Resampled.Rate = m_Recording.Rate;
    const double Ratio = static_cast<double>(Jingle.Rate) / m_Recording.Rate;
    for (double x = 0; x + 1 < static_cast<double>(Jingle.Rate); x += Ratio)
    {
        const size_t i = static_cast<size_t>(x);
        const float f = static_cast<float>(x - static_cast<double>(i));
        Resampled.L.push_back(Jingle.L[i] * (1 - f) + Jingle.L[i + 1] * f);
        Resampled.R.push_back(Jingle.R[i] * (1 - f) + Jingle.R[i + 1] * f);
    }
    const size_t Factor = 4;
    const std::vector<double> Probe = Decimated(Resampled, 0, Resampled.Frames(), Factor, false);
    const std::vector<double> Stretch = Decimated(m_Recording, m_First, m_Count, Factor, false);
    ASSERT_GT(Stretch.size(), Probe.size());
    const size_t Offsets = Stretch.size() - Probe.size();
    const std::vector<double> Scores = Correlate(Probe, Stretch, Offsets);
    double ProbeEnergy = 0;
    for (double v : Probe)
        ProbeEnergy += v * v;
    std::vector<double> Running(Stretch.size() + 1);
    for (size_t i = 0; i < Stretch.size(); ++i)
        Running[i + 1] = Running[i] + Stretch[i] * Stretch[i];
    double Likeness = 0;
    for (size_t k = 0; k < Offsets; ++k)
    {
        const double Energy = Running[k + Probe.size()] - Running[k];
        if (Energy > 0) Likeness = std::max(Likeness, Scores[k] / std::sqrt(ProbeEnergy * Energy));
    }
    std::printf("likeness to the start jingle: %.2f\n", Likeness);
    EXPECT_LT(Likeness, 0.5) << "the start jingle plays in play";

    // The music as fitted, and what is left: the effects.
    const auto [pPiece, Fit] = BestExplanation();
    ASSERT_NE(pPiece, nullptr);
    std::printf("play with effects: %s, %lld effects played\n", pPiece->Name.c_str(), Printed("effects"));
    // A drop-out under the effects, where the recording is never silent.
    ExpectTheMusicNeverStops("play with effects", *pPiece, Fit);
    // The effects above -40 dBFS; the hits are the foreground, the effects within 6 dB of the loudest (bounces and
    // breaks rather than the ship's quiet thrust).
    const std::vector<SEffect> Heard = EffectsOverTheBed(*pPiece, Fit, 0.01);
    ASSERT_FALSE(Heard.empty()) << "no effect heard in play";
    double Loudest = -1e9;
    for (const SEffect& Effect : Heard)
        Loudest = std::max(Loudest, Effect.Level);
    std::vector<double> Clearances;
    std::ostringstream Hits;
    Hits.precision(3);
    for (const SEffect& Effect : Heard)
        if (Effect.Level >= Loudest - 6.0)
        {
            Clearances.push_back(Effect.Level - Effect.Bed);
            Hits << "\n  at " << Effect.Seconds << " s: " << Effect.Level << " dBFS over a bed of " << Effect.Bed
                 << " dBFS";
        }
    std::sort(Clearances.begin(), Clearances.end());
    std::printf("%zu effects, %zu hits over the bed by %.1f dB at least, %.1f dB at the median, %.1f dB at most\n",
                Heard.size(), Clearances.size(), Clearances.front(), Clearances[Clearances.size() / 2],
                Clearances.back());
    EXPECT_GE(Clearances.front(), 6.0) << "a hit does not stand clear of the music:" << Hits.str();
}

// From the first sample to the main menu the music never pauses, however long the start-up takes: the menu's music
// follows the start sound as it ends. At the menu's opening, where the backdrop's bricks are laid one by one, their
// ticks sit under the music.
TEST_F(HeardSound, TheMusicFollowsTheStartSoundAndTheMenusBrickTicksSitUnderIt)
{
    Record(kStart);
    ASSERT_FALSE(HasFatalFailure());
    const long long Menu = Printed("menu");
    ASSERT_GT(Menu, 0) << m_Output;
    const size_t MenuFrame = std::min(FrameAt(Menu), m_Recording.Frames());
    size_t FirstSound = 0;
    while (FirstSound < MenuFrame && m_Recording.L[FirstSound] == 0.f && m_Recording.R[FirstSound] == 0.f)
        ++FirstSound;
    ASSERT_LT(FirstSound, MenuFrame) << "nothing sounds before the main menu";
    const double Rate = m_Recording.Rate;
    const auto [Frames, At] = LongestSilence(m_Recording, FirstSound, MenuFrame);
    std::printf("start: the main menu opens %.2f s after the first sample; the longest silence before it lasts %.3f s, "
                "from %.2f s\n",
                static_cast<double>(MenuFrame - FirstSound) / Rate, static_cast<double>(Frames) / Rate,
                static_cast<double>(At - FirstSound) / Rate);
    EXPECT_LT(static_cast<double>(Frames) / Rate, 0.5) << "the music pauses between the start sound and the menu";

    LoadPieces();
    ASSERT_FALSE(HasFatalFailure());
    const auto [pPiece, Fit] = BestExplanation();
    ASSERT_NE(pPiece, nullptr);
    // Every effect above -60 dBFS: the ticks of the bricks laid, and nothing else sounds at an idle menu.
    const std::vector<SEffect> Heard = EffectsOverTheBed(*pPiece, Fit, 0.001);
    double Over = -1e9;
    std::ostringstream Ticks;
    Ticks.precision(3);
    for (const SEffect& Effect : Heard)
    {
        Over = std::max(Over, Effect.Level - Effect.Bed);
        Ticks << "\n  at " << Effect.Seconds << " s: " << Effect.Level << " dBFS over a bed of " << Effect.Bed
              << " dBFS";
    }
    std::printf("start: %s, music RMS %.1f dBFS, %zu ticks, the loudest %.1f dB over the bed\n", pPiece->Name.c_str(),
                Db(Rms(m_Recording, m_First, m_Count)), Heard.size(), Heard.empty() ? -99.0 : Over);
    EXPECT_LT(Over, 0.0) << "a brick's tick stands out of the music:" << Ticks.str();
}

// The round start, the pause menu's opening and Continue, game over and the return to the main menu, and the level
// editor's opening from the main menu and its closing, with sound on and the game on its own clock: no picture waits
// more than two frames (34 ms) on the program while the music changes, the editor opens without the round-start
// sound (test play from the editor may keep it), and the new music of the round start and of the editor's opening and
// closing is heard within half a second. What the machine added is taken off each wait, and nothing of the
// program's: a turn that waits for the stream lock held elsewhere is late for the program.
TEST_F(HeardSound, SceneChangesKeepThePictureMovingAndTheEditorOpensWithoutTheRoundStartSound)
{
#ifdef __SANITIZE_ADDRESS__
    // Instrumented code runs at a fraction of its speed: its pictures are timed, not held to two frames.
    const double kMostMsBetweenPictures = 1000.0;
#else
    const double kMostMsBetweenPictures = 34.0;
#endif
    Record(kScenes);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(m_Output.find("stuck"), std::string::npos) << m_Output;
    std::istringstream Lines(m_Output);
    int Changes = 0;
    for (std::string Line; std::getline(Lines, Line);)
    {
        if (Line.rfind("gap ", 0) != 0) continue;
        ++Changes;
        std::printf("%s\n", Line.c_str());
        double Ms = 1e9;
        std::istringstream(Line.substr(4)) >> Ms;
        EXPECT_LE(Ms, kMostMsBetweenPictures)
            << "the picture stops " << Line.substr(Line.find(" at ") + 1, Line.find(" (") - Line.find(" at ") - 1);
    }
    EXPECT_EQ(Changes, 7) << m_Output;
    // The canary: a turn that waited for the stream lock, held by another thread for 60 ms, waited for the program's
    // own lock. Taken for the machine's, such a wait would hide a stall of the program's behind the machine.
    const size_t Canary = m_Output.find("\ncanary ");
    ASSERT_NE(Canary, std::string::npos) << m_Output;
    const std::string CanaryLine = m_Output.substr(Canary + 8, m_Output.find('\n', Canary + 1) - Canary - 8);
    std::printf("the turn that waited for the stream lock: %s\n", CanaryLine.c_str());
    double CanaryMs = 0, LockMs = 0;
    std::istringstream(CanaryLine) >> CanaryMs >> LockMs;
    EXPECT_GE(CanaryMs, 0.67 * kCanaryHoldMs)
        << "a wait for the program's own lock is taken for the machine's " << CanaryLine;
#ifndef TAVOLIN_SHARED_ENGINE
    // (The engine's own calls are wrapped only where it is linked into the program.)
    EXPECT_GE(LockMs, 0.67 * kCanaryHoldMs) << "the wait is not told as one for the program's locks " << CanaryLine;
#endif
    const long long Sounds = Printed("round start sounds at the editor's opening:");
    EXPECT_EQ(Sounds, 0) << "the editor opens with the round-start sound";

    // Each scene's music is heard as the scene comes: from the change, the new piece (the one that plays alone once
    // the cross-fade is over) is above a tenth of its level within half a second.
    LoadPieces();
    ASSERT_FALSE(HasFatalFailure());
    const size_t Rate = static_cast<size_t>(m_Recording.Rate);
    const auto Best = [&](size_t First, size_t Count) {
        std::pair<const SSound*, SFit> Found(nullptr, SFit());
        Found.second.ResidualDb = 1e9;
        for (const SSound& Piece : m_Pieces)
            if (const SFit Fit = Explain(m_Recording, First, Count, Piece); Fit.ResidualDb < Found.second.ResidualDb)
                Found = {&Piece, Fit};
        return Found;
    };
    int Timed = 0;
    std::istringstream Changes2(m_Output);
    for (std::string Line; std::getline(Changes2, Line);)
    {
        if (Line.rfind("change ", 0) != 0) continue;
        long long Clock = 0;
        std::istringstream Fields(Line.substr(7));
        Fields >> Clock;
        std::string Name;
        std::getline(Fields >> std::ws, Name);
        const size_t Change = FrameAt(Clock);
        const size_t Alone = Change + Rate * 7 / 2, AloneCount = Rate * 5 / 4;
        ASSERT_GT(Change, Rate * 3 / 2) << Name;
        ASSERT_LE(Alone + AloneCount, m_Recording.Frames()) << "the recording ends before the music after " << Name;
        const auto [pOld, OldFit] = Best(Change - Rate * 3 / 2, Rate * 3 / 2);
        const auto [pNew, NewFit] = Best(Alone, AloneCount);
        ASSERT_NE(pOld, nullptr);
        ASSERT_NE(pNew, nullptr);
        const bool bAsserted =
            Name == "the round start" || Name == "the level editor's opening" || Name == "the level editor's closing";
        if (pOld == pNew)
        {
            std::printf("%s: %s plays on\n", Name.c_str(), pOld->Name.c_str());
            EXPECT_FALSE(bAsserted) << "the music does not change at " << Name;
            continue;
        }
        // The new piece's place at the change, counted back from where it plays alone.
        const size_t Frames = pNew->Frames();
        const size_t Offset = (NewFit.Offset + Frames - (Alone - Change) % Frames) % Frames;
        const std::vector<double> Weights = WeightsOf(*pNew, NewFit, Change, Offset, Alone - Change);
        size_t Heard = Weights.size();
        for (size_t b = 0; b + 1 < Weights.size() && Heard == Weights.size(); ++b)
            if (Weights[b] >= 0.1 && Weights[b + 1] >= 0.1) Heard = b;
        const double Seconds = 0.05 * static_cast<double>(Heard);
        std::printf("%s (at %.2f s): %s to %s (alone to %.1f dB), the new piece above a tenth of its level %.2f s "
                    "after the change\n",
                    Name.c_str(), static_cast<double>(Clock) / 1e9, pOld->Name.c_str(), pNew->Name.c_str(),
                    NewFit.ResidualDb, Seconds);
        if (!bAsserted) continue;
        ++Timed;
        EXPECT_LE(NewFit.ResidualDb, -20.0) << "no one piece plays after " << Name;
        EXPECT_LE(Seconds, 0.5) << "the music of " << Name << " comes late";
    }
    EXPECT_EQ(Timed, 3) << m_Output;
}

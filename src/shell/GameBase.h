// CGameBase: the application base class, its start-up, fixed-step tick, update and draw; the current game object.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/Assert.h"
#include "foundation/GamePlugIn.h"
#include "foundation/JString.h"

class CCommand;
class CFont;
class CFrameInterface;
class CJWindow;
class CScreenWindow;
class CSlideShow;

// The game object derives from it. The full constructor brings the engine up; its Update and Draw end by calling
// the base versions. Constructing it publishes it as the current game object; it joins the plug-in list and
// answers three engine messages through member plug-ins.
class CGameBase : public CGamePlugIn
{
public:
    // Runs the start-up: file layer and archives, user data folder, screen mode, blitters, sound device, random
    // seed, anti-aliased lines, localisation and the display options. IntroMovies is a null-ended list or null.
    CGameBase(float MinStep, float FixedStep, float MaxCatchUp, CSlideShow* pSlideShow, const char* StartSound,
              const char** IntroMovies);
    // Only the object itself, with the game's timing (1/60, 1/60, 1/12): for tools and tests that bring no engine
    // up.
    CGameBase();
    // Deletes pending commands, shuts the sound device and archives down, frees the line tables and withdraws the
    // current game object.
    ~CGameBase() override;

    bool HandleMessage(CMessage*) override { return false; }
    // Loads every ".wav" and ".ogg" of "Sounds" into the global sound list.
    virtual void Init();
    // One update step of Dt seconds: pending commands, sound bookkeeping, jukebox, screen fade, window tree.
    virtual void Update(float Dt);
    // Adds the frame-rate line and presents the screen's changed rectangles; answers whether it presented.
    virtual int Draw();
    // The game clock: simulated seconds, advanced by every update step of a tick (the sea weed's tide follows it).
    double GetGameTime() const { return m_GameTime; }
    // Services the jukebox's streams; true.
    virtual bool OnDoIdleProcessing(CMessage* pMessage);
    // Lets the jukebox start, stop or change the music as its state asks; 1.
    virtual int ApplyJukeBox();
    // Whether the full start-up ran (sound, archives, music); tools and tests may bring up the object alone.
    bool IsStartedUp() const { return m_bStartedUp; }
    // After the screen mode or full-screen state changed; the game rebuilds its off-screen frame.
    virtual void OnScreenModeChanged() {}
    // False when unchanged. Otherwise clears the keyboard state, tells the mouse state, and stores the value.
    virtual bool SetInputActive(bool Active);
    bool IsInputActive() const { return m_InputActive; }
    virtual bool OnCharacterTyped(int) { return false; }
    // Stores the default font of the windows and the font of the frame-rate line (Font when FPSFont is null);
    // with a drawing surface, creates the root window over it (once).
    virtual void InitWindows(CFrameInterface* pDrawingSurface, CFont* pFont, CFont* pFPSFont);
    // The root window over pFrame; the game base owns it.
    virtual CScreenWindow* CreateScreenWindow(CFrameInterface* pFrame, CFont* pFont);
    // Adds the window to the root window in front of the others, centred on it or at its own place (kPlaceCentred or
    // kPlaceKeep), and activates it. Without a root window the window is deleted.
    virtual void AddWindow(CJWindow* pWindow, bool bCentred);
    virtual bool IsDeveloperFeatureEnabled(const char*) { return true; }
    virtual void ReportProgrammingError(const CJString&) {}
    virtual void DrawJWindows();
    virtual void PushPause(bool bOverridable) { ++(bOverridable ? m_OverridablePauseCount : m_PauseCount); }
    virtual void PopPause(bool bOverridable) { --(bOverridable ? m_OverridablePauseCount : m_PauseCount); }
    virtual bool IsPaused()
    {
        return m_PauseCount > 0 || (m_OverridablePauseCount > 0 && !IsOverridablePauseIgnored());
    }
    virtual bool IsOverridablePauseIgnored() { return false; }

    // One turn of the clock: as many fixed steps as the elapsed time holds (at most MaxCatchUp seconds' worth),
    // then one draw; nothing when less than MinStep passed. Answers MinStep minus the time carried over.
    float Tick();
    // Takes ownership; the command runs at the start of the next update.
    void PostCommand(CCommand* pCommand) { m_PendingCommands.Add(pCommand); }
    void ResetFrameTimers();
    void RestartUpdateTimers();
    void RestartDrawTimer();
    // The next line of on-screen diagnostic text in this draw.
    unsigned TakeTextLine() { return m_TextLine++; }

    // The root window; null before it is created.
    virtual CScreenWindow* GetScreenWindow() { return m_pScreenWindow; }
    // Mode 0: whether the root window has a child window; mode 1: whether the front child is more than one third
    // opaque; other modes false.
    virtual bool AreWindowsOpen(int Mode);
    void SetDisplayFPS(bool bOn);
    bool GetDisplayFPS() const { return m_DisplayFPS; }
    bool GetShowOverlaysInEditor() const { return m_ShowOverlaysInEditor; }
    // Whether the current folder (the install) took a test file at start-up.
    bool IsInstallWritable() const { return m_bInstallWritable; }
    static int GetDefaultScreenWidth() { return 800; }
    static int GetDefaultScreenHeight() { return 600; }

    bool m_DisplayFPS = false;
    bool m_ShowOverlaysInEditor = true;
    bool m_UseRealTime = true;
    u32 m_UpdatesPerDraw = 1;
    u32 m_TextLine = 0;
    s32 m_PauseCount = 0;
    s32 m_OverridablePauseCount = 0;
    CFont* m_pFPSFont = nullptr;
    CScreenWindow* m_pScreenWindow = nullptr;
    u32 m_UpdateCount = 0;
    u32 m_DrawCount = 0;
    double m_GameTime = 0.0;
    double m_LastTickTime = 0.0;
    float m_LeftoverTime = 0.0f;
    float m_MinStep;
    float m_FixedStep;
    float m_MaxCatchUp;
    bool m_InputActive = true;
    CArrayPOD<CCommand*> m_PendingCommands;

private:
    void StartUp(CSlideShow* pSlideShow, const char* StartSound, const char** IntroMovies);
    bool OnCharacterTypedMessage(CMessage* pMessage);
    bool OnPlaySoundMessage(CMessage* pMessage);
    void DrawFrameRateLine(float ProcessRate, float DrawRate, float AllRate);

    CGamePlugInObjectFunction<CGameBase>* m_pIdlePlugIn = nullptr;
    CGamePlugInObjectFunction<CGameBase>* m_pCharacterPlugIn = nullptr;
    CGamePlugInObjectFunction<CGameBase>* m_pSoundPlugIn = nullptr;
    bool m_bStartedUp = false;
    bool m_bInstallWritable = false;
};

// The current game object; null before one is constructed and after it is destroyed.
CGameBase* GetCurrentGame();
// The quit flag: set once the program is ending. Window destructors skip their clean-up then.
void SetApplicationShuttingDown();
bool IsApplicationShuttingDown();
// The font the game supplies for labels of outlines drawn for editing: the windows' default font, null until
// InitWindows and while no font is the default (a freed font stops being it).
CFont* GetGameDefaultFont();

// Calls the start-up makes into the editors and options, which the engine cannot see; each has a harmless
// default. The video settings set the screen mode from the options file; the sound options are applied after the
// device opened; the product name names the options file.
struct SGameBaseHooks
{
    bool (*pApplyVideoSettings)() = nullptr;
    void (*pApplySoundOptions)() = nullptr;
    const char* (*pGetProductName)() = nullptr;
};
void SetGameBaseHooks(const SGameBaseHooks& Hooks);
// The default video settings: "Screen Width", "Screen Height", "Screen Bit Depth", "Full Screen" and "Screen
// Brightness" of the options file (800, 600, 16, 1, 1.0); false when no mode could be set.
bool ApplyDefaultVideoSettings();
// "Tavolin Umbervale" unless a hook names the product.
const char* GetProductName();
// Keeps letters, digits and blanks: the product name as the options file is named after it.
CJString FilterProductName(const char* Name);

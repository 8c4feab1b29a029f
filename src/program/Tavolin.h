// CTavolin: the game object: start-up, the three states (playing, main menu, idle), one update and one draw per
// tick, the music choice and the main menu's brick patterns; SetupGame, which the program calls.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "game/GameHost.h"
#include "object/Object.h"

class CCommercial;
class CConfigControl;
class CDirtyRectFrame;
class CFrame;
class CFrameInterface;
class CMegOVision;
class CPlayfield;
class CRetainedDrawingFrame;
class CScoreboardAdvertisement;
class CSlideShow;

// Where and with which sequence the loading feedback turns while the program loads (the general object
// "Loading Feedback Display Options"; the position names are spelled as stored).
class CLoadingFeedbackDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CLoadingFeedbackDisplayOptions)
    static void DeclareProperties();

public:
    CLoadingFeedbackDisplayOptions();
    ~CLoadingFeedbackDisplayOptions() override;

    int m_Sequence = -1; // index in the sequence list; -1 with none
    int m_X = 400;
    int m_Y = 300;
};

// The game's states.
enum
{
    kGameStatePlaying = 0,
    kGameStateMainMenu = 1,
    kGameStateIdle = 2
};

// The music track for a playing step: 0 full, 1 medium, 2 ambient; -1 while a demo plays back (the mixer is left
// alone). The read-out is the ball speed in pixels per second times 0.2450980544, truncated.
int ChooseMusicTrack(bool bWindowOpen, bool bShipHasAccessory, int NumBalls, float BallSpeed, bool bDemoPlayback);

// What the score board's numbers show; recorded into demos so that a replay shows the numbers of its play.
struct SScoreBoardValues
{
    s64 Score = 0;
    int Coins = 0;
    unsigned BallsLeft = 0;
    unsigned Rings = 0; // this round's
    int Speed = 0;      // the read-out
    float RoundTime = 0.0f;
};

// The one game object. It owns the back buffer, the static layer, the playfield, the message panel and the three
// control sets, and lives until the process ends.
class CTavolin : public CGameHost
{
public:
    // The program's game object: brings the engine up (the application base's start-up) and the music.
    explicit CTavolin(CSlideShow* pSlideShow);
    // Without the engine start-up and music: for tests, which give it a playfield and panel of their own making.
    struct SWithoutEngine
    {
    };
    explicit CTavolin(SWithoutEngine);
    ~CTavolin() override;

    bool HandleMessage(CMessage* pMessage) override;
    // The start-up: every asset list, the slides with the loading feedback, the back buffer, windows, controls.
    void Init() override;
    void Update(float Dt) override;
    int Draw() override;
    void OnScreenModeChanged() override;
    bool SetInputActive(bool Active) override;
    bool IsDeveloperFeatureEnabled(const char*) override { return IsDevelopmentInstall(); }
    // Keys the windows left over reach the game (GameKeys.cpp).
    bool OnCharacterTyped(int Key) override { return OnKey(Key) != 0; }
    // The game-wide keys: screenshots, the thumbnail, pause, controls, demos, the editor switch. 1 when consumed.
    int OnKey(int Key);
    // The level editor from play or from the menus: 1 when it asked or opened the editor during play, else 0.
    int SwitchToEditor() override;
    // One pause menu over play: none opens while one is open. True when it opened one.
    bool OpenPauseMenu();
    void AddPauseMenu() override;
    // False for the tests' game object, which runs without sound and screen.
    bool HasEngine() const override { return m_bWithEngine; }
    // True while the pointer steers the ship: a game in play, not over, no window in front, the input focus here and
    // no demo playing back. The pointer is grabbed exactly then, checked once per update.
    bool IsSteeringShip();

    // True unless "Credits.txt" lies inside a mounted archive; worked out once.
    bool IsDevelopmentInstall() override;
    // Tests force the answer: 1 development, 0 packaged, -1 works it out.
    static void ForceDevelopmentInstall(int Answer);

    void ActivateMainMenu() override;
    void StartNewGame(int Difficulty, int RoundIndex) override;
    void ContinueSuspendedGame() override;
    void ReturnToMainMenuFromDemo() override;
    // Demo recording and playback: the panel says what happens; the recording is saved as "Demo.Demo" in the user
    // data folder, and a playback ends by returning to the main menu.
    void StartRecordingDemo();
    void StopRecordingDemo();
    void PlayDemoFile();
    void StopDemoPlayback();
    // Plays the commercial's clips with its lines over them until a key or the end returns to the main menu.
    void PlayCommercial(CCommercial* pCommercial);
    CCommercial* GetCurrentCommercial() const { return m_pCurrentCommercial; }
    bool HasAttractMode() override;
    void StartAttractMode() override;
    void PlayNextMainMenuPattern(const char* Filter) override;
    void PlayMainMenuPattern(int RoundListIndex);

    int GetBackgroundDetailLevel() const override { return m_BackgroundDetailLevel; }
    void SetBackgroundDetailLevel(int Level) override;
    CDirtyRectFrame* GetDirtyRectFrame() override { return m_pDirtyRectFrame; }
    void InvalidateAll() override;
    void AddInvalidRect(const CRect& Rect) override;
    const CRect& GetInvalidRect() const { return m_InvalidRect; }
    void RedrawEverything();
    void SetIdleState() override { m_GameState = kGameStateIdle; }
    bool IsIdle() const override { return m_GameState == kGameStateIdle; }
    bool IsInMainMenu() const override { return m_GameState == kGameStateMainMenu; }
    bool IsPlaying() const override { return m_GameState == kGameStatePlaying; }
    int GetGameState() const { return m_GameState; }
    CConfigControl* GetControls(int PlayerSlot) override;
    // Writes Frame (the back buffer when null) to the user data folder under Pattern, one of the screenshot names
    // ("Tavolin Screen Shot %02d.TGA", "... %02d.jpg", "Tavolin Win Screen %02d.jpg"), with the lowest number of
    // 00 ... 99 that names no file: JPEG of quality 90 for ".jpg", TGA otherwise. The message panel says whether it
    // was saved; false when nothing was written (no free number, the folder refuses, another pattern).
    bool SaveScreenshot(const char* Pattern, CFrameInterface* pFrame) override;
    // Opens "readme.htm" of the application folder with the desktop's document opener.
    bool OpenReadme() override;
    CPlayfield* GetPlayfieldObject() { return m_pPlayfield; }
    CMegOVision* GetMegOVisionObject() { return m_pMegOVision; }
    CScoreboardAdvertisement* GetScoreBoardAdvertisement() { return m_pScoreBoardAdvertisement; }
    // Hands the game its picture panel (it deletes the one it had), where start-up did not make one.
    void SetScoreBoardAdvertisement(CScoreboardAdvertisement* pPanel);
    // A developer aid, on for the rest of the run once asked for: key 61 fills the screen blue before the copy, so
    // that only what is redrawn shows.
    void ShowDirtyRects() { m_bShowDirtyRects = true; }
    bool IsShowingDirtyRects() const { return m_bShowDirtyRects; }
    bool IsLeavingDemo() const { return m_bLeavingDemo; }

    // The score board (ScoreBoard.cpp). The static layer is re-rendered only inside the invalid rectangle: the
    // background's images, the score board's picture and labels, the version line in the main menu.
    void RenderStaticLayer();
    // What the game draws under the windows each picture, into the kept playfield the shell hands it.
    void DrawPlayLayer(CRetainedDrawingFrame* pPlay);
    void DrawScoreBoardArtwork(CFrameInterface* pFrame);
    // Score, rings, balls, pick-ups, speed, time and the ticker into the back buffer, then the message panel; while a
    // demo is recorded the values go into it as well.
    void DrawScoreBoardNumbers(CFrameInterface* pFrame);
    // The numbers alone, of play or of a replayed demo.
    void DrawScoreBoardValues(CFrameInterface* pFrame, const SScoreBoardValues& Values);
    void SetRoundTicker() override;
    void OnBallsLeftChanged() override { ++m_NumBallsLeftChanges; }
    unsigned GetNumBallsLeftChanges() const { return m_NumBallsLeftChanges; }
    const CJString& GetTickerText() const { return m_TickerText; }
    int GetTickerScroll() const { return m_TickerScroll; }
    int GetTickerWidth() const { return m_TickerWidth; }
    // One playing update's step of the ticker: a pixel to the left, wrapped by the width of one copy of the text.
    void ScrollTicker();

    // The loading-progress callback: one frame of the loading sequence straight to the screen, at most every 50 ms.
    static void DrawLoadingFeedback();

    // Tests: the three control sets of the default bindings (Init makes them otherwise).
    void CreateControls();
    const CArrayPOD<int>& GetMainMenuPatterns() const { return m_MainMenuPatterns; }

private:
    void Construct();
    void CreateBackBuffer();
    void ChooseMusic();
    void UpdateInputGrab();
    int FindMainMenuStart();
    int TakeNextMainMenuPattern();
    void ShuffleMainMenuPatterns();

    CScoreboardAdvertisement* m_pScoreBoardAdvertisement = nullptr;
    CDirtyRectFrame* m_pDirtyRectFrame = nullptr;
    int m_BackgroundDetailLevel = 1;
    CFrame* m_pStaticLayer = nullptr;
    CRect m_InvalidRect;
    CPlayfield* m_pPlayfield = nullptr;
    CMegOVision* m_pMegOVision = nullptr;
    CConfigControl* m_pControls[3] = {};
    int m_GameState = kGameStateIdle;
    CCommercial* m_pCurrentCommercial = nullptr;
    bool m_bShowDirtyRects = false;
    bool m_bShowPresentedNext = false;
    // From the stop of a playback until its end command returns to the main menu: keys only end the demo.
    bool m_bLeavingDemo = false;
    CJString m_TickerText;
    // The main menu's version line, made the first time it is drawn.
    CJString m_VersionLine;
    int m_TickerWidth = 0;
    int m_TickerScroll = 0;
    CArrayPOD<int> m_MainMenuPatterns;
    u32 m_NextMainMenuPattern = 0;
    bool m_bWithEngine;
    CSlideShow* m_pSlideShow = nullptr;
    int m_DevelopmentInstall = -1;
    unsigned m_NumBallsLeftChanges = 0;
};

// The game object as the program's own class: the one game object is always a CTavolin.
inline CTavolin* GetTavolin()
{
    return static_cast<CTavolin*>(g_pGame);
}

extern CSlideShow* g_pSlideShow;
extern bool g_bGameFrameReady;
extern float g_TotalGameTime;

// Installs the game's engine hooks (the screen and sound settings of the options file, the product name, the
// developer answer), makes the game object and runs its start-up; "/exit" ends the process with status 0 right
// after it; otherwise the main menu opens. pProgramVideoSettings (may be null) runs before the screen settings are
// applied, so that the program's switches can change them.
void SetupGame(bool (*pProgramVideoSettings)() = nullptr);
// The quit's hooks (CTavolin::Init installs them): a quit the player asks for saves the level editor's edits and the
// statistics first, and asks in a box, with the reason, before ending without statistics that cannot be written;
// the quit sequence closes the editor and saves, and ends with status 1 when edits or statistics were lost.
void InstallQuitHooks();

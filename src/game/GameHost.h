// CGameHost: the one game object as the world, the bricks, the menus and the editors see it: its state, what they
// may ask of it, and the score board's number forms. CTavolin (program/Tavolin.h) is the game object.
#pragma once

#include "foundation/JString.h"
#include "foundation/Rect.h"
#include "foundation/Types.h"
#include "shell/GameBase.h"
#include "sprites/SpriteHooks.h"

class CConfigControl;
class CDirtyRectFrame;
class CFrameInterface;

class CGameHost : public CGameBase
{
public:
    // Without the engine start-up (tools and tests), or with it (see CGameBase).
    CGameHost() = default;
    CGameHost(float MinStep, float FixedStep, float MaxCatchUp, CSlideShow* pSlideShow, const char* StartSound,
              const char** IntroMovies)
        : CGameBase(MinStep, FixedStep, MaxCatchUp, pSlideShow, StartSound, IntroMovies)
    {
    }

    virtual bool IsIdle() const = 0;
    virtual bool IsInMainMenu() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual void SetIdleState() = 0;
    // False for the tests' game object, which runs without sound and screen.
    virtual bool HasEngine() const = 0;
    // True unless "Credits.txt" lies inside a mounted archive.
    virtual bool IsDevelopmentInstall() = 0;

    virtual void ActivateMainMenu() = 0;
    virtual void StartNewGame(int Difficulty, int RoundIndex) = 0;
    virtual void ContinueSuspendedGame() = 0;
    virtual void ReturnToMainMenuFromDemo() = 0;
    // A pause menu over play, without the sound of pausing (the ring game's win screen shows in front of it).
    virtual void AddPauseMenu() = 0;
    // The level editor from play or from the menus: 1 when it asked or opened the editor during play, else 0.
    virtual int SwitchToEditor() = 0;
    virtual void PlayNextMainMenuPattern(const char* Filter) = 0;
    // The attract mode: whether it has a commercial to play, and playing one (it closes the main menu, which comes
    // back when the commercial ends).
    virtual bool HasAttractMode() = 0;
    virtual void StartAttractMode() = 0;
    // Writes Frame (the back buffer when null) to the user data folder under Pattern with the lowest free number;
    // false when nothing was written.
    virtual bool SaveScreenshot(const char* Pattern, CFrameInterface* pFrame) = 0;
    // Opens "readme.htm" of the application folder with the desktop's document opener.
    virtual bool OpenReadme() = 0;

    virtual CConfigControl* GetControls(int PlayerSlot) = 0;
    virtual int GetBackgroundDetailLevel() const = 0;
    virtual void SetBackgroundDetailLevel(int Level) = 0;
    virtual CDirtyRectFrame* GetDirtyRectFrame() = 0;
    virtual void InvalidateAll() = 0;
    virtual void AddInvalidRect(const CRect& Rect) = 0;
    virtual void SetRoundTicker() = 0;
    virtual void OnBallsLeftChanged() = 0;

    // "M:SS:HH" (minutes, seconds, hundredths, each truncated).
    static void FormatRoundTime(CJString& Out, float Seconds);
    // The score as shown: times the points display multiplier, with thousands separators.
    static void FormatScore(CJString& Out, s64 Score);
};

// The one game object; set by its constructor and never cleared while it lives.
extern CGameHost* g_pGame;

// 1, or 57 in the crazy points display.
extern int g_PointsDisplayMultiplier;

// The score board's speed and balls-left numbers flash again from the start (power-ups that change them).
void RestartSpeedHighlight();
void RestartBallsLeftHighlight();

// The state of the recorder installed in the sprites' hook (the demo recorder, installed by SetupGame).
inline bool IsDemoPlayingBack()
{
    return GetSpriteDemoRecorder()->GetState() == CSpriteDemoRecorder::STATE_PLAYING_BACK;
}

// CGameBase: the application base class; the current game object.
#pragma once

class CFont;
class CScreenWindow;

// STAND-IN: the application base is not built yet. This holds what the event pump asks of it: publishing the
// current game object, the focus change, the screen-mode notice, the frame timers and whether windows are open.
// GetScreenWindow and AreWindowsOpen are virtual here only so that the pump can be exercised before the window
// tree exists. The sound start-up of the constructor (the device's Init, the sound options with the jukebox's
// music volume, CJukeBox::Play of the start sound when the play list has it, ApplyJukeBox) and CJukeBox::Update in
// every update come with it; until then the jukebox plays only when called.
class CGameBase
{
public:
    // Publishes this object as the current game object.
    CGameBase();
    // Sets the shutting-down flag and withdraws the current game object.
    virtual ~CGameBase();
    CGameBase(const CGameBase&) = delete;
    CGameBase& operator=(const CGameBase&) = delete;

    // False when unchanged. Otherwise clears the keyboard state (without pumping), hides the platform cursor when
    // active, or shows it and releases the input grab when inactive, and stores the value.
    virtual bool SetInputActive(bool Active);
    bool IsInputActive() const { return m_InputActive; }
    // Lets the jukebox start, stop or change the music as its state asks; 1.
    virtual int ApplyJukeBox();
    // After the screen mode changed; the game rebuilds its off-screen frame.
    virtual void OnScreenModeChanged() {}
    // STAND-IN: clears the per-frame timing statistics once they exist.
    void ResetFrameTimers() {}
    // The root window; null before it is created.
    virtual CScreenWindow* GetScreenWindow() { return nullptr; }
    // Mode 0: whether the root window has a child window; mode 1: whether the front child is more than one third
    // opaque; other modes false.
    virtual bool AreWindowsOpen(int Mode);

private:
    bool m_InputActive = true;
};

// The current game object; null before one is constructed and after it is destroyed.
CGameBase* GetCurrentGame();
// Window destructors skip their clean-up while the application is shutting down.
void SetApplicationShuttingDown();
bool IsApplicationShuttingDown();
// STAND-IN: the font the game supplies for labelling points of outlines drawn for editing; none (null) until the
// application base is built, and then no labels are drawn.
CFont* GetGameDefaultFont();

// Hands a text about a programming error (one the program can carry on from) to the running application object.
// STAND-IN: the application object and its text hook are not built yet; the text goes nowhere.
void ReportProgrammingError(const char* Text);

// CStandInGame: the program's own minimal game object, until the game's object exists.
#pragma once

#include "frames/DirtyRectFrame.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "shell/GameBase.h"

// STAND-IN: the game object belongs to the game, which is not built; this one runs the application base with a
// background, a moving marker, the frame-rate line (as the "Display FPS" option says) and a welcome window, so the
// loop, the screen, the input and the window toolkit can be seen and tested. Escape closes the front window, or
// quits when none is open.
class CStandInGame : public CGameBase
{
public:
    CStandInGame();
    void Update(float Dt) override;
    int Draw() override;
    void OnScreenModeChanged() override;

    // The background's colour at a point of the screen (what a screenshot should show there).
    static void GetBackgroundColor(int X, int Y, int Height, u8* pRed, u8* pGreen, u8* pBlue);

private:
    void BuildFrames();

    CDirtyRectFrame m_Frame;
    CFrame m_Background;
    CFont m_Font;
    CFrameList m_WindowTextures;
    float m_MarkerX = 0.0f;
};

// Creates the game object (the current game) and runs its Init.
void SetupGame();
// The program's video settings: those of the options file, in a window when the command line holds "/Windowed".
bool ApplyProgramVideoSettings();

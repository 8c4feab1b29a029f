// CStandInGame: a background, a moving marker and the frame-rate line over the application base.
#include "program/StandInGame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "foundation/Debug.h"
#include "frames/Color.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "program/WelcomeWindow.h"
#include "shell/KeyboardState.h"
#include "shell/ScreenFrame.h"
#include "shell/windows/JScreenWindow.h"

#include <SDL.h>

namespace
{
const float kMarkerSpeed = 240.0f; // pixels per second
const int kMarkerSize = 24;
} // namespace

bool ApplyProgramVideoSettings()
{
    if (HalHasCommandLineSwitch("/Windowed")) GetOptionsFile().WriteInt("Full Screen", 0);
    return ApplyDefaultVideoSettings();
}

void SetupGame()
{
    SGameBaseHooks Hooks;
    Hooks.pApplyVideoSettings = ApplyProgramVideoSettings;
    SetGameBaseHooks(Hooks);
    CGameBase* pGame = JNEW CStandInGame;
    pGame->Init();
}

void CStandInGame::GetBackgroundColor(int X, int Y, int Height, u8* pRed, u8* pGreen, u8* pBlue)
{
    (void)X;
    // A deep blue that lightens towards the bottom.
    const int Shade = Height > 0 ? Y * 96 / Height : 0;
    *pRed = static_cast<u8>(16);
    *pGreen = static_cast<u8>(40 + Shade / 2);
    *pBlue = static_cast<u8>(96 + Shade);
}

CStandInGame::CStandInGame() : CGameBase(1.0f / 60.0f, 1.0f / 60.0f, 1.0f / 12.0f, nullptr, "Intro.wav", nullptr)
{
    BuildFrames();
    m_Font.SetPointSize(16.0f);
    // The textures before the first window: windows take the shared ones once.
    PaintWindowTextures(&m_WindowTextures);
    CJWindow::SetWindowTextureSource(nullptr, &m_WindowTextures);
    // The root window covers the game frame.
    InitWindows(&m_Frame, &m_Font, nullptr);
    if (CScreenWindow* pScreen = GetScreenWindow()) OpenWelcomeWindow(pScreen);
}

void CStandInGame::BuildFrames()
{
    CScreenFrame* pScreen = GetScreenFrame();
    const int Width = static_cast<int>(pScreen->GetWidth()), Height = static_cast<int>(pScreen->GetHeight());
    m_Background.Create(Width, Height, 16);
    for (int y = 0; y < Height; ++y)
    {
        u8 Red, Green, Blue;
        GetBackgroundColor(0, y, Height, &Red, &Green, &Blue);
        m_Background.FillRect(CRect(0, y, Width, y + 1), CColor(Red, Green, Blue, 255));
    }
    m_Frame.Create(Width, Height, 16);
    m_Frame.SetNumBuffers(1);
    m_Frame.SetBackgroundFrame(&m_Background);
    m_Frame.MarkAllDirty();
}

void CStandInGame::OnScreenModeChanged()
{
    BuildFrames();
    m_Font.SetPointSize(16.0f);
    InitWindows(nullptr, &m_Font, nullptr);
}

void CStandInGame::Update(float Dt)
{
    RestartUpdateTimers();
    // Escape backs out of the front window first and quits only when none is open. Only a new press counts: a
    // held key would otherwise close the window and quit in two updates.
    if (KeyboardState::Instance().ConsumeKeyPressWithModifiers(27, 0, 0, 0))
    {
        CScreenWindow* pScreen = GetScreenWindow();
        if (pScreen && pScreen->GetFrontChild())
            pScreen->GetFrontChild()->RequestClose();
        else
            HalRequestQuit();
    }
    const float Span = static_cast<float>(static_cast<int>(m_Frame.GetWidth()) - kMarkerSize);
    m_MarkerX += kMarkerSpeed * Dt;
    if (Span > 0.0f)
        while (m_MarkerX > Span)
            m_MarkerX -= Span;
    CGameBase::Update(Dt);
}

int CStandInGame::Draw()
{
    RestartDrawTimer();
    m_Frame.Clear();
    const int X = static_cast<int>(m_MarkerX);
    const int Y = static_cast<int>(m_Frame.GetHeight()) - 3 * kMarkerSize;
    m_Frame.FillRect(CRect(X, Y, X + kMarkerSize, Y + kMarkerSize), CColor(240, 200, 40, 255));
    DrawJWindows();
    CScreenFrame* pScreen = GetScreenFrame();
    pScreen->LockSurface();
    m_Frame.CopyDirtyRectsTo(pScreen, &GetBlitNormal());
    pScreen->UnlockSurface();
    const int Presented = CGameBase::Draw();
    if (Presented) m_Frame.NextBuffer();
    return Presented;
}

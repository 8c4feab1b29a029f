// CGameBase: the current game object and the focus change.
#include "shell/GameBase.h"

#include "shell/KeyboardState.h"
#include "shell/MouseState.h"
#include "sound/Jukebox.h"

namespace
{
CGameBase* g_pCurrentGame = nullptr;
bool g_ApplicationShuttingDown = false;
} // namespace

CGameBase* GetCurrentGame()
{
    return g_pCurrentGame;
}

void SetApplicationShuttingDown()
{
    g_ApplicationShuttingDown = true;
}

bool IsApplicationShuttingDown()
{
    return g_ApplicationShuttingDown;
}

CGameBase::CGameBase()
{
    g_pCurrentGame = this;
}

CGameBase::~CGameBase()
{
    SetApplicationShuttingDown();
    if (g_pCurrentGame == this) g_pCurrentGame = nullptr;
}

bool CGameBase::SetInputActive(bool Active)
{
    if (Active == m_InputActive) return false;
    KeyboardState::Instance().Reset(true);
    if (Active)
        MouseState::Instance().UseGameCursor();
    else
        MouseState::Instance().UseSystemCursor();
    m_InputActive = Active;
    return true;
}

int CGameBase::ApplyJukeBox()
{
    CJukeBox::Instance()->Apply();
    return 1;
}

// STAND-IN: no windows exist until the window tree is built.
bool CGameBase::AreWindowsOpen(int)
{
    return false;
}

// STAND-IN: no game object supplies a default font yet.
CFont* GetGameDefaultFont()
{
    return nullptr;
}

void ReportProgrammingError(const char*) {}

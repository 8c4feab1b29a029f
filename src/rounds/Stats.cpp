// The stand-in statistics and results window.
#include "rounds/Stats.h"

#include "shell/Command.h"
#include "shell/GameBase.h"
#include "shell/Message.h"
#include "shell/windows/JMessageBox.h"

#include <ctime>

namespace
{
// Posted after the box closed, so the game reacts outside the window's own handler.
class CPostStatsWindowClosing : public CCommand
{
public:
    void Execute() override
    {
        CGameBase* pGame = GetCurrentGame();
        if (!pGame) return;
        CMessage Message("Stats Window Closing");
        pGame->HandleMessage(&Message);
    }
};

class CStatsWindowClosed : public CCommand
{
public:
    void Execute() override
    {
        if (CGameBase* pGame = GetCurrentGame()) pGame->PostCommand(JNEW CPostStatsWindowClosing);
    }
};
} // namespace

void CStats::Reset()
{
    m_CurrentGame = CGameStats();
    m_RoundStart = CGameStats();
    m_RoundStartBallsLeft = 0;
    delete m_RoundSetStats.m_pSuspendedGame;
    m_RoundSetStats.m_pSuspendedGame = nullptr;
    m_NumSaves = 0;
}

CStats* GetStats()
{
    static CStats s_Stats;
    return &s_Stats;
}

s64 GetCurrentFileTime()
{
    return static_cast<s64>(std::time(nullptr));
}

CJWindow* OpenStatsDisplayWindow(CJWindow* pScreen, int, int, const CJString& Text)
{
    if (!pScreen) return nullptr;
    CJMessageBox* pBox =
        JNEW CJMessageBox(pScreen, CJString("Results"), Text, pScreen, "OK", JNEW CStatsWindowClosed, true);
    return pBox;
}

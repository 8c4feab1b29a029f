// The stand-in statistics and results window.
#include "rounds/Stats.h"

#include "frames/Sequence.h"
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
    // The record holds the suspended game by a raw pointer, and the assignment below overwrites
    // that pointer with a fresh record's null, so the game has to be freed first.
    delete m_RoundSetStats.m_pSuspendedGame;
    m_RoundSetStats.m_pSuspendedGame = nullptr;
    m_RoundSetStats = CPlayerStatsForRoundSet();
    m_NumSaves = 0;
    m_HighScores.FreeAll();
    m_LastSelectedDifficulty = 1;
    m_PlayerName.Empty();
}

void CStats::AddHighScoreEntry(s64 Score, int Difficulty, bool bCurrentPlayer)
{
    CHighScoreEntry Entry;
    Entry.m_Score = Score;
    Entry.m_Difficulty = Difficulty;
    Entry.m_bCurrentPlayer = bCurrentPlayer;
    m_HighScores.Add(Entry);
}

// Totals and ranks are updated in memory before the save at the end, and either rank pointer may
// be null.
void CStats::RecordFinishedGame(const CGameStats& Game, int* pRankAll, int* pRankOwn)
{
    CPlayerStatsForRoundSet& Records = m_RoundSetStats;
    Records.m_TotalScore += Game.m_PointsScored;
    Records.m_BricksDestroyed += Game.m_BricksDestroyed;
    Records.m_BallsLost += Game.m_BallsLost;
    if (Game.m_TimePlayed > Records.m_LongestGame) Records.m_LongestGame = Game.m_TimePlayed;
    Records.m_NumGames += 1;
    Records.m_TimePlayed += Game.m_TimePlayed;
    int RankAll = 1, RankOwn = 1;
    // The ranks are taken before the game joins the list. Against earlier own games of 900
    // (difficulty 1) and 700 (difficulty 2), a game of 500 at difficulty 1 gets RankAll 2 and
    // RankOwn 3, because RankOwn ignores the difficulty.
    for (u32 i = 0; i < m_HighScores.GetNumItems(); ++i)
    {
        const CHighScoreEntry& Entry = m_HighScores[i];
        // An equal score does not push the new game down: tied games share a rank.
        if (Entry.m_Score <= Game.m_PointsScored) continue;
        if (Entry.m_Difficulty == Game.m_LevelOfDifficulty) ++RankAll;
        if (Entry.m_bCurrentPlayer) ++RankOwn;
    }
    AddHighScoreEntry(Game.m_PointsScored, Game.m_LevelOfDifficulty, true);
    if (pRankAll) *pRankAll = RankAll;
    if (pRankOwn) *pRankOwn = RankOwn;
    SaveStats();
}

CStats* GetStats()
{
    // Built on the first call and shared by all callers for the rest of the run.
    static CStats s_Stats;
    return &s_Stats;
}

s64 GetCurrentFileTime()
{
    return static_cast<s64>(std::time(nullptr));
}

// Without a screen no box is made and the result is null. The difficulty and the new entry are
// ignored here, so Text has to carry everything the player is to read.
CJWindow* OpenStatsDisplayWindow(CJWindow* pScreen, int, int, const CJString& Text)
{
    if (!pScreen) return nullptr;
    CJMessageBox* pBox =
        JNEW CJMessageBox(pScreen, CJString("Results"), Text, pScreen, "OK", JNEW CStatsWindowClosed, true);
    return pBox;
}

int CStats::GetShipChoice() const
{
    return g_SequenceList.Find("Default Player Ship", -1);
}

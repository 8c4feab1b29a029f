// The player statistics the game keeps while it plays: the running game, its round-start record, the suspended
// game of the round set; and the results window.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"

#include <vector>

class CJWindow;

// One game's record.
struct CGameStats
{
    s64 m_PointsScored = 0;
    int m_CoinsCollected = 0;
    int m_LevelOfDifficulty = 1;
    int m_StartRound = 0;
    int m_RoundReached = 0;
    int m_BallsLost = 0;
    int m_BricksDestroyed = 0;
    float m_TimePlayed = 0.0f;
    s64 m_StartTime = 0;
    s64 m_EndTime = 0;
    int m_bCheated = 0;
};

// A game left through the pause menu, with the balls it had.
struct CSuspendedGameStats : CGameStats
{
    unsigned m_BallsLeft = 0;
};

// STAND-IN: the records of a player in a round set are Rounds 2's (read from and saved to "Stats.dat"). This one
// keeps in memory the suspended game, the highest round completed, the totals of the finished games, the check
// point and its game-over count, and the rings found.
struct CPlayerStatsForRoundSet
{
    ~CPlayerStatsForRoundSet() { delete m_pSuspendedGame; }
    // "Highest Round Completed" never goes down.
    void SetRoundCompleted(int Round)
    {
        if (Round > m_HighestRoundCompleted) m_HighestRoundCompleted = Round;
    }
    bool IsRoundCompleted(int Round) const { return Round <= m_HighestRoundCompleted; }
    int GetTotalRingsFound() const { return m_TotalRingsFound; }
    // The best ring count of a round; a round never played reads 0.
    int GetMostRingsFound(int Round) const
    {
        return Round >= 0 && static_cast<std::size_t>(Round) < m_MostRingsFound.size()
                   ? m_MostRingsFound[static_cast<std::size_t>(Round)]
                   : 0;
    }
    void RecordRingsFound(int Round, int Rings)
    {
        if (Round < 0 || Round > 9999) return;
        if (static_cast<std::size_t>(Round) >= m_MostRingsFound.size())
            m_MostRingsFound.resize(static_cast<std::size_t>(Round) + 1, 0);
        m_MostRingsFound[static_cast<std::size_t>(Round)] = Rings;
    }
    // Every round has five rings to find; the stored records rely on that number.
    bool HasAllRingsInRound(int Round) const { return GetMostRingsFound(Round) >= 5; }

    CSuspendedGameStats* m_pSuspendedGame = nullptr;
    int m_HighestRoundCompleted = -1;
    int m_LastSelectedCheckPoint = 0;
    int m_ConsecutiveGameOversOnSameCheckPoint = 0;
    int m_TotalRingsFound = 0;
    std::vector<int> m_MostRingsFound;
    s64 m_TotalScore = 0;
    int m_BricksDestroyed = 0;
    int m_BallsLost = 0;
    float m_LongestGame = 0.0f;
    int m_NumGames = 0;
    float m_TimePlayed = 0.0f;
};

// One finished game in the high-score lists.
struct CHighScoreEntry
{
    s64 m_Score = 0;
    int m_Difficulty = 1;
    bool m_bCurrentPlayer = true;
};

// STAND-IN: the statistics object, "Stats.dat" and the player records are Rounds 2's. This one holds the running
// game, the round-start record and the current round set's records in memory; saving only counts the saves.
class CStats
{
public:
    CGameStats* GetCurrentGame() { return &m_CurrentGame; }
    // The running game restarts from a clean record.
    void StartNewCurrentGame() { m_CurrentGame = CGameStats(); }
    CGameStats* GetRoundStartRecord() { return &m_RoundStart; }
    unsigned GetRoundStartBallsLeft() const { return m_RoundStartBallsLeft; }
    void SetRoundStartBallsLeft(unsigned Count) { m_RoundStartBallsLeft = Count; }
    CPlayerStatsForRoundSet* GetCurrentRoundSetStats() { return &m_RoundSetStats; }
    // The ship the current player chose: the index of its sequence. Every player has the default ship until the
    // player records exist.
    int GetShipChoice() const;
    // The current player's "Last Selected Difficulty" and name.
    int m_LastSelectedDifficulty = 1;
    CJString m_PlayerName;
    // Adds a finished game to the totals of the round set's records and to the high-score lists, then saves. The
    // ranks are 1 + the number of earlier games that scored more: among all games of the same difficulty
    // (RankAll), and among the current player's games (RankOwn).
    void RecordFinishedGame(const CGameStats& Game, int* pRankAll, int* pRankOwn);
    // An earlier game in the lists (tests; the file holds them once Rounds 2 reads it).
    void AddHighScoreEntry(s64 Score, int Difficulty, bool bCurrentPlayer);
    const CArrayPOD<CHighScoreEntry>& GetHighScores() const { return m_HighScores; }
    bool SaveStats()
    {
        ++m_NumSaves;
        return true;
    }
    unsigned GetNumSaves() const { return m_NumSaves; }
    // Back to an empty set of records (tests).
    void Reset();

private:
    CGameStats m_CurrentGame;
    CGameStats m_RoundStart;
    unsigned m_RoundStartBallsLeft = 0;
    CPlayerStatsForRoundSet m_RoundSetStats;
    unsigned m_NumSaves = 0;
    CArrayPOD<CHighScoreEntry> m_HighScores;
};
CStats* GetStats();

// The current file time (seconds since 1970).
s64 GetCurrentFileTime();

// STAND-IN: the high-score window is Level editor 2's; this one is a message box of Text. Closing it posts the
// message "Stats Window Closing" to the game.
CJWindow* OpenStatsDisplayWindow(CJWindow* pScreen, int Difficulty, int NewEntry, const CJString& Text);

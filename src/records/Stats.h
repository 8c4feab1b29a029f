// The player statistics: players, their progress and records per round set, totals, bests, the high-score lists,
// the running game and its round-start copy, kept in "Stats.dat"; the opener of the statistics window.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"
#include "object/Object.h"

class CJMessageBox;
class CJWindow;

// One game's record; also the record type of totals and bests.
class CGameStats : public CObject
{
    DECLARE_CLASS_INFO(CGameStats)
    static void DeclareProperties();

public:
    CGameStats();
    ~CGameStats() override;

    // Folds Game into a totals record: counters and seconds add, the highest round reached is kept, the start
    // round and difficulty are 0, a cheat marks the record, one more game is finished.
    void AccumulateTotals(const CGameStats& Game);
    // Folds Game into a best-values record: each value keeps the greater, the start round is 0, a cheat marks the
    // record, the finished games add; the times stay.
    void AccumulateBest(const CGameStats& Game);
    // "Starting Round Number" and "Ending Round Number" as shown: 1-based.
    CJString GetStartingRoundText() const;
    CJString GetEndingRoundText() const;

    u32 m_StartRound = 0;
    u32 m_RoundReached = 0;
    u32 m_BricksDestroyed = 0;
    u32 m_CoinsCollected = 0;
    u32 m_BallsLost = 0;
    u32 m_PointsScored = 0;
    float m_TimePlayed = 0.0f;
    // File times (100-nanosecond units since 1601).
    s64 m_StartTime = 0;
    s64 m_EndTime = 0;
    u32 m_LevelOfDifficulty = 0;
    s32 m_bCheated = 0;
    u32 m_GamesFinished = 0;
};

// A game put aside to be continued later, with the balls it had.
class CSuspendedGameStats : public CGameStats
{
    DECLARE_CLASS_INFO(CSuspendedGameStats)
    static void DeclareProperties();

public:
    CSuspendedGameStats();
    ~CSuspendedGameStats() override;

    u32 m_BallsLeft = 0;
};

// One player's progress and records in one round set.
class CPlayerStatsForRoundSet : public CObject
{
    DECLARE_CLASS_INFO(CPlayerStatsForRoundSet)
    static void DeclareProperties();

public:
    enum
    {
        kRingsPerRound = 5,
        kCheckPointSize = 10,
        kMaxRecordedRounds = 10000
    };

    // "Highest Round Completed" of a record in which no round is completed yet: a value no round can have.
    static constexpr u32 kNoRoundCompleted = 0xFFFFFFFFu;

    CPlayerStatsForRoundSet();
    ~CPlayerStatsForRoundSet() override;

    // Another check point starts the game-over count again.
    void SetLastSelectedCheckPoint(u32 CheckPoint);
    // Rounds up to "Highest Round Completed" count as completed, none in a fresh record; it never goes down.
    bool IsRoundCompleted(u32 Round) const
    {
        return m_HighestRoundCompleted != kNoRoundCompleted && Round <= m_HighestRoundCompleted;
    }
    void SetRoundCompleted(u32 Round)
    {
        if (Round == kNoRoundCompleted) return;
        if (m_HighestRoundCompleted == kNoRoundCompleted || Round > m_HighestRoundCompleted)
            m_HighestRoundCompleted = Round;
    }
    // Check point 0 is always open; check point k once round 10k - 1 counts as completed.
    bool IsCheckPointOpen(u32 CheckPoint) const
    {
        return CheckPoint == 0 || IsRoundCompleted(CheckPoint * kCheckPointSize - 1);
    }
    // Keeps the most rings found in one play of Round.
    void RecordRingsFound(u32 Round, u32 Count);
    u32 GetMostRingsFound(u32 Round) const;
    // Every round counts at most five rings.
    u32 GetTotalRingsFound() const;
    bool HasAllRingsInRound(u32 Round) const { return GetMostRingsFound(Round) >= kRingsPerRound; }
    // The stored games of Difficulty that scored strictly more than Score.
    u32 CountGamesWithHigherScore(u32 Score, u32 Difficulty) const;

    CJString m_RoundSetName;
    u32 m_LastSelectedCheckPoint = 0;
    u32 m_ConsecutiveGameOversOnSameCheckPoint = 0;
    u32 m_LastSelectedStartingRound = 0;
    CSuspendedGameStats* m_pSuspendedGame = nullptr;
    CGameStats m_CareerTotals;
    CGameStats m_CareerBest;
    // The round set's high-score list, in order of entry; never shortened.
    CArrayPOD<CGameStats*> m_AllGamesPlayed;
    u32 m_HighestRoundCompleted = kNoRoundCompleted;
    CArrayPOD<u32> m_MostRingFoundPerRound;
};

// One player profile.
class CPlayerStats : public CObject
{
    DECLARE_CLASS_INFO(CPlayerStats)
    static void DeclareProperties();

public:
    CPlayerStats();
    ~CPlayerStats() override;

    // The record of the round set named Key (ignoring case), made when missing; null Key is the current player's
    // selected set. Never null.
    CPlayerStatsForRoundSet* GetStatsForRoundSet(const char* Key = nullptr);

    CJString m_Name;
    // The index of the ship's sequence in the sequence list.
    s32 m_ShipArt = 0;
    u32 m_LastSelectedDifficulty = 1;
    CArrayPOD<CPlayerStatsForRoundSet*> m_RoundSets;
    // The selected set's item name in the round-set list, resolved against the list at each use, so that a set the
    // list no longer holds reads as unset and the default set is chosen again.
    CJString m_SelectedRoundSet;
    s32 m_bRoundSetSelected = 0;
};

// The root of the statistics tree and of "Stats.dat".
class CStats : public CObject
{
    DECLARE_CLASS_INFO(CStats)
    static void DeclareProperties();

public:
    enum
    {
        kOverallAdmission = 50,
        kPersonalAdmission = 25
    };

    CStats();
    ~CStats() override;

    // ---- Players ------------------------------------------------------------------------------------------------
    unsigned GetNumPlayers() const { return m_Players.GetNumItems(); }
    CPlayerStats* GetPlayer(unsigned Index) const { return m_Players[Index]; }
    CPlayerStats* GetCurrentPlayerStats() const { return m_Players[m_CurrentPlayer]; }
    void SetCurrentPlayer(unsigned Index) { m_CurrentPlayer = Index; }
    // Takes pPlayer; it goes before the last player (the first one made stays last) and becomes current.
    void AddPlayer(CPlayerStats* pPlayer);
    // The current player stays the same one; deleting it makes player 0 current.
    void DeletePlayer(unsigned Index);
    // One player, "Anonymous Guest", when there are none; "Current Player" within the list.
    void EnsurePlayers();

    // ---- Round sets ---------------------------------------------------------------------------------------------
    // The round-set list index of the current player's selected set, choosing the default set ("Default Level
    // Name") when none was chosen or the chosen one is gone; -1 when the list holds neither.
    int GetSelectedRoundSetIndex();
    void SetSelectedRoundSetIndex(int Index);
    // Selects the default set again.
    void ChooseDefaultRoundSet();
    // The key of the current player's selected set (its file name without folder and extension).
    CJString GetSelectedRoundSetName();
    CPlayerStatsForRoundSet* GetCurrentRoundSetStats();

    // ---- The running game ---------------------------------------------------------------------------------------
    CGameStats* GetCurrentGame() { return &m_CurrentGame; }
    void ResetCurrentGame() { m_CurrentGame.SetPropertiesToDefaults(); }
    // The copy taken at each round start; never saved.
    CSuspendedGameStats* GetRoundStartGame() { return &m_RoundStartGame; }
    // The current player's ship: the index of its sequence.
    int GetShipChoice() const;
    u32 GetLastSelectedDifficulty() const { return GetCurrentPlayerStats()->m_LastSelectedDifficulty; }

    // ---- Finished games -----------------------------------------------------------------------------------------
    // Marks the current game finished and folds it into the current record's and all players' totals and bests; the
    // caller saves once the game is in the high-score list too.
    void RecordFinishedGame();
    // A copy of the current game appended to the current record's high-score list.
    CGameStats* AddCurrentGameToHighScores();
    // Over every player's record of the current player's selected set.
    u32 CountGamesWithHigherScore(u32 Score, u32 Difficulty);

    // ---- The file -----------------------------------------------------------------------------------------------
    // Writes the tree (compressed); a read-only file is made writable first, but never the file LoadStats could
    // neither read nor move aside (KeepUnreadFile): while Path names that file, the save fails saying so. False when
    // it was not written: the old file stays as it was, and the failure is logged with the file and the reason.
    bool SaveStats(const char* Path = "Stats.dat");
    // The file at Path could not be read and stays where it is: no save writes over it while Path names it, so that
    // the records it holds are not lost unread.
    void KeepUnreadFile(const char* Path);
    // The player's words for the last save that failed, with the system's reason ("The player statistics could not
    // be written to "Stats.dat" (No space left on device)."); empty after a save that succeeded.
    const CJString& GetSaveFailureText() const { return m_SaveFailure; }
    // Back to a fresh tree of one guest, without touching the file (tests); a file kept from saves is forgotten.
    void Reset();

    CArrayPOD<CPlayerStats*> m_Players;
    u32 m_CurrentPlayer = 0;
    CGameStats m_AllPlayersTotals;
    CGameStats m_AllPlayersBest;
    CGameStats m_CurrentGame;
    CSuspendedGameStats m_RoundStartGame;

private:
    void SetSaveFailure(const char* Path, const char* Reason);

    CJString m_SaveFailure;
    // The file KeepUnreadFile was told of, by its device and inode: once the player has moved it away, its name
    // takes the records again.
    bool m_bKeepsUnreadFile = false;
    u64 m_UnreadDevice = 0;
    u64 m_UnreadInode = 0;
};

// The one statistics object: loaded from "Stats.dat" on first use.
CStats* GetStats();

// The name of the round set the game ships with: the set a new player starts in.
extern const char* const kStandardRoundSet;

// A round's number as players read it: counted from 1.
void FormatRoundNumber(CJString& Out, int Index);

// How the records reach the round sets, which hold the world's bricks and so sit above them: the round-set list
// answers through these (rounds/RoundSet.cpp installs them); while they are not installed no set is listed.
struct SRoundSetDirectory
{
    int (*pFind)(const char* Name) = nullptr;     // the list index of the set of that name, or -1
    bool (*pHasFailed)(int Index) = nullptr;      // whether that set could not be read
    const char* (*pGetName)(int Index) = nullptr; // its name in the list; null past the end
    CJString (*pGetKey)(int Index) = nullptr;     // the key its records are filed under
    const char* (*pGetDefaultName)() = nullptr;   // the product's "Default Level Name"; empty for the standard set
};
void SetRoundSetDirectory(const SRoundSetDirectory& Directory);
// Shows the message that a damaged statistics file was set aside (the world puts it on the message panel); null
// shows nothing.
void SetStatsResetNoticeHook(void (*pHook)(const CJString& Message));
// Reads Path into pStats. A file that does not read is moved to "Backup/" (never over an earlier backup, whatever the
// file's own permissions) and the tree starts fresh (logged and shown once, naming the backup, and the system's reason
// when the file could not be opened at all: a file the user may not read is not a damaged one). When it cannot be
// moved either, it stays where it is, kept from every save of pStats (KeepUnreadFile), and the message says so. No
// file is a fresh tree. A stored ship the sequence list no longer holds reads as the default ship. False when the
// file was there but could not be read.
bool LoadStats(CStats* pStats, const char* Path = "Stats.dat");
// Saves the statistics when the game quits; false when they were not written.
bool SaveStatsAtExit();
// "Statistics Not Saved": the box's title where the failure is all there is to tell (a resumed game, a new round set).
extern CLocalizedString g_StatsNotSavedTitle;
// Tells the player that the statistics were not written: a box titled Title, shown as pOver's own message boxes are
// (null: over the game's screen), saying Lead (what did not happen for it; may be empty), then GetSaveFailureText.
// The box, or null without a window to show it in.
CJMessageBox* TellStatsNotSaved(const CJString& Title, const CJString& Lead, CJWindow* pOver = nullptr);

// The difficulty index of its localised name (exact); any other text is "Normal" (1).
int DifficultyFromName(const char* Name);
// 0 "Easy", 2 "Hard", 3 "Insane", any other value "Normal".
const CLocalizedString& GetDifficultyName(int Difficulty);
extern CLocalizedString g_AnonymousGuestText;

// The current file time.
s64 GetCurrentFileTime();

// Opens the statistics window (src/frontend/StatsDisplayWindow.h) in front of pParent, modal: Difficulty -1 on the
// players page, 0-3 on that difficulty's high scores with pGameToSelect selected and pMessage under the list (either
// may be null). Closing it posts the message "Stats Window Closing" to the game.
CJWindow* OpenStatsDisplayWindow(CJWindow* pParent, int Difficulty, CGameStats* pGameToSelect,
                                 const CJString* pMessage);

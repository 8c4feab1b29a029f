// The statistics tree: its properties (the keys of "Stats.dat"), loading and saving, players, records, totals,
// bests and the high-score counts.
#include "records/Stats.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "frames/Sequence.h"
#include "object/ClassInfo.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/GameBase.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

CLocalizedString g_AnonymousGuestText("Anonymous Guest");
CLocalizedString g_StatsNotSavedTitle("Statistics Not Saved");
const char* const kStandardRoundSet = "Tavolin Umbervale Standard";

namespace
{
CLocalizedString g_EasyText("Easy");
CLocalizedString g_NormalText("Normal");
CLocalizedString g_HardText("Hard");
CLocalizedString g_InsaneText("Insane");
CLocalizedString g_StatsResetText(
    "The player statistics could not be read: they were kept as \"%s[FileName]\" and play starts afresh.");
CLocalizedString g_StatsUnreadableText("The player statistics could not be read (%s[Reason]): they were kept as "
                                       "\"%s[FileName]\" and play starts afresh.");
CLocalizedString g_StatsLeftText("The player statistics could not be read nor moved to Backup: they stay in "
                                 "\"%s[FileName]\" and are not written over; play starts afresh and is not saved.");
CLocalizedString g_StatsUnreadableLeftText(
    "The player statistics could not be read (%s[Reason]) nor moved to Backup: they stay in \"%s[FileName]\" and are "
    "not written over; play starts afresh and is not saved.");
CLocalizedString g_StatsNotWrittenText("The player statistics could not be written to \"%s[FileName]\" (%s[Reason]).");
CLocalizedString g_StatsUnreadFileReason("it holds earlier statistics that could not be read, which are not written "
                                         "over");

SRoundSetDirectory s_RoundSets;
void (*s_pStatsResetNotice)(const CJString& Message) = nullptr;
const int kStatsReadFlags = CFile::modeCompressed | CFile::modeInMemory | CFile::modeAbsolutePath;
const int kStatsWriteFlags = CFile::modeCompressed | CFile::modeAbsolutePath;

template <class T> void AddUint(const char* Name, int Offset, unsigned Default)
{
    ADD_PROPERTY(T, JNEW CUintProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, Default));
}

template <class T> void AddBool(const char* Name, int Offset)
{
    ADD_PROPERTY(T, JNEW CBoolProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, 0));
}

template <class T> void AddText(const char* Name, int Offset)
{
    ADD_PROPERTY(T, JNEW CJStringProperty(Name, Offset, sizeof(CJString), 0, EDIT_MODE_EDITABLE, ""));
}

template <class T> void AddEmbedded(const char* Name, int Offset, int Size)
{
    ADD_PROPERTY(T, JNEW CObjectProperty(Name, Offset, Size, 0, CGameStats::SGetClassInfo(), EDIT_MODE_EDITABLE));
}

// An array of owned objects of Class at Offset of the owner.
template <class T, class TElement>
void AddOwnedArray(const char* Name, const char* Element, int Offset, int Size, const char* Source)
{
    ADD_PROPERTY(
        T, NewArrayPODProperty<TElement*>(Name, Offset, Size, Source,
                                          JNEW CPObjectProperty(Element, 0, sizeof(void*), 0, TElement::SGetClassInfo(),
                                                                EDIT_MODE_EDITABLE, nullptr),
                                          EDIT_MODE_EDITABLE));
}

template <class T> void DeleteAll(CArrayPOD<T*>& Array)
{
    for (u32 i = 0; i < Array.GetNumItems(); ++i)
        delete Array[i];
    Array.FreeAll();
}

// A read-only file at Path is made writable again, so that the save can replace it.
void MakeWritable(const char* Path)
{
    struct stat Info;
    if (stat(Path, &Info) == 0 && !(Info.st_mode & S_IWUSR)) chmod(Path, Info.st_mode | S_IWUSR);
}

// The system's words for why Path cannot be opened for reading ("Permission denied"); empty when it can.
CJString WhyNotReadable(const char* Path)
{
    errno = 0;
    CFile File;
    if (File.Open(Path, CFile::modeRead | CFile::modeAbsolutePath)) return CJString();
    return CJString(strerror(errno ? errno : EIO));
}

// Play goes on with a fresh tree. The file that did not read is kept aside in Backup/, beside any earlier one; when
// it cannot be moved (Backup/ cannot be made, every backup name is taken, the folder refuses) it stays where it is and
// no save of pStats writes over it. The player is told where the old records are.
void SetUnreadFileAside(CStats* pStats, const char* Path, const CJString& Reason)
{
    pStats->Reset();
    CJString Kept;
    errno = 0;
    const bool bMoved = HalBackupFile(Path, &Kept);
    if (!bMoved)
    {
        if (errno)
            Log(ELogLevel::Error, "\"%s\" could not be moved to Backup/ (%s).", Path, strerror(errno));
        else
            Log(ELogLevel::Error, "\"%s\" could not be moved to Backup/.", Path);
        Kept = Path;
        pStats->KeepUnreadFile(Path);
    }
    const CLocalizedString& Text = bMoved ? (Reason.IsEmpty() ? g_StatsResetText : g_StatsUnreadableText)
                                          : (Reason.IsEmpty() ? g_StatsLeftText : g_StatsUnreadableLeftText);
    CJString Message(Text.GetString());
    Message.ReplaceAll("%s[Reason]", Reason);
    Message.ReplaceAll("%s[FileName]", Kept);
    Log(ELogLevel::Warning, "%s", Message.GetpChars());
    if (s_pStatsResetNotice) s_pStatsResetNotice(Message);
}
} // namespace

// ---- CGameStats -------------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CGameStats, CObject, 1.0f)

void CGameStats::DeclareProperties()
{
    using C = CGameStats;
    AddUint<C>("Starting Round Number", JMEMBER_OFFSET(C, m_StartRound), 0);
    AddUint<C>("Ending Round Number", JMEMBER_OFFSET(C, m_RoundReached), 0);
    AddUint<C>("Bricks Destroyed", JMEMBER_OFFSET(C, m_BricksDestroyed), 0);
    AddUint<C>("Coins Collected", JMEMBER_OFFSET(C, m_CoinsCollected), 0);
    AddUint<C>("Balls Lost", JMEMBER_OFFSET(C, m_BallsLost), 0);
    AddUint<C>("Points Scored", JMEMBER_OFFSET(C, m_PointsScored), 0);
    ADD_PROPERTY(
        C, JNEW CFloatProperty("Seconds Played", JMEMBER_OFFSET(C, m_TimePlayed), 4, 0, EDIT_MODE_EDITABLE, 0.0f));
    ADD_PROPERTY(C, JNEW CLongLongProperty("Start Time", JMEMBER_OFFSET(C, m_StartTime), 8, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CLongLongProperty("End Time", JMEMBER_OFFSET(C, m_EndTime), 8, 0, EDIT_MODE_EDITABLE, 0));
    AddUint<C>("Level Of Difficulty", JMEMBER_OFFSET(C, m_LevelOfDifficulty), 0);
    AddBool<C>("Used Cheat", JMEMBER_OFFSET(C, m_bCheated));
    AddUint<C>("Games Finished", JMEMBER_OFFSET(C, m_GamesFinished), 0);
}

CGameStats::CGameStats()
{
    InitializeProperties();
}

CGameStats::~CGameStats()
{
    DestroyProperties();
}

void CGameStats::AccumulateTotals(const CGameStats& Game)
{
    m_StartRound = 0;
    if (Game.m_RoundReached > m_RoundReached) m_RoundReached = Game.m_RoundReached;
    m_BricksDestroyed += Game.m_BricksDestroyed;
    m_CoinsCollected += Game.m_CoinsCollected;
    m_BallsLost += Game.m_BallsLost;
    m_PointsScored += Game.m_PointsScored;
    m_TimePlayed += Game.m_TimePlayed;
    m_LevelOfDifficulty = 0;
    m_bCheated = (m_bCheated || Game.m_bCheated) ? 1 : 0;
    m_GamesFinished += 1;
}

void CGameStats::AccumulateBest(const CGameStats& Game)
{
    auto Keep = [](u32& Mine, u32 Theirs) {
        if (Theirs > Mine) Mine = Theirs;
    };
    m_StartRound = 0;
    Keep(m_RoundReached, Game.m_RoundReached);
    Keep(m_BricksDestroyed, Game.m_BricksDestroyed);
    Keep(m_CoinsCollected, Game.m_CoinsCollected);
    Keep(m_BallsLost, Game.m_BallsLost);
    Keep(m_PointsScored, Game.m_PointsScored);
    Keep(m_LevelOfDifficulty, Game.m_LevelOfDifficulty);
    if (Game.m_TimePlayed > m_TimePlayed) m_TimePlayed = Game.m_TimePlayed;
    m_bCheated = (m_bCheated || Game.m_bCheated) ? 1 : 0;
    m_GamesFinished += Game.m_GamesFinished;
}

CJString CGameStats::GetStartingRoundText() const
{
    CJString Text;
    FormatRoundNumber(Text, static_cast<int>(m_StartRound));
    return Text;
}

CJString CGameStats::GetEndingRoundText() const
{
    CJString Text;
    FormatRoundNumber(Text, static_cast<int>(m_RoundReached));
    return Text;
}

IMPLEMENT_CLASS_INFO(CSuspendedGameStats, CGameStats, 1.0f)

void CSuspendedGameStats::DeclareProperties()
{
    AddUint<CSuspendedGameStats>("Balls Left", JMEMBER_OFFSET(CSuspendedGameStats, m_BallsLeft), 0);
}

CSuspendedGameStats::CSuspendedGameStats()
{
    InitializeProperties();
}

CSuspendedGameStats::~CSuspendedGameStats()
{
    DestroyProperties();
}

// ---- CPlayerStatsForRoundSet ------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPlayerStatsForRoundSet, CObject, 1.0f)

void CPlayerStatsForRoundSet::DeclareProperties()
{
    using C = CPlayerStatsForRoundSet;
    AddText<C>("Round Set Name", JMEMBER_OFFSET(C, m_RoundSetName));
    AddUint<C>("Last Selected Check Point", JMEMBER_OFFSET(C, m_LastSelectedCheckPoint), 0);
    AddUint<C>("Consecutive Game Overs On Same Check Point", JMEMBER_OFFSET(C, m_ConsecutiveGameOversOnSameCheckPoint),
               0);
    AddUint<C>("Last Selected Starting Round", JMEMBER_OFFSET(C, m_LastSelectedStartingRound), 0);
    ADD_PROPERTY(C, JNEW CPObjectProperty("Suspended Game", JMEMBER_OFFSET(C, m_pSuspendedGame), sizeof(void*), 0,
                                          CSuspendedGameStats::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    AddEmbedded<C>("Career Totals", JMEMBER_OFFSET(C, m_CareerTotals), JMEMBER_SIZE(C, m_CareerTotals));
    AddEmbedded<C>("Career Best", JMEMBER_OFFSET(C, m_CareerBest), JMEMBER_SIZE(C, m_CareerBest));
    AddOwnedArray<C, CGameStats>("All Games Played", "Game Stats", JMEMBER_OFFSET(C, m_AllGamesPlayed),
                                 JMEMBER_SIZE(C, m_AllGamesPlayed), "m_AllGamesPlayed");
    AddUint<C>("Highest Round Completed", JMEMBER_OFFSET(C, m_HighestRoundCompleted), kNoRoundCompleted);
    ADD_PROPERTY(C, NewArrayPODProperty<u32>("Most Rings Found Each Round", JMEMBER_OFFSET(C, m_MostRingFoundPerRound),
                                             JMEMBER_SIZE(C, m_MostRingFoundPerRound), "m_MostRingFoundPerRound",
                                             JNEW CUintProperty("Most Rings Found", 0, 4, 0, EDIT_MODE_EDITABLE, 0),
                                             EDIT_MODE_EDITABLE));
}

CPlayerStatsForRoundSet::CPlayerStatsForRoundSet()
{
    InitializeProperties();
}

CPlayerStatsForRoundSet::~CPlayerStatsForRoundSet()
{
    DestroyProperties();
}

void CPlayerStatsForRoundSet::SetLastSelectedCheckPoint(u32 CheckPoint)
{
    if (CheckPoint == m_LastSelectedCheckPoint) return;
    m_LastSelectedCheckPoint = CheckPoint;
    m_ConsecutiveGameOversOnSameCheckPoint = 0;
}

void CPlayerStatsForRoundSet::RecordRingsFound(u32 Round, u32 Count)
{
    // Rounds come from the playfield, but the list grows to the index: keep it bounded like a round set.
    if (Round >= kMaxRecordedRounds) return;
    while (m_MostRingFoundPerRound.GetNumItems() <= Round)
        m_MostRingFoundPerRound.Add(0u);
    if (Count > m_MostRingFoundPerRound[Round]) m_MostRingFoundPerRound[Round] = Count;
}

u32 CPlayerStatsForRoundSet::GetMostRingsFound(u32 Round) const
{
    return Round < m_MostRingFoundPerRound.GetNumItems() ? m_MostRingFoundPerRound[Round] : 0;
}

u32 CPlayerStatsForRoundSet::GetTotalRingsFound() const
{
    u32 Total = 0;
    for (u32 i = 0; i < m_MostRingFoundPerRound.GetNumItems(); ++i)
    {
        const u32 Rings = m_MostRingFoundPerRound[i];
        Total += Rings < kRingsPerRound ? Rings : static_cast<u32>(kRingsPerRound);
    }
    return Total;
}

u32 CPlayerStatsForRoundSet::CountGamesWithHigherScore(u32 Score, u32 Difficulty) const
{
    u32 Count = 0;
    for (u32 i = 0; i < m_AllGamesPlayed.GetNumItems(); ++i)
    {
        const CGameStats* pGame = m_AllGamesPlayed[i];
        if (pGame && pGame->m_LevelOfDifficulty == Difficulty && pGame->m_PointsScored > Score) ++Count;
    }
    return Count;
}

// ---- CPlayerStats -----------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CPlayerStats, CObject, 1.0f)

void CPlayerStats::DeclareProperties()
{
    using C = CPlayerStats;
    AddText<C>("Name", JMEMBER_OFFSET(C, m_Name));
    // A stored ship the sequence list no longer holds reads as the default ship, and the rest of the file loads.
    CListProperty* pShip = JNEW CListProperty("Ship Art", JMEMBER_OFFSET(C, m_ShipArt), 4, 0, &g_SequenceList,
                                              EDIT_MODE_EDITABLE, "Default Player Ship", nullptr, 0);
    pShip->SetUnknownGivesDefault(1);
    ADD_PROPERTY(C, pShip);
    AddUint<C>("Last Selected Difficulty", JMEMBER_OFFSET(C, m_LastSelectedDifficulty), 1);
    AddOwnedArray<C, CPlayerStatsForRoundSet>("Stats For Round Sets", "Round Set", JMEMBER_OFFSET(C, m_RoundSets),
                                              JMEMBER_SIZE(C, m_RoundSets), "m_RoundSets");
    CJStringProperty* pSelected = JNEW CJStringProperty("Selected Round Set", JMEMBER_OFFSET(C, m_SelectedRoundSet),
                                                        sizeof(CJString), 0, EDIT_MODE_EDITABLE, "");
    pSelected->SetAlternativeName("Round Set");
    ADD_PROPERTY(C, pSelected);
    AddBool<C>("A RoundSet Has Been Selected", JMEMBER_OFFSET(C, m_bRoundSetSelected));
}

CPlayerStats::CPlayerStats()
{
    InitializeProperties();
}

CPlayerStats::~CPlayerStats()
{
    DeleteAll(m_RoundSets);
    DestroyProperties();
}

CPlayerStatsForRoundSet* CPlayerStats::GetStatsForRoundSet(const char* Key)
{
    CJString Name(Key ? CJString(Key) : GetStats()->GetSelectedRoundSetName());
    for (u32 i = 0; i < m_RoundSets.GetNumItems(); ++i)
        if (m_RoundSets[i] && m_RoundSets[i]->m_RoundSetName.CompareNoCase(Name) == 0) return m_RoundSets[i];
    CPlayerStatsForRoundSet* pRecord = JNEW CPlayerStatsForRoundSet;
    pRecord->m_RoundSetName = Name;
    m_RoundSets.Add(pRecord);
    return pRecord;
}

// ---- CStats -----------------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CStats, CObject, 1.0f)

void CStats::DeclareProperties()
{
    using C = CStats;
    AddOwnedArray<C, CPlayerStats>("Players", "Player", JMEMBER_OFFSET(C, m_Players), JMEMBER_SIZE(C, m_Players),
                                   "m_Players");
    AddUint<C>("Current Player", JMEMBER_OFFSET(C, m_CurrentPlayer), 0);
    AddEmbedded<C>("All Players Totals", JMEMBER_OFFSET(C, m_AllPlayersTotals), JMEMBER_SIZE(C, m_AllPlayersTotals));
    AddEmbedded<C>("All Players Best", JMEMBER_OFFSET(C, m_AllPlayersBest), JMEMBER_SIZE(C, m_AllPlayersBest));
    AddEmbedded<C>("Current Game", JMEMBER_OFFSET(C, m_CurrentGame), JMEMBER_SIZE(C, m_CurrentGame));
}

CStats::CStats()
{
    InitializeProperties();
    EnsurePlayers();
}

CStats::~CStats()
{
    DeleteAll(m_Players);
    DestroyProperties();
}

void CStats::EnsurePlayers()
{
    // Entries the reader could not make are dropped first.
    for (u32 i = m_Players.GetNumItems(); i-- > 0;)
        if (!m_Players[i]) m_Players.RemoveAt(i);
    if (m_Players.GetNumItems() == 0)
    {
        CPlayerStats* pGuest = JNEW CPlayerStats;
        pGuest->m_Name = g_AnonymousGuestText.GetString();
        m_Players.Add(pGuest);
    }
    if (m_CurrentPlayer >= m_Players.GetNumItems()) m_CurrentPlayer = m_Players.GetNumItems() - 1;
    for (u32 i = 0; i < m_Players.GetNumItems(); ++i)
        if (m_Players[i]->m_LastSelectedDifficulty > 3) m_Players[i]->m_LastSelectedDifficulty = 1;
}

void CStats::AddPlayer(CPlayerStats* pPlayer)
{
    const u32 Count = m_Players.GetNumItems();
    const u32 Index = Count == 0 ? 0 : Count - 1;
    m_Players.InsertAt(Index) = pPlayer;
    m_CurrentPlayer = Index;
}

void CStats::DeletePlayer(unsigned Index)
{
    if (Index >= m_Players.GetNumItems()) return;
    delete m_Players[Index];
    m_Players.RemoveAt(Index);
    if (m_CurrentPlayer == Index)
        m_CurrentPlayer = 0;
    else if (m_CurrentPlayer > Index)
        m_CurrentPlayer -= 1;
    EnsurePlayers();
}

int CStats::GetSelectedRoundSetIndex()
{
    if (!s_RoundSets.pFind) return -1;
    CPlayerStats* pPlayer = GetCurrentPlayerStats();
    if (pPlayer->m_bRoundSetSelected && pPlayer->m_SelectedRoundSet.IsNotEmpty())
    {
        const int Index = s_RoundSets.pFind(pPlayer->m_SelectedRoundSet.GetpChars());
        if (Index >= 0 && !s_RoundSets.pHasFailed(Index)) return Index;
    }
    ChooseDefaultRoundSet();
    return s_RoundSets.pFind(pPlayer->m_SelectedRoundSet.GetpChars());
}

void CStats::SetSelectedRoundSetIndex(int Index)
{
    const char* pName = s_RoundSets.pGetName ? s_RoundSets.pGetName(Index) : nullptr;
    if (!pName) return;
    GetCurrentPlayerStats()->m_SelectedRoundSet = pName;
    GetCurrentPlayerStats()->m_bRoundSetSelected = 1;
}

void CStats::ChooseDefaultRoundSet()
{
    CPlayerStats* pPlayer = GetCurrentPlayerStats();
    const char* pDefault = s_RoundSets.pGetDefaultName ? s_RoundSets.pGetDefaultName() : nullptr;
    pPlayer->m_SelectedRoundSet = pDefault && *pDefault ? CJString(pDefault) : CJString(kStandardRoundSet);
    pPlayer->m_bRoundSetSelected = 1;
}

CJString CStats::GetSelectedRoundSetName()
{
    const int Index = GetSelectedRoundSetIndex();
    if (Index >= 0) return s_RoundSets.pGetKey(Index);
    return CJString(HalGetFileNameFromPath(GetCurrentPlayerStats()->m_SelectedRoundSet.GetpChars()));
}

CPlayerStatsForRoundSet* CStats::GetCurrentRoundSetStats()
{
    return GetCurrentPlayerStats()->GetStatsForRoundSet();
}

int CStats::GetShipChoice() const
{
    const int Ship = GetCurrentPlayerStats()->m_ShipArt;
    if (Ship > 0 && Ship < static_cast<int>(g_SequenceList.GetNumItems())) return Ship;
    return g_SequenceList.Find("Default Player Ship", -1);
}

void CStats::RecordFinishedGame()
{
    m_CurrentGame.m_GamesFinished = 1;
    CPlayerStatsForRoundSet* pRecord = GetCurrentRoundSetStats();
    pRecord->m_CareerTotals.AccumulateTotals(m_CurrentGame);
    pRecord->m_CareerBest.AccumulateBest(m_CurrentGame);
    m_AllPlayersTotals.AccumulateTotals(m_CurrentGame);
    m_AllPlayersBest.AccumulateBest(m_CurrentGame);
}

CGameStats* CStats::AddCurrentGameToHighScores()
{
    CGameStats* pCopy = JNEW CGameStats;
    pCopy->CopyFrom(&m_CurrentGame);
    GetCurrentRoundSetStats()->m_AllGamesPlayed.Add(pCopy);
    return pCopy;
}

u32 CStats::CountGamesWithHigherScore(u32 Score, u32 Difficulty)
{
    const CJString Key = GetSelectedRoundSetName();
    u32 Count = 0;
    for (u32 i = 0; i < m_Players.GetNumItems(); ++i)
        Count += m_Players[i]->GetStatsForRoundSet(Key.GetpChars())->CountGamesWithHigherScore(Score, Difficulty);
    return Count;
}

bool CStats::SaveStats(const char* Path)
{
    // The records in a file that could not be read are not in this tree: writing over it would lose them unread, so
    // it is neither made writable nor replaced.
    struct stat Info;
    if (m_bKeepsUnreadFile && stat(Path, &Info) == 0 && static_cast<u64>(Info.st_dev) == m_UnreadDevice &&
        static_cast<u64>(Info.st_ino) == m_UnreadInode)
    {
        SetSaveFailure(Path, g_StatsUnreadFileReason.GetpChars());
        return false;
    }
    MakeWritable(Path);
    errno = 0;
    if (SaveToFile(Path, kStatsWriteFlags))
    {
        m_SaveFailure.Empty();
        return true;
    }
    // The failed call's errno, as the file layer leaves it (a full disk's, a folder's that takes no new files).
    SetSaveFailure(Path, strerror(errno ? errno : EIO));
    return false;
}

void CStats::SetSaveFailure(const char* Path, const char* Reason)
{
    Log(ELogLevel::Error, "The player statistics could not be written to \"%s\" (%s).", Path, Reason);
    m_SaveFailure = g_StatsNotWrittenText.GetString();
    m_SaveFailure.ReplaceAll("%s[Reason]", CJString(Reason));
    m_SaveFailure.ReplaceAll("%s[FileName]", CJString(Path));
}

void CStats::KeepUnreadFile(const char* Path)
{
    struct stat Info;
    m_bKeepsUnreadFile = stat(Path, &Info) == 0;
    m_UnreadDevice = m_bKeepsUnreadFile ? static_cast<u64>(Info.st_dev) : 0;
    m_UnreadInode = m_bKeepsUnreadFile ? static_cast<u64>(Info.st_ino) : 0;
}

void CStats::Reset()
{
    DeleteAll(m_Players);
    SetPropertiesToDefaults();
    m_RoundStartGame.SetPropertiesToDefaults();
    EnsurePlayers();
    m_bKeepsUnreadFile = false;
}

bool LoadStats(CStats* pStats, const char* Path)
{
    bool bRead = true;
    struct stat Info;
    if (stat(Path, &Info) == 0)
    {
        // A file that cannot be opened at all (another user's, one without read permission) is told with the
        // system's reason, not as damage.
        const CJString Reason = WhyNotReadable(Path);
        bRead = Reason.IsEmpty() && pStats->LoadFromFile(Path, kStatsReadFlags);
        if (!bRead) SetUnreadFileAside(pStats, Path, Reason);
    }
    pStats->EnsurePlayers();
    return bRead;
}

CStats* GetStats()
{
    static CStats* s_pStats = nullptr;
    if (!s_pStats)
    {
        s_pStats = JNEW CStats;
        LoadStats(s_pStats);
    }
    return s_pStats;
}

bool SaveStatsAtExit()
{
    return GetStats()->SaveStats();
}

CJMessageBox* TellStatsNotSaved(const CJString& Title, const CJString& Lead, CJWindow* pOver)
{
    CGameBase* pGame = GetCurrentGame();
    CJWindow* pHost = pOver ? pOver : pGame ? pGame->GetScreenWindow() : nullptr;
    if (!pHost) return nullptr;
    CJString Text(Lead);
    if (Text.IsNotEmpty()) Text += " ";
    Text += GetStats()->GetSaveFailureText();
    CJMessageBox* pBox = JNEW CJMessageBox(pHost, Title, Text, nullptr, nullptr, nullptr, false);
    CJWindow* pIn = pHost->GetParent() ? pHost->GetParent() : pHost;
    pIn->AddChildInFront(pBox, CJWindow::kPlaceCentred, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    return pBox;
}

// ---- Difficulties and times -------------------------------------------------------------------------------------

int DifficultyFromName(const char* Name)
{
    const CLocalizedString* const kNames[4] = {&g_EasyText, &g_NormalText, &g_HardText, &g_InsaneText};
    for (int i = 0; i < 4; ++i)
        if (Name && std::strcmp(Name, kNames[i]->GetpChars()) == 0) return i;
    return 1;
}

const CLocalizedString& GetDifficultyName(int Difficulty)
{
    switch (Difficulty)
    {
    case 0:
        return g_EasyText;
    case 2:
        return g_HardText;
    case 3:
        return g_InsaneText;
    default:
        return g_NormalText;
    }
}

s64 GetCurrentFileTime()
{
    return static_cast<s64>(HalGetCurrentFileTime());
}

void FormatRoundNumber(CJString& Out, int Index)
{
    Out.Format("%d", Index + 1);
}

void SetRoundSetDirectory(const SRoundSetDirectory& Directory)
{
    s_RoundSets = Directory;
}

void SetStatsResetNoticeHook(void (*pHook)(const CJString& Message))
{
    s_pStatsResetNotice = pHook;
}

// Round sets: the ordered rounds a game plays through (".TavolinUV" files of "Resources" and "./Rounds/"), the
// round-set list, the current set, and the set summaries kept in "Roundsets.dat" for the menus.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "object/ObjectArray.h"

class CBrickLayout;

// One set's rounds and what the menus show of it. Abstract: a set file holds one of the two kinds below. Rounds
// are 0-based; every operation answers null or does nothing for an index past the end. Main thread only.
class CRoundSet : public CObject
{
    DECLARE_CLASS_INFO(CRoundSet)
    static void DeclareProperties();

public:
    CRoundSet();
    ~CRoundSet() override;

    static const char* GetFileExtension() { return "TavolinUV"; }
    static const char* GetCacheExtension() { return ""; }

    virtual unsigned GetNumRounds() const = 0;
    // The round's layout, loaded when needed; null past the end.
    virtual CBrickLayout* GetRound(int Index) const = 0;
    // What must be saved when that round changes: the round's own file or the set holding it.
    virtual CObject* GetSaveObjectForRound(int Index) const = 0;
    virtual void SwapRounds(unsigned A, unsigned B) = 0;
    // Index is lowered to the number of rounds when larger.
    virtual void InsertRound(unsigned Index, CBrickLayout* pLayout) = 0;
    virtual void RemoveRound(unsigned Index) = 0;

    // A set shown under the standard set's name is the trophy set and sorts first.
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;

    bool AwardsTrophy() const { return m_bAwardTrophy != 0; }
    int GetRingTotal() const;

    CJString m_DisplayName;
    CJString m_Author;
    s32 m_SortRank = 100;
    s32 m_bAwardTrophy = 0;
    u32 m_RoundToGetImageFrom = 0;
    // Set by the round-set menu when the player deletes the set; never saved.
    bool m_bDeleted = false;
    // The size and modification time of the file the list read the set from, taken once it was read (a size of -1:
    // not read from a file); never saved.
    s64 m_FileSize = -1;
    s64 m_FileTime = 0;
};

// A set whose entries choose rounds of the round list; each round is saved in its own round file.
class CRoundSetSeparateFiles : public CRoundSet
{
    DECLARE_CLASS_INFO(CRoundSetSeparateFiles)
    static void DeclareProperties();

public:
    CRoundSetSeparateFiles();
    ~CRoundSetSeparateFiles() override;

    unsigned GetNumRounds() const override { return m_RoundIndexArray.GetNumItems(); }
    CBrickLayout* GetRound(int Index) const override;
    CObject* GetSaveObjectForRound(int Index) const override;
    void SwapRounds(unsigned A, unsigned B) override;
    // The new entry chooses the round the first entry chose before the insertion ("Template" in an empty set).
    void InsertRound(unsigned Index, CBrickLayout* pLayout) override;
    void RemoveRound(unsigned Index) override;

    // Round-list indexes.
    CArrayPOD<u32> m_RoundIndexArray;
};

// A set that holds its own rounds inside its file; saving a round saves the set.
class CRoundSetUserMade : public CRoundSet
{
    DECLARE_CLASS_INFO(CRoundSetUserMade)
    static void DeclareProperties();

public:
    CRoundSetUserMade();
    ~CRoundSetUserMade() override;

    unsigned GetNumRounds() const override { return m_RoundArray.GetNumItems(); }
    CBrickLayout* GetRound(int Index) const override;
    CObject* GetSaveObjectForRound(int Index) const override;
    void SwapRounds(unsigned A, unsigned B) override;
    // A null layout is a copy of the round "Template"; the set owns what it is given.
    void InsertRound(unsigned Index, CBrickLayout* pLayout) override;
    void RemoveRound(unsigned Index) override;

    // Compressed, unless "Plain Text Roundsets.txt" could be opened in the current folder the first time a run asked.
    int GetSaveFlags() override;
    // Rounds without a "Source" get "<first round's author>/<set name>/<position from 1>".
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;
    // Appends ten copies of the round "Template".
    void AddTemplateRounds();
    // Asks again for the plain-text marker at the next save (tests).
    static void ForgetPlainTextDecision();

    CArrayPOD<CBrickLayout*> m_RoundArray;
};

// A set over layouts owned elsewhere, never saved. While it holds rounds it is played in place of the selected set
// (tests and benchmarks lay their own rounds this way).
class CRoundSetOfLayouts : public CRoundSet
{
public:
    unsigned GetNumRounds() const override { return m_Rounds.GetNumItems(); }
    CBrickLayout* GetRound(int Index) const override;
    CObject* GetSaveObjectForRound(int Index) const override;
    void SwapRounds(unsigned, unsigned) override {}
    void InsertRound(unsigned, CBrickLayout*) override {}
    void RemoveRound(unsigned) override {}

    CArrayPOD<CBrickLayout*> m_Rounds;
};
CRoundSetOfLayouts* GetRoundSetOfLayouts();

// Every ".TavolinUV" file of "Resources", then of "./Rounds/" (relative to the current folder, the user data folder
// while the game runs); items sorted by name ignoring case as the list is built, the sets created or found later in
// the run after them. A set file that does not read is never played: its slot stays empty and the selection falls
// back to the default set.
class CRoundSetList : public CObjectArrayTemplate<CRoundSet, CRoundSet>
{
public:
    ~CRoundSetList() override;

    // Lists the set files that appeared in the folders since the list was built (a set installed while the game
    // runs), named and sorted as the build names and sorts them, after the sets listed before, which keep their
    // indexes; a name that cannot be listed is told with the sets that did not read. Lists the folders and reads no
    // set. Nothing while the list is still to be built: the build finds them.
    void ListNewSetFiles();

    const char* GetExtraFolder() override { return "./Rounds/"; }
    int GetOpenFlags() override;
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    // A set file whose name cannot be listed is told with the sets that did not read.
    void RefuseName(const char* Name) override;
    // A set whose file did not read is not read again (nor reported again) this run. A set read notes its file's
    // size and time, and its summary in the cache (when the cache is in use) follows it.
    void LoadItemObject(int Index) override;
    bool HasFailed(int Index);
    // The set files that did not read and were not told of yet, each with why (one paragraph each), told once per
    // file and run; empty when there are none.
    CJString TakeUntoldFailures();
    // Takes the set at Index out of the list and its name index (a deleted set, or one whose creation failed), so
    // that its name leads to nothing, or to a set made again under it. The later items move down by one. A loaded
    // set is marked deleted and kept until the list is emptied: a window or the playfield may still hold it.
    void RemoveItem(int Index);
    void ClearItems() override;

private:
    CArrayPOD<CJString> m_Failed;
    CArrayPOD<CJString> m_FailureReasons; // beside m_Failed
    u32 m_NumFailuresTold = 0;
    // The files told of this run: a list built again reads them again, and tells of them no more.
    CArrayPOD<CJString> m_Told;
    CArrayPOD<CRoundSet*> m_Removed;
    // Set on the list that lists the folders again for ListNewSetFiles, which tells a refused name once.
    bool m_bRefusingQuietly = false;
};
CRoundSetList* GetRoundSetList();

// Reads the file at Path (a whole path) as the list reads a set file, but neither lists nor keeps what it holds: the
// object read, which the caller deletes and which may be of any kind, or null with *pWhy (when given) saying why, as
// the list tells a set that did not read (the read's first failure, an empty file, a damaged compressed form).
CObject* ReadRoundSetFileAside(const CJString& Path, CJString* pWhy);

// The set the current player selected (or the test set while it holds rounds); never null: with no set to play it is
// an empty set.
CRoundSet* GetCurrentRoundSet();
bool GetCurrentRoundSetAwardTrophy();
// Whether the selected set is "Tavolin Umbervale Standard" (looked up once per run); also true while no set can be
// selected at all.
bool IsStandardRoundSetSelected();
// The set's "Display Name", else its file name without folder and extension (RoundSetFileNameToName); the standard
// name is translated.
CJString GetRoundSetDisplayName(const CRoundSet* pSet);
// Five per round, five fewer when the first round's "Note 1" starts with "No Rings" (any case); 0 for no rounds.
int GetRoundSetRingTotal(const CRoundSet* pSet);
// The key of the list's set at Index in the statistics and the summary cache: the file-name part of its item name,
// unless another listed set of the same file-name part (any letter case) comes first (a set right in the data
// folder, then one below it, then one of "./Rounds/"; then the first listed): then the whole item name. No two
// listed sets share a key. Empty for an index the list does not hold.
CJString GetRoundSetKey(int Index);
// The index of the listed set whose key names the same file name as Key (any letter case, a Latin-1 file name
// equal to its UTF-8 form), or -1.
int FindRoundSetByKey(const char* Key);

// Set names as file names: a name as typed (8-bit or 16-bit characters) is written to disk in UTF-8; a file name
// reads back from UTF-8 when it is valid UTF-8, otherwise byte by byte (the Latin-1 names of earlier versions).
CJString RoundSetNameToFileName(const CJString& Name);
CJString RoundSetFileNameToName(const char* FileName);
extern CLocalizedString g_StandardRoundSetName;

// ---- The summary cache ("Roundsets.dat") ------------------------------------------------------------------------

class CRoundSetInfoCacheItem : public CObject
{
    DECLARE_CLASS_INFO(CRoundSetInfoCacheItem)
    static void DeclareProperties();

public:
    CRoundSetInfoCacheItem();
    ~CRoundSetInfoCacheItem() override;

    // Copies the summary of a loaded set, with the size and time of the file it was read from.
    void RefreshFrom(const CRoundSet* pSet);
    // Whether the summary was made from the file of that size and time: a file that cannot be examined (a size of
    // -1) never matches, nor does an entry never checked against its file (one from a file without these fields).
    bool IsOfFile(s64 Size, s64 Time) const { return Size >= 0 && Size == m_FileSize && Time == m_FileTime; }

    CJString m_FileName;
    CJString m_DisplayName;
    s32 m_SortRank = 0;
    u32 m_TotalRoundsInSet = 0;
    s64 m_FileSize = -1;
    s64 m_FileTime = 0;
};

// Entries in the order they were made; never dropped.
class CRoundSetInfoCache : public CObject
{
    DECLARE_CLASS_INFO(CRoundSetInfoCache)
    static void DeclareProperties();

public:
    CRoundSetInfoCache();
    ~CRoundSetInfoCache() override;

    // The entry of the list's set at Index: refreshed from the set when it is loaded anyway; otherwise taken as it
    // is while the set's file has the size and time the entry was made from, and else (a new entry, or a file
    // changed since) made by reading the set, which is then let go again. Null for an index the list does not hold
    // and for a set that does not read.
    CRoundSetInfoCacheItem* GetRoundSetInfo(int Index);
    // The entry whose "File Name" is FileName (any case), or null.
    CRoundSetInfoCacheItem* FindRoundSetInfo(const char* FileName) const;

    CArrayPOD<CRoundSetInfoCacheItem*> m_RoundSets;
};

// The one cache, read from "Roundsets.dat" on first use.
CRoundSetInfoCache* GetRoundSetInfoCache();
// A file that is missing or does not read leaves the cache empty; one that does not read is moved to "Backup/"
// (HalBackupFile), since the summaries made again are saved under its name. False when it was there and did not read.
bool LoadRoundSetInfoCache(CRoundSetInfoCache* pCache, const char* Path = "Roundsets.dat");
// A read-only file is made writable first; a failure is logged naming the file.
bool SaveRoundSetInfoCache(CRoundSetInfoCache* pCache, const char* Path = "Roundsets.dat");
// Saves the cache when the game quits (if it was ever used).
void SaveRoundSetInfoCacheAtExit();

// Whether the current player's records hold every ring of every round of the current round set (an opening round
// whose first note starts "No Rings" has none to find).
bool HasCompletedRingGame();

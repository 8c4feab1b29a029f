// The round sets: their properties and round operations, the set list and the current set, display names and ring
// totals, and the summary cache "Roundsets.dat".
#include "rounds/RoundSet.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "files/ZLibCompressor.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "game/ProductInfo.h"
#include "object/ClassInfo.h"
#include "object/Translator.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/Formula.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <sys/stat.h>

CLocalizedString g_StandardRoundSetName("Tavolin Umbervale Standard");

namespace
{
const int kCacheReadFlags = CFile::modeCompressed | CFile::modeInMemory | CFile::modeAbsolutePath;
const int kCacheWriteFlags = CFile::modeCompressed | CFile::modeAbsolutePath;
// Set files from "./Rounds/" are outside input: a set holds at most this many rounds.
const unsigned kMaxRoundsInSet = 10000;

template <class T> void DeleteAll(CArrayPOD<T*>& Array)
{
    for (u32 i = 0; i < Array.GetNumItems(); ++i)
        delete Array[i];
    Array.FreeAll();
}

template <class T> void AddText(const char* Name, int Offset)
{
    ADD_PROPERTY(T, JNEW CJStringProperty(Name, Offset, sizeof(CJString), 0, EDIT_MODE_EDITABLE, ""));
}

// An array of owned objects of TElement at Offset of the owner.
template <class T, class TElement>
void AddOwnedArray(const char* Name, const char* Element, int Offset, int Size, const char* Source)
{
    ADD_PROPERTY(
        T, NewArrayPODProperty<TElement*>(Name, Offset, Size, Source,
                                          JNEW CPObjectProperty(Element, 0, sizeof(void*), 0, TElement::SGetClassInfo(),
                                                                EDIT_MODE_EDITABLE, nullptr),
                                          EDIT_MODE_EDITABLE));
}

bool StartsWithNoRings(const CBrickLayout* pLayout)
{
    return pLayout && pLayout->m_Notes[0].GetLen() >= 8 && pLayout->m_Notes[0].CompareNoCaseN("No Rings", 8) == 0;
}

// -1: not decided yet this run.
int g_UserMadeSaveFlags = -1;

// A fresh copy of the round "Template" (an empty layout when that round does not read).
CBrickLayout* NewTemplateRound()
{
    CRoundList* pList = GetRoundList();
    if (CBrickLayout* pTemplate = pList->GetItemByName("Template"))
        return static_cast<CBrickLayout*>(pTemplate->Clone(__FILE__, __LINE__));
    return JNEW CBrickLayout;
}
} // namespace

// ---- CRoundSet --------------------------------------------------------------------------------------------------

IMPLEMENT_ABSTRACT_CLASS_INFO(CRoundSet, CObject, 1.0f)

void CRoundSet::DeclareProperties()
{
    using C = CRoundSet;
    AddText<C>("Display Name", JMEMBER_OFFSET(C, m_DisplayName));
    AddText<C>("Author", JMEMBER_OFFSET(C, m_Author));
    ADD_PROPERTY(C,
                 JNEW CIntProperty("Debug/Sort Rank", JMEMBER_OFFSET(C, m_SortRank), 4, 0, EDIT_MODE_READ_ONLY, 100));
    ADD_PROPERTY(
        C, JNEW CBoolProperty("Debug/Award Trophy", JMEMBER_OFFSET(C, m_bAwardTrophy), 4, 0, EDIT_MODE_READ_ONLY, 0));
    CUintProperty* pImage =
        JNEW CUintProperty("Round To Get Image From", nullptr, JMEMBER_OFFSET(C, m_RoundToGetImageFrom), 4, 0,
                           EDIT_MODE_EDITABLE, 0, nullptr, 0, 9999);
    pImage->SetFormula(&g_OneBasedFormula, nullptr);
    ADD_PROPERTY(C, pImage);
}

CRoundSet::CRoundSet()
{
    InitializeProperties();
}

CRoundSet::~CRoundSet()
{
    DestroyProperties();
}

void CRoundSet::PostLoad(CGenericTypedCObjectPointer* pPointer)
{
    if (GetRoundSetDisplayName(this).CompareNoCase(g_StandardRoundSetName.GetString()) == 0 ||
        GetRoundSetDisplayName(this).CompareNoCase(kStandardRoundSet) == 0)
    {
        m_bAwardTrophy = 1;
        m_SortRank = 1;
    }
    CObject::PostLoad(pPointer);
}

int CRoundSet::GetRingTotal() const
{
    return GetRoundSetRingTotal(this);
}

// ---- CRoundSetSeparateFiles -------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CRoundSetSeparateFiles, CRoundSet, 1.0f)

void CRoundSetSeparateFiles::DeclareProperties()
{
    using C = CRoundSetSeparateFiles;
    ADD_PROPERTY(C, NewArrayPODProperty<u32>(
                        "Rounds/Round List", JMEMBER_OFFSET(C, m_RoundIndexArray), JMEMBER_SIZE(C, m_RoundIndexArray),
                        "m_RoundIndexArray",
                        JNEW CListProperty("Round", 0, 4, 0, GetRoundList(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0),
                        EDIT_MODE_EDITABLE));
}

CRoundSetSeparateFiles::CRoundSetSeparateFiles()
{
    InitializeProperties();
}

CRoundSetSeparateFiles::~CRoundSetSeparateFiles()
{
    DestroyProperties();
}

CBrickLayout* CRoundSetSeparateFiles::GetRound(int Index) const
{
    if (Index < 0 || static_cast<u32>(Index) >= m_RoundIndexArray.GetNumItems()) return nullptr;
    const u32 RoundIndex = m_RoundIndexArray[static_cast<u32>(Index)];
    CRoundList* pList = GetRoundList();
    if (RoundIndex >= pList->GetNumItems()) return nullptr;
    return pList->GetItem(static_cast<int>(RoundIndex));
}

CObject* CRoundSetSeparateFiles::GetSaveObjectForRound(int Index) const
{
    return GetRound(Index);
}

void CRoundSetSeparateFiles::SwapRounds(unsigned A, unsigned B)
{
    const u32 Count = m_RoundIndexArray.GetNumItems();
    if (A >= Count || B >= Count) return;
    const u32 Kept = m_RoundIndexArray[A];
    m_RoundIndexArray[A] = m_RoundIndexArray[B];
    m_RoundIndexArray[B] = Kept;
}

void CRoundSetSeparateFiles::InsertRound(unsigned Index, CBrickLayout*)
{
    const u32 Count = m_RoundIndexArray.GetNumItems();
    if (Index > Count) Index = Count;
    // Taken before the insertion: inserting at 0 must not copy the new, empty slot.
    u32 Value = 0;
    if (Count > 0)
        Value = m_RoundIndexArray[0];
    else
    {
        const int Template = GetRoundList()->Find("Template", -1);
        Value = Template < 0 ? 0 : static_cast<u32>(Template);
    }
    m_RoundIndexArray.InsertAt(Index) = Value;
}

void CRoundSetSeparateFiles::RemoveRound(unsigned Index)
{
    if (Index < m_RoundIndexArray.GetNumItems()) m_RoundIndexArray.RemoveAt(Index);
}

// ---- CRoundSetUserMade ------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CRoundSetUserMade, CRoundSet, 1.0f)

void CRoundSetUserMade::DeclareProperties()
{
    using C = CRoundSetUserMade;
    AddOwnedArray<C, CBrickLayout>("Rounds/Round List", "Round", JMEMBER_OFFSET(C, m_RoundArray),
                                   JMEMBER_SIZE(C, m_RoundArray), "m_RoundArray");
}

CRoundSetUserMade::CRoundSetUserMade()
{
    InitializeProperties();
}

CRoundSetUserMade::~CRoundSetUserMade()
{
    DeleteAll(m_RoundArray);
    DestroyProperties();
}

CBrickLayout* CRoundSetUserMade::GetRound(int Index) const
{
    if (Index < 0 || static_cast<u32>(Index) >= m_RoundArray.GetNumItems()) return nullptr;
    return m_RoundArray[static_cast<u32>(Index)];
}

CObject* CRoundSetUserMade::GetSaveObjectForRound(int Index) const
{
    return GetRound(Index) ? const_cast<CRoundSetUserMade*>(this) : nullptr;
}

void CRoundSetUserMade::SwapRounds(unsigned A, unsigned B)
{
    const u32 Count = m_RoundArray.GetNumItems();
    if (A >= Count || B >= Count) return;
    CBrickLayout* pKept = m_RoundArray[A];
    m_RoundArray[A] = m_RoundArray[B];
    m_RoundArray[B] = pKept;
}

void CRoundSetUserMade::InsertRound(unsigned Index, CBrickLayout* pLayout)
{
    const u32 Count = m_RoundArray.GetNumItems();
    if (Index > Count) Index = Count;
    m_RoundArray.InsertAt(Index) = pLayout ? pLayout : NewTemplateRound();
}

void CRoundSetUserMade::RemoveRound(unsigned Index)
{
    if (Index >= m_RoundArray.GetNumItems()) return;
    delete m_RoundArray[Index];
    m_RoundArray.RemoveAt(Index);
}

int CRoundSetUserMade::GetSaveFlags()
{
    if (g_UserMadeSaveFlags < 0)
        g_UserMadeSaveFlags = CanOpenFile("Plain Text Roundsets.txt", CFile::modeAbsolutePath)
                                  ? 0
                                  : static_cast<int>(CFile::modeCompressed);
    return g_UserMadeSaveFlags;
}

void CRoundSetUserMade::ForgetPlainTextDecision()
{
    g_UserMadeSaveFlags = -1;
}

void CRoundSetUserMade::PostLoad(CGenericTypedCObjectPointer* pPointer)
{
    // Null entries (rounds the reader could not make) are dropped first, and a hostile count is bounded.
    for (u32 i = m_RoundArray.GetNumItems(); i-- > 0;)
        if (!m_RoundArray[i] || i >= kMaxRoundsInSet)
        {
            delete m_RoundArray[i];
            m_RoundArray.RemoveAt(i);
        }
    if (m_RoundArray.GetNumItems() > 0)
    {
        CJString Prefix(m_RoundArray[0]->m_Author);
        Prefix += "/";
        Prefix += GetRoundSetDisplayName(this);
        Prefix += "/";
        for (u32 i = 0; i < m_RoundArray.GetNumItems(); ++i)
        {
            if (m_RoundArray[i]->m_Source.IsNotEmpty()) continue;
            CJString Number;
            Number.Format("%u", i + 1);
            m_RoundArray[i]->m_Source = Prefix;
            m_RoundArray[i]->m_Source += Number;
        }
    }
    CRoundSet::PostLoad(pPointer);
}

void CRoundSetUserMade::AddTemplateRounds()
{
    for (int i = 0; i < 10; ++i)
        m_RoundArray.Add(NewTemplateRound());
}

// ---- The set of layouts ---------------------------------------------------------------------------------------

CBrickLayout* CRoundSetOfLayouts::GetRound(int Index) const
{
    if (Index < 0 || static_cast<u32>(Index) >= m_Rounds.GetNumItems()) return nullptr;
    return m_Rounds[static_cast<u32>(Index)];
}

CObject* CRoundSetOfLayouts::GetSaveObjectForRound(int Index) const
{
    return GetRound(Index);
}

CRoundSetOfLayouts* GetRoundSetOfLayouts()
{
    static CRoundSetOfLayouts s_Set;
    return &s_Set;
}

// ---- The list -----------------------------------------------------------------------------------------------------

int CRoundSetList::GetOpenFlags()
{
    return CFile::modeCompressed;
}

namespace
{
// The flags that lead to a set file: a list name of its own ("./Rounds/...") from the current folder, any other
// from the data root.
int SetFileFlags(const CJString& Path)
{
    return ObjectArrayDetail::IsPathOfItsOwn(Path) ? CFile::modeAbsolutePath : 0;
}

// Why the set file at Path did not read, when the read itself reported nothing: it is no plain file (a named pipe
// would otherwise pass for an empty file), it is empty, its compressed form is damaged, or it holds something other
// than a round set.
CJString DescribeUnreadSetFile(const CJString& Path)
{
    const int Flags = SetFileFlags(Path);
    CJString DiskPath = GetDataRootPath(Path.GetpChars(), Flags);
    HalFixPathCase(DiskPath);
    struct stat Info;
    if (stat(DiskPath.GetpChars(), &Info) == 0)
    {
        if (const char* pNotAFile = HalWhyNotAFile(Info.st_mode))
        {
            CJString Why(pNotAFile);
            Why.SetChar(0, static_cast<char>(toupper(static_cast<unsigned char>(Why.GetChar(0)))));
            Why += ".";
            return Why;
        }
        if (Info.st_size == 0) return CJString("The file is empty.");
    }
    CFile File;
    if (!File.Open(Path.GetpChars(), CFile::modeRead | Flags)) return CJString("The file could not be opened.");
    u32 Size = 0;
    bool bCompressed = false;
    const char* pWhy = nullptr;
    delete[] static_cast<u8*>(CZLibCompressor::UncompressFromFile(&File, &Size, &bCompressed, &pWhy));
    return CJString(pWhy ? pWhy : "The file is damaged or does not hold a round set.");
}

// The size and modification time of the set file at Path as it opens (from disk, else from the archives); a size
// of -1 when it does not open. The size catches what the time may not: the archives' entries all carry one time.
void GetSetFileStamp(const CJString& Path, s64* pSize, s64* pTime)
{
    const int Flags = SetFileFlags(Path);
    CFile File;
    *pSize = File.Open(Path.GetpChars(), CFile::modeRead | Flags) ? File.GetLength() : -1;
    *pTime = static_cast<s64>(GetFileTime(Path.GetpChars(), Flags, HAL_FILE_TIME_MODIFIED));
}

// The cache once something used it; null before.
CRoundSetInfoCache* CacheInUse();
} // namespace

CObject* ReadRoundSetFileAside(const CJString& Path, CJString* pWhy)
{
    CObject* pObject = nullptr;
    // Round the whole read, opening included, so that the reason told is this file's own.
    CDataReadScope Read(Path);
    {
        CMissingChoicesReadAsNone MissingReadAsNone;
        pObject = CObject::CreateFromFile(Path, CFile::modeCompressed | CFile::modeAbsolutePath, false, nullptr, false);
    }
    if (!pObject && pWhy)
        *pWhy = Read.GetFirstFailure().IsNotEmpty() ? Read.GetFirstFailure() : DescribeUnreadSetFile(Path);
    return pObject;
}

CObject* CRoundSetList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CJString Path;
    GetItemFilePathOf(Folder, Name, &Path);
    CObject* pObject = nullptr;
    CJString WrongKind;
    // Round the whole read, opening included, so that the reason told is this file's own.
    CDataReadScope Read(Path);
    {
        CMissingChoicesReadAsNone MissingReadAsNone;
        pObject = ReadItemObject(Path, ppSlot, &WrongKind);
    }
    if (!pObject)
    {
        m_Failed.Add(Path);
        m_FailureReasons.Add(Read.GetFirstFailure().IsNotEmpty() ? Read.GetFirstFailure()
                             : WrongKind.IsNotEmpty()            ? WrongKind
                                                                 : DescribeUnreadSetFile(Path));
    }
    return pObject;
}

void CRoundSetList::RefuseName(const char* Name)
{
    if (!m_bRefusingQuietly) CObjectArrayTemplate<CRoundSet, CRoundSet>::RefuseName(Name);
    m_Failed.Add(CJString(Name));
    CJString Why("Its name ");
    Why += ObjectArrayDetail::GetRefusedNameReason(Name);
    Why += ", so it is not read. Rename the file to play it.";
    m_FailureReasons.Add(Why);
}

void CRoundSetList::ListNewSetFiles()
{
    if (m_BuildPending || !m_ListHasBeenBuilt) return;
    // The folders listed afresh by a list of their own, under the build's rules (names cleaned, sorted, one of each
    // name); its items are names only.
    CRoundSetList Found;
    Found.m_pListName = m_pListName;
    Found.m_bRefusingQuietly = true;
    Found.Init(nullptr, m_PendingFolder.GetpChars(), m_PendingFlags);
    bool bAdded = false;
    for (u32 i = 0; i < Found.GetNumItems(); ++i)
    {
        const CObjectFileArrayItem* pFound = Found.m_pObjects[i];
        // The index answers a name, else a last path component: only the whole name counts as listed.
        const int Listed = m_NameIndex.Find(m_pObjects, pFound->Name.GetpChars(), -1);
        if (Listed >= 0 && m_pObjects[static_cast<u32>(Listed)]->Name.CompareNoCase(pFound->Name) == 0) continue;
        // Appended: the records, the playfield and the editor know the sets listed before by their indexes.
        auto* pItem = JNEW CObjectFileArrayItem;
        pItem->Name = pFound->Name;
        pItem->FilePath = pFound->FilePath;
        m_NameIndex.Add(m_pObjects, m_pObjects.Add(pItem));
        bAdded = true;
    }
    for (u32 i = 0; i < Found.m_Failed.GetNumItems(); ++i)
    {
        const CJString& Name = Found.m_Failed[i];
        bool bKnown = false;
        for (u32 k = 0; k < m_Failed.GetNumItems() && !bKnown; ++k)
            bKnown = m_Failed[k].CompareNoCase(Name) == 0;
        if (bKnown) continue;
        ObjectArrayDetail::ReportRefusedName(Name.GetpChars(), m_pListName);
        m_Failed.Add(Name);
        m_FailureReasons.Add(Found.m_FailureReasons[i]);
    }
    if (!bAdded) return;
    m_UseFastFind = 0; // no longer sorted
    if (m_pDirectoryTree) m_pDirectoryTree->Build(this);
}

CJString CRoundSetList::TakeUntoldFailures()
{
    CJString Text;
    for (; m_NumFailuresTold < m_Failed.GetNumItems(); ++m_NumFailuresTold)
    {
        const CJString& Path = m_Failed[m_NumFailuresTold];
        bool bTold = false;
        for (u32 i = 0; i < m_Told.GetNumItems() && !bTold; ++i)
            bTold = m_Told[i].CompareNoCase(Path) == 0;
        if (bTold) continue;
        m_Told.Add(Path);
        if (Text.IsNotEmpty()) Text += "\n\n";
        // The name as the list would show it, but for its control bytes, which a window must not draw raw.
        Text += FileNameToDisplayText(EscapeControlBytes(HalGetFileNameFromPath(Path.GetpChars())).GetpChars());
        Text += ": ";
        Text += m_FailureReasons[m_NumFailuresTold];
    }
    return Text;
}

void CRoundSetList::LoadItemObject(int Index)
{
    if (HasFailed(Index)) return;
    CObjectArrayTemplate<CRoundSet, CRoundSet>::LoadItemObject(Index);
    CObjectFileArrayItem* pItem = Record(Index);
    auto* pSet = pItem ? static_cast<CRoundSet*>(pItem->pObject) : nullptr;
    if (!pSet) return;
    // Taken after the read, which may have written the file back in its current form.
    CJString Path;
    GetItemFilePath(Index, &Path);
    GetSetFileStamp(Path, &pSet->m_FileSize, &pSet->m_FileTime);
    // Whatever read the set (a choice, play, the editors), its summary follows what was read, so the cache saved at
    // exit holds it even when no menu asks again.
    if (CRoundSetInfoCache* pCache = CacheInUse())
        if (CRoundSetInfoCacheItem* pEntry = pCache->FindRoundSetInfo(GetRoundSetKey(Index).GetpChars()))
            pEntry->RefreshFrom(pSet);
}

CRoundSetList::~CRoundSetList()
{
    DeleteAll(m_Removed);
}

void CRoundSetList::RemoveItem(int Index)
{
    CObjectFileArrayItem* pItem = Record(Index);
    if (!pItem) return;
    if (auto* pSet = static_cast<CRoundSet*>(pItem->pObject))
    {
        pSet->m_bDeleted = true;
        m_Removed.Add(pSet);
        pItem->pObject = nullptr;
    }
    m_pObjects.DeleteItem(static_cast<u32>(Index));
    m_NameIndex.Build(m_pObjects);
    if (m_pDirectoryTree) m_pDirectoryTree->Build(this);
}

void CRoundSetList::ClearItems()
{
    CObjectArrayTemplate<CRoundSet, CRoundSet>::ClearItems();
    DeleteAll(m_Removed);
    // A list built again reads its files again: what failed to read in the last one is tried anew.
    m_Failed.FreeAll();
    m_FailureReasons.FreeAll();
    m_NumFailuresTold = 0;
}

bool CRoundSetList::HasFailed(int Index)
{
    if (static_cast<u32>(Index) >= GetNumItems() || m_Failed.GetNumItems() == 0) return false;
    CJString Path;
    GetItemFilePath(Index, &Path);
    for (u32 i = 0; i < m_Failed.GetNumItems(); ++i)
        if (m_Failed[i].CompareNoCase(Path) == 0) return true;
    return false;
}

CRoundSetList* GetRoundSetList()
{
    static CRoundSetList s_List;
    return &s_List;
}

CRoundSet* GetCurrentRoundSet()
{
    CRoundSetOfLayouts* pLayouts = GetRoundSetOfLayouts();
    if (pLayouts->GetNumRounds() > 0) return pLayouts;
    CRoundSetList* pList = GetRoundSetList();
    CStats* pStats = GetStats();
    const int Index = pStats->GetSelectedRoundSetIndex();
    if (Index >= 0)
    {
        if (CRoundSet* pSet = pList->GetItem(Index)) return pSet;
        // A set that does not read is never played: the selection goes back to the default set, said once.
        pStats->ChooseDefaultRoundSet();
        const int Default = pStats->GetSelectedRoundSetIndex();
        if (Default != Index)
        {
            CJString Path;
            pList->GetItemFilePath(Index, &Path);
            Log(ELogLevel::Warning, "The round set \"%s\" could not be read: the default round set is selected.",
                Path.GetpChars());
            if (CRoundSet* pSet = Default >= 0 ? pList->GetItem(Default) : nullptr) return pSet;
        }
    }
    static CRoundSetSeparateFiles s_Empty;
    return &s_Empty;
}

bool GetCurrentRoundSetAwardTrophy()
{
    return GetCurrentRoundSet()->AwardsTrophy();
}

bool IsStandardRoundSetSelected()
{
    if (GetRoundSetOfLayouts()->GetNumRounds() > 0) return true;
    // Remembered, and looked up again only when the list no longer holds the standard set there.
    static int s_StandardIndex = -1;
    CRoundSetList* pList = GetRoundSetList();
    const char* pName = s_StandardIndex >= 0 ? pList->GetItemName(s_StandardIndex) : nullptr;
    if (!pName || CJString(pName).CompareNoCase(kStandardRoundSet) != 0)
        s_StandardIndex = pList->Find(kStandardRoundSet, -1);
    // With no set to select at all, the game plays as the standard set: nothing names another.
    const int Selected = GetStats()->GetSelectedRoundSetIndex();
    return Selected < 0 || Selected == s_StandardIndex;
}

CJString GetRoundSetDisplayName(const CRoundSet* pSet)
{
    if (!pSet) return CJString();
    CJString Name(pSet->m_DisplayName);
    if (Name.IsEmpty())
    {
        CRoundSetList* pList = GetRoundSetList();
        const int Index = pList->IsBuildPending() ? -1 : pList->FindIndexOfObject(pSet);
        if (Index >= 0) Name = RoundSetFileNameToName(HalGetFileNameFromPath(pList->GetItemName(Index)));
    }
    Name.ReplaceAll(kStandardRoundSet, g_StandardRoundSetName.GetpChars());
    return Name;
}

int GetRoundSetRingTotal(const CRoundSet* pSet)
{
    if (!pSet) return 0;
    const unsigned Rounds = pSet->GetNumRounds();
    if (Rounds == 0) return 0;
    const unsigned Total = Rounds > kMaxRoundsInSet ? kMaxRoundsInSet : Rounds;
    return static_cast<int>(Total) * 5 - (StartsWithNoRings(pSet->GetRound(0)) ? 5 : 0);
}

namespace
{
// Which of the sets sharing a file name keeps it as its key: one right in the data folder (0), then one in a
// folder below it (1), then one of "./Rounds/" (2).
int KeyRank(const char* ItemName)
{
    if (ObjectArrayDetail::IsPathOfItsOwn(CJString(ItemName))) return 2;
    return HalGetFileNameFromPath(ItemName) == ItemName ? 0 : 1;
}

void AppendUtf8(std::string& Out, unsigned Code)
{
    if (Code < 0x80)
        Out += static_cast<char>(Code);
    else if (Code < 0x800)
    {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
    else
    {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}
} // namespace

CJString GetRoundSetKey(int Index)
{
    CRoundSetList* pList = GetRoundSetList();
    const char* pName = pList->GetItemName(Index);
    if (!pName) return CJString();
    // Keyed by the file name alone, a player's set named like another set would share that set's progress,
    // high scores and suspended game: only one set of each file name has it as its key.
    const char* pFileName = HalGetFileNameFromPath(pName);
    const int Rank = KeyRank(pName);
    const int Count = static_cast<int>(pList->GetNumItems());
    for (int i = 0; i < Count; ++i)
    {
        const char* pOther = i == Index ? nullptr : pList->GetItemName(i);
        if (!pOther || StrICmp(HalGetFileNameFromPath(pOther), pFileName) != 0) continue;
        const int OtherRank = KeyRank(pOther);
        if (OtherRank < Rank || (OtherRank == Rank && i < Index)) return CJString(pName);
    }
    return CJString(pFileName);
}

int FindRoundSetByKey(const char* Key)
{
    const CJString Wanted = RoundSetNameToFileName(RoundSetFileNameToName(Key));
    const int Count = static_cast<int>(GetRoundSetList()->GetNumItems());
    for (int i = 0; i < Count; ++i)
    {
        const CJString Other = RoundSetNameToFileName(RoundSetFileNameToName(GetRoundSetKey(i).GetpChars()));
        if (Other.CompareNoCase(Wanted) == 0) return i;
    }
    return -1;
}

CJString RoundSetNameToFileName(const CJString& Name)
{
    std::string Out;
    const int Length = Name.GetLen();
    for (int i = 0; i < Length; ++i)
    {
        unsigned Code = Name.IsUnicode() ? Name.GetpWideChars()[i] : Name.GetChar(i);
        // Half of a pair has no UTF-8 form of its own.
        if (Code >= 0xD800 && Code <= 0xDFFF) Code = 0xFFFD;
        AppendUtf8(Out, Code);
    }
    return CJString(Out.c_str());
}

CJString RoundSetFileNameToName(const char* FileName)
{
    return FileNameToDisplayText(FileName);
}

// ---- The summary cache ------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CRoundSetInfoCacheItem, CObject, 1.0f)

void CRoundSetInfoCacheItem::DeclareProperties()
{
    using C = CRoundSetInfoCacheItem;
    AddText<C>("File Name", JMEMBER_OFFSET(C, m_FileName));
    AddText<C>("Display Name", JMEMBER_OFFSET(C, m_DisplayName));
    ADD_PROPERTY(C, JNEW CIntProperty("Sort Rank", JMEMBER_OFFSET(C, m_SortRank), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CUintProperty("Total Rounds In Set", JMEMBER_OFFSET(C, m_TotalRoundsInSet), 4, 0,
                                       EDIT_MODE_EDITABLE, 0));
    // Absent from the files of earlier versions: such an entry reads as never checked against its file.
    ADD_PROPERTY(C, JNEW CLongLongProperty("File Size", JMEMBER_OFFSET(C, m_FileSize), 8, 0, EDIT_MODE_EDITABLE, -1));
    ADD_PROPERTY(C, JNEW CLongLongProperty("File Time", JMEMBER_OFFSET(C, m_FileTime), 8, 0, EDIT_MODE_EDITABLE, 0));
}

CRoundSetInfoCacheItem::CRoundSetInfoCacheItem()
{
    InitializeProperties();
}

CRoundSetInfoCacheItem::~CRoundSetInfoCacheItem()
{
    DestroyProperties();
}

void CRoundSetInfoCacheItem::RefreshFrom(const CRoundSet* pSet)
{
    m_DisplayName = GetRoundSetDisplayName(pSet);
    m_SortRank = pSet->m_SortRank;
    m_TotalRoundsInSet = pSet->GetNumRounds();
    m_FileSize = pSet->m_FileSize;
    m_FileTime = pSet->m_FileTime;
}

IMPLEMENT_CLASS_INFO(CRoundSetInfoCache, CObject, 1.0f)

void CRoundSetInfoCache::DeclareProperties()
{
    using C = CRoundSetInfoCache;
    AddOwnedArray<C, CRoundSetInfoCacheItem>("Round Sets", "Round Set", JMEMBER_OFFSET(C, m_RoundSets),
                                             JMEMBER_SIZE(C, m_RoundSets), "m_RoundSets");
}

CRoundSetInfoCache::CRoundSetInfoCache()
{
    InitializeProperties();
}

CRoundSetInfoCache::~CRoundSetInfoCache()
{
    DeleteAll(m_RoundSets);
    DestroyProperties();
}

CRoundSetInfoCacheItem* CRoundSetInfoCache::FindRoundSetInfo(const char* FileName) const
{
    for (u32 i = 0; i < m_RoundSets.GetNumItems(); ++i)
        if (m_RoundSets[i] && m_RoundSets[i]->m_FileName.CompareNoCase(FileName) == 0) return m_RoundSets[i];
    return nullptr;
}

CRoundSetInfoCacheItem* CRoundSetInfoCache::GetRoundSetInfo(int Index)
{
    CRoundSetList* pList = GetRoundSetList();
    if (Index < 0 || static_cast<u32>(Index) >= pList->GetNumItems()) return nullptr;
    const CJString FileName = GetRoundSetKey(Index);
    CRoundSetInfoCacheItem* pEntry = FindRoundSetInfo(FileName.GetpChars());
    const bool bWasLoaded = pList->IsItemLoaded(Index);
    if (pEntry && !bWasLoaded)
    {
        CJString Path;
        pList->GetItemFilePath(Index, &Path);
        s64 Size = -1, Time = 0;
        GetSetFileStamp(Path, &Size, &Time);
        if (pEntry->IsOfFile(Size, Time)) return pEntry;
    }
    // A set that does not read gets no summary.
    CRoundSet* pSet = pList->GetItem(Index);
    if (!pSet) return nullptr;
    if (!pEntry)
    {
        pEntry = JNEW CRoundSetInfoCacheItem;
        pEntry->m_FileName = FileName;
        m_RoundSets.Add(pEntry);
    }
    pEntry->RefreshFrom(pSet);
    // Read only for its summary: let go, so that a file replaced later in the run is read anew.
    if (!bWasLoaded) pList->UnloadItem(Index);
    return pEntry;
}

namespace
{
std::unique_ptr<CRoundSetInfoCache>& CacheSlot()
{
    static std::unique_ptr<CRoundSetInfoCache> s_pCache;
    return s_pCache;
}

CRoundSetInfoCache* CacheInUse()
{
    return CacheSlot().get();
}
} // namespace

CRoundSetInfoCache* GetRoundSetInfoCache()
{
    std::unique_ptr<CRoundSetInfoCache>& pCache = CacheSlot();
    if (!pCache)
    {
        pCache.reset(JNEW CRoundSetInfoCache);
        LoadRoundSetInfoCache(pCache.get());
    }
    return pCache.get();
}

bool LoadRoundSetInfoCache(CRoundSetInfoCache* pCache, const char* Path)
{
    struct stat Info;
    if (stat(Path, &Info) != 0) return true;
    if (pCache->LoadFromFile(Path, kCacheReadFlags))
    {
        // Entries the reader could not make are dropped.
        for (u32 i = pCache->m_RoundSets.GetNumItems(); i-- > 0;)
            if (!pCache->m_RoundSets[i]) pCache->m_RoundSets.RemoveAt(i);
        return true;
    }
    DeleteAll(pCache->m_RoundSets);
    pCache->SetPropertiesToDefaults();
    // Its bytes are kept aside, since the summaries made again will be saved under its name.
    CJString Kept;
    if (HalBackupFile(Path, &Kept))
        Log(ELogLevel::Warning,
            "\"%s\" could not be read: it was kept as \"%s\" and the round-set summaries are made again.", Path,
            Kept.GetpChars());
    else
        Log(ELogLevel::Warning, "\"%s\" could not be read: the round-set summaries are made again.", Path);
    return false;
}

bool SaveRoundSetInfoCache(CRoundSetInfoCache* pCache, const char* Path)
{
    struct stat Info;
    if (stat(Path, &Info) == 0 && !(Info.st_mode & S_IWUSR)) chmod(Path, Info.st_mode | S_IWUSR);
    if (pCache->SaveToFile(Path, kCacheWriteFlags)) return true;
    Log(ELogLevel::Error, "The round-set summaries could not be written to \"%s\".", Path);
    return false;
}

void SaveRoundSetInfoCacheAtExit()
{
    if (CRoundSetInfoCache* pCache = CacheInUse()) SaveRoundSetInfoCache(pCache);
}

bool HasCompletedRingGame()
{
    CRoundSet* pSet = GetCurrentRoundSet();
    if (!pSet) return false;
    const CPlayerStatsForRoundSet* pRecords = GetStats()->GetCurrentRoundSetStats();
    const int NumRounds = static_cast<int>(pSet->GetNumRounds());
    for (int i = 0; i < NumRounds; ++i)
    {
        if (i == 0)
            if (const CBrickLayout* pFirst = pSet->GetRound(0))
                if (pFirst->m_Notes[0].GetLen() >= 8 && pFirst->m_Notes[0].CompareNoCaseN("No Rings", 8) == 0) continue;
        if (!pRecords->HasAllRingsInRound(i)) return false;
    }
    return true;
}

namespace
{
// The records find the listed sets through the list.
const bool s_bRoundSetsListedForTheRecords = [] {
    SRoundSetDirectory Directory;
    Directory.pFind = [](const char* Name) { return GetRoundSetList()->Find(Name, -1); };
    Directory.pHasFailed = [](int Index) { return GetRoundSetList()->HasFailed(Index); };
    Directory.pGetName = [](int Index) { return GetRoundSetList()->GetItemName(Index); };
    Directory.pGetKey = GetRoundSetKey;
    Directory.pGetDefaultName = [] { return GetProductInfo()->m_DefaultLevelName.GetpChars(); };
    SetRoundSetDirectory(Directory);
    return true;
}();
} // namespace

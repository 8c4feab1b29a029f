// The round sets: their properties and round operations, the set list and the current set, display names and ring
// totals, and the summary cache "Roundsets.dat".
#include "rounds/RoundSet.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/HalPath.h"
#include "foundation/StringUtil.h"
#include "object/ClassInfo.h"
#include "object/Translator.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/Formula.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "rounds/BrickLayout.h"
#include "rounds/Stats.h"

#include <cstdio>
#include <memory>
#include <sys/stat.h>

CLocalizedString g_StandardRoundSetName("Tavolin Umbervale Standard");

namespace
{
const char* const kStandardRoundSet = "Tavolin Umbervale Standard";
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

CObject* CRoundSetList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CJString Path;
    GetItemFilePathOf(Folder, Name, &Path);
    CObject* pObject = nullptr;
    {
        CMissingChoicesReadAsNone MissingReadAsNone;
        pObject = ReadItemObject(Path, ppSlot);
    }
    if (!pObject) m_Failed.Add(Path);
    return pObject;
}

void CRoundSetList::LoadItemObject(int Index)
{
    if (HasFailed(Index)) return;
    CObjectArrayTemplate<CRoundSet, CRoundSet>::LoadItemObject(Index);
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
            std::fprintf(stderr, "The round set \"%s\" could not be read: the default round set is selected.\n",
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
        if (Index >= 0) Name = GetRoundSetKey(Index);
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

CJString GetRoundSetKey(int Index)
{
    const char* pName = GetRoundSetList()->GetItemName(Index);
    return pName ? CJString(HalGetFileNameFromPath(pName)) : CJString();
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
    if (!pEntry)
    {
        // The set is loaded once for its summary; a set that does not read gets none.
        CRoundSet* pSet = pList->GetItem(Index);
        if (!pSet) return nullptr;
        pEntry = JNEW CRoundSetInfoCacheItem;
        pEntry->m_FileName = FileName;
        pEntry->RefreshFrom(pSet);
        m_RoundSets.Add(pEntry);
        return pEntry;
    }
    if (pList->IsItemLoaded(Index)) pEntry->RefreshFrom(pList->GetItem(Index));
    return pEntry;
}

namespace
{
std::unique_ptr<CRoundSetInfoCache>& CacheSlot()
{
    static std::unique_ptr<CRoundSetInfoCache> s_pCache;
    return s_pCache;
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
        std::fprintf(stderr,
                     "\"%s\" could not be read: it was kept as \"%s\" and the round-set summaries are made again.\n",
                     Path, Kept.GetpChars());
    else
        std::fprintf(stderr, "\"%s\" could not be read: the round-set summaries are made again.\n", Path);
    return false;
}

bool SaveRoundSetInfoCache(CRoundSetInfoCache* pCache, const char* Path)
{
    struct stat Info;
    if (stat(Path, &Info) == 0 && !(Info.st_mode & S_IWUSR)) chmod(Path, Info.st_mode | S_IWUSR);
    if (pCache->SaveToFile(Path, kCacheWriteFlags)) return true;
    std::fprintf(stderr, "The round-set summaries could not be written to \"%s\".\n", Path);
    return false;
}

void SaveRoundSetInfoCacheAtExit()
{
    if (CRoundSetInfoCache* pCache = CacheSlot().get()) SaveRoundSetInfoCache(pCache);
}

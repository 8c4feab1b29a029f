// Virtual arrays: look-ups by name, the missing-item report, list IDs and the static and dynamic lists.
#include "foundation/VirtualArray.h"

#include "foundation/GamePlugIn.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"

#include <cstdlib>

CJString g_ReferencingSource("Program.EXE");

int CDataReadScope::s_Depth = 0;
bool CDataReadScope::s_bFailed = false;
CDataReadScope* CDataReadScope::s_pInnermost = nullptr;

namespace
{
// Longest report of a data error: the text may quote the file, which may be anything.
constexpr u32 kMaxDataErrorBytes = 2000;
} // namespace

CDataReadScope::CDataReadScope(const char* Source) : CDataReadScope(CJString(Source)) {}

CDataReadScope::CDataReadScope(const CJString& Source)
    : m_PreviousSource(g_ReferencingSource), m_bPreviousFailed(s_bFailed), m_pOuter(s_pInnermost)
{
    g_ReferencingSource = Source;
    s_bFailed = false;
    s_pInnermost = this;
    ++s_Depth;
}

CDataReadScope::~CDataReadScope()
{
    --s_Depth;
    g_ReferencingSource = m_PreviousSource;
    s_bFailed = m_bPreviousFailed;
    s_pInnermost = m_pOuter;
    // A nested read's error happened during the outer read as well.
    if (m_pOuter && m_pOuter->m_FirstFailure.IsEmpty()) m_pOuter->m_FirstFailure = m_FirstFailure;
}

void CDataReadScope::MarkFailed(const CJString& Why)
{
    s_bFailed = true;
    if (s_pInnermost && s_pInnermost->m_FirstFailure.IsEmpty()) s_pInnermost->m_FirstFailure = Why;
}

namespace
{
// Reports bad data under Title; with bOnce a report that a repeated look-up could make again is written the first
// time only. The read of outside input in progress then fails and the caller goes on; the program's own data ends it.
void ReportBadData(const char* Title, const char* Text, bool bOnce)
{
    auto Report = [bOnce](const char* Shown, const char* What) {
        // The level's word ("Error: ") begins the line already: a title that only says it again is left out.
        const char* pSeparator = ": ";
        if (!Shown[0] || StrICmp(Shown, "Error") == 0) Shown = pSeparator = "";
        if (bOnce)
            LogOnce(ELogLevel::Error, "%s%s%s", Shown, pSeparator, What);
        else
            Log(ELogLevel::Error, "%s%s%s", Shown, pSeparator, What);
    };
    if (!Title) Title = "";
    if (CDataReadScope::IsReading())
    {
        // Outside input: the read fails and the program goes on, so nothing here is fatal; the text may quote the
        // file's bytes, which reach the terminal only escaped and cut.
        const CJString Safe = EscapeForReport(Text, kMaxDataErrorBytes);
        Report(StrNICmp(Title, "fatal", 5) == 0 ? "" : Title, Safe.GetpChars());
        CDataReadScope::MarkFailed(Safe);
        return;
    }
    Report(Title, Text);
    // The program's own content is missing or damaged: the game cannot go on without it, so the program ends here.
    std::exit(-1);
}
} // namespace

void ReportDataError(const char* Title, const char* Text)
{
    ReportBadData(Title, Text, false);
}

namespace
{
// Function-level statics: lists are used by the static initialisers of other files.
CPerformanceMonitor& FindMonitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_Find", 0, 2.0f);
    return s_Monitor;
}
CPerformanceMonitor& FindFailingMonitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_FindFailing", 0, 0.f);
    return s_Monitor;
}
CPerformanceMonitor& FindSpecial1Monitor()
{
    static CPerformanceMonitor s_Monitor("VirtualArray_FindSpecial1", 0, 0.f);
    return s_Monitor;
}

// The list-ID pool. Function-level so that lists built during static initialisation find it constructed.
struct SListIDPool
{
    s32 NextID = 0;
    CArrayPOD<s32> FreeIDs;
};
SListIDPool& ListIDPool()
{
    static SListIDPool* s_pPool = JNEW SListIDPool; // never destroyed: static lists die in any order
    return *s_pPool;
}

// Binary search of NumItems sorted items, starting at Hint when it lies inside; Order(i) compares item i with the
// name sought (negative: the item sorts first). The index found, or -1.
template <typename F> int SearchSorted(int NumItems, int Hint, F Order)
{
    int Low = 0;
    int High = NumItems - 1;
    int Probe = (Hint >= 0 && Hint < NumItems) ? Hint : High / 2;
    while (Low <= High)
    {
        const int Result = Order(Probe);
        if (Result == 0) return Probe;
        if (Result < 0)
            Low = Probe + 1;
        else
            High = Probe - 1;
        Probe = (Low + High) / 2;
    }
    return -1;
}
} // namespace

CVirtualArray::~CVirtualArray()
{
    if (m_ListID < 0) return;
    SListIDPool& Pool = ListIDPool();
    if (m_ListID == Pool.NextID - 1)
        Pool.NextID = m_ListID;
    else
        Pool.FreeIDs.Add(m_ListID);
    m_ListID = -1;
}

int CVirtualArray::GetListID()
{
    if (m_ListID >= 0) return m_ListID;
    SListIDPool& Pool = ListIDPool();
    const u32 NumFree = Pool.FreeIDs.GetNumItems();
    if (NumFree > 0)
    {
        m_ListID = Pool.FreeIDs[NumFree - 1];
        Pool.FreeIDs.RemoveAt(NumFree - 1);
    }
    else
    {
        m_ListID = Pool.NextID++;
    }
    return m_ListID;
}

const CJString& CVirtualArray::GetItemDescription(int)
{
    static const CJString s_Empty;
    return s_Empty;
}

int CVirtualArray::FindLinear(const CJString& Name, int Hint)
{
    const unsigned NumItems = GetNumItems();
    if (static_cast<unsigned>(Hint) < NumItems && GetItemNameString(Hint).CompareNoCase(Name) == 0) return Hint;
    for (unsigned i = 0; i < NumItems; ++i)
        if (GetItemNameString(static_cast<int>(i)).CompareNoCase(Name) == 0) return static_cast<int>(i);
    return FindIndexByName(Name);
}

int CVirtualArray::FindIndexByName(const char* Name)
{
    return FindIndexByName(CJString(Name));
}

int CVirtualArray::FindIndexByName(const CJString& Name)
{
    const char* pWanted = HalGetFileNameFromPath(Name.GetpChars());
    const unsigned NumItems = GetNumItems();
    for (unsigned i = 0; i < NumItems; ++i)
    {
        CPerformanceMonitorScope Timer(FindSpecial1Monitor());
        const char* pItemName = GetItemName(static_cast<int>(i));
        if (pItemName && StrICmp(HalGetFileNameFromPath(pItemName), pWanted) == 0) return static_cast<int>(i);
    }
    CPerformanceMonitorScope Timer(FindFailingMonitor());
    return -1;
}

int CVirtualArray::FindSorted(const char* Name, int Hint)
{
    if (Name[0] == '!') Hint = 0;
    return SearchSorted(static_cast<int>(GetNumItems()), Hint, [&](int Index) {
        const char* pItemName = GetItemName(Index);
        return StrICmp(pItemName ? pItemName : "", Name);
    });
}

int CVirtualArray::FindSorted(const CJString& Name, int Hint)
{
    if (Name.GetAt(0) == '!') Hint = 0;
    return SearchSorted(static_cast<int>(GetNumItems()), Hint,
                        [&](int Index) { return GetItemNameString(Index).CompareNoCase(Name); });
}

int CVirtualArray::FindFast(const char* Name, int Hint)
{
    const int Index = FindSorted(Name, Hint);
    return Index != -1 ? Index : FindIndexByName(Name);
}

int CVirtualArray::FindFast(const CJString& Name, int Hint)
{
    const int Index = FindSorted(Name, Hint);
    return Index != -1 ? Index : FindIndexByName(Name);
}

int CVirtualArray::FindNoFail(const char* Name, int Hint)
{
    const int Index = Find(Name, Hint);
    return Index != -1 ? Index : MissingItem(Name);
}

int CVirtualArray::FindNoFail(const CJString& Name, int Hint)
{
    const int Index = Find(Name, Hint);
    return Index != -1 ? Index : MissingItem(Name.GetpChars());
}

int CVirtualArray::MissingItem(const char* Name)
{
    CJString Text;
    Text.Format("The game is looking for some data or a file but can not find it.  The item we are looking for is "
                "\"%s\"",
                Name);
    const CJString ListName = GetListName();
    const char* pFolder = GetFolderName();
    const bool bHasFolder = pFolder && pFolder[0];
    if (ListName.IsNotEmpty())
    {
        Text.AppendFormat(" which should be in the \"%s\" list", ListName.GetpChars());
        if (bHasFolder && StrICmp(pFolder, ListName.GetpChars()) != 0)
            Text.AppendFormat(" located in the \"%s\" folder", pFolder);
    }
    else if (bHasFolder)
    {
        Text.AppendFormat(" which should be in the \"%s\" folder", pFolder);
    }
    const unsigned NumItems = GetNumItems();
    if (NumItems == 0)
    {
        Text += "\r\n\r\n***List contains no items*** ";
    }
    else
    {
        Text.AppendFormat("\r\n\r\nThat list does contain the following items but \"%s\" is missing:", Name);
        for (unsigned i = 0; i < NumItems && i < 10; ++i)
        {
            const char* pItemName = GetItemName(static_cast<int>(i));
            Text.AppendFormat("\r\n %d) %s", static_cast<int>(i), pItemName ? pItemName : "");
        }
        if (NumItems > 10) Text += "\r\n ...";
    }
    const char* pSource = g_ReferencingSource.GetpChars();
    if (g_ReferencingSource.IsEmpty())
        Text += "\r\n\r\nThe item was referenced by an unknown source";
    else
        Text.AppendFormat("\r\n\r\nThe item was referenced by \"%s\"", pSource);
    Text += "\r\n\r\nThis could mean:";
    Text.AppendFormat(
        "\r\n\r\n   A) You recently got a new file, some art or a new proram EXE, possible \"%s\", and the "
        "new file requires some other new file, \"%s\", to make them work.  You should be able to get "
        "these other files by doing a get.  It is also possable that someone else did not check these "
        "files in yet.  If doing a get doesn't fix the problem them find out who changed \"%s\" and ask "
        "them to add the new \"%s\" files.",
        pSource, Name, pSource, Name);
    Text += "\r\n\r\n or";
    Text.AppendFormat("\r\n\r\n   B) You (or someone else) deleted \"%s\" but it is being used by \"%s\".  You need to "
                      "un-delete \"%s\" or manually edit the text for \"%s\" to make it no longer reference \"%s\"",
                      Name, pSource, Name, pSource, Name);
    // A name looked up again (a file read again, a list walked each update) is missing again: one report.
    ReportBadData("Fatal Not Found Error", Text.GetpChars(), true);
    return -1;
}

int CSimpleVirtualArray::Find(const char* Name, int Hint)
{
    CPerformanceMonitorScope Timer(FindMonitor());
    if (m_UseFastFind) return FindFast(Name, Hint);
    return FindLinear(CJString(Name), Hint);
}

int CSimpleVirtualArray::Find(const CJString& Name, int Hint)
{
    if (m_UseFastFind) return FindFast(Name, Hint);
    return FindLinear(Name, Hint);
}

const char* CIndexLookupVirtualArray::GetItemName(int Index)
{
    if (!m_pSource || !m_pTable || static_cast<u32>(Index) >= m_pTable->GetNumItems()) return nullptr;
    return m_pSource->GetItemName(static_cast<int>((*m_pTable)[static_cast<u32>(Index)]));
}

CJString CIndexLookupVirtualArray::GetItemNameString(int Index)
{
    if (!m_pSource || !m_pTable || static_cast<u32>(Index) >= m_pTable->GetNumItems()) return CJString();
    return m_pSource->GetItemNameString(static_cast<int>((*m_pTable)[static_cast<u32>(Index)]));
}

unsigned CIndexLookupVirtualArray::GetNumItems()
{
    return (m_pSource && m_pTable) ? m_pTable->GetNumItems() : 0;
}

CStaticContentsList::CStaticContentsList(const char* const* pNames, unsigned RowBytes, const void* pThirdColumn,
                                         const char* const* pAlternativeNames)
    : m_pNames(pNames), m_pAlternativeNames(pAlternativeNames), m_pThirdColumn(pThirdColumn), m_RowBytes(RowBytes),
      m_NumItems(0)
{
    while (*Row(m_pNames, m_NumItems))
        ++m_NumItems;
}

const char* CStaticContentsList::GetItemName(int Index)
{
    if (static_cast<unsigned>(Index) >= m_NumItems) return nullptr;
    return *Row(m_pNames, static_cast<unsigned>(Index));
}

CJString CStaticContentsList::GetItemNameString(int Index)
{
    return CJString(GetItemName(Index));
}

int CStaticContentsList::Find(const char* Name, int Hint)
{
    if (static_cast<unsigned>(Hint) < m_NumItems && StrICmp(*Row(m_pNames, Hint), Name) == 0) return Hint;
    unsigned NumRows = 0;
    for (; *Row(m_pNames, NumRows); ++NumRows)
        if (StrICmp(*Row(m_pNames, NumRows), Name) == 0) return static_cast<int>(NumRows);
    if (m_pAlternativeNames)
    {
        for (unsigned i = 0; i < NumRows; ++i)
        {
            const char* pAlternative = *Row(m_pAlternativeNames, i);
            if (pAlternative && StrICmp(pAlternative, Name) == 0) return static_cast<int>(i);
        }
    }
    return FindIndexByName(Name);
}

int CCodeTableListNotOrdered::FindCode(u32 Code) const
{
    for (int i = 0; m_pTable[i].pName; ++i)
        if (m_pTable[i].Code == Code) return i;
    return -1;
}

unsigned CItemAddedToVirtualArrayMessage::s_Type = CMessage::RegisterMessageType("CItemAddedToVirtualArrayMessage");

void SendItemAddedToVirtualArrayMessage(CVirtualArray* pList, int Index)
{
    CItemAddedToVirtualArrayMessage Message(pList, Index);
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}

int CompareItemRecordNames(const void* pA, const void* pB)
{
    const CJString* pNameA = *static_cast<const CJString* const*>(pA);
    const CJString* pNameB = *static_cast<const CJString* const*>(pB);
    return pNameA->CompareNoCase(*pNameB);
}

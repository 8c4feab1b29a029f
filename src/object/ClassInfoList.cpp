// The class registry: registration, look-up by name, creation by name with its report, the class tree and dump.
#include "object/ClassInfoList.h"

#include "files/File.h"
#include "foundation/StringUtil.h"
#include "object/Object.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
// Gives both hash maps one folded key, so a look-up ignores case: "CBallAI" and "cballai" both
// become "cballai". A null name gives an empty key instead of a crash.
std::string LowerName(const char* Name)
{
    std::string Key(Name ? Name : "");
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char above 127 can hold.
    for (char& Char : Key)
        Char = static_cast<char>(std::tolower(static_cast<unsigned char>(Char)));
    return Key;
}

// Per-character folded comparison for sorting records by name.
int CompareRecordNames(const void* pA, const void* pB)
{
    // The array holds record pointers, so the sort passes addresses of pointers and one
    // dereference is needed to reach a record.
    return StrICmp((*static_cast<CClassInfo* const*>(pA))->GetName(),
                   (*static_cast<CClassInfo* const*>(pB))->GetName());
}
} // namespace

// The list is built on the first call, so static initialisers may register classes in any order.
// At process exit its destructor deletes the records still listed, so these must come from the
// heap and have no other owner.
CClassInfoList* CClassInfoList::Instance()
{
    static CClassInfoList s_List;
    return &s_List;
}

CClassInfoList::~CClassInfoList()
{
    for (u32 i = 0; i < m_NumClassInfos; ++i)
        delete m_ppClassInfos[i];
    delete[] m_ppClassInfos;
    m_ppClassInfos = nullptr;
    m_NumClassInfos = 0;
}

void CClassInfoList::IndexRecord(u32 Index)
{
    // A plain assignment lets a later record overwrite an earlier one under the same key.
    // RebuildIndex indexes in ascending order, which keeps the rule that the last index wins.
    CClassInfo* pRecord = m_ppClassInfos[Index];
    m_NameIndex[LowerName(pRecord->GetName())] = Index;
    for (u32 i = 0; i < pRecord->GetNumAlternativeNames(); ++i)
        m_AlternativeIndex[LowerName(pRecord->GetAlternativeName(i))] = Index;
}

void CClassInfoList::RebuildIndex()
{
    m_NameIndex.clear();
    m_AlternativeIndex.clear();
    for (u32 i = 0; i < m_NumClassInfos; ++i)
        IndexRecord(i);
}

// Returns 0 without storing pRecord, which then stays with the caller. The clash test goes through
// FindClass, so an alternative name or the added "C" counts too: a new BallAI can meet a listed
// CBallAI.
int CClassInfoList::Add(CClassInfo* pRecord)
{
    int Index = -1;
    CClassInfo* pFound = FindClass(pRecord->GetName(), &Index);
    if (pFound)
    {
        // Equal versions keep the record already listed: 1.0 against 1.0 returns 0, while 1.1
        // against 1.0 goes on to replace it. The negated test also refuses a version that is not a
        // number.
        if (!(pRecord->GetVersion() > pFound->GetVersion())) return 0;
        RemoveItem(Index);
    }
    // The new record goes to the end, whatever its name, so the order by name no longer holds.
    m_bSorted = 0;
    CClassInfo** ppNew = JNEW CClassInfo * [m_NumClassInfos + 1];
    // The count is read after a possible RemoveItem, which may have emptied the list and left the
    // array null; then there is nothing to copy.
    if (m_NumClassInfos) std::memcpy(ppNew, m_ppClassInfos, m_NumClassInfos * sizeof(CClassInfo*));
    ppNew[m_NumClassInfos] = pRecord;
    delete[] m_ppClassInfos;
    m_ppClassInfos = ppNew;
    // IndexRecord gets the old count, which is the slot just filled, and reads the record from the
    // array. The pointer must therefore be stored before this call.
    IndexRecord(m_NumClassInfos++);
    return 1;
}

void CClassInfoList::RemoveItem(int Index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends of
    // the range.
    if (static_cast<u32>(Index) >= m_NumClassInfos) return;
    // Source and target overlap, hence memmove. Removing index 1 of 5 moves the 3 pointers behind
    // it down by one.
    std::memmove(m_ppClassInfos + Index, m_ppClassInfos + Index + 1,
                 (m_NumClassInfos - static_cast<u32>(Index) - 1) * sizeof(CClassInfo*));
    if (--m_NumClassInfos == 0)
    {
        delete[] m_ppClassInfos;
        m_ppClassInfos = nullptr;
    }
    // Every record behind the gap has a new index, so the stored indices would point one too far.
    // Indices held by callers go stale in the same way; the order by name survives.
    RebuildIndex();
}

void CClassInfoList::Sort()
{
    if (m_NumClassInfos >= 2) std::qsort(m_ppClassInfos, m_NumClassInfos, sizeof(CClassInfo*), CompareRecordNames);
    m_bSorted = 1;
    // Sorting moves records between slots, so both maps must be rebuilt. Record pointers stay
    // valid, but indices obtained earlier do not.
    RebuildIndex();
}

int CClassInfoList::FindIndex(const char* Name) const
{
    const std::string Key = LowerName(Name);
    auto Found = m_NameIndex.find(Key);
    if (Found != m_NameIndex.end()) return static_cast<int>(Found->second);
    // Reached only when no primary name matches: if record 3 is named CFoo and record 7 has CFoo
    // as an alternative name, 3 is the answer.
    Found = m_AlternativeIndex.find(Key);
    if (Found != m_AlternativeIndex.end()) return static_cast<int>(Found->second);
    return -1;
}

CClassInfo* CClassInfoList::FindClass(const char* Name, int* pIndex) const
{
    if (!Name) Name = "";
    int Index = FindIndex(Name);
    // Alternative names added after registration are not in the index: look for them the slow way.
    if (Index < 0)
        for (u32 i = m_NumClassInfos; i-- > 0 && Index < 0;)
            if (m_ppClassInfos[i]->HasAlternativeName(Name)) Index = static_cast<int>(i);
    // Written on failure too, as -1. If the retry below runs, it writes the final value again.
    if (pIndex) *pIndex = Index;
    if (Index >= 0) return m_ppClassInfos[Index];
    // This test ends the recursion: the retried name starts with "C", so there is at most one
    // retry. "BallAI" is tried as given, then as "CBallAI". A name starting with a small "c" still
    // gets the retry.
    if (Name[0] == 'C') return nullptr;
    const std::string Prefixed = std::string("C") + Name;
    return FindClass(Prefixed.c_str(), pIndex);
}

int CClassInfoList::FindClassIndex(const CClassInfo* pRecord) const
{
    for (u32 i = 0; i < m_NumClassInfos; ++i)
        if (m_ppClassInfos[i] == pRecord) return static_cast<int>(i);
    return -1;
}

CClassInfo* CClassInfoList::GetClassInfo(int Index) const
{
    return static_cast<u32>(Index) < m_NumClassInfos ? m_ppClassInfos[Index] : nullptr;
}

const char* CClassInfoList::GetClassName(int Index) const
{
    return static_cast<u32>(Index) < m_NumClassInfos ? m_ppClassInfos[Index]->GetName() : nullptr;
}

void CClassInfoList::GetClassDisplayName(int Index, CJString* pName, const char* Strip) const
{
    // An index out of range leaves *pName untouched.
    if (CClassInfo* pRecord = GetClassInfo(Index)) pRecord->GetDisplayName(pName, Strip);
}

// Unlike creation by name, this does not test for an abstract class; it hands the call straight to
// the record. An index out of range gives null.
CObject* CClassInfoList::CreateObjectAt(int Index, const char* File, int Line)
{
    CClassInfo* pRecord = GetClassInfo(Index);
    return pRecord ? pRecord->CreateObject(File, Line) : nullptr;
}

CObject* CClassInfoList::CreateObject(const char* Name, const char* File, int Line)
{
    int Index = -1;
    CClassInfo* pRecord = FindClass(Name, &Index);
    // Index was filled by FindClass and still fits, since nothing changes the list in between.
    // From here on, a non-null pRecord means the class exists but is abstract, and the messages
    // below choose their wording by that.
    if (pRecord && !pRecord->IsAbstract()) return CreateObjectAt(Index, File, Line);

    const char* pSource = g_ReferencingSource.GetpChars();
    CJString Text;
    if (CDataReadScope::IsReading())
    {
        // A file from outside: the name is whatever its bytes were, and the advice below is for the program's own.
        const CJString Shown = EscapeForReport(Name, 80);
        Text.Format("\"%s\" names a class \"%s\" that this program does not have%s.", pSource, Shown.GetpChars(),
                    pRecord ? " as an object of its own" : "");
        ReportDataError("Error", Text.GetpChars());
        return nullptr;
    }
    if (pRecord)
        Text.Format("Tried to use a class named \"%s\" but that class is an Abstract Base Class (ABC) and can not be "
                    "used.",
                    Name);
    else
        Text.Format("Tried to use a class named \"%s\" but there is no class with that name.", Name);
    if (g_ReferencingSource.IsNotEmpty())
        Text.AppendFormat("  The bad class name is used in the file \"%s\"", pSource);
    else
        Text += "  Problem originates in an unknown location.";
    Text.AppendFormat(
        "\r\n\r\nThis usually means that you recently got a new version of \"%s\" and it requires a newer "
        "version of the EXE.  You should first try to get a new version of the EXE from SourceSafe.  If "
        "this doesn't fix your problem then it probably means the new EXE hasn't been built yet.  In "
        "that case, ask Corin or Edrin to make a new build of the EXE and/or ask the people who changed "
        "\"%s\" to undo their changes until the new EXE is available.",
        pSource, pSource);
    Text.AppendFormat("\r\n\r\nThis error could also mean that you (or some one else) manually edited \"%s\" and "
                      "accidentally typed \"%s\" when you ment to type something else.",
                      pSource, Name);
    Text.AppendFormat("\r\n\r\nAnother possibility is that someone may have copied \"%s\" from another game but it's "
                      "use of \"%s\" makes it incompatible with this game.  For example, you can't copy an Inventory "
                      "Item Definition from Skyward Expedition and use it in Obelo",
                      pSource, Name);
    Text += "\r\n\r\nFinally, if this project is using the Quorvane libs and the class in question is not referenced "
            "anywhere in the code then it will not be linked in. This can be fixed by adding a SGetClassInfo() call "
            "on that class at some point in the application.";
    ReportDataError("FATAL ERROR!", Text.GetpChars());
    return nullptr;
}

// Start of a walk that GetNextDerivedClass continues, given the previous result, until null. A
// null pBase matches every record, because IsDerivedFrom accepts null. The walk follows list
// positions, so adding, removing or sorting between calls can skip or repeat records.
CClassInfo* CClassInfoList::GetFirstDerivedClass(const CClassInfo* pBase, int* pIndex) const
{
    for (u32 i = 0; i < m_NumClassInfos; ++i)
        if (m_ppClassInfos[i] != pBase && m_ppClassInfos[i]->IsDerivedFrom(pBase))
        {
            if (pIndex) *pIndex = static_cast<int>(i);
            return m_ppClassInfos[i];
        }
    if (pIndex) *pIndex = -1;
    return nullptr;
}

CClassInfo* CClassInfoList::GetNextDerivedClass(const CClassInfo* pBase, const CClassInfo* pAfter, int* pIndex) const
{
    // Set first, so that both null returns below leave -1. A pAfter that is not in the list ends
    // the walk.
    if (pIndex) *pIndex = -1;
    const int After = FindClassIndex(pAfter);
    if (After < 0) return nullptr;
    for (u32 i = static_cast<u32>(After) + 1; i < m_NumClassInfos; ++i)
        if (m_ppClassInfos[i] != pBase && m_ppClassInfos[i]->IsDerivedFrom(pBase))
        {
            if (pIndex) *pIndex = static_cast<int>(i);
            return m_ppClassInfos[i];
        }
    return nullptr;
}

namespace
{
// Writes the children of pParent, each followed by its own subtree. A record is reached only
// through its parent, so one whose parent is not in Sorted is not written.
void WriteClassTree(CFile& File, const CArrayPOD<CClassInfo*>& Sorted, const CClassInfo* pParent, CJString& Prefix)
{
    CArrayPOD<CClassInfo*> Children;
    // Children keep the order of Sorted, so siblings come out by name without further sorting.
    for (u32 i = 0; i < Sorted.GetNumItems(); ++i)
        if (Sorted[i]->GetParent() == pParent) Children.Add(Sorted[i]);
    for (u32 i = 0; i < Children.GetNumItems(); ++i)
    {
        const bool bLast = i + 1 == Children.GetNumItems();
        CJString Line = Prefix;
        // Root classes get no branch and pass their prefix on unchanged. Each deeper level adds
        // two characters: a child of a root has two before its name, a grandchild four.
        if (pParent)
        {
            Line += static_cast<char>(bLast ? 0xC0 : 0xC3);
            Line += static_cast<char>(0xC4);
        }
        Line += Children[i]->GetNameWithoutPrefix();
        Line.AppendFormat(" %d", static_cast<int>(Children[i]->GetObjectSize()));
        if (Children[i]->IsAbstract()) Line += " [Abstract Class]";
        File.WriteLine(Line.GetpChars());
        CJString ChildPrefix = Prefix;
        if (pParent)
        {
            // Below a last child the column stays blank, since no sibling follows; otherwise a
            // line character carries on to the next sibling.
            ChildPrefix += static_cast<char>(bLast ? 0x20 : 0xB3);
            ChildPrefix += ' ';
        }
        WriteClassTree(File, Sorted, Children[i], ChildPrefix);
    }
}

int CompareNamesWithoutPrefix(const void* pA, const void* pB)
{
    return StrICmp((*static_cast<CClassInfo* const*>(pA))->GetNameWithoutPrefix(),
                   (*static_cast<CClassInfo* const*>(pB))->GetNameWithoutPrefix());
}
} // namespace

void CClassInfoList::WriteClassList()
{
    CFile File;
    if (!File.Open("Class List.txt", CFile::modeCreate | CFile::modeWrite | CFile::modeAbsolutePath)) return;
    // Sorting a copy leaves the registry's own order, and with it the indices in the name maps,
    // unchanged.
    CArrayPOD<CClassInfo*> Sorted;
    for (u32 i = 0; i < m_NumClassInfos; ++i)
        Sorted.Add(m_ppClassInfos[i]);
    Sorted.Sort(CompareNamesWithoutPrefix);
    CJString Prefix;
    WriteClassTree(File, Sorted, nullptr, Prefix);
    File.Close();
}

int RegisterClassInfo(CClassInfo* (*pGetter)())
{
    return CClassInfoList::Instance()->Add(pGetter());
}

intptr_t CClassInfoTree::GetParent(intptr_t Node)
{
    // A root class has a null parent, which is the same value as the "All Classes" handle, so root
    // classes hang below that node without special treatment.
    return Node ? reinterpret_cast<intptr_t>(reinterpret_cast<CClassInfo*>(Node)->GetParent()) : 0;
}

CJString CClassInfoTree::GetNodeName(intptr_t Node)
{
    if (!Node) return CJString("All Classes");
    return CJString(reinterpret_cast<CClassInfo*>(Node)->GetNameWithoutPrefix());
}

// Counts by the same parent test and list order as GetChild, so indices 0 to count - 1 each give a
// child as long as the list does not change.
unsigned CClassInfoTree::GetNumChildren(intptr_t Node)
{
    unsigned Count = 0;
    for (u32 i = 0; i < m_pClassList->GetNumClasses(); ++i)
        if (reinterpret_cast<intptr_t>(m_pClassList->GetClassInfo(static_cast<int>(i))->GetParent()) == Node) ++Count;
    return Count;
}

intptr_t CClassInfoTree::GetChild(intptr_t Node, int Index)
{
    for (u32 i = 0; i < m_pClassList->GetNumClasses(); ++i)
    {
        CClassInfo* pRecord = m_pClassList->GetClassInfo(static_cast<int>(i));
        // Index drops only on a record whose parent matches, because && stops earlier otherwise.
        // With Index 2, the first match sees 2, the second 1, and the third 0 and is returned.
        if (reinterpret_cast<intptr_t>(pRecord->GetParent()) == Node && Index-- == 0)
            return reinterpret_cast<intptr_t>(pRecord);
    }
    return 0;
}

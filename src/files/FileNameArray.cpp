// CFileNameArray: filling from an enumeration and trimming the names.
#include "files/FileNameArray.h"

#include "files/FileEnum.h"
#include "foundation/Debug.h"
#include "foundation/StringUtil.h"

#include <cstring>

namespace
{
// The array holds item pointers and the sort passes the address of each array slot, so an argument
// is a pointer to an item pointer and takes one more dereference to reach the name.
int CompareItemsNoCase(const void* pA, const void* pB)
{
    const CFileNameArrayItem* A = *static_cast<CFileNameArrayItem* const*>(pA);
    const CFileNameArrayItem* B = *static_cast<CFileNameArrayItem* const*>(pB);
    return StrICmp(A->Name.GetpChars(), B->Name.GetpChars());
}
} // namespace

int CFileNameArray::Fill(const CFileEnumInputs& Inputs, int Flags)
{
    Clear();
    // The adapter lets the enumeration ask this list's IsKnown and then call its AddFile, so a
    // name found on disk and again in an archive leaves one record.
    CEnumerateFilesCallbackTemplate<CFileNameArray> Callback(this);
    return EnumerateFiles(&Callback, Inputs, Flags);
}

void CFileNameArray::RemoveFolder(const CFileEnumInputs& Inputs)
{
    const char* Folder = Inputs.GetFolder();
    if (!Folder || !*Folder) return;
    for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
        m_Items[i]->Name.RemovePrefixNoCase(Folder);
}

void CFileNameArray::RemoveExtensions(const CFileEnumInputs& Inputs)
{
    // The extensions are cut in turn, so one name can lose several: with "a" and "b" requested,
    // "x.b.a" becomes "x.b" and then "x".
    for (int e = 0; e < Inputs.GetNumExtensions(); ++e)
    {
        // An empty extension would give the suffix ".", which would cut a final dot that belongs
        // to the name.
        if (Inputs.GetExtension(e).IsEmpty()) continue;
        const CJString Suffix = CJString(".") + Inputs.GetExtension(e);
        for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
            m_Items[i]->Name.RemoveSuffixNoCase(Suffix);
    }
}

void CFileNameArray::SortNoCase()
{
    m_Items.Sort(CompareItemsNoCase);
}

void CFileNameArray::AddFile(const char* Name, const u32* pInfo)
{
    // The array stores bare pointers and so owns these items until Clear deletes them.
    CFileNameArrayItem* pItem = JNEW CFileNameArrayItem;
    pItem->Name = Name;
    pItem->Info = pInfo ? pInfo[0] : 0;
    pItem->InfoData = 0;
    // A non-null pInfo must point to three words: the 8 bytes after the size are copied in memory
    // order, without requiring 8-byte alignment of the source.
    if (pInfo) memcpy(&pItem->InfoData, pInfo + 1, sizeof pItem->InfoData);
    m_Items.Add(pItem);
}

bool CFileNameArray::IsKnown(const char* Name)
{
    // The search is linear and runs for every name offered, so the cost of a fill grows with the
    // square of the number of names.
    for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
        if (m_Items[i]->Name.CompareNoCase(Name) == 0) return true;
    return false;
}

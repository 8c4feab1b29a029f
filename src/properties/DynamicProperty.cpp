// Dynamic properties: the class registries, the per-object value blocks and their text and binary forms.
#include "properties/DynamicProperty.h"

#include "files/File.h"
#include "foundation/StringUtil.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"

#include <cstdlib>
#include <cstring>

namespace
{
// Owns every dynamic descriptor; never destroyed, since class records that point at them live until exit.
CDynamicPropertyRegistry* GlobalRegistry()
{
    // The function-local static is built on the first call, so a descriptor can be registered
    // during static initialisation without depending on the order in which source files are
    // initialised.
    static CDynamicPropertyRegistry* s_pRegistry = JNEW CDynamicPropertyRegistry(true);
    return s_pRegistry;
}
} // namespace

CDynamicPropertyRegistry::~CDynamicPropertyRegistry()
{
    // Class registries hold the same descriptor pointers as the owning registry. Only the owner
    // may delete them, or the others would be left with dangling pointers.
    if (m_bOwnsProperties)
        for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
            delete m_Entries[i].pProperty;
}

void CDynamicPropertyRegistry::Add(CProperty* pProperty, int Flag)
{
    m_Entries.Add(SEntry{pProperty, Flag});
    // A class registry also passes the descriptor to the global one, which owns it. The Contains
    // check keeps a descriptor shared by several classes to one global entry, so the owner's
    // destructor would delete it once. The global registry itself owns, so this line stops there
    // and does not recurse.
    if (!m_bOwnsProperties && !GlobalRegistry()->Contains(pProperty)) GlobalRegistry()->Add(pProperty, Flag);
}

int CDynamicPropertyRegistry::IndexOf(const CProperty* pProperty) const
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        if (m_Entries[i].pProperty == pProperty) return static_cast<int>(i);
    return -1;
}

CProperty* CDynamicPropertyRegistry::FindByName(const char* Name)
{
    // Two full passes let a real name win over an alternative name, even when the entry with the
    // matching alternative was registered earlier.
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        if (StrICmp(m_Entries[i].pProperty->GetName(), Name) == 0) return m_Entries[i].pProperty;
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        const char* pAlternative = m_Entries[i].pProperty->GetAlternativeName();
        // Properties with an empty alternative name are skipped, so an empty Name cannot match
        // them here.
        if (pAlternative[0] && StrICmp(pAlternative, Name) == 0) return m_Entries[i].pProperty;
    }
    return nullptr;
}

const char* CDynamicPropertyRegistry::GetItemName(int Index)
{
    // The unsigned cast covers negative indices with the same test: -1 becomes 4294967295, which
    // is past the end and gives null.
    if (static_cast<u32>(Index) >= m_Entries.GetNumItems()) return nullptr;
    return m_Entries[static_cast<u32>(Index)].pProperty->GetName();
}

CDynamicPropertyManager::~CDynamicPropertyManager()
{
    while (m_Entries.GetNumItems() > 0)
        ReleaseEntry(m_Entries.GetNumItems() - 1);
}

// Takes one value out of the object. Index must be in range. The entry is copied first because its
// pointers are still needed after RemoveAt has dropped it from the array.
void CDynamicPropertyManager::ReleaseEntry(u32 Index)
{
    SEntry Entry = m_Entries[Index];
    m_Entries.RemoveAt(Index);
    Entry.pProperty->DestroyMember(static_cast<CObject*>(Entry.pData));
    // While a stream is reading, the patcher may still hold addresses inside this block, so they
    // are dropped before the memory is freed. The value lies at the member offset within the
    // block, so the range runs from the block's start to the value's end: offset 16 and size 4
    // give 20 bytes.
    if (CReferencePatcher::IsAnyStreamReading())
        CReferencePatcher::ForgetSlots(Entry.pData, static_cast<std::size_t>(Entry.pProperty->GetMemberOffset() +
                                                                             Entry.pProperty->GetMemberSize()));
    Entry.pProperty->FreeValue(Entry.pData);
}

// Adds a block without looking for an existing one, so callers run Find first to keep one block
// per descriptor. The block is not a real CObject: the cast lets descriptor methods, which add
// their member offset to an object pointer, work on it unchanged. Growing m_Entries moves only the
// pointers, so block addresses handed out earlier stay valid.
void* CDynamicPropertyManager::AppendEntry(const CProperty* pProperty)
{
    CProperty* pMutable = const_cast<CProperty*>(pProperty);
    void* pData = pMutable->AllocateValue(__FILE__, __LINE__);
    pMutable->InitializeMember(static_cast<CObject*>(pData));
    m_Entries.Add(SEntry{pMutable, pData});
    return pData;
}

int CDynamicPropertyManager::FindIndexByProperty(const CProperty* pProperty) const
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        if (m_Entries[i].pProperty == pProperty) return static_cast<int>(i);
    return -1;
}

int CDynamicPropertyManager::FindIndexByData(const void* pData) const
{
    // Matches only the block's start address, as returned by Find or Add, not an address inside
    // the block.
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        if (m_Entries[i].pData == pData) return static_cast<int>(i);
    return -1;
}

void* CDynamicPropertyManager::Find(const CProperty* pProperty) const
{
    const int Index = FindIndexByProperty(pProperty);
    return Index >= 0 ? m_Entries[static_cast<u32>(Index)].pData : nullptr;
}

void* CDynamicPropertyManager::GetOrCreate(CObject*, const CProperty* pProperty)
{
    void* pData = Find(pProperty);
    // A new block is initialised but does not get the descriptor's default; AddWithDefault is the
    // call that applies it.
    return pData ? pData : AppendEntry(pProperty);
}

void* CDynamicPropertyManager::Add(CObject*, const CProperty* pProperty)
{
    return Find(pProperty) ? nullptr : AppendEntry(pProperty);
}

void* CDynamicPropertyManager::AddWithDefault(CObject* pOwner, const CProperty* pProperty)
{
    void* pData = Add(pOwner, pProperty);
    // Add gives null when the value already exists, so an existing value is not reset and the
    // caller receives null.
    if (pData) const_cast<CProperty*>(pProperty)->SetToDefault(static_cast<CObject*>(pData));
    return pData;
}

bool CDynamicPropertyManager::RemoveByProperty(const CProperty* pProperty)
{
    const int Index = FindIndexByProperty(pProperty);
    // The test keeps the -1 of a failed search away from RemoveAt, which casts its index to
    // unsigned without checking it.
    return Index >= 0 && RemoveAt(Index);
}

bool CDynamicPropertyManager::RemoveByData(const void* pData)
{
    const int Index = FindIndexByData(pData);
    return Index >= 0 && RemoveAt(Index);
}

bool CDynamicPropertyManager::RemoveAt(int Index)
{
    ReleaseEntry(static_cast<u32>(Index));
    return true;
}

// Replaces all values with copies of the source's, in the source's order, which IsEqual depends
// on. pSource must be a different manager, since the existing blocks are released before anything
// is copied.
void CDynamicPropertyManager::CopyFrom(CObject*, const CDynamicPropertyManager* pSource)
{
    while (m_Entries.GetNumItems() > 0)
        ReleaseEntry(m_Entries.GetNumItems() - 1);
    m_Entries.Reserve(pSource->m_Entries.GetNumItems());
    for (u32 i = 0; i < pSource->m_Entries.GetNumItems(); ++i)
    {
        const SEntry& Source = pSource->m_Entries[i];
        void* pData = Find(Source.pProperty);
        if (!pData) pData = AppendEntry(Source.pProperty);
        Source.pProperty->CopyValue(static_cast<CObject*>(pData), static_cast<const CObject*>(Source.pData),
                                    Source.pProperty);
    }
}

// Compares entry by entry in stored order, so two objects holding equal values that were added in
// a different order compare as unequal.
bool CDynamicPropertyManager::IsEqual(const CDynamicPropertyManager* pOther) const
{
    if (m_Entries.GetNumItems() != pOther->m_Entries.GetNumItems()) return false;
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        const SEntry& A = m_Entries[i];
        const SEntry& B = pOther->m_Entries[i];
        if (A.pProperty != B.pProperty) return false;
        if (!A.pProperty->IsEqual(static_cast<const CObject*>(A.pData), static_cast<const CObject*>(B.pData),
                                  B.pProperty))
            return false;
    }
    return true;
}

void CDynamicPropertyManager::PostLoad(bool bWithSlot)
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        m_Entries[i].pProperty->PostLoad(static_cast<CObject*>(m_Entries[i].pData), bWithSlot);
}

void CDynamicPropertyManager::PreloadReferencedItems()
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        m_Entries[i].pProperty->PreloadReferencedItems(static_cast<const CObject*>(m_Entries[i].pData));
}

void CDynamicPropertyManager::SearchPropertyTree(CPropertyTreeSearchCallBack* pCallBack)
{
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
        m_Entries[i].pProperty->SearchPropertyTree(static_cast<const CObject*>(m_Entries[i].pData), pCallBack);
}

void CDynamicPropertyProperty::SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack)
{
    if (Manager(pObject)) Manager(pObject)->SearchPropertyTree(pCallBack);
}

// The destination is cleared before the source is read, so the two must be different objects. A
// source without a manager leaves the destination at null, the state for no dynamic values.
void CDynamicPropertyProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    DestroyMember(pDest);
    const CDynamicPropertyManager* pSourceManager = pSourceProperty->Member<CDynamicPropertyManager*>(pSource);
    if (!pSourceManager) return;
    Manager(pDest) = JNEW CDynamicPropertyManager;
    Manager(pDest)->CopyFrom(pDest, pSourceManager);
}

bool CDynamicPropertyProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const CDynamicPropertyManager* pManagerA = Manager(pA);
    const CDynamicPropertyManager* pManagerB = pPropertyB->Member<CDynamicPropertyManager*>(pB);
    // When either manager is missing, the result is true only if both are. A manager with no
    // entries therefore differs from null here, although IsDefault accepts both.
    if (!pManagerA || !pManagerB) return pManagerA == pManagerB;
    return pManagerA->IsEqual(pManagerB);
}

void CDynamicPropertyProperty::DestroyMember(CObject* pObject)
{
    delete Manager(pObject);
    // Null marks an object without dynamic values and lets this method run again without harm, as
    // SetToDefault, CopyValue and both readers rely on.
    Manager(pObject) = nullptr;
}

void CDynamicPropertyProperty::PostLoad(CObject* pObject, bool bWithSlot)
{
    if (Manager(pObject)) Manager(pObject)->PostLoad(bWithSlot);
}

void CDynamicPropertyProperty::PreloadReferencedItems(const CObject* pObject)
{
    if (Manager(pObject)) Manager(pObject)->PreloadReferencedItems();
}

bool CDynamicPropertyProperty::IsDefault(const CObject* pObject) const
{
    return !Manager(pObject) || Manager(pObject)->GetCount() == 0;
}

void CDynamicPropertyProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    pText->Empty();
    if (!IsDefault(pObject)) pText->Format("%d", Manager(pObject)->GetCount());
}

// Writes the count, then a braced block with a name and value for each entry that passes the
// filter. The count covers skipped entries too: three values with one skipped give 3 and two
// entries. SetFromString only tests the count for zero and reads up to the closing brace.
void CDynamicPropertyProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const CDynamicPropertyManager* pManager = Manager(pObject);
    if (!pManager || pManager->GetCount() == 0)
    {
        pFile->WriteLine("0");
        return;
    }
    CJString Count;
    Count.Format("%d", pManager->GetCount());
    pFile->WriteLine(Count);
    pFile->WriteLine("{");
    pFile->Indent();
    const CObjectStream* pStream = dynamic_cast<const CObjectStream*>(pFile);
    for (int i = 0; i < pManager->GetCount(); ++i)
    {
        const CProperty* pProperty = pManager->GetPropertyAt(i);
        const CObject* pBlock = static_cast<const CObject*>(pManager->GetDataAt(i));
        // An object stream applies its own rule for what to write; for any other file the property
        // must have a name and ask to be written.
        const bool bWrite = pStream ? pStream->ShouldWriteText(pProperty, pBlock)
                                    : (pProperty->GetNameString().IsNotEmpty() && pProperty->ShouldWrite(pBlock));
        if (!bWrite) continue;
        pProperty->WriteName(pBlock, pFile);
        pProperty->WriteValueText(pBlock, pFile);
    }
    pFile->Outdent();
    pFile->WriteLine("}");
}

void CDynamicPropertyProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream)
{
    DestroyMember(pObject);
    // Text holds the count. Zero leaves the manager null, and without a stream there are no
    // further lines to read.
    if (std::atoi(Text) == 0 || !pStream) return;
    CDynamicPropertyRegistry* pRegistry = pObject->GetClassInfo()->GetDynamicPropertyRegistry();
    Manager(pObject) = JNEW CDynamicPropertyManager;
    CJString Line;
    if (!pStream->ReadLine(Line)) return; // the "{" line
    CJString Name;
    while (pStream->ReadLine(Line))
    {
        const char* pLine = SkipWhiteSpace(Line.GetpChars());
        if (pLine[0] == '}') break;
        const char* pEquals = std::strchr(pLine, '=');
        if (!pEquals) continue;
        // Splits at the first equals sign: Speed=5 gives the name Speed and the value text 5, and
        // later equals signs stay in the value.
        Name.Set(pLine, static_cast<int>(pEquals - pLine));
        if (CProperty* pProperty = pRegistry->FindByName(Name.GetpChars()))
        {
            // A name that occurs twice reuses its block, so the later line is applied over the
            // earlier one. The stream is passed along so that a value can read further lines of
            // its own.
            void* pBlock = Manager(pObject)->GetOrCreate(pObject, pProperty);
            pProperty->SetFromString(static_cast<CObject*>(pBlock), pEquals + 1, pStream);
        }
        else
        {
            // Names the class registry does not know are offered to the object itself.
            pObject->ReadCustomProperties(Name.GetpChars(), pEquals + 1, pStream);
        }
        if (CDataReadScope::HasCurrentReadFailed()) return;
    }
}

void CDynamicPropertyProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const CDynamicPropertyManager* pManager = Manager(pObject);
    const u32 Count = pManager ? static_cast<u32>(pManager->GetCount()) : 0;
    *pFile << Count;
    // Unlike the text form, nothing is filtered out here, because ReadBinary expects exactly Count
    // pairs of name and value.
    for (u32 i = 0; i < Count; ++i)
    {
        const CProperty* pProperty = pManager->GetPropertyAt(static_cast<int>(i));
        *pFile << pProperty->GetName();
        pProperty->WriteBinary(static_cast<const CObject*>(pManager->GetDataAt(static_cast<int>(i))), pFile);
    }
}

// Old values are dropped first. A failure partway returns false and leaves the entries read so far
// in the manager, which the object still owns.
bool CDynamicPropertyProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    DestroyMember(pObject);
    if (pFile->GetBytesLeft() < 4) return false;
    u32 Count = 0;
    *pFile >> Count;
    if (Count == 0) return true;
    // Each entry holds at least its name's length word.
    if (Count > pFile->GetBytesLeft() / 4) return false;
    CDynamicPropertyRegistry* pRegistry = pObject->GetClassInfo()->GetDynamicPropertyRegistry();
    Manager(pObject) = JNEW CDynamicPropertyManager;
    char Name[256];
    for (u32 i = 0; i < Count; ++i)
    {
        if (!pFile->ReadString(Name, sizeof Name)) return false;
        CProperty* pProperty = pRegistry->FindByName(Name);
        // An unknown name fails the whole read: without its descriptor the length of the value is
        // unknown, so the next entry cannot be found.
        if (!pProperty) return false;
        if (!pProperty->ReadBinary(static_cast<CObject*>(Manager(pObject)->GetOrCreate(pObject, pProperty)), pFile))
            return false;
    }
    return true;
}

void CDynamicPropertyProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                                    const CObject*) const
{
    // Only whether the object holds dynamic values travels; the values themselves do not.
    pStream->WriteBool(Manager(pObject) != nullptr);
}

void CDynamicPropertyProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    if (pStream->ReadBool(nullptr))
    {
        // An existing manager keeps its values, since the message carries none; a new one starts
        // empty.
        if (!Manager(pObject)) Manager(pObject) = JNEW CDynamicPropertyManager;
    }
    else
    {
        DestroyMember(pObject);
    }
}

void CDynamicPropertyProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty*, const char*)
{
    CDynamicPropertyManager* pManager = Manager(pObject);
    if (!pManager) return;
    for (int i = 0; i < pManager->GetCount(); ++i)
    {
        CProperty* pProperty = pManager->GetPropertyAt(i);
        if (!pProperty->IsShown()) continue;
        // The block stands in for the object, so the editor works on the dynamic value rather than
        // on a member of pObject.
        pProperty->CreateEditor(pEditor, static_cast<CObject*>(pManager->GetDataAt(i)), pProperty,
                                pProperty->GetName());
    }
}

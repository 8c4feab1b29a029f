// Per-stream identities, the reference tables of both forms and patching of references after a stream is read.
#include "object/ReferencePatcher.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "object/Publisher.h"
#include "properties/ObjectReferenceProperty.h"

#include <cstdio>
#include <iterator>

namespace
{
// Numbers the objects of a stream and, on reading, turns those numbers back into pointers.
// RecordOldAddress enters each object read under its number, and RequestPatch fills a slot at once
// or parks it in m_PatchItems until Finish resolves it. On writing, AddNewObject gathers the
// referenced numbers, and Finish writes them as a table and goes back to fill in its location.
// Patchers that read with references kept are linked in one static list, through which destroyed
// or moved storage reaches the waiting slots. Begin comes first, and Finish acts once for each
// Begin.
const char kTableLocationName[] = "Referenced Object List Location";
const u32 kBinaryTableMarker = 0x12345678;
// Holds the 4-byte slot open until WriteBinaryTable overwrites it with the start of the table.
const u32 kBinaryTablePlaceholder = 42;
} // namespace

IMPLEMENT_CLASS_INFO(CAddressOldNew, CObject, 0.0f)

void CAddressOldNew::DeclareProperties()
{
    using C = CAddressOldNew;
    ADD_PROPERTY(C, JNEW CPObjectReferenceProperty("New Object To Be Patched", JMEMBER_OFFSET(C, m_pNewObject),
                                                   JMEMBER_SIZE(C, m_pNewObject), 0, CObject::SGetClassInfo(),
                                                   EDIT_MODE_EDITABLE));
}

// Head of the linked list of patchers now reading with references kept; null when there are none.
CReferencePatcher* CReferencePatcher::s_pFirstReading = nullptr;

CReferencePatcher::~CReferencePatcher()
{
    // Unlinks a patcher that never reached Finish, so the static list is not left pointing at
    // freed memory. It precedes the deletion of the records, which are objects themselves, so
    // their destruction is not reported back here.
    StopReading();
    m_AddressMap.DeleteAll();
}

void CReferencePatcher::Begin(CFile* pStream, int Flags, int Mode)
{
    m_bActive = 1;
    m_Flags = Flags;
    m_Mode = Mode;
    m_pStream = pStream;
    m_TablePosition = -1;
    // Only a read that keeps references has waiting slots to protect, so other streams stay out of
    // the static list.
    if ((Flags & CFile::modeRead) && Mode == kModeKeep) StartReading();
}

void CReferencePatcher::StartReading()
{
    // Linking twice would make the head its own successor, and every walk of the list would run
    // forever.
    if (m_bReading) return;
    m_bReading = true;
    m_pPreviousReading = nullptr;
    m_pNextReading = s_pFirstReading;
    if (s_pFirstReading) s_pFirstReading->m_pPreviousReading = this;
    s_pFirstReading = this;
}

void CReferencePatcher::StopReading()
{
    if (!m_bReading) return;
    m_bReading = false;
    // Without a predecessor this patcher is the head, so the head itself moves on.
    if (m_pPreviousReading)
        m_pPreviousReading->m_pNextReading = m_pNextReading;
    else
        s_pFirstReading = m_pNextReading;
    if (m_pNextReading) m_pNextReading->m_pPreviousReading = m_pPreviousReading;
    m_pNextReading = m_pPreviousReading = nullptr;
}

void CReferencePatcher::ForgetRecordsOf(const CObject* pObject)
{
    // One object can be recorded more than once, so all its records are visited. They stay in
    // m_AddressMap with a null object, because RollBack compares that list's length with a mark
    // taken earlier.
    const auto Range = m_RecordsByObject.equal_range(pObject);
    for (auto It = Range.first; It != Range.second; ++It)
    {
        CAddressOldNew* pRecord = It->second;
        pRecord->m_pNewObject = nullptr;
        const auto Found = m_RecordsByIdentity.find(pRecord->m_OldAddress);
        // When two objects were read under one identity, the entry belongs to the first;
        // forgetting the second must not remove it.
        if (Found != m_RecordsByIdentity.end() && Found->second == pRecord) m_RecordsByIdentity.erase(Found);
    }
    // Erased after the loop, since erasing inside it would invalidate the iterator in use.
    m_RecordsByObject.erase(Range.first, Range.second);
}

void CReferencePatcher::EraseSlots(const void* pBegin, std::size_t Bytes)
{
    if (m_PatchItems.empty() || Bytes == 0) return;
    const auto First = reinterpret_cast<CObject**>(const_cast<void*>(pBegin));
    const auto End = reinterpret_cast<CObject**>(static_cast<u8*>(const_cast<void*>(pBegin)) + Bytes);
    // The map is ordered by slot address, so two look-ups bound the half-open range. For 16 bytes
    // at 0x1000, a slot at 0x1008 is dropped and one at 0x1010 stays.
    m_PatchItems.erase(m_PatchItems.lower_bound(First), m_PatchItems.lower_bound(End));
}

void CReferencePatcher::ForgetObject(const CObject* pObject, std::size_t Size)
{
    for (CReferencePatcher* pPatcher = s_pFirstReading; pPatcher; pPatcher = pPatcher->m_pNextReading)
    {
        // The object matters in two ways: as a target, which can no longer be found, and as
        // storage, whose own slots must not be written. Slots elsewhere that wait for its identity
        // remain and become null in ResolvePatches if no other object answers to it.
        pPatcher->ForgetRecordsOf(pObject);
        pPatcher->EraseSlots(pObject, Size);
    }
}

void CReferencePatcher::ForgetSlots(const void* pBegin, std::size_t Bytes)
{
    for (CReferencePatcher* pPatcher = s_pFirstReading; pPatcher; pPatcher = pPatcher->m_pNextReading)
        pPatcher->EraseSlots(pBegin, Bytes);
}

void CReferencePatcher::MoveSlots(const void* pFrom, std::size_t Bytes, void* pTo)
{
    if (pFrom == pTo || Bytes == 0) return;
    const auto First = reinterpret_cast<CObject**>(const_cast<void*>(pFrom));
    const auto End = reinterpret_cast<CObject**>(static_cast<u8*>(const_cast<void*>(pFrom)) + Bytes);
    for (CReferencePatcher* pPatcher = s_pFirstReading; pPatcher; pPatcher = pPatcher->m_pNextReading)
    {
        auto& Patches = pPatcher->m_PatchItems;
        const auto Begin = Patches.lower_bound(First);
        const auto Stop = Patches.lower_bound(End);
        if (Begin == Stop) continue;
        // Taken out first: the ranges may overlap when storage moves within its own block.
        std::map<CObject**, SPatch> Moved;
        Moved.insert(Begin, Stop);
        Patches.erase(Begin, Stop);
        for (const auto& Entry : Moved)
        {
            // Each slot keeps its distance from the start of the block: when 0x1000 moves to
            // 0x2000, the slot at 0x1008 waits at 0x2008. The patch keeps its request number, so
            // RollBack still recognises it.
            const std::ptrdiff_t Offset = reinterpret_cast<u8*>(Entry.first) - reinterpret_cast<u8*>(First);
            Patches.insert_or_assign(reinterpret_cast<CObject**>(static_cast<u8*>(pTo) + Offset), Entry.second);
        }
    }
}

u32 CReferencePatcher::GetIdentity(const CObject* pObject)
{
    if (!pObject) return 0;
    const int Index = m_Identities.Find(pObject, -1);
    // Adding one keeps 0 free for null: the object at index 2 has identity 3.
    if (Index >= 0) return static_cast<u32>(Index) + 1;
    return m_Identities.Add(pObject) + 1;
}

void CReferencePatcher::BeginTextTable()
{
    if (m_TablePosition != -1 || !m_pStream) return;
    m_TablePosition = m_pStream->GetPos();
    m_Format = 0;
    char Line[64];
    std::snprintf(Line, sizeof Line, "%s=0x%08X", kTableLocationName, 0x00420042u);
    m_pStream->WriteLine(Line);
}

void CReferencePatcher::BeginBinaryTable()
{
    if (m_TablePosition != -1 || !m_pStream) return;
    m_TablePosition = m_pStream->GetPos();
    m_Format = 1;
    *m_pStream << kBinaryTablePlaceholder;
}

void CReferencePatcher::NoteWrittenObject(const CObject* pObject)
{
    // An object not met before gets its identity here. WriteTextTable uses this list to tell which
    // referenced objects were also saved.
    m_WrittenObjects.Add(GetIdentity(pObject));
}

void CReferencePatcher::AddNewObject(const CObject* pObject)
{
    if (!pObject || m_Mode == kModeDrop) return;
    const u32 Identity = GetIdentity(pObject);
    // Each identity is listed once, however many references to the object are written.
    if (m_ReferencedObjects.Find(Identity, -1) < 0) m_ReferencedObjects.Add(Identity);
}

void CReferencePatcher::ReadTextTable(const char*)
{
    // The table lists the referenced identities, which patching does not need: references are resolved from the
    // identities of the objects read. Only the format is noted.
    if (m_TablePosition == -1)
    {
        m_Format = 0;
        m_TablePosition = m_pStream ? m_pStream->GetPos() : 0;
    }
}

void CReferencePatcher::ReadBinaryTable()
{
    if (m_TablePosition != -1 || !m_pStream) return;
    m_Format = 1;
    if (m_pStream->GetBytesLeft() < 4) return;
    u32 TableStart = 0;
    *m_pStream >> TableStart;
    // Reading resumes here, just past the slot, whether or not the table can be used.
    m_TablePosition = m_pStream->GetPos();
    // The table only lists what was referenced; patching works from the identities of the objects read, so a
    // missing or damaged table is skipped rather than failing the read.
    const u32 Length = static_cast<u32>(m_pStream->GetLength());
    // The order of the tests matters: TableStart is known not to exceed Length before the unsigned
    // subtraction, which would otherwise wrap. With a length of 100, a start of 92 leaves the 8
    // bytes for marker and count, while 93 is refused.
    if (TableStart >= static_cast<u32>(m_TablePosition) && TableStart <= Length && Length - TableStart >= 8 &&
        m_pStream->Seek(static_cast<int>(TableStart)))
    {
        u32 Marker = 0;
        u32 Count = 0;
        *m_pStream >> Marker >> Count;
        // Dividing the bytes left avoids overflow: a count of 0x40000000 times 4 would wrap to 0
        // and pass.
        if (Count <= m_pStream->GetBytesLeft() / 4)
        {
            m_ReferencedObjects.FreeAll();
            m_ReferencedObjects.Reserve(Count);
            for (u32 i = 0; i < Count; ++i)
            {
                u32 Identity = 0;
                *m_pStream >> Identity;
                m_ReferencedObjects.Add(Identity);
            }
            m_bTablePresent = 1;
        }
    }
    m_pStream->Seek(m_TablePosition);
}

void CReferencePatcher::RecordOldAddress(u32 Identity, CObject* pNew)
{
    if (m_Mode == kModeDrop) return;
    // The record is owned by m_AddressMap, while the two maps hold plain pointers to it. Whoever
    // deletes a record must take it out of both maps first, as RollBack does.
    CAddressOldNew* pRecord = JNEW CAddressOldNew;
    pRecord->m_OldAddress = Identity;
    pRecord->m_pNewObject = pNew;
    m_AddressMap.Add(pRecord);
    // The first object read under an identity is the one references find.
    m_RecordsByIdentity.emplace(Identity, pRecord);
    m_RecordsByObject.emplace(pNew, pRecord);
}

CObject* CReferencePatcher::FindNewObject(u32 Identity) const
{
    const auto Found = m_RecordsByIdentity.find(Identity);
    return Found != m_RecordsByIdentity.end() ? Found->second->m_pNewObject : nullptr;
}

bool CReferencePatcher::CheckTargetClass(const CObject* pFound, const CClassInfo* pClass, u32 Identity)
{
    // Null fits any slot, and a null class means no filter.
    if (!pFound || !pClass || pFound->IsA(pClass)) return true;
    CJString Text;
    Text.Format("A reference to a %s was given the object 0x%08X, a %s, in \"%s\".", pClass->GetName(), Identity,
                pFound->GetClassInfo()->GetName(), g_ReferencingSource.GetpChars());
    ReportDataError("Invalid class type", Text.GetpChars());
    return false;
}

void CReferencePatcher::RequestPatch(u32 Identity, const char*, CObject** ppSlot, const CClassInfo* pClass)
{
    *ppSlot = nullptr;
    // Drops an earlier wait for this slot before any return below; otherwise ResolvePatches would
    // later overwrite the null or the object stored now.
    m_PatchItems.erase(ppSlot);
    if (Identity == 0 || m_Mode == kModeDrop) return;
    CObject* pFound = FindNewObject(Identity);
    if (pFound)
    {
        if (!CheckTargetClass(pFound, pClass, Identity)) return;
        pFound->Validate();
        *ppSlot = pFound;
        return;
    }
    // Resolved when the stream finishes; the slot stays null meanwhile rather than holding a bare number.
    m_PatchItems.insert_or_assign(ppSlot, SPatch{Identity, pClass, m_NextPatchNumber++});
}

void CReferencePatcher::RollBack(const SMark& Mark)
{
    // Numbers follow request order: a mark of 5 keeps requests 0 to 4 and drops 5 and above. The
    // counter is not wound back, so a number is not handed out again and older marks stay valid.
    for (auto It = m_PatchItems.begin(); It != m_PatchItems.end();)
        It = It->second.Number >= Mark.NumPatches ? m_PatchItems.erase(It) : std::next(It);
    // Records lie in reading order, so those made since the mark are at the end.
    while (m_AddressMap.GetNumItems() > Mark.NumRecords)
    {
        CAddressOldNew* pRecord = m_AddressMap[m_AddressMap.GetNumItems() - 1];
        m_AddressMap.RemoveAt(m_AddressMap.GetNumItems() - 1);
        const auto Found = m_RecordsByIdentity.find(pRecord->m_OldAddress);
        if (Found != m_RecordsByIdentity.end() && Found->second == pRecord) m_RecordsByIdentity.erase(Found);
        // Other records of the same object may predate the mark, so just this one is erased. A
        // record whose object was destroyed has already left this map.
        const auto Range = m_RecordsByObject.equal_range(pRecord->m_pNewObject);
        for (auto It = Range.first; It != Range.second; ++It)
            if (It->second == pRecord)
            {
                m_RecordsByObject.erase(It);
                break;
            }
        delete pRecord;
    }
}

void CReferencePatcher::Finish()
{
    if (!m_bActive) return;
    // Cleared before any work, so a second call returns at once.
    m_bActive = 0;
    // Once unlinked, no reported destruction or move can change m_PatchItems while ResolvePatches
    // walks it.
    StopReading();
    if (m_Mode == kModeDrop || !m_pStream) return;
    // A written stream in which no table was begun still has format 2 and ends without one.
    if (m_Flags & CFile::modeRead)
        ResolvePatches();
    else if (m_Format == 0)
        WriteTextTable();
    else if (m_Format == 1)
        WriteBinaryTable();
}

void CReferencePatcher::ResolvePatches()
{
    for (const auto& Entry : m_PatchItems)
    {
        // An identity under which no live object was read gives null, which is then stored in the
        // slot.
        CObject* pFound = FindNewObject(Entry.second.Identity);
        if (!CheckTargetClass(pFound, Entry.second.pClass, Entry.second.Identity)) pFound = nullptr;
        *Entry.first = pFound;
        if (pFound) pFound->Validate();
    }
    // Publishers convert their older lists and name their subscribers only now that the references are real.
    for (u32 i = 0; i < m_AddressMap.GetNumItems(); ++i)
    {
        // Null for an object destroyed during the read, whose record was kept.
        CObject* pObject = m_AddressMap[i]->m_pNewObject;
        if (pObject && pObject->IsA(CPublisher::SGetClassInfo()))
            static_cast<CPublisher*>(pObject)->RefreshSubscriberNames();
    }
    m_PatchItems.clear();
}

void CReferencePatcher::WriteBinaryTable()
{
    // With the slot at 16, the table at 400 and three references, 400 is written into bytes 16 to
    // 19. The table takes 8 + 3 * 4 = 20 bytes, and writing continues at 420.
    const int TableStart = m_pStream->GetPos();
    *m_pStream << kBinaryTableMarker << m_ReferencedObjects.GetNumItems();
    for (u32 i = 0; i < m_ReferencedObjects.GetNumItems(); ++i)
        *m_pStream << m_ReferencedObjects[i];
    const int End = m_pStream->GetPos();
    m_pStream->Seek(m_TablePosition);
    *m_pStream << static_cast<u32>(TableStart);
    m_pStream->Seek(End);
}

void CReferencePatcher::ReportUnsavedReference()
{
    ReportProgrammingError("***Programming Error*** #294 Saving a reference to something that is not saved in this "
                           "file.  This will not work properly when this file is loaded.  ");
}

void CReferencePatcher::WriteTextTable()
{
    const int TableStart = m_pStream->GetPos();
    m_pStream->WriteLine("Referenced Objects");
    m_pStream->WriteLine("{");
    m_pStream->Indent();
    char Line[64];
    std::snprintf(Line, sizeof Line, "%d", static_cast<int>(m_ReferencedObjects.GetNumItems()));
    m_pStream->WriteLine(Line);
    for (u32 i = 0; i < m_ReferencedObjects.GetNumItems(); ++i)
    {
        std::snprintf(Line, sizeof Line, "0x%08X", m_ReferencedObjects[i]);
        m_pStream->WriteLine(Line);
        // The identity is listed in either case; the extra line marks one whose object was not
        // written to this stream.
        if (m_WrittenObjects.Find(m_ReferencedObjects[i], -1) < 0)
        {
            ReportUnsavedReference();
            m_pStream->WriteLine("Error=/\\is referenced but not saved in this file/\\");
        }
    }
    m_pStream->Outdent();
    m_pStream->WriteLine("}");
    const int End = m_pStream->GetPos();
    m_pStream->Seek(m_TablePosition);
    std::snprintf(Line, sizeof Line, "%s=0x%08X", kTableLocationName, static_cast<u32>(TableStart));
    // Written without a line end, because the one from BeginTextTable is still in place.
    m_pStream->WriteString(Line);
    m_pStream->Seek(End);
}

// Per-stream identities, the reference tables of both forms and patching of references after a stream is read.
#include "object/ReferencePatcher.h"

#include "files/File.h"
#include "object/Publisher.h"
#include "properties/ObjectReferenceProperty.h"
#include "shell/GameBase.h"

#include <cstdio>

namespace
{
const char kTableLocationName[] = "Referenced Object List Location";
const u32 kBinaryTableMarker = 0x12345678;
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

CReferencePatcher::~CReferencePatcher()
{
    m_AddressMap.DeleteAll();
}

void CReferencePatcher::Begin(CFile* pStream, int Flags, int Mode)
{
    m_bActive = 1;
    m_Flags = Flags;
    m_Mode = Mode;
    m_pStream = pStream;
    m_TablePosition = -1;
}

u32 CReferencePatcher::GetIdentity(const CObject* pObject)
{
    if (!pObject) return 0;
    const int Index = m_Identities.Find(pObject, -1);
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
    m_WrittenObjects.Add(GetIdentity(pObject));
}

void CReferencePatcher::AddNewObject(const CObject* pObject)
{
    if (!pObject || m_Mode == kModeDrop) return;
    const u32 Identity = GetIdentity(pObject);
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
    m_TablePosition = m_pStream->GetPos();
    // The table only lists what was referenced; patching works from the identities of the objects read, so a
    // missing or damaged table is skipped rather than failing the read.
    const u32 Length = static_cast<u32>(m_pStream->GetLength());
    if (TableStart >= static_cast<u32>(m_TablePosition) && TableStart <= Length && Length - TableStart >= 8 &&
        m_pStream->Seek(static_cast<int>(TableStart)))
    {
        u32 Marker = 0;
        u32 Count = 0;
        *m_pStream >> Marker >> Count;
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
    CAddressOldNew* pRecord = JNEW CAddressOldNew;
    pRecord->m_OldAddress = Identity;
    pRecord->m_pNewObject = pNew;
    m_AddressMap.Add(pRecord);
}

CObject* CReferencePatcher::FindNewObject(u32 Identity) const
{
    for (u32 i = 0; i < m_AddressMap.GetNumItems(); ++i)
        if (m_AddressMap[i]->m_OldAddress == Identity) return m_AddressMap[i]->m_pNewObject;
    return nullptr;
}

void CReferencePatcher::RequestPatch(u32 Identity, const char*, CObject** ppSlot)
{
    *ppSlot = nullptr;
    if (Identity == 0 || m_Mode == kModeDrop) return;
    CObject* pFound = FindNewObject(Identity);
    if (pFound)
    {
        pFound->Validate();
        *ppSlot = pFound;
        return;
    }
    // Resolved when the stream finishes; the slot stays null meanwhile rather than holding a bare number.
    m_PatchItems.Add(SPatch{Identity, ppSlot});
}

void CReferencePatcher::RollBack(const SMark& Mark)
{
    while (m_PatchItems.GetNumItems() > Mark.NumPatches)
        m_PatchItems.RemoveAt(m_PatchItems.GetNumItems() - 1);
    while (m_AddressMap.GetNumItems() > Mark.NumRecords)
        m_AddressMap.DeleteItem(m_AddressMap.GetNumItems() - 1);
}

void CReferencePatcher::Finish()
{
    if (!m_bActive) return;
    m_bActive = 0;
    if (m_Mode == kModeDrop || !m_pStream) return;
    if (m_Flags & CFile::modeRead)
        ResolvePatches();
    else if (m_Format == 0)
        WriteTextTable();
    else if (m_Format == 1)
        WriteBinaryTable();
}

void CReferencePatcher::ResolvePatches()
{
    for (u32 i = 0; i < m_PatchItems.GetNumItems(); ++i)
    {
        CObject* pFound = FindNewObject(m_PatchItems[i].Identity);
        *m_PatchItems[i].ppSlot = pFound;
        if (pFound) pFound->Validate();
    }
    // Publishers convert their older lists and name their subscribers only now that the references are real.
    for (u32 i = 0; i < m_AddressMap.GetNumItems(); ++i)
    {
        CObject* pObject = m_AddressMap[i]->m_pNewObject;
        if (pObject && pObject->IsA(CPublisher::SGetClassInfo()))
            static_cast<CPublisher*>(pObject)->RefreshSubscriberNames();
    }
    m_PatchItems.FreeAll();
}

void CReferencePatcher::WriteBinaryTable()
{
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
    m_pStream->WriteString(Line);
    m_pStream->Seek(End);
}

// The object binary form: marker, identity words, class version and property values in table order.
#include "object/Object.h"

#include "foundation/PerformanceMonitor.h"
#include "foundation/VirtualArray.h"
#include "object/ObjectStream.h"
#include "properties/Property.h"

namespace
{
const float kBinaryMarker = 27.0f;
// An older form that carried one more word after the marker in files; it reads as 25.0 and fails the marker test.
const float kOldMarkerWithWord = 24.0f;

CPerformanceMonitor& ReadBinaryMonitor()
{
    static CPerformanceMonitor s_Monitor("CObject_ReadBin", 0, 0.f);
    return s_Monitor;
}
} // namespace

void CObject::WriteBinary(CObjectStream* pStream)
{
    pStream->SetBinary(true);
    *pStream << kBinaryMarker;
    if (pStream->KeepsReferences())
    {
        CReferencePatcher* pPatcher = pStream->GetReferencePatcher();
        pPatcher->BeginBinaryTable();
        pPatcher->NoteWrittenObject(this);
        *pStream << pPatcher->GetIdentity(this);
    }
    const CClassInfo* pClass = GetClassInfo();
    *pStream << pClass->GetVersion();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        const CProperty* pProperty = pClass->GetProperty(i);
        if (pStream->ShouldWriteBinary(pProperty)) pProperty->WriteBinary(this, pStream);
    }
    WriteCustomBinary(pStream);
}

bool CObject::ReadBinary(CObjectStream* pStream)
{
    pStream->SetBinary(true);
    CPerformanceMonitorScope Timer(ReadBinaryMonitor());
    if (g_pObjectReadHook) g_pObjectReadHook();
    // Owned objects hold their binary forms inside their owner's: bound the nesting as the text reader does.
    CReadDepthGuard Depth(pStream);
    if (Depth.IsTooDeep()) return false;

    float Marker = 0.0f;
    *pStream >> Marker;
    if (pStream->KeepsReferences())
    {
        CReferencePatcher* pPatcher = pStream->GetReferencePatcher();
        pPatcher->ReadBinaryTable();
        if (pStream->GetBytesLeft() < 4) return false;
        u32 Identity = 0;
        *pStream >> Identity;
        pPatcher->RecordOldAddress(Identity, this);
    }
    else if (Marker == kOldMarkerWithWord)
    {
        u32 Ignored;
        *pStream >> Ignored;
        Marker = 25.0f;
    }
    if (Marker < 4.0f) return false;

    // A short read leaves the value as it was, which no class has as its version.
    float Version = -1.0f;
    *pStream >> Version;
    if (Marker != kBinaryMarker || Version != GetClassInfo()->GetVersion()) return false;

    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        CProperty* pProperty = pClass->GetProperty(i);
        if (!pStream->ShouldWriteBinary(pProperty)) continue;
        if (!pProperty->ReadBinary(this, pStream)) return false;
        // A nested read that met bad data ends this one too.
        if (CDataReadScope::HasCurrentReadFailed()) return false;
    }
    return ReadCustomBinary(pStream);
}

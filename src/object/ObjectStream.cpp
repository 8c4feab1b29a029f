// The object stream: opening with a reference mode, finishing references once, the text writer's property filter.
#include "object/ObjectStream.h"

#include "properties/Property.h"

CObjectStream::~CObjectStream()
{
    // This level's Close is the one meant: references are finished while the file is still open, and CFile's
    // destructor then finds it closed.
    CObjectStream::Close();
}

bool CObjectStream::Open(const char* Path, int Flags, int Mode)
{
    if (!CFile::Open(Path, Flags)) return false;
    m_bReferencesFinished = 0;
    m_ReferencePatcher.Begin(this, Flags, Mode);
    return true;
}

bool CObjectStream::Attach(CFileBuf* pBuffer, int Flags, int Mode)
{
    if (!CFile::Attach(pBuffer, Flags)) return false;
    m_bReferencesFinished = 0;
    m_ReferencePatcher.Begin(this, Flags, Mode);
    return true;
}

bool CObjectStream::FinishReferences()
{
    if (m_bReferencesFinished) return false;
    m_bReferencesFinished = 1;
    m_ReferencePatcher.Finish();
    return true;
}

bool CObjectStream::Close()
{
    if (!IsOpen()) return true;
    FinishReferences();
    return CFile::Close();
}

bool CObjectStream::ShouldWriteText(const CProperty* pProperty, const CObject* pBase) const
{
    if (!pProperty->m_bWriteText) return false;
    const bool bKeeps = KeepsReferences();
    if (bKeeps ? !pProperty->m_bWriteToMemory : !pProperty->m_bWriteToFiles) return false;
    if (pProperty->GetNameString().IsEmpty() || !pProperty->ShouldWrite(pBase)) return false;
    // Memory copies carry only what differs from the defaults.
    if (bKeeps || pProperty->m_bWriteOnlyWhenChanged || m_bSkipDefaults) return !pProperty->IsDefault(pBase);
    return true;
}

bool CObjectStream::ShouldWriteBinary(const CProperty* pProperty) const
{
    if (!pProperty->m_bWriteBinary) return false;
    return KeepsReferences() ? pProperty->m_bWriteToMemory != 0 : pProperty->m_bWriteToFiles != 0;
}

// The registry of block readers and the named-list view of a stream's readers.
#include "object/BlockReader.h"

#include "object/NetworkMessageStream.h"

CArrayPOD<CBlockReaderObject*>& GetBlockReaderRegistry()
{
    // Readers register from static initialisers of other files: the registry is made on first use.
    static CArrayPOD<CBlockReaderObject*> s_Registry;
    return s_Registry;
}

CBlockReaderObject::CBlockReaderObject(const char* Name, u32 Flags) : m_pName(Name), m_Flags(Flags)
{
    GetBlockReaderRegistry().Add(this);
}

const char* CBlockReaderVirtualArrayInterface::GetItemName(int Index)
{
    CBlockReaderObject* pReader = m_pStream->GetBlockReader(Index);
    return pReader ? pReader->GetName() : nullptr;
}

unsigned CBlockReaderVirtualArrayInterface::GetNumItems()
{
    return m_pStream->GetNumBlockReaders();
}

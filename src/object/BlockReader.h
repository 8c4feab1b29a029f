// Block readers: named, self-registering readers of the blocks of a bit-packed message stream.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualArray.h"

class CNetworkMessageStream;

// A reader of one kind of block. Readers are global objects: the constructor appends the reader to the
// process-wide registry, and nothing ever leaves it. The name is written into recorded streams and must not change.
class CBlockReaderObject
{
public:
    // Name is a static string; Flags is the mask of the stream kinds the reader belongs to (never 0).
    CBlockReaderObject(const char* Name, u32 Flags);
    virtual ~CBlockReaderObject() = default;
    CBlockReaderObject(const CBlockReaderObject&) = delete;
    CBlockReaderObject& operator=(const CBlockReaderObject&) = delete;

    // Reads exactly what the block's writer wrote after the block's reference.
    virtual void ReadBlock(CNetworkMessageStream* pStream) = 0;
    // Called when a stream takes the reader into its list.
    virtual void OnReset() {}

    const char* GetName() const { return m_pName; }
    u32 GetFlags() const { return m_Flags; }

private:
    const char* m_pName;
    u32 m_Flags;
};

// A reader made of plain functions.
class CBlockReaderFunction : public CBlockReaderObject
{
public:
    typedef void (*ReadFunction)(CNetworkMessageStream* pStream);
    typedef void (*ResetFunction)(CBlockReaderFunction* pReader);

    CBlockReaderFunction(const char* Name, u32 Flags, ReadFunction pRead, ResetFunction pReset = nullptr)
        : CBlockReaderObject(Name, Flags), m_pReadFunction(pRead), m_pResetFunction(pReset)
    {
    }
    void ReadBlock(CNetworkMessageStream* pStream) override { m_pReadFunction(pStream); }
    void OnReset() override
    {
        if (m_pResetFunction) m_pResetFunction(this);
    }

private:
    ReadFunction m_pReadFunction;
    ResetFunction m_pResetFunction;
};

// Every reader constructed so far, in construction order until a stream sorts it by name.
CArrayPOD<CBlockReaderObject*>& GetBlockReaderRegistry();

// The named-list view of one stream's readers, through which block references travel.
class CBlockReaderVirtualArrayInterface : public CSimpleVirtualArray
{
public:
    explicit CBlockReaderVirtualArrayInterface(CNetworkMessageStream* pStream) : m_pStream(pStream) {}
    // Null for an index outside the stream's readers.
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override;

private:
    CNetworkMessageStream* m_pStream;
};

// Helpers of the property tests: an object's text form, reading objects back from text, binary streams in memory.
#pragma once

#include "foundation/File.h"
#include "object/MemFileBuf.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

#include <memory>
#include <string>

// The text form of pObject in a stream that drops references (the form of files).
inline std::string TextOf(CObject* pObject)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    pObject->WriteAscii(&Stream, true);
    const int Length = Stream.GetLength();
    std::string Text(static_cast<size_t>(Length), '\0');
    Stream.Seek(0);
    Stream.Read(Text.data(), Length);
    return Text;
}

// An object read from a file's text form (references dropped); null when the read fails.
inline std::unique_ptr<CObject> ReadText(const std::string& Text, bool bKeepReferences = false)
{
    CMemFileBuf* pBuffer = JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0);
    return std::unique_ptr<CObject>(CObject::CreateFromBuffer(pBuffer, 0, nullptr, bKeepReferences));
}

// A memory stream for binary values: write, then Rewind and read.
class CMemoryStream : public CObjectStream
{
public:
    explicit CMemoryStream(int Mode = CReferencePatcher::kModeDrop)
    {
        Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite | CFile::modeRead, Mode);
    }
    void Rewind() { Seek(0); }
};

// Helpers of the property tests that own what they read: objects read from text, binary values in a memory stream.
#pragma once

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "object/ObjectStream.h"
#include "PropertyTestSupport.h"

#include <memory>
#include <string>

// An object read from a file's text form (references dropped); null when the read fails.
inline std::unique_ptr<CObject> ReadText(const std::string& Text)
{
    return std::unique_ptr<CObject>(ObjectFromText(Text));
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

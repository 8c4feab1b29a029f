// Helpers of the property tests.
#include "PropertyTestSupport.h"

#include "files/MemFileBuf.h"
#include "foundation/VirtualArray.h"
#include "object/ObjectStream.h"

namespace
{
// Rewinds before reading, because a stream just written to stands at its end, and leaves the
// position at the end again. The length comes from the file, so bytes of zero in a binary form are
// kept.
std::string Contents(CFile& File)
{
    const int Length = File.GetLength();
    std::string Bytes(static_cast<size_t>(Length), '\0');
    File.Seek(0);
    File.Read(Bytes.data(), Length);
    return Bytes;
}

// A stream reading a copy of Bytes.
void AttachCopy(CObjectStream& Stream, const std::string& Bytes)
{
    // One byte more than Bytes holds is allocated, so empty text still gives a block of its own;
    // the size passed on leaves that byte out.
    u8* pCopy = new u8[Bytes.size() + 1];
    std::copy(Bytes.begin(), Bytes.end(), pCopy);
    Stream.Attach(JNEW CMemFileBuf(pCopy, static_cast<u32>(Bytes.size()), 1), CFile::modeRead,
                  CReferencePatcher::kModeDrop);
}
} // namespace

std::string TextOf(CObject* pObject)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    pObject->WriteAscii(&Stream, true);
    return Contents(Stream);
}

CObject* ObjectFromText(const std::string& Text)
{
    CDataReadScope Scope("test text");
    // The buffer points straight into Text instead of a copy as in AttachCopy, so Text must stay
    // alive and unchanged while the object is read.
    return CObject::CreateFromBuffer(JNEW CMemFileBuf(const_cast<char*>(Text.data()), static_cast<u32>(Text.size()), 0),
                                     0, nullptr, false);
}

std::string ValueTextOf(const CProperty& Property, const CObject* pBase)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    Property.WriteValueText(pBase, &Stream);
    return Contents(Stream);
}

void SetFromLines(CProperty& Property, CObject* pBase, const std::string& Value, const std::string& FollowingLines)
{
    CObjectStream Stream;
    AttachCopy(Stream, FollowingLines);
    // Value is the text after "Name=" and is not in the stream; the stream starts at the line
    // after it, for values that go on over several lines.
    Property.SetFromString(pBase, Value.c_str(), &Stream);
}

std::string BinaryOf(const CProperty& Property, const CObject* pBase)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop);
    Stream.SetBinary(true);
    Property.WriteBinary(pBase, &Stream);
    return Contents(Stream);
}

bool ReadBinaryFrom(CProperty& Property, CObject* pBase, const std::string& Bytes)
{
    CObjectStream Stream;
    AttachCopy(Stream, Bytes);
    Stream.SetBinary(true);
    return Property.ReadBinary(pBase, &Stream);
}

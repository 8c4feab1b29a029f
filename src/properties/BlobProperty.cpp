// The blob property: escaped byte lines in the text form.
#include "properties/BlobProperty.h"

#include "files/File.h"
#include "foundation/VirtualArray.h"
#include "object/ObjectStream.h"

#include <cstdlib>
#include <cstring>

namespace
{
// More bytes on a line than this start a new line.
constexpr int kBytesPerLine = 80;

// The escaped form of one byte: one or two characters; answers the count.
int EscapeByte(u8 Byte, char* pOut)
{
    char Second;
    // These four bytes get codes 0x22 to 0x25. Escaping the braces keeps data from looking like
    // block structure, and escaping "!" keeps it free as the marker.
    switch (Byte)
    {
    case 0x21:
        Second = 0x22;
        break;
    case 0xFF:
        Second = 0x23;
        break;
    case 0x7B:
        Second = 0x24;
        break;
    case 0x7D:
        Second = 0x25;
        break;
    default:
        if (Byte > 0x20)
        {
            pOut[0] = static_cast<char>(Byte);
            return 1;
        }
        // Bytes 0 to 0x20 map to 0x26 to 0x46, clear of the four codes above. A line feed, 0x0A,
        // becomes "!0" (0x30).
        Second = static_cast<char>(Byte + 0x26);
        break;
    }
    pOut[0] = '!';
    pOut[1] = Second;
    return 2;
}

// The inverse of EscapeByte for the character after "!": 0x30 gives 0x30 - 0x26 = 0x0A.
u8 UnescapeByte(u8 Code)
{
    switch (Code)
    {
    case 0x22:
        return 0x21;
    case 0x23:
        return 0xFF;
    case 0x24:
        return 0x7B;
    case 0x25:
        return 0x7D;
    default:
        return static_cast<u8>(Code - 0x26);
    }
}
} // namespace

CBlobProperty::CBlobProperty(const char* Name, int Offset, int Size, int, int SizeOffset, int SizeSize, int,
                             int EditMode)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_SizeOffset(SizeOffset), m_SizeSize(SizeSize)
{
}

void CBlobProperty::SetBytes(CObject* pObject, const void* pData, u32 NumBytes)
{
    // The old block goes first, so pData must not point into it. This also leaves the pointer null
    // when NumBytes is 0.
    DestroyMember(pObject);
    Count(pObject) = NumBytes;
    if (NumBytes == 0) return;
    Bytes(pObject) = new (__FILE__, __LINE__) u8[NumBytes];
    std::memcpy(Bytes(pObject), pData, NumBytes);
}

void CBlobProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty*)
{
    // Copying an object onto itself would release the bytes before they are read.
    if (pDest == pSource) return;
    SetBytes(pDest, Bytes(pSource), Count(pSource));
}

bool CBlobProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty*) const
{
    const u32 NumBytes = Count(pA);
    if (NumBytes != Count(pB)) return false;
    // With a count of 0 both pointers are null, so memcmp is not reached.
    return NumBytes == 0 || std::memcmp(Bytes(pA), Bytes(pB), NumBytes) == 0;
}

void CBlobProperty::InitializeMember(CObject* pObject)
{
    // Overwrites the pointer without releasing anything, so it is meant for a member that owns no
    // block yet.
    Bytes(pObject) = nullptr;
    Count(pObject) = 0;
}

void CBlobProperty::DestroyMember(CObject* pObject)
{
    delete[] Bytes(pObject);
    // Nulling the pointer makes a second call harmless. Callers that keep the object in use set
    // the count themselves.
    Bytes(pObject) = nullptr;
}

void CBlobProperty::SetToDefault(CObject* pObject)
{
    DestroyMember(pObject);
    Count(pObject) = 0;
}

void CBlobProperty::SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream)
{
    SetToDefault(pObject);
    // The number is parsed up to the first non-digit, so "12 bytes of binary in ASCII esc" gives
    // 12.
    const long long Declared = Value ? std::strtoll(Value, nullptr, 10) : 0;
    if (Declared == 0) return;
    // Every byte takes at least one character of the block that follows, so the count can be no larger than the
    // rest of the stream.
    if (Declared < 0 || !pStream || static_cast<unsigned long long>(Declared) > pStream->GetBytesLeft())
    {
        CJString Text;
        Text.Format("The byte count %lld of \"%s\" does not fit the data that follows it in \"%s\".", Declared,
                    m_Name.GetpChars(), g_ReferencingSource.GetpChars());
        ReportDataError("Fatal Error", Text.GetpChars());
        return;
    }
    const u32 NumBytes = static_cast<u32>(Declared);
    u8* pBytes = new (__FILE__, __LINE__) u8[NumBytes];
    // A block that ends early leaves the rest of the bytes zero.
    std::memset(pBytes, 0, NumBytes);
    // The object owns the block before any line is read, so the early return below leaks nothing
    // and leaves pointer and count in agreement.
    Bytes(pObject) = pBytes;
    Count(pObject) = NumBytes;

    CJString Line;
    pStream->ReadLine(Line); // the "{" line
    u32 Filled = 0;
    bool bEnded = false;
    while (Filled < NumBytes)
    {
        if (!pStream->ReadLine(Line))
        {
            bEnded = true;
            break;
        }
        const char* p = Line.GetpChars();
        // Skips the indentation. Data bytes that are spaces or tabs arrive escaped, so none are
        // lost.
        while (*p == ' ' || *p == '\t')
            ++p;
        // A data byte 0x7D is written as "!%", so a bare brace here closes the block early. Its
        // line is already consumed, hence the direct return.
        if (*p == '}') return;
        for (; *p && Filled < NumBytes; ++p)
        {
            if (*p != '!')
            {
                pBytes[Filled++] = static_cast<u8>(*p);
                continue;
            }
            // A lone "!" at the end of a line stands for nothing.
            if (!p[1]) break;
            // Steps onto the code character; the loop's own increment then moves past it.
            pBytes[Filled++] = UnescapeByte(static_cast<u8>(*++p));
        }
    }
    // Consumes the closing line so that the stream stands after the block for the next reader.
    if (!bEnded) pStream->ReadLine(Line); // the "}" line
}

void CBlobProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const u32 NumBytes = Count(pObject);
    const u8* pBytes = Bytes(pObject);
    CJString Header;
    // A null block is announced as 0 bytes, which tells the reader that no braced block follows.
    Header.Format("%d bytes of binary in ASCII esc", static_cast<int>(pBytes ? NumBytes : 0));
    pFile->WriteLine(Header);
    if (NumBytes == 0 || !pBytes) return;
    pFile->WriteLine("{");
    pFile->Indent();
    int OnLine = 0;
    for (u32 i = 0; i < NumBytes; ++i)
    {
        // Tested before a byte is written, so a full line holds 81 bytes, escaped ones counting
        // once. Breaking only between bytes keeps each "!" on the same line as its code, which
        // SetFromString relies on.
        if (OnLine > kBytesPerLine)
        {
            pFile->WriteLine("");
            OnLine = 0;
        }
        char Escaped[2];
        const int Length = EscapeByte(pBytes[i], Escaped);
        for (int c = 0; c < Length; ++c)
            pFile->WriteChar(Escaped[c]);
        ++OnLine;
    }
    // Ends the last data line, so that the closing brace starts a line of its own.
    pFile->WriteLine("");
    pFile->Outdent();
    pFile->WriteLine("}");
}

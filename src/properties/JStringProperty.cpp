// The text property kinds: owned character pointers and CJStrings, one-line and block text forms, binary strings.
#include "properties/JStringProperty.h"

#include "files/File.h"
#include "files/LocalizedText.h"
#include "foundation/StringUtil.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

#include <cerrno>
#include <cstring>
#include <new>

namespace
{
const char kBlockStart[] = "multi-line";

// Reads a length-prefixed string into Text; false, leaving Text alone, when the length exceeds the bytes left.
bool ReadBinaryText(CFile* pFile, CJString* pText)
{
    errno = 0;
    if (pFile->GetBytesLeft() < 4) return false;
    u32 Length = 0;
    *pFile >> Length;
    if (Length > pFile->GetBytesLeft())
    {
        errno = ERANGE;
        return false;
    }
    CJString Read;
    if (Length > 0)
    {
        char* pChars = Read.GetBufferNoCopy(static_cast<int>(Length));
        pFile->Read(pChars, static_cast<int>(Length));
        Read.ReleaseBuffer(static_cast<int>(Length));
    }
    *pText = static_cast<CJString&&>(Read);
    return true;
}

// The escape of one character, as the decoder of 16-bit text in 8-bit files reads it.
void AppendEscape(CJString* pText, char Char)
{
    pText->AppendFormat("UNICODE-HEX<%04X>", static_cast<unsigned>(static_cast<unsigned char>(Char)));
}

// An 8-bit text as it can stand in an 8-bit file: a carriage return would end the line there, and the escape syntax
// itself would be decoded on reading, so both are written as escapes (the escape syntax by its first character).
// With bLineFeeds line feeds are escaped as well, for a text that has no block form.
CJString EscapeLineBreaksAndEscapes(const CJString& Text, bool bLineFeeds = false)
{
    static const char kEscapeOpen[] = "UNICODE-HEX<";
    const char* p = Text.GetpChars();
    if (!std::strpbrk(p, bLineFeeds ? "\r\n" : "\r") && !std::strstr(p, kEscapeOpen)) return Text;
    CJString Result;
    Result.Reserve(Text.GetLen() + 32);
    for (; *p; ++p)
    {
        if (*p == '\r' || (bLineFeeds && *p == '\n') || std::strncmp(p, kEscapeOpen, sizeof kEscapeOpen - 1) == 0)
            AppendEscape(&Result, *p);
        else
            Result += *p;
    }
    return Result;
}

// The 8-bit text of a block, changed where the block reader would not give it back: empty lines at the start are
// dropped by the reader, and a line that is only "}" ends the block. Those characters are written as escapes,
// which the reader decodes.
CJString EscapeBlockText(const CJString& Text)
{
    const char* p = Text.GetpChars();
    CJString Result;
    Result.Reserve(Text.GetLen() + 32);
    while (*p == '\n')
        AppendEscape(&Result, *p++);
    while (*p)
    {
        const char* pEnd = std::strchr(p, '\n');
        const int Length = pEnd ? static_cast<int>(pEnd - p) : static_cast<int>(std::strlen(p));
        CJString Line(p, Length);
        CJString Trimmed(Line);
        Trimmed.TrimLeft();
        Trimmed.TrimRight();
        if (Trimmed == "}")
        {
            const int Brace = Line.FindChar('}');
            Result.Append(p, Brace);
            AppendEscape(&Result, '}');
            Result.Append(p + Brace + 1, Length - Brace - 1);
        }
        else
        {
            Result.Append(p, Length);
        }
        p += Length;
        if (*p == '\n') Result += *p++;
    }
    return Result;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CPStringProperty

CPStringProperty::CPStringProperty(const char* Name, int Offset, int Size, int, int EditMode, const char* Default,
                                   SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Default), m_pSetFunction(pSetFunction)
{
}

void CPStringProperty::SetString(CObject* pObject, const char* Text) const
{
    if (m_pSetFunction)
    {
        (pObject->*m_pSetFunction)(Text);
        return;
    }
    char*& pMember = Member<char*>(pObject);
    char* pOld = pMember;
    // Copy first: Text may be the member's own text.
    pMember = DuplicateString(Text, m_pSourceFile ? m_pSourceFile : __FILE__, m_SourceLine);
    delete[] pOld;
}

const char* CPStringProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? Member<char*>(static_cast<const CObject*>(pBlock)) : m_Default;
}

void CPStringProperty::SetDynamicValue(CObject* pObject, const char* Text) const
{
    // A value block is no object: the text is stored, never handed to a setter.
    char*& pMember = Member<char*>(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)));
    char* pOld = pMember;
    pMember = DuplicateString(Text, m_pSourceFile ? m_pSourceFile : __FILE__, m_SourceLine);
    delete[] pOld;
}

char* CPStringProperty::DetachDynamicValue(CObject* pObject) const
{
    void* pBlock = pObject->GetDynamicPropertyData(this);
    if (!pBlock) return nullptr;
    char*& pMember = Member<char*>(static_cast<CObject*>(pBlock));
    char* pText = pMember;
    pMember = nullptr;
    return pText;
}

void CPStringProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    const char* pText = pSourceProperty->Member<char*>(pSource);
    SetString(pDest, pText ? pText : "");
}

bool CPStringProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const char* pTextA = Member<char*>(pA);
    const char* pTextB = pPropertyB->Member<char*>(pB);
    return std::strcmp(pTextA ? pTextA : "", pTextB ? pTextB : "") == 0;
}

void CPStringProperty::DestroyMember(CObject* pObject)
{
    delete[] Member<char*>(pObject);
    Member<char*>(pObject) = nullptr;
}

void CPStringProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream)
{
    if (!pStream || !Text || !std::strstr(Text, "UNICODE-HEX<"))
    {
        SetString(pObject, Text);
        return;
    }
    CJString Decoded(Text);
    Decoded.DecodeUnicodeHex();
    // The member holds 8-bit text only: a wider character cannot be stored and reads as "?".
    CJString Narrow;
    Narrow.Reserve(Decoded.GetLen());
    for (int i = 0; i < Decoded.GetLen(); ++i)
        Narrow += static_cast<char>(Decoded.GetAt(i) > 255 ? '?' : Decoded.GetAt(i));
    SetString(pObject, Narrow.GetpChars());
}

void CPStringProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const char* pText = Member<char*>(pObject);
    const CJString Text(pText ? pText : "");
    pFile->WriteLine(pFile->IsUnicode() ? Text : EscapeLineBreaksAndEscapes(Text, true));
}

bool CPStringProperty::IsDefault(const CObject* pObject) const
{
    const char* pText = Member<char*>(pObject);
    if (!m_Default || !m_Default[0]) return !pText || !pText[0];
    return pText && std::strcmp(pText, m_Default) == 0;
}

void CPStringProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const char* pText = Member<char*>(pObject);
    *pFile << (pText ? pText : "");
}

bool CPStringProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    // Read into a new block first: a damaged length leaves the member as it was.
    char* pText = nullptr;
    if (!pFile->ReadAllocatedString(&pText)) return false;
    delete[] Member<char*>(pObject);
    Member<char*>(pObject) = pText;
    return true;
}

void* CPStringProperty::AllocateArray(int Count, const char* File, int Line)
{
    void* pArray = CProperty::AllocateArray(Count, File, Line);
    std::memset(pArray, 0, static_cast<std::size_t>(Count) * sizeof(char*));
    return pArray;
}

// ---------------------------------------------------------------------------------------------------------------
// CJStringProperty

CJStringProperty::CJStringProperty(const char* Name, int Offset, int Size, int, int EditMode, const char* Default,
                                   SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Default), m_pSetFunction(pSetFunction)
{
}

CJStringProperty* CJStringProperty::CreateLocalized(const char* Name, int Offset, int Size, int OffsetAgain,
                                                    int EditMode, const char* Default, SetFunction pSetFunction)
{
    CJStringProperty* pProperty =
        JNEW CJStringProperty(Name, Offset, Size, OffsetAgain, EditMode, Default, pSetFunction);
    pProperty->m_bLocalized = 1;
    return pProperty;
}

void CJStringProperty::SetString(CObject* pObject, const CJString& Text) const
{
    if (m_pSetFunction)
    {
        CJString Copy(Text);
        (pObject->*m_pSetFunction)(Copy);
    }
    else
    {
        Member<CJString>(pObject) = Text;
    }
    Localize(pObject);
}

void CJStringProperty::Localize(CObject* pObject) const
{
    if (m_bLocalized) Member<CEnglishAndLocalizedString>(pObject).Localize();
}

const CJString& CJStringProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? Member<CJString>(static_cast<const CObject*>(pBlock)) : m_Default;
}

void CJStringProperty::SetDynamicValue(CObject* pObject, const CJString& Text) const
{
    CObject* pBlock = static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this));
    Member<CJString>(pBlock) = Text;
    Localize(pBlock);
}

void CJStringProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    SetString(pDest, pSourceProperty->Member<CJString>(pSource));
}

bool CJStringProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return Member<CJString>(pA) == pPropertyB->Member<CJString>(pB);
}

void CJStringProperty::InitializeMember(CObject* pObject)
{
    if (m_bLocalized)
        new (GetMember(pObject)) CEnglishAndLocalizedString;
    else
        new (GetMember(pObject)) CJString;
}

void CJStringProperty::DestroyMember(CObject* pObject)
{
    Member<CJString>(pObject).Empty();
    if (m_bLocalized) Member<CEnglishAndLocalizedString>(pObject).m_Localized.Empty();
}

void CJStringProperty::SetToDefault(CObject* pObject)
{
    Member<CJString>(pObject) = m_Default;
    Localize(pObject);
}

void CJStringProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream)
{
    CJString& Value = Member<CJString>(pObject);
    if (StrICmp(Text, kBlockStart) == 0)
    {
        Value.Empty();
        CJString Line;
        if (pStream && pStream->ReadLine(Line)) // the "{" line
        {
            while (pStream->ReadLine(Line))
            {
                CJString Trimmed(Line);
                Trimmed.TrimLeft();
                Trimmed.TrimRight();
                if (Trimmed == "}") break;
                if (Value.IsNotEmpty()) Value += '\n';
                Value += Line;
            }
        }
    }
    else
    {
        Value = Text;
    }
    Value.DecodeUnicodeHex();
    // Escapes of 8-bit characters (see WriteValueText) leave the text 8-bit.
    if (Value.IsUnicode() && Value.IsAscii()) Value.ConvertToAscii();
    Localize(pObject);
}

void CJStringProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const CJString& Value = Member<CJString>(pObject);
    // In an 8-bit file a 16-bit text becomes one escape, line feeds included; an 8-bit text keeps its characters but
    // for those the reader would take apart.
    CJString Text = Value;
    if (!pFile->IsUnicode())
    {
        Text = Value.EncodeUnicodeHex();
        if (!Value.IsUnicode() || Value.IsAscii()) Text = EscapeLineBreaksAndEscapes(Text);
    }
    const bool bBlock = Text.FindChar('\n') >= 0;
    if (!bBlock && Text.CompareNoCase(kBlockStart) != 0)
    {
        pFile->WriteLine(Text);
        return;
    }
    // A one-line "multi-line" is written as a block too, so that it does not read as a block start.
    pFile->WriteLine(kBlockStart);
    const bool bIndent = pFile->GetIndentation();
    pFile->SetIndentation(false);
    pFile->WriteLine("{");
    pFile->SetIndentation(bIndent);
    pFile->WriteLine(Text.IsUnicode() ? Text : EscapeBlockText(Text));
    pFile->WriteLine("}");
}

void CJStringProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const CJString Encoded = Member<CJString>(pObject).EncodeUnicodeHex();
    *pFile << Encoded.GetpChars();
}

bool CJStringProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    CJString& Value = Member<CJString>(pObject);
    if (!ReadBinaryText(pFile, &Value)) return false;
    Value.DecodeUnicodeHex();
    if (Value.IsUnicode() && Value.IsAscii()) Value.ConvertToAscii();
    Localize(pObject);
    return true;
}

void* CJStringProperty::AllocateArray(int Count, const char* File, int Line)
{
    if (m_bLocalized) return new (File, Line) CEnglishAndLocalizedString[static_cast<std::size_t>(Count)];
    return new (File, Line) CJString[static_cast<std::size_t>(Count)];
}

void CJStringProperty::FreeArray(void* pArray)
{
    if (m_bLocalized)
        delete[] static_cast<CEnglishAndLocalizedString*>(pArray);
    else
        delete[] static_cast<CJString*>(pArray);
}

void CPStringProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                            const CObject*) const
{
    pStream->WriteString(Member<char*>(pObject));
}

void CPStringProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    // Copied before the setter runs: the text lies in the stream's buffer.
    const CJString Text(pStream->ReadStringInPlace());
    SetString(pObject, Text.GetpChars());
}

void CJStringProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                            const CObject*) const
{
    pStream->WriteString(Member<CJString>(pObject));
}

void CJStringProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    pStream->ReadString(&Member<CJString>(pObject));
}

// The one-word property kinds: text with ranges and named values, big-endian binary words, display text.
#include "properties/PropertyTypes.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>

// The text is parsed in 64 bits and clamped afterwards, so "3000000000" gives 2147483647 and
// "-3000000000" gives -2147483648. Text without a leading number gives 0.
int ReadIntText(const char* Text)
{
    const long long Value = std::strtoll(Text, nullptr, 10);
    return static_cast<int>(Value < INT_MIN ? INT_MIN : (Value > INT_MAX ? INT_MAX : Value));
}

u32 ReadUintText(const char* Text)
{
    const char* p = SkipWhiteSpace(Text);
    bool bNegative = false;
    // The sign is taken off by hand so that range checking works on the bare magnitude; the
    // negation is applied at the very end.
    if (*p == '+' || *p == '-') bNegative = *p++ == '-';
    // strtoull would itself skip white space and accept another sign here. Insisting on a digit
    // makes "+-5" and "- 5" read as 0.
    if (*p < '0' || *p > '9') return 0;
    // strtoull sets errno on overflow but does not clear it on success, so a stale ERANGE from an
    // earlier call would look like an overflow.
    errno = 0;
    const unsigned long long Magnitude = std::strtoull(p, nullptr, 10);
    // Saturation comes before the sign is applied: "-4294967296" yields 4294967295, not 0.
    if (errno == ERANGE || Magnitude > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    const u32 Value = static_cast<u32>(Magnitude);
    // Unsigned subtraction wraps by definition, so "-1" becomes 4294967295 and "-5" becomes
    // 4294967291.
    return bNegative ? 0u - Value : Value;
}

namespace
{
// The number of a display text, rounded to the nearest whole number: editors show "%g", so large values arrive
// in exponent form ("2e+06"), which a digits-only reading would take for 2.
double ReadDisplayNumber(const char* Text)
{
    // nearbyint follows the current rounding mode; in the default one, ties go to the even
    // neighbour, so "2.5" gives 2 and "3.5" gives 4. Text without a number gives 0.
    return std::nearbyint(std::strtod(Text, nullptr));
}

// Reads a 4-byte word; false, leaving Word as it was, when the file holds fewer bytes.
bool ReadWord(CFile* pFile, u32* pWord)
{
    if (pFile->GetBytesLeft() < 4) return false;
    *pFile >> *pWord;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CIntegerWordProperty

template <class T>
CIntegerWordProperty<T>::CIntegerWordProperty(const char* Name, const char* Units, int Offset, int Size, int EditMode,
                                              T Default, SetFunction pSetFunction, T Min, T Max)
    : CProperty(Name, Units, Offset, Size, EditMode), m_Min(Min), m_Max(Max), m_Default(Default),
      m_pSetFunction(pSetFunction), m_pFormula(CNullFormula<T>::Shared())
{
}

// The formula is kept as a bare pointer that copies of the property share, so it must outlive them
// all. It must not be null, because the display text path calls Inverse on it unchecked.
template <class T> void CIntegerWordProperty<T>::SetFormula(CFormula<T>* pFormula, const char* Units)
{
    m_pFormula = pFormula;
    SetUnits(Units);
}

// No range is applied here; callers that want one clamp first. With a setter present the member is
// not written here, so storing the value is left to the setter.
template <class T> void CIntegerWordProperty<T>::SetValue(CObject* pObject, T Value) const
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(Value);
    else
        Member<T>(pObject) = Value;
}

template <class T> T CIntegerWordProperty<T>::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? Member<T>(static_cast<const CObject*>(pBlock)) : m_Default;
}

template <class T> void CIntegerWordProperty<T>::SetDynamicValue(CObject* pObject, T Value) const
{
    // A value block is no object: the value is stored, never handed to a setter.
    Member<T>(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this))) = Value;
}

// The source word is read through the source's own property, so the two may lie at different
// offsets, but both must hold a T. The destination's setter runs if it has one.
template <class T>
void CIntegerWordProperty<T>::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    SetValue(pDest, pSourceProperty->Member<T>(pSource));
}

template <class T>
bool CIntegerWordProperty<T>::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return Member<T>(pA) == pPropertyB->Member<T>(pB);
}

template <class T> void CIntegerWordProperty<T>::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    *pFile << Member<T>(pObject);
}

// The word goes straight into the member, bypassing setter and range. It is read as u32 for both
// signed and unsigned T, which relies on T being four bytes wide. A short file leaves the member
// unchanged.
template <class T> bool CIntegerWordProperty<T>::ReadBinary(CObject* pObject, CFile* pFile)
{
    return ReadWord(pFile, &Member<u32>(pObject));
}

// The member bodies are defined in this source file and not in the header, so other sources link
// against these two instantiations. Another T would need its own line here.
template class CIntegerWordProperty<int>;
template class CIntegerWordProperty<unsigned int>;

// ---------------------------------------------------------------------------------------------------------------
// CIntProperty

CIntProperty::CIntProperty(const char* Name, const char* Units, int Offset, int Size, int, int EditMode, int Default,
                           SetFunction pSetFunction, int Min, int Max)
    : CIntegerWordProperty(Name, Units, Offset, Size, EditMode, Default, pSetFunction, Min, Max)
{
}

CIntProperty::CIntProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int Default,
                           SetFunction pSetFunction, int Min, int Max)
    : CIntProperty(Name, nullptr, Offset, Size, OffsetAgain, EditMode, Default, pSetFunction, Min, Max)
{
}

void CIntProperty::SetFromDisplayText(CObject* pObject, const char* Text)
{
    const double Number = ReadDisplayNumber(Text);
    // The limits are tested while the number is still a double, since converting an out-of-range
    // double to int is undefined. "3e9" becomes 2147483647 before the formula's Inverse sees it.
    const int Value = Number <= INT_MIN ? INT_MIN : (Number >= INT_MAX ? INT_MAX : static_cast<int>(Number));
    SetValue(pObject, m_pFormula->Inverse(Value));
}

// Writes the stored value without the display formula, matching SetFromString, which does not
// apply the Inverse either.
void CIntProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    pText->Format("%d", static_cast<int>(Member<s32>(pObject)));
}

void CIntProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    int Value = ReadIntText(Text);
    // Equal limits mean no range. With limits 0 and 10, "25" is stored as 10 and "-3" as 0.
    if (m_Min != m_Max) Value = Value < m_Min ? m_Min : (Value > m_Max ? m_Max : Value);
    SetValue(pObject, Value);
}

// ---------------------------------------------------------------------------------------------------------------
// CUintProperty

CUintProperty::CUintProperty(const char* Name, const char* Units, int Offset, int Size, int, int EditMode,
                             unsigned int Default, SetFunction pSetFunction, unsigned int Min, unsigned int Max)
    : CIntegerWordProperty(Name, Units, Offset, Size, EditMode, Default, pSetFunction, Max == Min ? 0 : Min,
                           Max == Min ? 4294967294u : Max)
{
}

CUintProperty::CUintProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode,
                             unsigned int Default, SetFunction pSetFunction, unsigned int Min, unsigned int Max)
    : CUintProperty(Name, nullptr, Offset, Size, OffsetAgain, EditMode, Default, pSetFunction, Min, Max)
{
    // The delegated constructor has already turned equal limits into 0 and 4294967294; this raises
    // the top by one. The test uses the parameters because the members already differ by now.
    if (Max == Min) m_Max = 4294967295u;
}

// The list of names is duplicated because each property deletes its own in the destructor; sharing
// it would free it twice. Clone depends on this. The formula pointer is shared.
CUintProperty::CUintProperty(const CUintProperty& Other)
    : CIntegerWordProperty(Other),
      m_pNamedValues(Other.m_pNamedValues ? JNEW CDynamicList(*Other.m_pNamedValues) : nullptr)
{
}

CUintProperty::~CUintProperty()
{
    delete m_pNamedValues;
}

// The list is created with the first name, so a null list means there are no named values, and the
// code that uses it tests for that.
void CUintProperty::AddNamedValue(unsigned int Value, const char* Name)
{
    if (!m_pNamedValues) m_pNamedValues = JNEW CDynamicList;
    m_pNamedValues->Add(Name, Value);
}

void CUintProperty::SetFromDisplayText(CObject* pObject, const char* Text)
{
    const double Number = ReadDisplayNumber(Text);
    // Negative numbers wrap as an integer reading would; beyond 32 bits saturates.
    u32 Value;
    if (Number >= 4294967295.0)
        Value = 0xFFFFFFFFu;
    else if (Number <= -2147483648.0)
        Value = 0x80000000u;
    else
        Value = static_cast<u32>(static_cast<s64>(Number));
    SetValue(pObject, m_pFormula->Inverse(Value));
}

void CUintProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    const u32 Value = Member<u32>(pObject);
    const int Index = m_pNamedValues ? m_pNamedValues->FindValue(Value) : -1;
    if (Index >= 0)
        *pText = m_pNamedValues->GetItemNameString(Index);
    else
    {
        // Written without a format: statistics files hold tens of thousands of these.
        char Digits[16];
        // to_chars writes no terminating zero, so the length is passed on explicitly. A 32-bit
        // value needs at most 10 digits, which fits the 16 characters.
        const char* const pEnd = std::to_chars(Digits, Digits + sizeof Digits, Value).ptr;
        pText->Set(Digits, static_cast<int>(pEnd - Digits));
    }
}

void CUintProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    u32 Value = ReadUintText(Text);
    // The numeric reading is tried first, and text without digits reads as 0. With "Unlimited"
    // naming 0, that word already matches here. With 0 unnamed and a word naming 4294967295, this
    // test fails and the lookup by name below finds it, with no clamping to the range.
    if (m_pNamedValues && m_pNamedValues->FindValue(Value) >= 0)
    {
        // A named number is stored as it is.
    }
    else if (const int Index = m_pNamedValues ? m_pNamedValues->Find(Text, -1) : -1; Index >= 0)
    {
        Value = m_pNamedValues->GetValue(Index);
    }
    else
    {
        Value = Value < m_Min ? m_Min : (Value > m_Max ? m_Max : Value);
    }
    SetValue(pObject, Value);
}

// ---------------------------------------------------------------------------------------------------------------
// CBoolProperty

CBoolProperty::CBoolProperty(const char* Name, int Offset, int Size, int, int EditMode, int Default,
                             SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pSetFunction(pSetFunction), m_Default(Default)
{
}

void CBoolProperty::SetValue(CObject* pObject, bool bValue) const
{
    // Without a setter the word is normalised to exactly 0 or 1.
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(bValue);
    else
        Member<s32>(pObject) = bValue ? 1 : 0;
}

bool CBoolProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return (pBlock ? Member<s32>(static_cast<const CObject*>(pBlock)) : m_Default) != 0;
}

void CBoolProperty::SetDynamicValue(CObject* pObject, bool bValue) const
{
    Member<s32>(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this))) = bValue ? 1 : 0;
}

// Without a setter the raw word is copied rather than normalised, so a source word of 2 arrives as
// 2. A setter receives it as true.
void CBoolProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    const s32 Word = pSourceProperty->Member<s32>(pSource);
    if (m_pSetFunction)
        (pDest->*m_pSetFunction)(Word != 0);
    else
        Member<s32>(pDest) = Word;
}

bool CBoolProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return Member<s32>(pA) == pPropertyB->Member<s32>(pB);
}

void CBoolProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    // The word is printed unsigned, so one holding -1 appears as "4294967295"; SetFromString
    // clamps that to a nonzero int and still reads true.
    pText->Format("%u", static_cast<unsigned>(Member<s32>(pObject)));
}

void CBoolProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    SetValue(pObject, ReadIntText(Text) != 0);
}

void CBoolProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    *pFile << Member<s32>(pObject);
}

// Stores the word exactly as the file has it, without the setter and without reducing it to 0 or
// 1.
bool CBoolProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    return ReadWord(pFile, &Member<u32>(pObject));
}

// ---------------------------------------------------------------------------------------------------------------
// CBitProperty

CBitProperty::CBitProperty(const char* Name, int Offset, int Size, int, u32 Mask, int EditMode, int Default,
                           SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Default), m_BitMask(Mask),
      m_pSetFunction(pSetFunction)
{
}

// The neighbouring flags in the shared word are preserved. With mask 0x4 and word 0x3, setting
// gives 0x7 and clearing returns it to 0x3. A mask of several bits is set or cleared as a whole,
// whereas IsSet is satisfied by one of them.
void CBitProperty::SetBits(CObject* pObject, bool bSet) const
{
    u32& Word = Member<u32>(pObject);
    Word = bSet ? (Word | m_BitMask) : (Word & ~m_BitMask);
}

void CBitProperty::SetValue(CObject* pObject, bool bValue) const
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(bValue);
    else
        SetBits(pObject, bValue);
}

bool CBitProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? IsSet(static_cast<const CObject*>(pBlock)) : m_Default != 0;
}

// Works on the value block, which is no object, so the setter is bypassed.
void CBitProperty::SetDynamicValue(CObject* pObject, bool bValue) const
{
    SetBits(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)), bValue);
}

void CBitProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    // The source bit is tested with its own property's mask and passed on as a truth value, so a
    // flag at 0x1 can be copied into one at 0x8.
    SetValue(pDest, (pSourceProperty->Member<u32>(pSource) & pSourceProperty->GetBitMask()) != 0);
}

bool CBitProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return (Member<u32>(pA) & m_BitMask) == (pPropertyB->Member<u32>(pB) & pPropertyB->GetBitMask());
}

void CBitProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    *pText = IsSet(pObject) ? "1" : "0";
}

void CBitProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    SetValue(pObject, ReadIntText(Text) != 0);
}

// Writes a whole word of 0 or 1 instead of the shared flag word, so the neighbouring flags do not
// travel with this property.
void CBitProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    *pFile << static_cast<s32>(IsSet(pObject) ? 1 : 0);
}

bool CBitProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    // The file's word goes into a local first, because reading it into the member would overwrite
    // the flags of the other properties sharing it. On a short file the member is untouched.
    u32 Word = 0;
    if (!ReadWord(pFile, &Word)) return false;
    SetBits(pObject, Word != 0);
    return true;
}

// A single bit has no address of its own, so no element storage can be handed out; the result is
// null.
void* CBitProperty::AllocateArray(int, const char*, int)
{
    JASSERT(!"a bit property cannot describe array elements");
    return nullptr;
}

void CBitProperty::FreeArray(void*)
{
    JASSERT(!"a bit property cannot describe array elements");
}

// ---------------------------------------------------------------------------------------------------------------
// Bit-packed stream forms: ranged integers in as few bits as their range needs, truth values in one bit.

void CIntProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const
{
    // The stream carries no mark of which form was used. Writer and reader must therefore hold the
    // same limits, or the reader takes the wrong bits for this value and those after it.
    if (m_Min != m_Max)
        pStream->WriteIntAsBits(Member<s32>(pObject), m_Min, m_Max);
    else
        pStream->Write(Member<s32>(pObject));
}

void CIntProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    // The received value is stored directly; the setter is not called.
    if (m_Min != m_Max)
        Member<s32>(pObject) = pStream->ReadIntAsBits(m_Min, m_Max);
    else
        pStream->Read(&Member<s32>(pObject));
}

void CUintProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const
{
    // The limits pass through signed int, so the ranged form is kept for maxima up to 2147483646.
    // Properties built with equal limits have a far larger maximum and are sent as the full word.
    if (IsRangedInStream())
        pStream->WriteIntAsBits(static_cast<int>(Member<u32>(pObject)), static_cast<int>(m_Min),
                                static_cast<int>(m_Max));
    else
        pStream->Write(Member<u32>(pObject));
}

void CUintProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    if (IsRangedInStream())
        Member<u32>(pObject) =
            static_cast<u32>(pStream->ReadIntAsBits(static_cast<int>(m_Min), static_cast<int>(m_Max)));
    else
        pStream->Read(&Member<u32>(pObject));
}

void CBoolProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const
{
    // Any nonzero word is sent as true, so a stored 2 does not survive the trip as 2.
    pStream->WriteBool(Member<s32>(pObject) != 0);
}

void CBoolProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    Member<s32>(pObject) = static_cast<s32>(pStream->ReadBool(nullptr));
}

void CBitProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const
{
    pStream->WriteBool(IsSet(pObject));
}

void CBitProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    // Goes through SetBits so that the other flags in the word keep their state; the setter is not
    // called.
    SetBits(pObject, pStream->ReadBool(nullptr) != 0);
}

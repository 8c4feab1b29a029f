// The bit-vector property: comma lists of item names, "$all" defaults, the 16-bit stream form.
#include "properties/BitVectorProperty.h"

#include "files/File.h"
#include "foundation/StringUtil.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"
#include "properties/ChoiceProperty.h"

#include <cstring>

// Converts a set of up to 16 flags between a member word, comma-separated item names and 16 raw
// network bits. Text and binary reads turn names into bits and hand them to SetValue, which
// network reads, single-bit edits and defaults also go through, so a setter sees each of these
// changes. The default mask is worked out on first request and then kept, so the name list has to
// be filled before that.
CBitVectorProperty::CBitVectorProperty(const char* Name, int Offset, int Size, int, CVirtualArray* pNames, int EditMode,
                                       const char* DefaultText, SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pDefaultText(DefaultText), m_pNames(pNames),
      m_pSetFunction(pSetFunction)
{
}

// The cached default mask is not copied: the new descriptor starts uncomputed and works it out
// from the shared text and list when first asked.
CBitVectorProperty::CBitVectorProperty(const CBitVectorProperty& Other)
    : CProperty(Other), m_pDefaultText(Other.m_pDefaultText), m_pNames(Other.m_pNames),
      m_pSetFunction(Other.m_pSetFunction), m_bPreloadItems(Other.m_bPreloadItems)
{
}

// With items a, b, c in the list, "a,c" finds indices 0 and 2 and gives 1 | 4 = 5. Spaces around a
// comma are not trimmed and so count as part of the name.
u32 CBitVectorProperty::NamesToBits(const char* Text) const
{
    u32 Bits = 0;
    if (!Text || !m_pNames) return 0;
    CJString Piece;
    for (const char* p = Text; *p;)
    {
        const char* pComma = std::strchr(p, ',');
        const int Length = pComma ? static_cast<int>(pComma - p) : static_cast<int>(std::strlen(p));
        Piece.Set(p, Length);
        const int Index = m_pNames->Find(Piece, -1);
        // The range check drops names that were not found and items past the sixteenth, and keeps
        // the shift in range.
        if (Index >= 0 && Index < kNumBits) Bits |= 1u << Index;
        if (!pComma) break;
        p = pComma + 1;
    }
    return Bits;
}

u32 CBitVectorProperty::GetDefaultMask() const
{
    if (m_bDefaultComputed) return m_DefaultMask;
    // Marked before the work is done, so each return below leaves a finished result, including 0
    // for a missing text.
    m_bDefaultComputed = 1;
    m_DefaultMask = 0;
    if (!m_pDefaultText) return 0;
    if (StrICmp(m_pDefaultText, "$all") == 0)
    {
        const unsigned NumItems = m_pNames ? m_pNames->GetNumItems() : 0;
        // Five items give (1 << 5) - 1 = 0x1F. Sixteen or more take the full mask, which also
        // avoids a shift by 32 or more.
        m_DefaultMask = NumItems >= kNumBits ? kValueMask : (1u << NumItems) - 1;
        return m_DefaultMask;
    }
    {
        CReferencingSourceScope Source(g_BuiltInDefaultSource);
        m_DefaultMask = NamesToBits(m_pDefaultText);
    }
    return m_DefaultMask;
}

void CBitVectorProperty::SetValue(CObject* pObject, u32 Value)
{
    // The setter receives Value unmasked and is then responsible for storing it.
    if (m_pSetFunction)
    {
        (pObject->*m_pSetFunction)(Value);
        return;
    }
    u32& Word = Member<u32>(pObject);
    // A word of 0xABCD0003 given the value 0x12340005 becomes 0xABCD0005.
    Word = (Word & ~kValueMask) | (Value & kValueMask);
}

bool CBitVectorProperty::IsBitSet(const CObject* pObject, int Index) const
{
    return Index >= 0 && Index < kNumBits && (Member<u32>(pObject) >> Index & 1u);
}

void CBitVectorProperty::SetBit(CObject* pObject, int Index)
{
    if (Index >= 0 && Index < kNumBits) SetValue(pObject, Member<u32>(pObject) | 1u << Index);
}

void CBitVectorProperty::ClearBit(CObject* pObject, int Index)
{
    if (Index >= 0 && Index < kNumBits) SetValue(pObject, Member<u32>(pObject) & ~(1u << Index));
}

u32 CBitVectorProperty::GetDynamicValue(const CObject* pObject) const
{
    // The block stands in for the object as base address, so the member offset applies inside it.
    // An object without a block reads as 0, and none is created.
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? Member<u32>(static_cast<const CObject*>(pBlock)) : 0;
}

void CBitVectorProperty::SetDynamicValue(CObject* pObject, u32 Value)
{
    SetValue(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)), Value);
}

void CBitVectorProperty::SetToDefault(CObject* pObject)
{
    // Without a default text the member keeps its present value.
    if (m_pDefaultText) SetValue(pObject, GetDefaultMask());
}

void CBitVectorProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    pText->Empty();
    const u32 Bits = Member<u32>(pObject) & kValueMask;
    if (!Bits || !m_pNames) return;
    const unsigned NumItems = m_pNames->GetNumItems();
    bool bFirst = true;
    // Set bits beyond the end of the list have no name and are left out of the text.
    for (unsigned i = 0; i < NumItems && i < static_cast<unsigned>(kNumBits); ++i)
    {
        if (!(Bits >> i & 1u)) continue;
        if (!bFirst) *pText += ",";
        *pText += m_pNames->GetItemName(static_cast<int>(i));
        bFirst = false;
    }
}

void CBitVectorProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    // Names are stored instead of bit numbers, so the data still reads correctly after the list is
    // reordered.
    CJString Text;
    GetAsString(pObject, &Text);
    *pFile << Text.GetpChars();
}

bool CBitVectorProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    char* pText = nullptr;
    // A length beyond the rest of the file reads as an empty text.
    pFile->ReadAllocatedString(&pText);
    // An empty text clears the flags; it does not bring back the default.
    SetFromString(pObject, pText ? pText : "", nullptr);
    delete[] pText;
    return true;
}

void CBitVectorProperty::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                              const CObject*) const
{
    // Raw bits carry no names, so both ends need the same list order.
    pStream->WriteBits(Member<u32>(pObject) & kValueMask, kNumBits);
}

void CBitVectorProperty::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    SetValue(pObject, pStream->ReadBits(kNumBits));
}

void CBitVectorProperty::PreloadReferencedItems(const CObject* pObject)
{
    if (!m_bPreloadItems || !m_pNames) return;
    for (unsigned i = 0; i < m_pNames->GetNumItems(); ++i)
        if (IsBitSet(pObject, static_cast<int>(i))) m_pNames->PreloadItem(static_cast<int>(i));
}

void* CBitVectorProperty::AllocateArray(int, const char*, int)
{
    JASSERT(!"arrays of bit vectors are not supported");
    return nullptr;
}

void CBitVectorProperty::FreeArray(void*)
{
    JASSERT(!"arrays of bit vectors are not supported");
}

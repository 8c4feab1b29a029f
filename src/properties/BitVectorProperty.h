// CBitVectorProperty: 16 flags, bit i standing for item i of a named list, written as the names of the set bits.
#pragma once

#include "properties/Property.h"

class CVirtualArray;

// The value is the low 16 bits of a 32-bit member word; the high 16 bits belong to the owning class and are never
// changed. Only the first 16 items of the list can be named. The default is a comma list of names or "$all".
class CBitVectorProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(unsigned int);
    static constexpr u32 kValueMask = 0xFFFF;
    static constexpr int kNumBits = 16;

    CBitVectorProperty(const char* Name, int Offset, int Size, int OffsetAgain, CVirtualArray* pNames, int EditMode,
                       const char* DefaultText, SetFunction pSetFunction = nullptr);
    CBitVectorProperty(const CBitVectorProperty& Other);

    // The default converted to bits once, with the list as it is then.
    u32 GetDefaultMask() const;
    // Through the setter when there is one; otherwise the low 16 bits of Value replace those of the member.
    void SetValue(CObject* pObject, u32 Value);
    bool IsBitSet(const CObject* pObject, int Index) const;
    void SetBit(CObject* pObject, int Index);
    void ClearBit(CObject* pObject, int Index);
    u32 GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, u32 Value);
    // The bits of the named items of a comma list; names the list does not hold are ignored.
    u32 NamesToBits(const char* Text) const;

    CProperty* Clone() const override { return JNEW CBitVectorProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        SetValue(pDest, pSourceProperty->Member<u32>(pSource));
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return ((Member<u32>(pA) ^ pPropertyB->Member<u32>(pB)) & kValueMask) == 0;
    }
    void SetToDefault(CObject* pObject) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Value, CObjectStream*) override
    {
        SetValue(pObject, NamesToBits(Value));
    }
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override
    {
        return (Member<u32>(pObject) & kValueMask) == GetDefaultMask();
    }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    u32 GetBitMask() const override { return kValueMask; }
    void PreloadReferencedItems(const CObject* pObject) override;
    // A bit vector is never the element of a property array.
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    const char* m_pDefaultText;
    CVirtualArray* m_pNames;
    SetFunction m_pSetFunction;
    s32 m_bPreloadItems = 1;
    mutable s32 m_bDefaultComputed = 0;
    mutable u32 m_DefaultMask = 0;
};

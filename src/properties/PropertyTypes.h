// The one-word property kinds: signed, unsigned and long integers, booleans and bits of a shared flag word.
#pragma once

#include "properties/Formula.h"
#include "properties/Property.h"

class CDynamicList;

// What the two 32-bit integer kinds share: a member word of type T with a range and step for the editor, a default,
// an optional setter of the owning class and a display formula. The binary form is the big-endian word.
template <class T> class CIntegerWordProperty : public CProperty
{
public:
    // Called on the object instead of storing into the member: static_cast<CIntProperty::SetFunction>(&CFoo::SetBar).
    typedef void (CObject::*SetFunction)(T);

    CIntegerWordProperty(const char* Name, const char* Units, int Offset, int Size, int EditMode, T Default,
                         SetFunction pSetFunction, T Min, T Max);

    void SetFormula(CFormula<T>* pFormula, const char* Units);
    CFormula<T>* GetFormula() const { return m_pFormula; }
    T GetMin() const { return m_Min; }
    T GetMax() const { return m_Max; }
    float GetStep() const { return m_Step; }
    T GetDefault() const { return m_Default; }
    // Through the setter when there is one.
    void SetValue(CObject* pObject, T Value) const;
    // The value in the object's dynamic data, or the default when it has none.
    T GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, T Value) const;

    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void SetToDefault(CObject* pObject) override { Member<T>(pObject) = m_Default; }
    bool IsDefault(const CObject* pObject) const override { return Member<T>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;

    T m_Min;
    T m_Max;
    float m_Step = 1.0f;
    T m_Default;
    SetFunction m_pSetFunction;
    CFormula<T>* m_pFormula;
};

// A signed 32-bit member with an optional range (Min = Max means none), a setter of the owning class and a display
// formula. Text is decimal and clamped to the range.
class CIntProperty : public CIntegerWordProperty<int>
{
public:
    CIntProperty(const char* Name, const char* Units, int Offset, int Size, int OffsetAgain, int EditMode, int Default,
                 SetFunction pSetFunction, int Min, int Max);
    CIntProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int Default,
                 SetFunction pSetFunction = nullptr, int Min = 0, int Max = 0);

    // The editor's way back: the number typed in display units, through the formula's Inverse and the setter; no
    // range is applied.
    virtual void SetFromDisplayText(CObject* pObject, const char* Text);

    CProperty* Clone() const override { return JNEW CIntProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
};

// A long is 32 bits here; the kind behaves exactly as the int kind.
class CLongProperty : public CIntProperty
{
public:
    using CIntProperty::CIntProperty;
    CProperty* Clone() const override { return JNEW CLongProperty(*this); }
};

// An unsigned 32-bit member, with named values: special numbers written and read as words ("Unlimited" for 0).
// Named values are never limited to the range.
class CUintProperty : public CIntegerWordProperty<unsigned int>
{
public:
    // Min = Max gives the range [0, 4294967294] in this form...
    CUintProperty(const char* Name, const char* Units, int Offset, int Size, int OffsetAgain, int EditMode,
                  unsigned int Default, SetFunction pSetFunction, unsigned int Min, unsigned int Max);
    // ...and [0, 4294967295] in this one.
    CUintProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, unsigned int Default,
                  SetFunction pSetFunction = nullptr, unsigned int Min = 0, unsigned int Max = 0);
    CUintProperty(const CUintProperty& Other);
    ~CUintProperty() override;

    void AddNamedValue(unsigned int Value, const char* Name);
    CDynamicList* GetNamedValues() const { return m_pNamedValues; }
    virtual void SetFromDisplayText(CObject* pObject, const char* Text);

    CProperty* Clone() const override { return JNEW CUintProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;

    CDynamicList* m_pNamedValues = nullptr;

private:
    // Whether the stream form is the ranged one.
    bool IsRangedInStream() const { return m_Min != m_Max && m_Max <= 2147483646u; }
};

// A truth value kept in a 32-bit word as 0 or 1. Written only when it differs from the default, unless
// m_bAlwaysWrite (the default) is set.
class CBoolProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(bool);

    CBoolProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, int Default,
                  SetFunction pSetFunction = nullptr);

    void SetValue(CObject* pObject, bool bValue) const;
    bool GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, bool bValue) const;

    CProperty* Clone() const override { return JNEW CBoolProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void SetToDefault(CObject* pObject) override { Member<s32>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool ShouldWrite(const CObject* pObject) const override { return m_bAlwaysWrite || !IsDefault(pObject); }
    bool IsDefault(const CObject* pObject) const override { return Member<s32>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;

    SetFunction m_pSetFunction;
    s32 m_Default;
};

// The bits of m_BitMask in a 32-bit flag word that several bit properties of one class share; each reads and
// writes only its own bits. Cannot describe the elements of a property array.
class CBitProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(bool);

    CBitProperty(const char* Name, int Offset, int Size, int OffsetAgain, u32 Mask, int EditMode, int Default,
                 SetFunction pSetFunction = nullptr);

    bool IsSet(const CObject* pObject) const { return (Member<u32>(pObject) & m_BitMask) != 0; }
    // Through the setter when there is one, else sets or clears the mask.
    void SetValue(CObject* pObject, bool bValue) const;
    bool GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, bool bValue) const;

    CProperty* Clone() const override { return JNEW CBitProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void SetToDefault(CObject* pObject) override { SetBits(pObject, m_Default != 0); }
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool IsDefault(const CObject* pObject) const override { return IsSet(pObject) == (m_Default != 0); }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    u32 GetBitMask() const override { return m_BitMask; }
    void* AllocateArray(int Count, const char* File, int Line) override;
    void FreeArray(void* pArray) override;

    s32 m_Default;
    u32 m_BitMask;
    SetFunction m_pSetFunction;

private:
    void SetBits(CObject* pObject, bool bSet) const;
};

// Text-to-number readings shared by the integer kinds.
// atoi, clamped to 32 bits instead of wrapping.
int ReadIntText(const char* Text);
// strtoul as a 32-bit machine does it: leading white space and a sign accepted, a negative number wraps modulo
// 2^32, and a magnitude beyond 32 bits saturates at 4294967295.
u32 ReadUintText(const char* Text);

// The numeric property kinds without a class of their own: float, double and 64-bit integer members.
#pragma once

#include "files/File.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"
#include "properties/Formula.h"
#include "properties/Property.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// Text conversion of the float and double kinds: "%g" (six significant digits), read with atof.
class CStringFloatConverter
{
public:
    // As "%g" writes it (the conversion with a precision is defined as printf's in the C locale), without a format.
    template <class T> static void Format(T Value, CJString* pText)
    {
        char Buffer[32];
        const char* const pEnd =
            std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<double>(Value), std::chars_format::general, 6)
                .ptr;
        pText->Set(Buffer, static_cast<int>(pEnd - Buffer));
    }
    template <class T> static T Read(const char* Text) { return static_cast<T>(std::atof(Text)); }
};

// Text conversion of the 64-bit kind: every digit, read with strtoll in base 10.
class CStringSLongLongConverter
{
public:
    template <class T> static void Format(T Value, CJString* pText)
    {
        char Buffer[25];
        const char* const pEnd = std::to_chars(Buffer, Buffer + sizeof Buffer, static_cast<long long>(Value)).ptr;
        pText->Set(Buffer, static_cast<int>(pEnd - Buffer));
    }
    template <class T> static T Read(const char* Text) { return static_cast<T>(std::strtoll(Text, nullptr, 10)); }
};

namespace TemplateValueDetail
{
// CFile's binary operators take the fixed-width types; long long is a type of its own beside s64.
inline void Write(CFile* pFile, float Value)
{
    *pFile << Value;
}
inline void Write(CFile* pFile, double Value)
{
    *pFile << Value;
}
inline void Write(CFile* pFile, long long Value)
{
    *pFile << static_cast<s64>(Value);
}
inline void Read(CFile* pFile, float* pValue)
{
    *pFile >> *pValue;
}
inline void Read(CFile* pFile, double* pValue)
{
    *pFile >> *pValue;
}
inline void Write(CNetworkMessageStream* pStream, float Value)
{
    pStream->Write(Value);
}
inline void Write(CNetworkMessageStream* pStream, double Value)
{
    pStream->Write(Value);
}
inline void Write(CNetworkMessageStream* pStream, long long Value)
{
    pStream->Write(static_cast<s64>(Value));
}
inline void Read(CNetworkMessageStream* pStream, float* pValue)
{
    pStream->Read(pValue);
}
inline void Read(CNetworkMessageStream* pStream, double* pValue)
{
    pStream->Read(pValue);
}
inline void Read(CNetworkMessageStream* pStream, long long* pValue)
{
    s64 Value = *pValue;
    pStream->Read(&Value);
    *pValue = Value;
}
inline void Read(CFile* pFile, long long* pValue)
{
    s64 Value = *pValue;
    *pFile >> Value;
    *pValue = Value;
}

// A display number as T: integers truncate toward zero and saturate at the ends of their range.
template <class T> T FromDisplayNumber(double Number)
{
    if constexpr (sizeof(T) == 8 && T(0.5) == T(0))
    {
        if (!(Number == Number)) return 0;
        if (Number >= 9223372036854775807.0) return static_cast<T>(9223372036854775807LL);
        if (Number <= -9223372036854775808.0) return static_cast<T>(-9223372036854775807LL - 1);
    }
    return static_cast<T>(Number);
}
} // namespace TemplateValueDetail

template <class T, class TConverter> class CTemplateValueProperty;
class CObjectEditor;
// The number spin editors of the three kinds (with the stock property editors).
void CreateNumberSpinEditor(CTemplateValueProperty<float, CStringFloatConverter>* pProperty, CObjectEditor* pEditor,
                            CObject* pObject, CProperty* pOwnerProperty, const char* Label);
void CreateNumberSpinEditor(CTemplateValueProperty<double, CStringFloatConverter>* pProperty, CObjectEditor* pEditor,
                            CObject* pObject, CProperty* pOwnerProperty, const char* Label);
void CreateNumberSpinEditor(CTemplateValueProperty<long long, CStringSLongLongConverter>* pProperty,
                            CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label);

// A member holding one T, with a range (Min = Max means none) and step for the editor, a default, an optional
// setter of the owning class, a display formula and named values: special numbers written as words, which may lie
// outside the range.
template <class T, class TConverter> class CTemplateValueProperty : public CProperty
{
public:
    typedef void (CObject::*SetFunction)(T);

    CTemplateValueProperty(const char* Name, const char* Units, int Offset, int Size, int, int EditMode, T Default,
                           SetFunction pSetFunction, T Min, T Max, T Step)
        : CProperty(Name, Units, Offset, Size, EditMode), m_Min(Min), m_Max(Max), m_Step(Step), m_Default(Default),
          m_pSetFunction(pSetFunction), m_pFormula(CNullFormula<T>::Shared())
    {
    }
    CTemplateValueProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, T Default,
                           SetFunction pSetFunction = nullptr, T Min = 0, T Max = 0, T Step = 0)
        : CTemplateValueProperty(Name, nullptr, Offset, Size, OffsetAgain, EditMode, Default, pSetFunction, Min, Max,
                                 Step)
    {
    }
    CTemplateValueProperty(const CTemplateValueProperty& Other)
        : CProperty(Other), m_Min(Other.m_Min), m_Max(Other.m_Max), m_Step(Other.m_Step), m_Default(Other.m_Default),
          m_pSetFunction(Other.m_pSetFunction), m_pFormula(Other.m_pFormula),
          m_pNamedValues(Other.m_pNamedValues ? JNEW CTypedDynamicList<T>(*Other.m_pNamedValues) : nullptr)
    {
    }
    ~CTemplateValueProperty() override { delete m_pNamedValues; }

    void SetFormula(CFormula<T>* pFormula, const char* Units)
    {
        m_pFormula = pFormula;
        SetUnits(Units);
    }
    void AddNamedValue(T Value, const char* Name)
    {
        if (!m_pNamedValues) m_pNamedValues = JNEW CTypedDynamicList<T>;
        m_pNamedValues->Add(Name, Value);
    }
    void SetDefault(T Default) { m_Default = Default; }
    void SetMin(T Min) { m_Min = Min; }
    void SetMax(T Max) { m_Max = Max; }
    void SetStep(T Step) { m_Step = Step; }

    T GetValue(const CObject* pObject) const { return Member<T>(pObject); }
    void SetValue(CObject* pObject, T Value) const
    {
        if (m_pSetFunction)
            (pObject->*m_pSetFunction)(Value);
        else
            Member<T>(pObject) = Value;
    }
    T GetDynamicValue(const CObject* pObject) const
    {
        const void* pBlock = pObject->GetDynamicPropertyData(this);
        return pBlock ? Member<T>(static_cast<const CObject*>(pBlock)) : m_Default;
    }
    // A value block is no object: the value is stored, never handed to a setter.
    void SetDynamicValue(CObject* pObject, T Value) const
    {
        Member<T>(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this))) = Value;
    }
    T GetDisplayValue(const CObject* pObject) const { return m_pFormula->Apply(GetValue(pObject)); }
    T GetDisplayMin() const { return m_pFormula->Apply(m_Min); }
    T GetDisplayMax() const { return m_pFormula->Apply(m_Max); }
    T GetStep() const { return m_Step; }
    T GetDefault() const { return m_Default; }
    CTypedDynamicList<T>* GetNamedValues() const { return m_pNamedValues; }

    CProperty* Clone() const override { return JNEW CTemplateValueProperty(*this); }
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override
    {
        CreateNumberSpinEditor(this, pEditor, pObject, pOwnerProperty, Label);
    }
    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override
    {
        SetValue(pDest, pSourceProperty->Member<T>(pSource));
    }
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<T>(pA) == pPropertyB->Member<T>(pB);
    }
    void SetToDefault(CObject* pObject) override { Member<T>(pObject) = m_Default; }
    void GetAsString(const CObject* pObject, CJString* pText) const override
    {
        const T Value = Member<T>(pObject);
        const int Index = m_pNamedValues ? m_pNamedValues->FindValue(Value) : -1;
        if (Index >= 0)
            *pText = m_pNamedValues->GetItemNameString(Index);
        else
            TConverter::Format(Value, pText);
    }
    void SetFromString(CObject* pObject, const char* Text, CObjectStream*) override
    {
        T Value = TConverter::template Read<T>(Text);
        if (m_Min != m_Max)
        {
            // Not a number lies outside every range, yet fails both comparisons of the clamp: it is refused and the
            // member keeps its value. Infinities clamp like any large number.
            if constexpr (std::is_floating_point_v<T>)
                if (std::isnan(Value)) return;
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
        }
        else if (m_pNamedValues)
        {
            // Without a range a name still reads as its value.
            const int Index = m_pNamedValues->Find(Text, -1);
            if (Index >= 0 && m_pNamedValues->FindValue(Value) < 0) Value = m_pNamedValues->GetValue(Index);
        }
        SetValue(pObject, Value);
    }
    bool IsDefault(const CObject* pObject) const override { return Member<T>(pObject) == m_Default; }
    void WriteBinary(const CObject* pObject, CFile* pFile) const override
    {
        TemplateValueDetail::Write(pFile, Member<T>(pObject));
    }
    // Straight into the member, without setter or range; false, keeping the value, when the file is short.
    bool ReadBinary(CObject* pObject, CFile* pFile) override
    {
        if (pFile->GetBytesLeft() < sizeof(T)) return false;
        TemplateValueDetail::Read(pFile, &Member<T>(pObject));
        return true;
    }
    // The raw value; a short stream leaves the member as it was.
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream, const CObject*) const override
    {
        TemplateValueDetail::Write(pStream, Member<T>(pObject));
    }
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override
    {
        TemplateValueDetail::Read(pStream, &Member<T>(pObject));
    }
    void* AllocateArray(int Count, const char* File, int Line) override
    {
        return new (File, Line) T[static_cast<std::size_t>(Count)];
    }
    void FreeArray(void* pArray) override { delete[] static_cast<T*>(pArray); }

    // The spin editor's text, already in display units: through the formula's Inverse and the setter, without
    // range or names.
    virtual void SetFromDisplayText(CObject* pObject, const char* Text)
    {
        const T Value = TemplateValueDetail::FromDisplayNumber<T>(std::atof(Text));
        SetValue(pObject, m_pFormula->Inverse(Value));
    }

    T m_Min;
    T m_Max;
    T m_Step;
    T m_Default;
    SetFunction m_pSetFunction;
    CFormula<T>* m_pFormula;
    CTypedDynamicList<T>* m_pNamedValues = nullptr;
};

typedef CTemplateValueProperty<float, CStringFloatConverter> CFloatProperty;
typedef CTemplateValueProperty<double, CStringFloatConverter> CDoubleProperty;
typedef CTemplateValueProperty<long long, CStringSLongLongConverter> CLongLongProperty;

// The stock property editors of the plain value kinds: a number spin (with named values as a radio group of check
// boxes), a check box, and a text field.
#pragma once

#include "editors/PropertyEditor.h"

#include "foundation/Types.h"

#include <type_traits>

class CJCheckBox;
class CJEdit;
class CJSpin;

// A spin with a units label, or with named values a radio group: one box per named value and a value box that
// selects an ordinary number in the spin. T is the property kind (integer words, template values).
template <class T> class CNumberSpinPropertyEditor : public CPropertyEditor
{
public:
    // The member's own type.
    typedef std::remove_cv_t<std::remove_reference_t<decltype(static_cast<T*>(nullptr)->m_Default)>> Value;

    CNumberSpinPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor, CObject* pObject)
        : CPropertyEditor(pProperty, pOwnerProperty, pObjectEditor, pObject), m_pTypedProperty(pProperty)
    {
    }
    ~CNumberSpinPropertyEditor() override { delete[] m_ppNamedValueCheckBoxes; }

    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;
    virtual void SetRange(float Min, float Max);
    virtual void OnValueSet() {}

    T* m_pTypedProperty;
    CJSpin* m_pSpin = nullptr;
    CJCheckBox* m_pValueCheckBox = nullptr;
    CJCheckBox** m_ppNamedValueCheckBoxes = nullptr;
    int m_NumNamedValues = 0;

private:
    Value GetMemberValue() const;
    float ToDisplay(Value v) const;
};

// One caption-less check box for a bool or a bit property.
template <class T> class CCheckBoxPropertyEditor : public CPropertyEditor
{
public:
    CCheckBoxPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor, CObject* pObject)
        : CPropertyEditor(pProperty, pOwnerProperty, pObjectEditor, pObject), m_pTypedProperty(pProperty)
    {
    }
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;

    T* m_pTypedProperty;
    CJCheckBox* m_pCheckBox = nullptr;

private:
    bool IsMemberSet() const;
};

// One edit field; every accepted change is stored at once, letter by letter.
template <class T> class CTextPropertyEditor : public CPropertyEditor
{
public:
    CTextPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor, CObject* pObject)
        : CPropertyEditor(pProperty, pOwnerProperty, pObjectEditor, pObject), m_pTypedProperty(pProperty)
    {
    }
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;

    T* m_pTypedProperty;
    CJEdit* m_pEdit = nullptr;
};

// The stock property editors and the CreateEditor of the plain value kinds that use them.
#include "editors/StockPropertyEditors.h"

#include "editors/ObjectEditor.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

namespace
{
// Connects single properties of an object to controls on a property page. A kind's CreateEditor,
// or CreateNumberSpinEditor for the template value kinds, registers an editor with the object
// editor; CreateControls builds the controls and fills them from the object. After that OnCommand
// carries the user's changes into the object and Refresh shows the stored value again. OnCommand
// and SetEnabled do nothing until the controls exist. HasNamedValues settles at compile time
// whether a number kind can have named values at all, so kinds without GetNamedValues still
// compile.
template <class T> constexpr bool HasNamedValues = requires(T* p)
{
    p->GetNamedValues();
};

void AddToPage(CJWindow* pPage, CJWindow* pControl, int Placement)
{
    pPage->AddChild(pControl, Placement, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CNumberSpinPropertyEditor

template <class T> typename CNumberSpinPropertyEditor<T>::Value CNumberSpinPropertyEditor<T>::GetMemberValue() const
{
    // Reads the object's member in its own type. The word template is required because the type of
    // m_pTypedProperty depends on T.
    return m_pTypedProperty->template Member<Value>(m_pObject);
}

// The object holds the raw value and the spin shows it after the property's formula. Numbers meant
// for the spin have to pass through here first.
template <class T> float CNumberSpinPropertyEditor<T>::ToDisplay(Value v) const
{
    return static_cast<float>(m_pTypedProperty->m_pFormula->Apply(v));
}

// Builds either a spin with a units label or, when the property has named values, a group of boxes
// around the spin. The fields are reset first, so a second call does not keep pointers from the
// first. Only the pointer array is deleted here, not the boxes it points to.
template <class T> void CNumberSpinPropertyEditor<T>::CreateControls(bool bEnabled)
{
    m_pValueCheckBox = nullptr;
    delete[] m_ppNamedValueCheckBoxes;
    m_ppNamedValueCheckBoxes = nullptr;
    m_NumNamedValues = 0;
    CJWindow* pPage = GetPageWindow();
    m_pSpin = JNEW CJSpin(pPage);
    float Step = static_cast<float>(m_pTypedProperty->m_Step);
    // A property with step 0 gets steps of 0.5, since a step of 0 could not move the value.
    if (Step == 0.0f) Step = 0.5f;
    // The limits go through the formula so that they match the shown number; the step is used as
    // it is.
    const float Min = ToDisplay(m_pTypedProperty->m_Min);
    const float Max = ToDisplay(m_pTypedProperty->m_Max);
    m_pSpin->SetRange(Min, Max);
    m_pSpin->SetStep(Step);
    m_pSpin->SetEnabled(bEnabled);
    const char* Units = m_pProperty->GetUnits();
    if constexpr (HasNamedValues<T>)
    {
        auto* pNames = m_pTypedProperty->GetNamedValues();
        // A kind may support named values while this property has none; it then gets the plain
        // spin below.
        if (pNames && pNames->GetNumItems() > 0)
        {
            const bool bHasUnits = Units && *Units;
            // The value box carries the units as its caption, so this layout has no separate units
            // label.
            m_pValueCheckBox = JNEW CJCheckBox(pPage, Units ? Units : "", nullptr);
            m_pValueCheckBox->SetEnabled(bEnabled);
            m_NumNamedValues = static_cast<int>(pNames->GetNumItems());
            m_ppNamedValueCheckBoxes = JNEW CJCheckBox * [static_cast<u32>(m_NumNamedValues)];
            for (int i = 0; i < m_NumNamedValues; ++i)
            {
                // Passing the value box ties the named boxes to it as one radio group, so it has
                // to be created before them.
                m_ppNamedValueCheckBoxes[i] = JNEW CJCheckBox(pPage, pNames->GetItemNameString(i), m_pValueCheckBox);
                m_ppNamedValueCheckBoxes[i]->SetEnabled(bEnabled);
            }
            // With units the named boxes come first and the value box with its spin last; without
            // units the value box and spin lead.
            if (bHasUnits)
            {
                for (int i = 0; i < m_NumNamedValues; ++i)
                    AddToPage(pPage, m_ppNamedValueCheckBoxes[i], 14);
                AddToPage(pPage, m_pValueCheckBox, 14);
                AddToPage(pPage, m_pSpin, 14);
            }
            else
            {
                AddToPage(pPage, m_pValueCheckBox, 14);
                AddToPage(pPage, m_pSpin, 14);
                for (int i = 0; i < m_NumNamedValues; ++i)
                    AddToPage(pPage, m_ppNamedValueCheckBoxes[i], 14);
            }
            // Refresh writes to the spin and the boxes, so it runs once all of them exist.
            Refresh();
            return;
        }
    }
    AddToPage(pPage, m_pSpin, 14);
    AddToPage(pPage, JNEW CJStatic(pPage, Units ? Units : ""), 14);
    Refresh();
}

// A value that has a name checks that name's box and blanks the spin. Any other value checks the
// value box, if there is one, and shows its number.
template <class T> void CNumberSpinPropertyEditor<T>::Refresh()
{
    const Value v = GetMemberValue();
    if constexpr (HasNamedValues<T>)
    {
        if (m_ppNamedValueCheckBoxes)
        {
            const int Index = m_pTypedProperty->GetNamedValues()->FindValue(v);
            // The array has one box per name present when the controls were built. An index beyond
            // it has no box, so such a value is shown as a number.
            if (Index >= 0 && Index < m_NumNamedValues)
            {
                m_ppNamedValueCheckBoxes[Index]->SetState(1);
                m_pSpin->ClearText();
                return;
            }
            m_pValueCheckBox->SetState(1);
        }
    }
    m_pSpin->SetTextFromFloat(ToDisplay(v));
}

// Takes code 1 from the spin and code 0 from the boxes. True means the command was handled; false
// leaves it to others.
template <class T> bool CNumberSpinPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    if (!m_pSpin) return false;
    if (pSender == m_pSpin && Code == 1)
    {
        m_pTypedProperty->SetFromDisplayText(m_pObject, m_pSpin->GetTextChars());
        // A typed number selects the value box even if that number has a name; the named box is
        // checked only at the next Refresh.
        if (m_pValueCheckBox) m_pValueCheckBox->SetState(1);
        // The hook for derived editors runs only for changes made in the spin, not for a choice
        // among the boxes.
        OnValueSet();
        return true;
    }
    if constexpr (HasNamedValues<T>)
    {
        if (m_ppNamedValueCheckBoxes && Code == 0)
        {
            auto* pNames = m_pTypedProperty->GetNamedValues();
            if (pSender == m_pValueCheckBox)
            {
                // Choosing the value box needs an ordinary number to start from, and the default
                // is tried first. If the default is itself a named value, the minimum takes its
                // place: with -1 as a named default and a minimum of 0, the spin shows 0 and 0 is
                // stored.
                m_pProperty->SetToDefault(m_pObject);
                if (pNames->FindValue(GetMemberValue()) >= 0)
                {
                    m_pSpin->SetTextFromFloat(ToDisplay(m_pTypedProperty->m_Min));
                    // Stored from the spin's own text, the same way as a typed number, so that
                    // object and display agree.
                    m_pTypedProperty->SetFromDisplayText(m_pObject, m_pSpin->GetTextChars());
                }
                else
                {
                    m_pSpin->SetTextFromFloat(ToDisplay(GetMemberValue()));
                }
                return true;
            }
            for (int i = 0; i < m_NumNamedValues; ++i)
            {
                if (pSender != m_ppNamedValueCheckBoxes[i]) continue;
                // A named value shows no number, just as in Refresh.
                m_pSpin->ClearText();
                m_pTypedProperty->SetValue(m_pObject, pNames->GetValue(i));
                return true;
            }
        }
    }
    return false;
}

template <class T> void CNumberSpinPropertyEditor<T>::SetEnabled(bool bEnabled)
{
    if (m_pSpin) m_pSpin->SetEnabled(bEnabled);
}

// Min and Max are taken as shown numbers and skip the formula. The step becomes 0.1 whatever the
// property's own step is. A call before CreateControls has no effect, and a later CreateControls
// sets the property's range again.
template <class T> void CNumberSpinPropertyEditor<T>::SetRange(float Min, float Max)
{
    if (!m_pSpin) return;
    m_pSpin->SetRange(Min, Max);
    m_pSpin->SetStep(0.1f);
}

// The method bodies are in this source file, so other files can link only against the kinds
// instantiated here. A new number kind needs its own line.
template class CNumberSpinPropertyEditor<CIntProperty>;
template class CNumberSpinPropertyEditor<CUintProperty>;
template class CNumberSpinPropertyEditor<CFloatProperty>;
template class CNumberSpinPropertyEditor<CDoubleProperty>;
template class CNumberSpinPropertyEditor<CLongLongProperty>;

// ---------------------------------------------------------------------------------------------------------------
// CCheckBoxPropertyEditor

template <> bool CCheckBoxPropertyEditor<CBoolProperty>::IsMemberSet() const
{
    // The member is read as a 32-bit word, not as a C++ bool, and any nonzero word counts as set.
    return m_pTypedProperty->Member<s32>(m_pObject) != 0;
}

template <> bool CCheckBoxPropertyEditor<CBitProperty>::IsMemberSet() const
{
    // A single bit cannot be read as a member of its own, so the property is asked. These
    // specialisations have to stand before the instantiations that use them.
    return m_pTypedProperty->IsSet(m_pObject);
}

template <class T> void CCheckBoxPropertyEditor<T>::CreateControls(bool bEnabled)
{
    CJWindow* pPage = GetPageWindow();
    m_pCheckBox = JNEW CJCheckBox(pPage, "", nullptr);
    m_pCheckBox->SetState(IsMemberSet() ? 1 : 0);
    m_pCheckBox->SetEnabled(bEnabled);
    AddToPage(pPage, m_pCheckBox, 16);
}

// Stores the box's state, then reads the member back and compares the two.
template <class T> bool CCheckBoxPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    if (!m_pCheckBox || pSender != m_pCheckBox || Code != 0) return false;
    const bool bChecked = m_pCheckBox->GetState() != 0;
    m_pTypedProperty->SetValue(m_pObject, bChecked);
    // A setter that refused or changed the value: the sheet is rebuilt to show what was stored.
    if (IsMemberSet() != bChecked) NotifyValueChanged();
    return true;
}

template <class T> void CCheckBoxPropertyEditor<T>::SetEnabled(bool bEnabled)
{
    if (m_pCheckBox) m_pCheckBox->SetEnabled(bEnabled);
    // The label is not created in this class and may be null.
    if (m_pLabel) m_pLabel->SetEnabled(bEnabled);
}

template <class T> void CCheckBoxPropertyEditor<T>::Refresh()
{
    if (m_pCheckBox) m_pCheckBox->SetState(IsMemberSet() ? 1 : 0);
}

template class CCheckBoxPropertyEditor<CBoolProperty>;
template class CCheckBoxPropertyEditor<CBitProperty>;

// ---------------------------------------------------------------------------------------------------------------
// CTextPropertyEditor

template <class T> void CTextPropertyEditor<T>::CreateControls(bool bEnabled)
{
    // The field is created with a sample text for its width, so the real text has to be set after
    // that.
    CJWindow* pPage = GetPageWindow();
    CJString Text;
    m_pProperty->GetAsString(m_pObject, &Text);
    // An edit field takes its width from its first text: every field gets the same generous width, whatever the
    // value it starts with (a short name would otherwise scroll in a narrow box once edited).
    m_pEdit = JNEW CJEdit(pPage, CJString("Max Edit Field Width Example Text WWW"));
    // An empty value needs ClearText, or the sample text would be left to a caption call with an
    // empty string.
    if (Text.IsNotEmpty())
        m_pEdit->SetCaption(Text);
    else
        m_pEdit->ClearText();
    m_pEdit->SetEnabled(bEnabled);
    AddToPage(pPage, m_pEdit, 14);
}

template <class T> bool CTextPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    // Code 1 reports a change of the text; other codes and other senders are left unhandled.
    if (!m_pEdit || pSender != m_pEdit || Code != 1) return false;
    SetValueFromText(m_pEdit->GetTextChars());
    return true;
}

template <class T> void CTextPropertyEditor<T>::SetEnabled(bool bEnabled)
{
    if (m_pEdit) m_pEdit->SetEnabled(bEnabled);
}

template <class T> void CTextPropertyEditor<T>::Refresh()
{
    if (!m_pEdit) return;
    CJString Text;
    m_pProperty->GetAsString(m_pObject, &Text);
    m_pEdit->SetCaption(Text);
}

template class CTextPropertyEditor<CPStringProperty>;
template class CTextPropertyEditor<CJStringProperty>;

// ---------------------------------------------------------------------------------------------------------------
// The kinds' CreateEditor

namespace
{
// Creates the editor and hands it to the object editor, keeping no pointer here. TEditor is named
// by the caller while TProperty follows from the argument. The editor's constructor takes its
// arguments in another order than this function, so watch the order when changing either.
template <class TEditor, class TProperty>
void Register(TProperty* pProperty, CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
              const char* Label)
{
    pEditor->AddPropertyEditor(JNEW TEditor(pProperty, pOwnerProperty, pEditor, pObject), Label);
}
} // namespace

void CIntProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label)
{
    Register<CNumberSpinPropertyEditor<CIntProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

void CUintProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label)
{
    Register<CNumberSpinPropertyEditor<CUintProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

void CBoolProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label)
{
    Register<CCheckBoxPropertyEditor<CBoolProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

// Shares the check box editor with the bool kind; only IsMemberSet differs between the two.
void CBitProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label)
{
    Register<CCheckBoxPropertyEditor<CBitProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

void CPStringProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                    const char* Label)
{
    Register<CTextPropertyEditor<CPStringProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

void CJStringProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                    const char* Label)
{
    Register<CTextPropertyEditor<CJStringProperty>>(this, pEditor, pObject, pOwnerProperty, Label);
}

// The float, double and long long kinds come in through these overloads instead of a CreateEditor
// defined here. The type of the property pointer picks the overload and with it the editor.
void CreateNumberSpinEditor(CFloatProperty* pProperty, CObjectEditor* pEditor, CObject* pObject,
                            CProperty* pOwnerProperty, const char* Label)
{
    Register<CNumberSpinPropertyEditor<CFloatProperty>>(pProperty, pEditor, pObject, pOwnerProperty, Label);
}

void CreateNumberSpinEditor(CDoubleProperty* pProperty, CObjectEditor* pEditor, CObject* pObject,
                            CProperty* pOwnerProperty, const char* Label)
{
    Register<CNumberSpinPropertyEditor<CDoubleProperty>>(pProperty, pEditor, pObject, pOwnerProperty, Label);
}

void CreateNumberSpinEditor(CLongLongProperty* pProperty, CObjectEditor* pEditor, CObject* pObject,
                            CProperty* pOwnerProperty, const char* Label)
{
    Register<CNumberSpinPropertyEditor<CLongLongProperty>>(pProperty, pEditor, pObject, pOwnerProperty, Label);
}

// The point, float-point and colour editors, and the kinds' CreateEditor.
#include "editors/PointPropertyEditors.h"

#include "editors/ColorPicker.h"
#include "editors/ObjectEditor.h"
#include "frames/ColorProperty.h"
#include "frames/FrameInterface.h"
#include "object/Command.h"
#include "properties/PointProperty.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

namespace
{
// Labels and spins share one placement code and no reference window, so the order of the calls
// decides the row's layout: a label has to be added just before its spin.
void AddLabel(CJWindow* pPage, const char* Text)
{
    pPage->AddChild(JNEW CJStatic(pPage, Text), 14, nullptr, 1, CJWindow::kDefault, 0);
}

// The spin starts without a value; SizingText is a sample passed for sizing, such as "255" for a
// colour component. The caller keeps the returned pointer, both to read the field and to recognise
// the sender in OnCommand.
CJSpin* AddSpin(CJWindow* pPage, const char* SizingText, bool bEnabled)
{
    CJSpin* pSpin = JNEW CJSpin(pPage, "", SizingText);
    pSpin->SetEnabled(bEnabled);
    pPage->AddChild(pSpin, 14, nullptr, -1, CJWindow::kDefault, 0);
    return pSpin;
}

// The spin's field (the spin window's own text is only its caption).
int SpinInt(CJSpin* pSpin)
{
    return pSpin->GetText().GetInt();
}

float SpinFloat(CJSpin* pSpin)
{
    return pSpin->GetText().GetFloat();
}

void ShowFloat(CJSpin* pSpin, float Value)
{
    // A null spin is skipped, so Refresh can run before the controls exist and for colours without
    // an alpha field.
    if (pSpin) pSpin->SetTextFromFloat(Value);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Points

template <class T> void CPointPropertyEditorTemplate<T>::CreateControls(bool bEnabled)
{
    CJWindow* pPage = GetPageWindow();
    AddLabel(pPage, "X:");
    m_pXSpin = AddSpin(pPage, "10000", bEnabled);
    AddLabel(pPage, "Y:");
    m_pYSpin = AddSpin(pPage, "10000", bEnabled);
    // The spins are made empty, so the current value is filled in once both exist.
    Refresh();
}

template <> bool CPointPropertyEditorTemplate<CPointProperty>::OnCommand(CJWindow* pSender, int Code)
{
    if (Code != 1 || !pSender || (pSender != m_pXSpin && pSender != m_pYSpin)) return false;
    // A change in either field writes the whole point from both. Typing 12 in X while Y shows 40
    // stores (12, 40).
    m_pTypedProperty->SetValue(m_pObject, CPoint(SpinInt(m_pXSpin), SpinInt(m_pYSpin)));
    return true;
}

template <> bool CPointPropertyEditorTemplate<CFPointProperty>::OnCommand(CJWindow* pSender, int Code)
{
    if (Code != 1 || !pSender || (pSender != m_pXSpin && pSender != m_pYSpin)) return false;
    // Works as for whole-number points, but the fields are read as floats, so fractions are kept.
    m_pTypedProperty->SetValue(m_pObject, CFPoint(SpinFloat(m_pXSpin), SpinFloat(m_pYSpin)));
    return true;
}

template <class T> void CPointPropertyEditorTemplate<T>::SetEnabled(bool bEnabled)
{
    // The tests allow a call before CreateControls has made the spins.
    if (m_pXSpin) m_pXSpin->SetEnabled(bEnabled);
    if (m_pYSpin) m_pYSpin->SetEnabled(bEnabled);
}

template <> void CPointPropertyEditorTemplate<CPointProperty>::Refresh()
{
    const CPoint& Point = m_pTypedProperty->Member<CPoint>(m_pObject);
    // ShowFloat serves both kinds of point, so the integers are converted. Whole numbers up to
    // 16,777,216 in size convert exactly.
    ShowFloat(m_pXSpin, static_cast<float>(Point.x));
    ShowFloat(m_pYSpin, static_cast<float>(Point.y));
}

template <> void CPointPropertyEditorTemplate<CFPointProperty>::Refresh()
{
    const CFPoint& Point = m_pTypedProperty->Member<CFPoint>(m_pObject);
    ShowFloat(m_pXSpin, Point.x);
    ShowFloat(m_pYSpin, Point.y);
}

// The specialisations of OnCommand and Refresh must come before these lines, since an
// instantiation would otherwise use the general template for them.
template class CPointPropertyEditorTemplate<CPointProperty>;
template class CPointPropertyEditorTemplate<CFPointProperty>;

// ---------------------------------------------------------------------------------------------------------------
// Colours

CColorSpot::CColorSpot(CJWindow* pParent, CColor* pColor, CCommand* pCommand)
    : CJWindow(pParent, "Color Spot"), m_pColor(pColor), m_pCommand(pCommand)
{
    SetSize(22, 22);
}

CColorSpot::~CColorSpot()
{
    // The spot owns the command it was given. Null is fine here and means a spot that ignores
    // clicks.
    delete m_pCommand;
}

void CColorSpot::Draw(CFrameInterface* pFrame)
{
    // The colour is read through the pointer at each draw, so the spot shows the member's present
    // value without being told of a change. The object must therefore outlive the spot.
    if (m_pColor) pFrame->FillRect(CRect(0, 0, GetWidth(), GetHeight()), *m_pColor);
}

int CColorSpot::OnMouseDown(int Button, const CPoint& Point)
{
    // Button 0 runs the command and ends the handling. Other buttons, or a spot without a command,
    // go to the base window.
    if (Button == 0 && m_pCommand)
    {
        m_pCommand->Execute();
        return 1;
    }
    return CJWindow::OnMouseDown(Button, Point);
}

CColorPropertyEditor::CColorPropertyEditor(CColorProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                                           CObject* pObject)
    : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty)
{
}

void CColorPropertyEditor::CreateControls(bool bEnabled)
{
    CJWindow* pPage = GetPageWindow();
    // Holds the addresses of the fields, so the loop can store each new spin in its member. The
    // order must match Labels, with alpha last.
    CJSpin** Spins[] = {&m_pRedSpin, &m_pGreenSpin, &m_pBlueSpin, &m_pAlphaSpin};
    const char* Labels[] = {"R:", "G:", "B:", "A:"};
    // Without alpha the loop stops after blue and makes no alpha spin, which is why the other
    // methods test that field.
    const int Count = m_pTypedProperty->m_bHasAlpha ? 4 : 3;
    for (int i = 0; i < Count; ++i)
    {
        AddLabel(pPage, Labels[i]);
        CJSpin* pSpin = AddSpin(pPage, "255", bEnabled);
        pSpin->SetRange(0.0f, 255.0f);
        pSpin->SetStep(1.0f);
        *Spins[i] = pSpin;
    }
    // A row created disabled gets no command, so its spot shows the colour but opens no picker.
    CCommand* pCommand =
        bEnabled ? JNEW CObjectFunctionCommand<CColorPropertyEditor>(this, &CColorPropertyEditor::OpenColorPicker)
                 : nullptr;
    // The spot receives the address of the member itself, not a copy.
    m_pSpot = JNEW CColorSpot(pPage, &m_pTypedProperty->Member<CColor>(m_pObject), pCommand);
    pPage->AddChild(m_pSpot, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    Refresh();
}

bool CColorPropertyEditor::OnCommand(CJWindow* pSender, int Code)
{
    if (Code != 1 || !pSender) return false;
    if (pSender != m_pRedSpin && pSender != m_pGreenSpin && pSender != m_pBlueSpin &&
        (!m_pAlphaSpin || pSender != m_pAlphaSpin))
        return false;
    // The field's text is limited again here, before it becomes unsigned: 300 gives 255 and -5
    // gives 0. A negative number would otherwise turn into a huge component.
    auto Component = [](CJSpin* pSpin) {
        const int Value = SpinInt(pSpin);
        return static_cast<u32>(Value < 0 ? 0 : (Value > 255 ? 255 : Value));
    };
    CColor Colour(0, 0, 0, 255);
    // The colour is rebuilt from all the fields, whichever one changed. A property without alpha
    // is stored fully opaque.
    Colour.Set(Component(m_pRedSpin), Component(m_pGreenSpin), Component(m_pBlueSpin),
               m_pAlphaSpin ? Component(m_pAlphaSpin) : 255u);
    m_pTypedProperty->SetValue(m_pObject, Colour);
    return true;
}

void CColorPropertyEditor::SetEnabled(bool bEnabled)
{
    // The list may contain a null alpha spin, or nulls throughout before CreateControls.
    for (CJSpin* pSpin : {m_pRedSpin, m_pGreenSpin, m_pBlueSpin, m_pAlphaSpin})
        if (pSpin) pSpin->SetEnabled(bEnabled);
}

void CColorPropertyEditor::Refresh()
{
    const CColor& Colour = m_pTypedProperty->Member<CColor>(m_pObject);
    ShowFloat(m_pRedSpin, Colour.m_Color24.Red);
    ShowFloat(m_pGreenSpin, Colour.m_Color24.Green);
    ShowFloat(m_pBlueSpin, Colour.m_Color24.Blue);
    // ShowFloat ignores this call when there is no alpha spin.
    ShowFloat(m_pAlphaSpin, Colour.m_Color32.Alpha);
}

void CColorPropertyEditor::OpenColorPicker()
{
    // One picker may be open at a time across all editors, so a click while another is open does
    // nothing.
    if (!m_pObjectEditor || g_pOpenColorPicker) return;
    CColorPickerWindow* pPicker = JNEW CColorPickerWindow(m_pObjectEditor);
    // The picker is attached to the member directly, so it works on the object's own colour and
    // not through the spins.
    pPicker->Attach(&m_pTypedProperty->Member<CColor>(m_pObject));
    pPicker->SetOwnerSerial(m_pObjectEditor->GetSerial());
    m_pObjectEditor->AddModalSiblingInFront(pPicker, 6);
}

// ---------------------------------------------------------------------------------------------------------------
// The kinds' CreateEditor

void CPointProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                  const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CPointPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

void CFPointProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                   const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CFPointPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

void CColorProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                  const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CColorPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

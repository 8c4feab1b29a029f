// CPropertyEditor: the clipboard operations shared by the property editors and their way to the object editor.
#include "editors/PropertyEditor.h"

#include "editors/ObjectEditor.h"
#include "editors/PropertyPane.h"
#include "object/Command.h"
#include "platform/Clipboard.h"
#include "properties/Property.h"

// Carries out the clipboard commands on a property by converting its member to and from text. Each
// command asks IsUsable first, and those that change the member write through the property's
// parser and then call Refresh so that the controls follow. SetValueFromText only stores, without
// a Refresh, and the object editor learns of a change only through NotifyValueChanged.
CPropertyEditor::CPropertyEditor(CProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor,
                                 CObject* pObject)
    : m_pObjectEditor(pObjectEditor), m_pObject(pObject), m_pProperty(pProperty), m_pOwnerProperty(pOwnerProperty)
{
}

bool CPropertyEditor::Copy(bool bTestOnly)
{
    if (!IsUsable()) return false;
    CJString Text;
    m_pProperty->GetAsString(m_pObject, &Text);
    // An empty value counts as nothing to copy, so the clipboard keeps what it holds.
    if (Text.IsEmpty()) return false;
    if (!bTestOnly) CClipboard::Instance()->SetText(Text);
    return true;
}

bool CPropertyEditor::Paste(bool bTestOnly)
{
    if (!IsUsable()) return false;
    CJString Text;
    // The test only asks whether the clipboard has text, not whether the property can parse it.
    if (!CClipboard::Instance()->GetText(&Text)) return false;
    if (!bTestOnly)
    {
        m_pProperty->SetFromString(m_pObject, Text.GetpChars(), nullptr);
        Refresh();
    }
    return true;
}

bool CPropertyEditor::Clear(bool bTestOnly)
{
    if (!IsUsable()) return false;
    CJString Text;
    m_pProperty->GetAsString(m_pObject, &Text);
    // A value that is already empty leaves nothing to clear, so the command answers false.
    if (Text.IsEmpty()) return false;
    if (!bTestOnly)
    {
        m_pProperty->SetFromString(m_pObject, "", nullptr);
        Refresh();
    }
    return true;
}

bool CPropertyEditor::Cut(bool bTestOnly)
{
    // Copy must come first, since Clear destroys the value. When Copy refuses, the member stays as
    // it is.
    if (!IsUsable() || !Copy(bTestOnly)) return false;
    Clear(bTestOnly);
    return true;
}

void CPropertyEditor::SetValueFromText(const char* Text)
{
    m_pProperty->SetFromString(m_pObject, Text, nullptr);
}

void CPropertyEditor::NotifyValueChanged(CCommand* pAfterRebuild)
{
    // The command is given up by the caller in both cases: without an object editor nobody would
    // run it, so it is deleted here.
    if (m_pObjectEditor)
        m_pObjectEditor->OnValueChanged(pAfterRebuild);
    else
        delete pAfterRebuild;
}

CJWindow* CPropertyEditor::GetPageWindow()
{
    return m_pObjectEditor ? m_pObjectEditor->GetPageForEditor(this) : nullptr;
}

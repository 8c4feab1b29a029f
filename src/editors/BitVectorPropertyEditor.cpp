// CBitVectorPropertyEditor: the check boxes of a bit vector and the property's CreateEditor.
#include "editors/BitVectorPropertyEditor.h"

#include "editors/ObjectEditor.h"
#include "foundation/VirtualArray.h"
#include "properties/BitVectorProperty.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"

// Shows a bit vector as a column of named check boxes and writes each click straight into the
// edited object. Box i, Edit button i, bit i and item i of the name list share one index.
// CreateControls fixes m_NumBits and fills the arrays; the command, enabling and refresh methods
// loop up to that count, so they do nothing before the controls exist or when there are no names.
CBitVectorPropertyEditor::CBitVectorPropertyEditor(CBitVectorProperty* pProperty, CProperty* pOwnerProperty,
                                                   CObjectEditor* pEditor, CObject* pObject)
    : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty)
{
}

CBitVectorPropertyEditor::~CBitVectorPropertyEditor()
{
    // Frees the arrays of pointers, not the controls in them, which were added to the page window.
    // Both arrays may still be null, which delete[] accepts.
    delete[] m_ppCheckBoxes;
    delete[] m_ppEditButtons;
}

void CBitVectorPropertyEditor::CreateControls(bool bEnabled)
{
    CVirtualArray* pNames = m_pTypedProperty->m_pNames;
    CJWindow* pPage = GetPageWindow();
    m_NumBits = pNames ? pNames->GetNumItems() : 0;
    // Items past the vector's bits cannot be set.
    if (m_NumBits > static_cast<unsigned>(CBitVectorProperty::kNumBits))
        m_NumBits = static_cast<unsigned>(CBitVectorProperty::kNumBits);
    if (m_NumBits == 0) return;
    m_ppCheckBoxes = JNEW CJCheckBox* [m_NumBits];
    // When either condition fails the button array stays null, and OnCommand tests for that before
    // it looks for an Edit button.
    if (pNames->IsFileBacked() && m_pProperty->GetEditMode() == EDIT_MODE_EDITABLE)
        m_ppEditButtons = JNEW CJButton* [m_NumBits];
    for (unsigned i = 0; i < m_NumBits; ++i)
    {
        CJCheckBox* pBox = JNEW CJCheckBox(pPage, pNames->GetItemNameString(static_cast<int>(i)), nullptr);
        pBox->SetEnabled(bEnabled);
        // Later boxes are placed against the box before them, not against the last control added,
        // because an Edit button may have been added in between.
        if (i == 0)
            pPage->AddChild(pBox, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        else
            pPage->AddChild(pBox, 7, m_ppCheckBoxes[i - 1], CJWindow::kDefault, CJWindow::kDefault, 0);
        m_ppCheckBoxes[i] = pBox;
        if (m_ppEditButtons)
        {
            m_ppEditButtons[i] = JNEW CJButton(pPage, "Edit", nullptr);
            pPage->AddChild(m_ppEditButtons[i], 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        }
    }
    Refresh();
}

bool CBitVectorPropertyEditor::OnCommand(CJWindow* pSender, int Code)
{
    if (Code != 0 || !pSender) return false;
    for (unsigned i = 0; i < m_NumBits; ++i)
    {
        if (m_ppEditButtons && pSender == m_ppEditButtons[i])
        {
            CObject* pItem = m_pTypedProperty->m_pNames->GetItemObject(static_cast<int>(i));
            // An item without an object leaves the command unhandled.
            if (!pItem) return false;
            if (m_pObjectEditor) m_pObjectEditor->PostOpenObjectEditor(pItem, nullptr);
            return true;
        }
        if (pSender == m_ppCheckBoxes[i])
        {
            // The box already holds its new state here, so the bit is made to follow the box
            // rather than being toggled.
            if (m_ppCheckBoxes[i]->GetState())
                m_pTypedProperty->SetBit(m_pObject, static_cast<int>(i));
            else
                m_pTypedProperty->ClearBit(m_pObject, static_cast<int>(i));
            return true;
        }
    }
    return false;
}

void CBitVectorPropertyEditor::SetEnabled(bool bEnabled)
{
    for (unsigned i = 0; i < m_NumBits; ++i)
        m_ppCheckBoxes[i]->SetEnabled(bEnabled);
}

void CBitVectorPropertyEditor::SetEnabledMask(unsigned Mask)
{
    // A Mask of 5 (binary 101) enables boxes 0 and 2 and disables the others.
    for (unsigned i = 0; i < m_NumBits; ++i)
        m_ppCheckBoxes[i]->SetEnabled(((Mask >> i) & 1u) != 0);
}

void CBitVectorPropertyEditor::Refresh()
{
    for (unsigned i = 0; i < m_NumBits; ++i)
        m_ppCheckBoxes[i]->SetState(m_pTypedProperty->IsBitSet(m_pObject, static_cast<int>(i)) ? 1 : 0);
}

void CBitVectorProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                      const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CBitVectorPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

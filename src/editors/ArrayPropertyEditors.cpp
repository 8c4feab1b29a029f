// The array editors and the CreateEditor of property arrays and object arrays.
#include "editors/ArrayPropertyEditors.h"

#include "editors/ObjectEditor.h"
#include "foundation/VirtualArray.h"
#include "object/ClassInfo.h"
#include "object/Command.h"
#include "object/Object.h"
#include "properties/ArrayProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"

namespace
{
// Lets the object editor show and resize arrays: a count with delete and insert buttons, then the
// editors of the elements, then an add button. The CreateEditor methods at the end register them
// in that order. When the focus moves, the top editor notes which element and property it is on;
// the buttons act on that element. After a change, RebuildAndShow passes on a command that looks
// up the right editor on the rebuilt sheet. The add editor works through the top editor, which
// holds the selection for both.
void AddToPage(CJWindow* pPage, CJWindow* pControl)
{
    pPage->AddChild(pControl, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// Shows, on the rebuilt sheet, element Index's editor of pElementProperty, or with Index -1 the array's add editor.
template <class T> class CShowArrayEditorCommand : public CCommand
{
public:
    // Holds an index rather than an element pointer, since resizing the array can move its
    // elements. The array property and the owner must still exist when the command runs.
    CShowArrayEditorCommand(T* pArray, CObject* pOwner, int Index, CProperty* pElementProperty)
        : m_pArray(pArray), m_pOwner(pOwner), m_Index(Index), m_pElementProperty(pElementProperty)
    {
    }
    void Execute() override
    {
        // The object editor may have been closed before the command is run.
        if (!g_pOpenObjectEditor) return;
        CPropertyEditor* pEditor = nullptr;
        // The index is -1 after the last remaining element was deleted, when there is no element
        // editor to show. An index beyond the current count shows nothing.
        if (m_Index < 0)
            pEditor = CObjectEditor::FindPropertyEditor(m_pOwner, m_pArray, 1);
        else if (static_cast<u32>(m_Index) < m_pArray->GetCount(m_pOwner))
            pEditor = CObjectEditor::FindPropertyEditor(m_pArray->GetElement(m_pOwner, static_cast<u32>(m_Index)),
                                                        m_pElementProperty, 0);
        if (pEditor) g_pOpenObjectEditor->ShowPropertyEditor(pEditor);
    }

private:
    T* m_pArray;
    CObject* m_pOwner;
    int m_Index;
    CProperty* m_pElementProperty;
};

// Append and ElementName are overloaded for the two array kinds, so that the add editor's template
// can treat them alike.
void Append(CPropertyArrayProperty* pArray, CObject* pOwner)
{
    pArray->SetCount(pOwner, pArray->GetCount(pOwner) + 1);
}

void Append(CObjectArrayProperty* pArray, CObject* pOwner)
{
    // An index equal to the count puts the element after the last: with 3 elements it is inserted
    // at 3.
    pArray->InsertElement(pOwner, pArray->GetCount(pOwner));
}

CJString ElementName(CPropertyArrayProperty* pArray)
{
    return pArray->GetElementProperty()->GetNameString();
}

CJString ElementName(CObjectArrayProperty* pArray)
{
    // An array without an element class gets an empty name instead of a null pointer in the
    // caption.
    return CJString(pArray->m_pElementClass ? pArray->m_pElementClass->GetName() : "");
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CTopArrayPropertyEditor

template <class T> void CTopArrayPropertyEditor<T>::CreateControls(bool bEnabled)
{
    m_bEnabled = bEnabled;
    CJWindow* pPage = GetPageWindow();
    CJString Count;
    Count.Format("%u", m_pTypedProperty->GetCount(m_pObject));
    m_pCountLabel = JNEW CJStatic(pPage, Count);
    m_pDeleteButton = JNEW CJButton(pPage, "&Del&ete Slot", nullptr);
    m_pDeleteButton->SetShortcutKey(17);
    m_pInsertButton = JNEW CJButton(pPage, "&Ins& Slot Before", nullptr);
    m_pInsertButton->SetShortcutKey(16);
    AddToPage(pPage, m_pCountLabel);
    AddToPage(pPage, m_pDeleteButton);
    AddToPage(pPage, m_pInsertButton);
    // Comes last because it needs all three controls. The buttons stay disabled until an element
    // is selected, even when the editor is enabled.
    SetEnabled(bEnabled);
}

template <class T> bool CTopArrayPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    // The label stands for all three controls: while it is null, none of them has been created.
    if (!pSender || !m_pCountLabel) return false;
    // The sender is not null at this point, so a match also proves that g_pOpenObjectEditor is
    // set.
    if (pSender == static_cast<CJWindow*>(g_pOpenObjectEditor) && Code == 1)
    {
        CPropertyEditor* pFocused = g_pOpenObjectEditor->GetFocusedPropertyEditor();
        // Focus on this editor itself leaves the selection alone, so its buttons still act on the
        // element visited last.
        if (pFocused && pFocused != this)
        {
            // Starts from no selection, so moving to an editor that belongs to none of the
            // elements disables the buttons. An element is recognized by its address being the
            // object the focused editor works on.
            m_SelectedIndex = -1;
            const u32 Count = m_pTypedProperty->GetCount(m_pObject);
            for (u32 i = 0; i < Count; ++i)
                if (m_pTypedProperty->GetElement(m_pObject, i) == pFocused->m_pObject)
                    m_SelectedIndex = static_cast<int>(i);
            // Remembered so that the same property is shown again after the rebuild.
            m_pCurrentElementProperty = pFocused->m_pProperty;
        }
        SetEnabled(m_bEnabled);
        return true;
    }
    if (Code != 0 || m_SelectedIndex < 0) return false;
    const u32 Count = m_pTypedProperty->GetCount(m_pObject);
    // The array may have become shorter since the element was selected.
    if (static_cast<u32>(m_SelectedIndex) >= Count) return false;
    if (pSender == m_pDeleteButton)
    {
        m_pTypedProperty->SetCount(m_pObject, Count - 1, m_SelectedIndex);
        // The index stays where it was, now on the following element, unless the end was deleted:
        // with 4 elements and index 3 the count becomes 3 and the index 2. Deleting the only
        // element leaves -1.
        if (Count - 1 == 0)
            m_SelectedIndex = -1;
        else if (static_cast<u32>(m_SelectedIndex) >= Count - 1)
            m_SelectedIndex = static_cast<int>(Count - 2);
        RebuildAndShow();
        return true;
    }
    if (pSender == m_pInsertButton)
    {
        // The index is kept and so names the new slot: inserting at 2 moves the old element 2 to 3
        // and selects the empty one.
        m_pTypedProperty->SetCount(m_pObject, Count + 1, m_SelectedIndex);
        RebuildAndShow();
        return true;
    }
    return false;
}

template <class T> void CTopArrayPropertyEditor<T>::RebuildAndShow()
{
    // The command copies all it needs, so it does not depend on this editor when it runs. Callers
    // return right afterwards without touching their members.
    NotifyValueChanged(
        JNEW CShowArrayEditorCommand<T>(m_pTypedProperty, m_pObject, m_SelectedIndex, m_pCurrentElementProperty));
}

template <class T> void CTopArrayPropertyEditor<T>::SetEnabled(bool bEnabled)
{
    // Stored even before the controls exist; OnCommand passes it in again when the selection
    // changes.
    m_bEnabled = bEnabled;
    if (!m_pCountLabel) return;
    m_pCountLabel->SetEnabled(bEnabled);
    const bool bButtons = bEnabled && m_SelectedIndex >= 0;
    m_pDeleteButton->SetEnabled(bButtons);
    m_pInsertButton->SetEnabled(bButtons);
}

// Updates the number only. The selection is not checked here but in OnCommand, before a button
// acts.
template <class T> void CTopArrayPropertyEditor<T>::Refresh()
{
    if (!m_pCountLabel) return;
    CJString Count;
    Count.Format("%u", m_pTypedProperty->GetCount(m_pObject));
    m_pCountLabel->SetText(Count);
}

// ---------------------------------------------------------------------------------------------------------------
// CAddNewElementPropertyEditor

template <class T> void CAddNewElementPropertyEditor<T>::CreateControls(bool bEnabled)
{
    CJWindow* pPage = GetPageWindow();
    CJString Caption;
    // An element named "Brick" gives the caption "<new brick slot>" once it is in lower case.
    Caption.Format("<new %s slot>", ElementName(m_pTypedProperty).GetpChars());
    Caption.MakeLower();
    m_pAddButton = JNEW CJButton(pPage, Caption, nullptr);
    m_pAddButton->SetEnabled(bEnabled);
    AddToPage(pPage, m_pAddButton);
}

template <class T> bool CAddNewElementPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    if (!pSender || pSender != m_pAddButton || Code != 0) return false;
    Append(m_pTypedProperty, m_pObject);
    // The new element is the last: after growing from 3 to 4 the index is 3. Selecting it in the
    // top editor makes the rebuilt sheet open on it.
    const int Last = static_cast<int>(m_pTypedProperty->GetCount(m_pObject)) - 1;
    m_pTopEditor->m_SelectedIndex = Last;
    m_pTopEditor->RebuildAndShow();
    return true;
}

template <class T> void CAddNewElementPropertyEditor<T>::SetEnabled(bool bEnabled)
{
    if (m_pAddButton) m_pAddButton->SetEnabled(bEnabled);
}

// The template bodies are in a .cpp file, so other sources can link only the kinds instantiated
// here. Another array kind needs its own lines, and its own Append and ElementName for the add
// editor.
template class CTopArrayPropertyEditor<CPropertyArrayProperty>;
template class CTopArrayPropertyEditor<CObjectArrayProperty>;
template class CAddNewElementPropertyEditor<CPropertyArrayProperty>;
template class CAddNewElementPropertyEditor<CObjectArrayProperty>;

// ---------------------------------------------------------------------------------------------------------------
// The kinds' CreateEditor

void CPropertyArrayProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                          const char* Label)
{
    CTopArrayPropertyEditor<CPropertyArrayProperty>* pTop = nullptr;
    CJString Text;
    // Without this flag neither the count nor the add button is made, so the sheet offers no way
    // to resize the array; the elements can still be edited.
    if (m_bShowArrayEditors)
    {
        pTop = JNEW CTopArrayPropertyEditor<CPropertyArrayProperty>(this, pOwnerProperty, pEditor, pObject,
                                                                    m_pElementProperty);
        Text.Format("%s Count", Label ? Label : "");
        pEditor->AddPropertyEditor(pTop, Text.GetpChars());
    }
    const u32 Count = GetCount(pObject);
    if (m_pElementProperty->IsShown())
    {
        for (u32 i = 0; i < Count; ++i)
        {
            // The name list may be shorter than the array. With two names and three elements, the
            // third is labelled by its number, 3, counted from one.
            if (m_pItemNames && i < m_pItemNames->GetNumItems())
                Text.Format("%s %s", m_pElementProperty->GetName(),
                            m_pItemNames->GetItemNameString(static_cast<int>(i)).GetpChars());
            else
                Text.Format("%s %u", m_pElementProperty->GetName(), i + 1);
            // The element itself is passed as the edited object, which is what lets OnCommand find
            // its index from the focused editor.
            m_pElementProperty->CreateEditor(pEditor, GetElement(pObject, i), pOwnerProperty, Text.GetpChars());
        }
    }
    if (pTop)
        pEditor->AddPropertyEditor(
            JNEW CAddNewElementPropertyEditor<CPropertyArrayProperty>(this, pOwnerProperty, pEditor, pObject, pTop),
            "");
}

void CObjectArrayProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                        const char* Label)
{
    // The property to show after an add until another one has been focused. It is null when the
    // array has no element class.
    CProperty* pFirst = m_pElementClass ? m_pElementClass->GetProperty(1) : nullptr;
    auto* pTop = JNEW CTopArrayPropertyEditor<CObjectArrayProperty>(this, pOwnerProperty, pEditor, pObject, pFirst);
    CJString Text;
    Text.Format("%s Count", Label ? Label : "");
    pEditor->AddPropertyEditor(pTop, Text.GetpChars());
    const u32 Count = GetCount(pObject);
    for (u32 i = 0; i < Count; ++i)
    {
        CObject* pElement = GetElement(pObject, i);
        // The class is asked of each element, so elements of different classes list their own
        // properties.
        const CClassInfo* pClass = pElement->GetClassInfo();
        for (u32 p = 0; p < pClass->GetNumProperties(); ++p)
        {
            CProperty* pProperty = pClass->GetProperty(p);
            if (!pProperty->IsShown()) continue;
            // The number is the element's, not the property's: all labels made here for the third
            // element end in 3.
            Text.Format("%s %u", pProperty->GetName(), i + 1);
            pProperty->CreateEditor(pEditor, pElement, pOwnerProperty, Text.GetpChars());
        }
    }
    // Added after the elements so that it stands at the end of the array, and given pTop because
    // it selects and rebuilds through it.
    pEditor->AddPropertyEditor(
        JNEW CAddNewElementPropertyEditor<CObjectArrayProperty>(this, pOwnerProperty, pEditor, pObject, pTop), "");
}

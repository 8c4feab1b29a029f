// The editors of owned objects, references and class choices, and the kinds' CreateEditor that makes them.
#include "editors/ObjectPropertyEditors.h"

#include "editors/ObjectEditor.h"
#include "files/DirectoryTree.h"
#include "foundation/VirtualArray.h"
#include "frames/Font.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "object/Object.h"
#include "object/ObjectClipboard.h"
#include "object/Translator.h"
#include "platform/Clipboard.h"
#include "properties/DynamicProperty.h"
#include "properties/JStringProperty.h"
#include "properties/ObjectReferenceProperty.h"
#include "properties/PObjectProperty.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JStatic.h"

#include <algorithm>

// Builds the sheet rows for members that hold an object or a class, and writes the user's choice
// back to the member. An object row shows a class combo while the member is empty or its
// properties are shown inline, and otherwise a button describing the held object, with optional
// extras. Window messages reach OnCommand, which changes the member and then rebuilds the
// controls, so the controls are always derived from the member. The combos work by index: a row in
// the display names must have the same index in the class names. CreateControls has to run first,
// because it makes those lists. The class-choice row is simpler: it keeps one combo and moves its
// selection.
CJString GetObjectComment(const CObject* pObject)
{
    if (!pObject) return CJString();
    CDynamicPropertyRegistry* pRegistry = CObject::SGetClassInfo()->GetDynamicPropertyRegistry();
    CProperty* pComment = pRegistry ? pRegistry->FindByName("Comment") : nullptr;
    if (!pComment || !pObject->HasDynamicPropertyData(pComment)) return CJString();
    return static_cast<CJStringProperty*>(pComment)->GetDynamicValue(pObject);
}

namespace
{
void AddToPage(CJWindow* pPage, CJWindow* pControl, int Placement, CJWindow* pReference = nullptr)
{
    // Default coordinates leave the position to Placement, which may be relative to pReference.
    pPage->AddChild(pControl, Placement, pReference, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// A control being replaced: hidden at once, destroyed at the page's next update.
void Retire(CJWindow* pControl)
{
    // Null is accepted so that DropControls can pass all its fields, whichever of them the last
    // Rebuild filled.
    if (!pControl) return;
    pControl->Show(false, 0);
    pControl->SetEnabled(false);
    pControl->RequestClose();
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// CPObjectPropertyEditor

template <class T>
CPObjectPropertyEditor<T>::CPObjectPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                                                  CObject* pObject, int AllowDelete, int AllowClassChange)
    : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty),
      m_pBaseClass(pProperty->m_pBaseClass), m_bAllowDelete(AllowDelete != 0),
      m_bAllowClassChange(AllowClassChange != 0)
{
    // Owned members list classes as a category tree unless their properties are shown inline.
    // References set m_pListClass instead, and that field is what makes Rebuild add the more/less
    // button.
    if constexpr (kOwned)
        m_bTreeCombo = !pProperty->m_bTraverse;
    else
        m_pListClass = pProperty->m_pBaseClass;
    // Rebuild puts the comment label above the edit button, so one line of the editor's font is
    // reserved before the row is placed. GetHeld already works here because the base class and
    // m_pTypedProperty are initialised before the body runs.
    if (pEditor && GetObjectComment(GetHeld()).IsNotEmpty())
        if (CFont* pFont = pEditor->GetFont()) pEditor->AddPendingGap(pFont->GetPointSize());
}

template <class T> CPObjectPropertyEditor<T>::~CPObjectPropertyEditor()
{
    // The windows are only asked to close, since the page destroys them. The lists and the tree
    // belong to this editor and are deleted here.
    DropControls();
    delete m_pClassTree;
    delete m_pClassNames;
    delete m_pDisplayNames;
    delete m_pConvertNames;
}

template <class T> CObject* CPObjectPropertyEditor<T>::GetHeld() const
{
    // The member is read afresh on each call, so the result is stale as soon as Store, or a
    // conversion, has replaced the object. Callers fetch it again after a change.
    return m_pTypedProperty->template Member<CObject*>(m_pObject);
}

template <class T> bool CPObjectPropertyEditor<T>::IsTraversed() const
{
    // A traversed member has its object's own properties listed as further rows. References are
    // never traversed.
    if constexpr (kOwned) return m_pTypedProperty->m_bTraverse != 0;
    return false;
}

template <class T> void CPObjectPropertyEditor<T>::Store(CObject* pNew)
{
    if constexpr (kOwned)
    {
        // The history must drop the old object while its pointer is still valid, because SetObject
        // deletes it. A reference does not own its target, so the branch below only changes the
        // pointer.
        CObjectEditor::ForgetHistoryObject(GetHeld());
        m_pTypedProperty->SetObject(m_pObject, pNew);
    }
    else
    {
        m_pTypedProperty->SetReference(m_pObject, pNew);
    }
}

template <class T> void CPObjectPropertyEditor<T>::FillClassLists()
{
    // The index is found again below if the held object's class is listed. Otherwise it stays -1
    // and Rebuild selects nothing.
    m_SelectedIndex = -1;
    m_pClassNames->RemoveAll();
    m_pDisplayNames->RemoveAll();
    if (m_bAllowDelete)
    {
        // "(none)" goes into both lists so that their indices stay equal. With it, the first class
        // listed is item 1; without it, item 0.
        m_pDisplayNames->Add("(none)", 0);
        m_pClassNames->Add("(none)", 0);
    }
    // The narrower m_pListClass applies until "more" is pressed, then m_pBaseClass does. If the
    // chosen one is null, the loop below skips all classes.
    const CClassInfo* pListed = (m_pListClass && !m_bShowMore) ? m_pListClass : m_pBaseClass;
    const char* Strip = m_pBaseClass ? m_pBaseClass->GetNameWithoutPrefix() : "";
    const CObject* pHeld = GetHeld();
    CClassInfoList* pList = CClassInfoList::Instance();
    // Extra classes are indexed after the ordinary ones, so one loop covers both. With 200 classes
    // and 5 extras, i runs from 0 to 204.
    const int Count = static_cast<int>(pList->GetNumClasses()) + pList->GetNumExtraClasses();
    for (int i = 0; i < Count; ++i)
    {
        CClassInfo* pClass = pList->GetClassInfo(i);
        // Abstract classes are left out because they cannot be created when picked.
        if (!pClass || pClass->IsAbstract() || !pListed || !pClass->IsDerivedFrom(pListed)) continue;
        CJString Shown;
        pClass->GetDisplayName(&Shown, Strip);
        // The category becomes a path for the tree: a class shown as "Circle" in the category
        // "Shapes" is listed as "Shapes/Circle". Classes without a category keep their plain name.
        if (m_bTreeCombo && pClass->GetCategory().IsNotEmpty())
        {
            CJString Path(pClass->GetCategory());
            Path.Append("/");
            Path.Append(Shown);
            Shown = Path;
        }
        const int Index = m_pDisplayNames->Add(Shown, 0);
        // Compares the exact class, so an object of a derived class does not select its base
        // class's row.
        if (pHeld && pHeld->GetClassInfo() == pClass) m_SelectedIndex = Index;
        if (pClass->GetHelpText().IsNotEmpty())
        {
            CJString Description(pClass->GetNameWithoutPrefix());
            Description.Append(": ");
            Description.Append(pClass->GetHelpText());
            m_pDisplayNames->SetItemDescription(Index, Description);
        }
        // The registered name is kept beside the display text, because OnCommand looks the class
        // up by name and the display text has the prefix stripped and perhaps a category added. A
        // class skipped above must be skipped in both lists.
        m_pClassNames->Add(pClass->GetName(), 0);
    }
    // The tree is built from the finished display names, so it has to be made again whenever they
    // change.
    delete m_pClassTree;
    m_pClassTree = JNEW CDirectoryTree(m_pDisplayNames);
}

template <class T> void CPObjectPropertyEditor<T>::CreateControls(bool bEnabled)
{
    // References stay disabled whatever the caller asks, which blocks the class combo and Paste
    // for them.
    m_bEnabled = kOwned ? bEnabled : false;
    // The lists are made once and refilled afterwards. They must exist before FillClassLists,
    // which empties them without a null check.
    if (!m_pDisplayNames) m_pDisplayNames = JNEW CDynamicList;
    if (!m_pClassNames) m_pClassNames = JNEW CDynamicList;
    // The lists come first, because Rebuild hands them to the new combo and uses the index found
    // while filling.
    FillClassLists();
    Rebuild(false);
}

template <class T> void CPObjectPropertyEditor<T>::DropControls()
{
    Retire(m_pClassCombo);
    Retire(m_pEditButton);
    Retire(m_pDeleteButton);
    Retire(m_pCommentLabel);
    Retire(m_pConvertMenu);
    Retire(m_pMoreButton);
    // The pointers are cleared at once although the windows live on until the page's update. A
    // late message from a retired control then matches no field in OnCommand.
    m_pClassCombo = nullptr;
    m_pEditButton = nullptr;
    m_pDeleteButton = nullptr;
    m_pCommentLabel = nullptr;
    m_pConvertMenu = nullptr;
    m_pMoreButton = nullptr;
}

template <class T> void CPObjectPropertyEditor<T>::Rebuild(bool bScroll)
{
    // Without the lists CreateControls has not run yet, so an early SetEnabled or Refresh does
    // nothing.
    if (!m_pDisplayNames) return;
    DropControls();
    // The conversions depend on the held object, so the names and the translators are dropped
    // together and collected again below.
    delete m_pConvertNames;
    m_pConvertNames = nullptr;
    m_Translators.RemoveAll();
    CJWindow* pPage = GetPageWindow();
    if (!pPage) return;
    if (m_pLabel) pPage->SendChildToBack(m_pLabel);
    CObject* pHeld = GetHeld();
    const char* Strip = m_pBaseClass ? m_pBaseClass->GetNameWithoutPrefix() : "";
    // An empty member needs a class to create from. A traversed one keeps the combo even when
    // filled, because its properties are already in the sheet and need no button to open them.
    if (!pHeld || IsTraversed())
    {
        if (m_bTreeCombo)
            m_pClassCombo = JNEW CJComboBox(pPage, m_pClassTree, 75, nullptr);
        else
            m_pClassCombo = JNEW CJComboBox(pPage, m_pDisplayNames, 75, nullptr);
        if (m_SelectedIndex != -1) m_pClassCombo->SetSelection(m_SelectedIndex, 1);
        m_pClassCombo->m_bEnterNotifies = 1;
        AddToPage(pPage, m_pClassCombo, CJWindow::kPlaceRightOfPrevious);
        // Both the row and the property must allow a class change.
        m_pClassCombo->SetEnabled(m_bEnabled && m_bAllowClassChange);
        if (bScroll) pPage->ActivateChild(m_pClassCombo);
        if (m_pListClass)
        {
            m_pMoreButton = JNEW CJButton(pPage, m_bShowMore ? "less" : "more", nullptr);
            AddToPage(pPage, m_pMoreButton, CJWindow::kPlaceRightOfReferenceCentred, m_pClassCombo);
        }
        // The remaining controls describe a held object, so they are not made in this state.
        return;
    }
    CJString Description;
    pHeld->GetDescription(&Description, Strip);
    // The description and the comment hold text from data (a name, a file's name, a designer's note), shown as
    // written: a '&' in them marks no access letter.
    m_pEditButton = JNEW CJButton(pPage, CJString(), nullptr);
    m_pEditButton->SetTextAsWritten(Description);
    m_pEditButton->AutoSize();
    m_pEditButton->SetJustification(0);
    m_pEditButton->FitWidthToText("Max Button Width Example Text. Testing, testing, 123");
    AddToPage(pPage, m_pEditButton, CJWindow::kPlaceRightOfPrevious);
    // Deleting counts as a class change too, so a property that fixes the class offers no Delete
    // button even if it allows deletion.
    if (m_bAllowDelete && m_bAllowClassChange)
    {
        m_pDeleteButton = JNEW CJButton(pPage, "Delete", nullptr);
        AddToPage(pPage, m_pDeleteButton, CJWindow::kPlaceRightOfPrevious);
        m_pDeleteButton->SetEnabled(m_bEnabled);
    }
    const CJString Comment = GetObjectComment(pHeld);
    if (Comment.IsNotEmpty())
    {
        m_pCommentLabel = JNEW CJStatic(pPage);
        m_pCommentLabel->SetTextAsWritten(Comment);
        m_pCommentLabel->FitWidthToText("Max Button Width Example Text");
        // The button must already be on the page, since its final rectangle positions the label.
        // With the button's top at 120 and a label 14 high, the label goes to 106 and ends where
        // the button begins.
        const CRect& Button = m_pEditButton->GetRect();
        pPage->AddChild(m_pCommentLabel, CJWindow::kPlaceAt, nullptr, Button.left,
                        Button.top - m_pCommentLabel->GetHeight(), CJWindow::kFlagPixels);
        pPage->SendChildToBack(m_pEditButton);
    }
    if constexpr (kOwned)
    {
        m_pConvertNames = JNEW CDynamicList;
        m_pConvertNames->Add(".Convert to...", 0);
        // The heading takes item 0 in the names, so a null translator takes slot 0 here. Item n of
        // the menu is then translator n.
        m_Translators.Add(nullptr);
        for (CTranslator* pTranslator = GetFirstTranslator(); pTranslator; pTranslator = pTranslator->m_pNext)
        {
            CClassInfo* pTarget = nullptr;
            const char* Text = pTranslator->GetTranslationText(pHeld, &pTarget);
            // A conversion is offered only if its result could be stored in this member, that is,
            // if the target derives from the base class.
            if (!Text || !pTarget || !m_pBaseClass || !pTarget->IsDerivedFrom(m_pBaseClass)) continue;
            m_pConvertNames->Add(Text, 0);
            m_Translators.Add(pTranslator);
        }
        // One entry means only the heading is there, so no menu is made.
        if (m_Translators.GetNumItems() > 1)
        {
            m_pConvertMenu = JNEW CJPopUpMenu(pPage, m_pConvertNames, 12, nullptr);
            // As wide as its longest entry, which names what the held object would become; the fixed width cut
            // the entries to their first letter.
            if (CFont* pFont = m_pConvertMenu->GetFont())
            {
                int Widest = 0;
                for (u32 i = 0; i < m_pConvertNames->GetNumItems(); ++i)
                    Widest = std::max(Widest, pFont->GetTextWidth(m_pConvertNames->GetItemName(static_cast<int>(i))));
                // Room is left beyond the text for the menu's height and a spacing unit on both
                // sides. A widest entry of 90, a height of 16 and a unit of 4 give 90 + 16 + 8 =
                // 114. The menu is only ever widened.
                const int Room = Widest + m_pConvertMenu->GetHeight() + 2 * m_pConvertMenu->GetSpacingUnit();
                if (Room > m_pConvertMenu->GetWidth()) m_pConvertMenu->SetWidth(Room);
            }
            AddToPage(pPage, m_pConvertMenu, CJWindow::kPlaceRightOfPrevious);
            m_pConvertMenu->SetEnabled(m_bEnabled);
        }
    }
    if (bScroll) pPage->ActivateChild(m_pEditButton);
}

template <class T> void CPObjectPropertyEditor<T>::AfterChange(bool bScroll)
{
    // The controls are renewed even when the whole sheet is about to be, so that this row never
    // shows the replaced object.
    Rebuild(bScroll);
    // Inline sub-property editors follow the held object only through a rebuild of the sheet.
    if (IsTraversed()) NotifyValueChanged();
}

template <class T> bool CPObjectPropertyEditor<T>::OnCommand(CJWindow* pSender, int Code)
{
    // Without this test a null sender would equal any control field that is null at the moment.
    if (!pSender) return false;
    // Code 1 from the combo is taken as handled but changes nothing. The class is applied on code
    // 0, further down.
    if (pSender == m_pClassCombo && Code == 1) return true;
    if (pSender == m_pEditButton && Code == 0)
    {
        // Opening is posted to the object editor, and the root object goes along with the held
        // one.
        if (m_pObjectEditor && GetHeld())
            m_pObjectEditor->PostOpenObjectEditor(GetHeld(), m_pObjectEditor->GetRootObject());
        return true;
    }
    if (pSender == m_pMoreButton && Code == 0)
    {
        m_bShowMore = !m_bShowMore;
        // The lists must follow the new m_bShowMore before Rebuild makes a combo from them.
        FillClassLists();
        Rebuild(true);
        return true;
    }
    if (pSender == m_pConvertMenu && Code == 0)
    {
        const intptr_t Item = m_pConvertMenu->GetSelectedItem();
        // Item 0 is the heading and has no translator. The upper bound keeps the index inside
        // m_Translators.
        if (Item <= 0 || Item >= static_cast<intptr_t>(m_Translators.GetNumItems())) return false;
        if constexpr (kOwned)
        {
            CTranslator* pTranslator = m_Translators[static_cast<u32>(Item)];
            // The pointer has to be taken before the member is emptied, or the object would be
            // lost. Emptying the member also keeps SetObject below from deleting an object that
            // Translate has already consumed.
            CObject* pHeld = GetHeld();
            // The translator consumes its source: it leaves the member and the history first.
            m_pTypedProperty->InitializeMember(m_pObject);
            CObjectEditor::ForgetHistoryObject(pHeld);
            CObject* pResult = pTranslator->Translate(pHeld);
            m_SelectedIndex = -1;
            m_pTypedProperty->SetObject(m_pObject, pResult);
            AfterChange(true);
        }
        return true;
    }
    if (pSender == m_pClassCombo && Code == 0)
    {
        const intptr_t Item = m_pClassCombo->GetSelectedItem();
        if (Item < 0 || Item >= static_cast<intptr_t>(m_pClassNames->GetNumItems())) return false;
        // The combo gives an index, and the parallel list turns it into a registered class name.
        CClassInfo* pClass = CClassInfoList::Instance()->FindClass(m_pClassNames->GetItemName(static_cast<int>(Item)));
        CObject* pHeld = GetHeld();
        // Checked again because an item need not name a usable class. The message still counts as
        // handled, and the member stays as it was.
        if (!pClass || pClass->IsAbstract() || !m_pBaseClass || !pClass->IsDerivedFrom(m_pBaseClass)) return true;
        // Picking the class already held keeps the present object with its property values,
        // instead of replacing it with a fresh one.
        if (pHeld && pHeld->GetClassInfo() == pClass) return true;
        CObject* pNew =
            CClassInfoList::Instance()->CreateObject(pClass->GetName(), "PObjectPropertyEditor.h", __LINE__);
        if (!pNew) return true;
        // Defaults are set before the object is stored, so the member never holds one without
        // them.
        pNew->SetPropertiesToDefaults();
        // The index belonged to the old object. At -1 the rebuilt combo starts with no selection.
        m_SelectedIndex = -1;
        Store(pNew);
        AfterChange(true);
        return true;
    }
    if (pSender == m_pDeleteButton && Code == 0)
    {
        m_SelectedIndex = -1;
        Store(nullptr);
        AfterChange(true);
        return true;
    }
    return false;
}

template <class T> bool CPObjectPropertyEditor<T>::Copy(bool bTestOnly)
{
    CObject* pHeld = GetHeld();
    // Copying changes nothing, so it needs only a held object and works on a disabled row too.
    if (!pHeld) return false;
    if (!bTestOnly) CObjectClipboard::Instance()->Copy(pHeld);
    return true;
}

template <class T> bool CPObjectPropertyEditor<T>::Paste(bool bTestOnly)
{
    // A pasted object needs an owner, which a reference cannot be.
    if constexpr (!kOwned) return false;
    if (!m_bEnabled || !CObjectClipboard::Instance()->CanPaste(m_pBaseClass)) return false;
    // A test stops here, before an object is made from the clipboard.
    if (bTestOnly) return true;
    CObject* pNew = CObjectClipboard::Instance()->Paste(false, m_pBaseClass);
    if (!pNew) return false;
    m_SelectedIndex = -1;
    Store(pNew);
    AfterChange(true);
    return true;
}

template <class T> bool CPObjectPropertyEditor<T>::Clear(bool bTestOnly)
{
    // Owned objects can be cleared only while the row is enabled. References always have
    // m_bEnabled false, so testing it for them would rule out Clear altogether.
    if (!GetHeld() || (kOwned && !m_bEnabled)) return false;
    if (bTestOnly) return true;
    m_SelectedIndex = -1;
    Store(nullptr);
    AfterChange(true);
    return true;
}

template <class T> bool CPObjectPropertyEditor<T>::Cut(bool bTestOnly)
{
    // The copy must come first, since Clear deletes an owned object. With bTestOnly both calls
    // only test, and the answer is true if both would work.
    if (!Copy(bTestOnly)) return false;
    return Clear(bTestOnly);
}

// The member functions are defined in this source file, so other files can link only to the two
// kinds instantiated here.
template class CPObjectPropertyEditor<CPObjectProperty>;
template class CPObjectPropertyEditor<CPObjectReferenceProperty>;

// ---------------------------------------------------------------------------------------------------------------
// CPClassInfoPropertyEditor

CPClassInfoPropertyEditor::CPClassInfoPropertyEditor(CPClassInfoProperty* pProperty, CProperty* pOwnerProperty,
                                                     CObjectEditor* pEditor, CObject* pObject)
    : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty)
{
}

CPClassInfoPropertyEditor::~CPClassInfoPropertyEditor()
{
    delete m_pClassNames;
    delete m_pDisplayNames;
}

int CPClassInfoPropertyEditor::FindMemberItem() const
{
    const CClassInfo* pClass = m_pTypedProperty->Member<CClassInfo*>(m_pObject);
    // Item 0 is the "(none)" row that CreateControls adds first.
    if (!pClass) return 0;
    return m_pClassNames->Find(pClass->GetName(), -1);
}

void CPClassInfoPropertyEditor::CreateControls(bool bEnabled)
{
    m_bEnabled = bEnabled;
    m_pClassNames = JNEW CDynamicList;
    m_pDisplayNames = JNEW CDynamicList;
    // Both lists start with "(none)", so the classes begin at item 1 in each and a null member
    // maps to item 0.
    m_pClassNames->Add("(none)", 0);
    m_pDisplayNames->Add("(none)", 0);
    CClassInfoList* pList = CClassInfoList::Instance();
    const char* Strip = m_pTypedProperty->m_pBaseClass ? m_pTypedProperty->m_pBaseClass->GetNameWithoutPrefix() : "";
    // Only the ordinary classes are offered; the extra ones listed for object members are not.
    for (int i = 0; i < static_cast<int>(pList->GetNumClasses()); ++i)
    {
        CClassInfo* pClass = pList->GetClassInfo(i);
        // A property without a base class offers nothing but "(none)".
        if (!pClass || pClass->IsAbstract() || !m_pTypedProperty->m_pBaseClass ||
            !pClass->IsDerivedFrom(m_pTypedProperty->m_pBaseClass))
            continue;
        CJString Shown;
        pList->GetClassDisplayName(i, &Shown, Strip);
        m_pDisplayNames->Add(Shown, 0);
        m_pClassNames->Add(pClass->GetName(), 0);
    }
    CJWindow* pPage = GetPageWindow();
    m_pClassCombo = JNEW CJComboBox(pPage, m_pDisplayNames, 999999, nullptr);
    m_pClassCombo->SetEnabled(bEnabled);
    AddToPage(pPage, m_pClassCombo, CJWindow::kPlaceRightOfPrevious);
    // The selection is looked up in m_pClassNames, so it is set after the loop has filled the
    // list.
    m_pClassCombo->SetSelection(FindMemberItem(), 1);
}

bool CPClassInfoPropertyEditor::OnCommand(CJWindow* pSender, int Code)
{
    // This combo acts on code 1, whereas the object editor's combo acts on code 0.
    if (!m_pClassCombo || pSender != m_pClassCombo || Code != 1) return false;
    const intptr_t Item = m_pClassCombo->GetSelectedItem();
    // "(none)" stores a null class without a lookup. An item outside the list changes nothing but
    // is still handled.
    if (Item == 0)
        m_pTypedProperty->SetClassInfo(m_pObject, nullptr);
    else if (Item > 0 && Item < static_cast<intptr_t>(m_pClassNames->GetNumItems()))
        m_pTypedProperty->SetClassInfo(
            m_pObject, CClassInfoList::Instance()->FindClass(m_pClassNames->GetItemName(static_cast<int>(Item))));
    return true;
}

bool CPClassInfoPropertyEditor::Copy(bool bTestOnly)
{
    if (!m_pClassCombo || !m_pTypedProperty->Member<CClassInfo*>(m_pObject)) return false;
    if (!bTestOnly)
    {
        // The class travels as plain text: its registered name, taken from the selected row and
        // not from the display text.
        const intptr_t Item = m_pClassCombo->GetSelectedItem();
        const char* Name = Item > 0 && Item < static_cast<intptr_t>(m_pClassNames->GetNumItems())
                               ? m_pClassNames->GetItemName(static_cast<int>(Item))
                               : "";
        CClipboard::Instance()->SetText(CJString(Name));
    }
    return true;
}

bool CPClassInfoPropertyEditor::Paste(bool bTestOnly)
{
    CJString Text;
    if (!m_pClassCombo || !CClipboard::Instance()->GetText(&Text)) return false;
    // Text that names no registered class is refused before anything changes, so a test gives the
    // same answer as a real paste would at this point.
    if (Text.IsNotEmpty() && !CClassInfoList::Instance()->FindClass(Text.GetpChars())) return false;
    if (bTestOnly) return true;
    if (Text.IsEmpty())
        m_pTypedProperty->SetClassInfo(m_pObject, nullptr);
    else
        m_pTypedProperty->SetFromString(m_pObject, Text.GetpChars(), nullptr);
    // Storing the class does not move the combo, so the selection is set again from the member.
    Refresh();
    return true;
}

bool CPClassInfoPropertyEditor::Clear(bool bTestOnly)
{
    // A member that is already null has nothing to clear, which also makes Cut unavailable.
    if (!m_pTypedProperty->Member<CClassInfo*>(m_pObject)) return false;
    if (!bTestOnly)
    {
        m_pTypedProperty->SetClassInfo(m_pObject, nullptr);
        Refresh();
    }
    return true;
}

bool CPClassInfoPropertyEditor::Cut(bool bTestOnly)
{
    // Copy reads the name from the combo's selection, so it must run before Clear moves that to
    // "(none)".
    if (!Copy(bTestOnly)) return false;
    return Clear(bTestOnly);
}

void CPClassInfoPropertyEditor::SetEnabled(bool bEnabled)
{
    if (m_pClassCombo) m_pClassCombo->SetEnabled(bEnabled);
}

void CPClassInfoPropertyEditor::Refresh()
{
    // Does nothing until CreateControls has made the combo.
    if (m_pClassCombo) m_pClassCombo->SetSelection(FindMemberItem(), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// The kinds' CreateEditor

void CPObjectProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                    const char* Label)
{
    auto* pPropertyEditor = JNEW CPObjectPropertyEditor<CPObjectProperty>(this, pOwnerProperty, pEditor, pObject,
                                                                          m_bAllowDelete, m_bAllowClassChange);
    // An object edited in its own window needs just one row, under the plain label.
    if (!m_bTraverse)
    {
        pEditor->AddPropertyEditor(pPropertyEditor, Label);
        return;
    }
    // A traversed member gets a row for its class first, then rows for the object's properties.
    // With the label "Body" these read "Body Type" and, for a property "Size", "Body Size".
    CJString TypeLabel(Label ? Label : "");
    TypeLabel.Append(" Type");
    pEditor->AddPropertyEditor(pPropertyEditor, TypeLabel.GetpChars());
    CObject* pHeld = GetObject(pObject);
    // An empty member has only its type row. Choosing a class there reports a value change, and
    // the rebuilt sheet then adds the property rows.
    if (!pHeld) return;
    CClassInfo* pClass = pHeld->GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        CProperty* pProperty = pClass->GetProperty(i);
        if (!pProperty->IsShown()) continue;
        CJString SubLabel(Label ? Label : "");
        SubLabel.AppendWithSeparator(" ", pProperty->GetName());
        // These editors work on the held object, not on pObject, so they are out of date once it
        // is replaced. The owner property is passed on unchanged.
        pProperty->CreateEditor(pEditor, pHeld, pOwnerProperty, SubLabel.GetpChars());
    }
}

void CPObjectReferenceProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                             const char* Label)
{
    // The 0 withholds both the Delete button and the "(none)" row. The 1 allows a class change,
    // but the combo stays disabled because a reference row is never enabled.
    pEditor->AddPropertyEditor(
        JNEW CPObjectPropertyEditor<CPObjectReferenceProperty>(this, pOwnerProperty, pEditor, pObject, 0, 1), Label);
}

void CPClassInfoProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                       const char* Label)
{
    pEditor->AddPropertyEditor(JNEW CPClassInfoPropertyEditor(this, pOwnerProperty, pEditor, pObject), Label);
}

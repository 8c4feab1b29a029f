// CListPropertyEditor: the choice, its buttons, the browser it opens and the new-asset path; the list property's
// CreateEditor.
#include "editors/ListPropertyEditor.h"

#include "editors/ImageBrowser.h"
#include "editors/NewFileDialog.h"
#include "editors/ObjectEditor.h"
#include "files/DirectoryTree.h"
#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "object/Command.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"
#include "properties/ChoiceProperty.h"
#include "shell/GameBase.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"

// Edits a property that stores an index into a list, through a combo box and the buttons that the
// list supports. CreateControls builds them and OnCommand tells them apart by sender, reading and
// storing the index through GetValue and SetValue. Browse and New finish later: each gives a
// command to another window, which calls back OnBrowseSelected or OnNewAssetCreated. An open
// browser and this editor are linked both ways, by m_pOpenBrowser and the browser's m_ppOwnerSlot,
// and whichever ends first must undo the link. Without a current game, every developer feature
// counts as available.
bool IsEditorFeatureAvailable(const char* Feature)
{
    CGameBase* pGame = GetCurrentGame();
    return !pGame || pGame->IsDeveloperFeatureEnabled(Feature);
}

namespace
{
// The registry entry of a list that offers a browser item maker, or null.
CFileListListItem* FindBrowsableEntry(CVirtualArray* pList)
{
    // The registry is searched by file array, so any other kind of list gets null and with it no
    // Browse button.
    auto* pFileArray = dynamic_cast<CObjectFileArray*>(pList);
    if (!pFileArray) return nullptr;
    CFileListListItem* pEntry = GetFileListList()->FindItem(pFileArray);
    return pEntry && pEntry->pListFunction && pList->GetDirectoryTree() ? pEntry : nullptr;
}
} // namespace

// Makes a new file start in the folder of the selected node. A folder gives its own path and an
// item gives its name up to the last slash. With no tree, no selection or a node outside the list,
// the location stays as it was.
void SetNewFileLocationFromSelection(CNewFileOptions* pOptions, CVirtualTree* pTree, intptr_t Node)
{
    if (!pTree || Node == -1) return;
    // The root counts as a folder even without children; otherwise the root of an empty tree would
    // be looked up as an item.
    if (pTree->GetNumChildren(Node) > 0 || Node == pTree->GetRoot())
    {
        pOptions->Location = pTree->GetNodePath(Node);
        return;
    }
    CVirtualArray* pList = pTree->GetVirtualArray();
    if (!pList || static_cast<uintptr_t>(Node) >= pList->GetNumItems()) return;
    CJString Name = pList->GetItemNameString(static_cast<int>(Node));
    const char* pChars = Name.GetpChars();
    const char* pSlash = nullptr;
    for (const char* p = pChars; *p; ++p)
        if (*p == '/') pSlash = p;
    // The length is the slash's offset, so "units/tank" gives 5 characters, "units". A name
    // without a slash lies at the top and gives an empty location.
    pOptions->Location = pSlash ? CJString(pChars, static_cast<int>(pSlash - pChars)) : CJString();
}

CListPropertyEditor::CListPropertyEditor(CListPropertyABC* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                                         CObject* pObject)
    : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pListProperty(pProperty)
{
}

CListPropertyEditor::~CListPropertyEditor()
{
    // The browser's OK would call back into this editor: it goes with it.
    if (m_pOpenBrowser) CloseImageBrowser(m_pOpenBrowser);
    delete m_pNewFileOptions;
}

CVirtualArray* CListPropertyEditor::GetList() const
{
    return m_pListProperty->GetList(m_pObject);
}

// The stored index comes back unchecked and may be negative or past the end of the list, so Edit
// and Browse test its range before they use it.
int CListPropertyEditor::GetValue() const
{
    return m_pListProperty->Member<s32>(m_pObject);
}

void CListPropertyEditor::SetValue(int Index)
{
    // When the property has a setter, storing the index is left to it and the member is not
    // written here.
    if (m_pListProperty->m_pSetFunction)
        (m_pObject->*m_pListProperty->m_pSetFunction)(Index);
    else
        m_pListProperty->Member<s32>(m_pObject) = Index;
}

void CListPropertyEditor::CreateControls(bool bEnabled)
{
    CJWindow* pPage = GetPageWindow();
    CVirtualArray* pList = GetList();
    // Without a list m_pChoice stays null, which OnCommand, SetEnabled and Refresh test before
    // they touch the controls.
    if (!pList) return;
    CDirectoryTree* pTree = pList->GetDirectoryTree();
    if (pTree)
        m_pChoice = JNEW CJComboBox(pPage, pTree, 75, m_pListProperty->GetListFilter());
    else
        m_pChoice = JNEW CJComboBox(pPage, pList, 75, m_pListProperty->GetListFilter());
    // A width of 0 or less is the default (declarations pass 0 for "no option").
    if (m_pListProperty->m_ComboOption > 0) m_pChoice->SetWidth(m_pListProperty->m_ComboOption);
    m_pChoice->SetSelection(GetValue(), 1);
    m_pChoice->SetEnabled(bEnabled);
    m_pChoice->m_bEnterNotifies = m_bReportChanges;
    pPage->AddChild(m_pChoice, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);

    // The Edit and action buttons do not follow bEnabled, which governs the controls that choose a
    // new value: the combo box, Browse and New.
    if (pList->IsFileBacked() && m_bAllowEdit && IsEditorFeatureAvailable("Edit Asset"))
    {
        m_pEditButton = JNEW CJButton(pPage, "Edit", nullptr);
        pPage->AddChild(m_pEditButton, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    if (pList->HasItemAction())
    {
        m_pActionButton = JNEW CJButton(pPage, pList->GetItemActionName(), nullptr);
        pPage->AddChild(m_pActionButton, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    if (FindBrowsableEntry(pList))
    {
        m_pBrowseButton = JNEW CJButton(pPage, "Browse", nullptr);
        m_pBrowseButton->SetEnabled(bEnabled);
        pPage->AddChild(m_pBrowseButton, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
    // Old options are deleted first, so building the controls again does not leak them.
    delete m_pNewFileOptions;
    m_pNewFileOptions = pList->CreateNewFileOptions();
    if (m_pNewFileOptions && m_bAllowNew && IsEditorFeatureAvailable("Create New Asset"))
    {
        m_pNewButton = JNEW CJButton(pPage, "New", nullptr);
        m_pNewButton->SetEnabled(bEnabled);
        pPage->AddChild(m_pNewButton, 14, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    }
}

bool CListPropertyEditor::OnCommand(CJWindow* pSender, int Code)
{
    // Buttons that were not made are null, so a null sender would match one of them in the tests
    // below.
    if (!pSender || !m_pChoice) return false;
    CVirtualArray* pList = GetList();
    if (pSender == m_pChoice && Code == 1)
    {
        const intptr_t Selected = m_pChoice->GetSelectedItem();
        // Choosing the current value again neither calls the setter nor repeats the default
        // action, and a node outside the item range, such as a folder's, is not stored.
        if (Selected >= 0 && static_cast<uintptr_t>(Selected) < pList->GetNumItems() && Selected != GetValue())
        {
            SetValue(static_cast<int>(Selected));
            pList->DoItemDefaultAction(static_cast<int>(Selected));
        }
        return true;
    }
    if (Code != 0) return false;
    if (pSender == m_pChoice)
    {
        if (m_bReportChanges) NotifyValueChanged();
        return true;
    }
    if (pSender == m_pEditButton)
    {
        const int Value = GetValue();
        if (Value < 0 || static_cast<unsigned>(Value) >= pList->GetNumItems()) return true;
        CObject* pItem = pList->GetItemObject(Value);
        if (pItem) OpenObjectEditorWindow(pItem, nullptr);
        return true;
    }
    if (pSender == m_pActionButton)
    {
        pList->DoItemAction(GetValue());
        return true;
    }
    if (pSender == m_pBrowseButton)
    {
        CFileListListItem* pEntry = FindBrowsableEntry(pList);
        // One browser at a time: a second would overwrite m_pOpenBrowser and leave the first with
        // a command into this editor that the destructor could not drop.
        if (!pEntry || m_pOpenBrowser) return true;
        CJString Title;
        Title.Format("%s Browser", pEntry->Name.GetpChars());
        m_pOpenBrowser = JNEW CImageBrowserFrameWindow(
            GetPageWindow(), Title, false, "Select",
            JNEW CObjectFunctionCommand<CListPropertyEditor>(this, &CListPropertyEditor::OnBrowseSelected),
            pEntry->pArray);
        // The browser clears this pointer when it goes, so closing it without a choice lets Browse
        // open a new one.
        m_pOpenBrowser->m_ppOwnerSlot = &m_pOpenBrowser;
        const int Value = GetValue();
        // The stored index serves as the node because a leaf's node is its index in the list.
        if (Value >= 0 && static_cast<unsigned>(Value) < pList->GetNumItems()) m_pOpenBrowser->SelectNode(Value);
        CJWindow* pRoot = GetPageWindow()->GetRootWindow();
        if (pRoot) pRoot->AddChildInFront(m_pOpenBrowser, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        m_pOpenBrowser->SetModal(true);
        return true;
    }
    if (pSender == m_pNewButton && m_pNewFileOptions)
    {
        SetNewFileLocationFromSelection(m_pNewFileOptions, m_pChoice->GetVirtualTree(), m_pChoice->GetSelectedItem());
        m_pNewFileOptions->Title = CJString("Create new ") + m_pNewFileOptions->TypeName;
        // The command calls back into this editor after the dialog's OK, so the options must still
        // exist then; OnNewAssetCreated reads the result from them.
        m_pNewFileOptions->SetCommand(
            JNEW CObjectFunctionCommand<CListPropertyEditor>(this, &CListPropertyEditor::OnNewAssetCreated));
        CJWindow* pDialog = m_pNewFileOptions->CreateDialog(GetPageWindow());
        CJWindow* pRoot = GetPageWindow()->GetRootWindow();
        if (pDialog && pRoot) pRoot->AddChildInFront(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        if (pDialog) pDialog->SetModal(true);
        return true;
    }
    return false;
}

void CListPropertyEditor::OnNewAssetCreated()
{
    CVirtualArray* pList = GetList();
    // The dialog may already have made the item (options that name their list); otherwise the list makes it now.
    int Index = m_pNewFileOptions->NewItemIndex;
    if (Index < 0 && !m_pNewFileOptions->pList) Index = pList->AddNewItemFromOptions(m_pNewFileOptions);
    // -1 is a failure, never an index: nothing is stored and no editor opens.
    if (Index < 0 || static_cast<unsigned>(Index) >= pList->GetNumItems()) return;
    // The combo box was filled before the item existed, so it is rebuilt before the new index is
    // selected.
    m_pChoice->Rebuild();
    m_pChoice->SetSelection(Index, 0);
    SetValue(Index);
    if (pList->IsFileBacked())
    {
        CObject* pItem = pList->GetItemObject(Index);
        if (pItem) OpenObjectEditorWindow(pItem, nullptr);
    }
}

void CListPropertyEditor::OnBrowseSelected()
{
    CImageBrowserFrameWindow* pBrowser = m_pOpenBrowser;
    // The browser closes itself after this command returns. Clearing both ends of the link first
    // keeps the destructor from closing it again and keeps the browser from writing into an editor
    // that may be gone by then.
    m_pOpenBrowser = nullptr;
    if (!pBrowser || !m_pChoice) return;
    pBrowser->m_ppOwnerSlot = nullptr;
    const intptr_t Node = pBrowser->GetSelectedNode();
    // A negative node means nothing was selected, and the old choice stays. Storing the value is
    // left to OnCommand, on code 1 from the combo box.
    if (Node >= 0) m_pChoice->SetSelection(Node, 0);
}

void CListPropertyEditor::SetEnabled(bool bEnabled)
{
    if (m_pChoice) m_pChoice->SetEnabled(bEnabled);
    if (m_pBrowseButton) m_pBrowseButton->SetEnabled(bEnabled);
}

// Reads the value from the object again, so a change made outside the combo box shows up in it.
void CListPropertyEditor::Refresh()
{
    if (m_pChoice) m_pChoice->SetSelection(GetValue(), 1);
}

void CListPropertyABC::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                    const char* Label)
{
    auto* pEditorOfList = JNEW CListPropertyEditor(this, pOwnerProperty, pEditor, pObject);
    // CreateControls reads both flags to decide on the Edit and New buttons, so they are set
    // before the editor is handed over.
    pEditorOfList->m_bAllowEdit = m_bShowEditButton;
    pEditorOfList->m_bAllowNew = m_bShowCreateButton;
    pEditor->AddPropertyEditor(pEditorOfList, Label);
}

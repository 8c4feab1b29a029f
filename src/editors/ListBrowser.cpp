// CListBrowserWindow: choosing a registered list, its items, Edit and New, and keeping the choice in the settings.
#include "editors/ListBrowser.h"

#include "editors/ListPropertyEditor.h"
#include "editors/NewFileDialog.h"
#include "editors/ObjectEditor.h"
#include "files/DirectoryTree.h"
#include "frames/Font.h"
#include "object/Command.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"
#include "platform/HalSettings.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JListBox.h"

#include <cstdio>

namespace
{
// Two choices drive this window: a list picked in the combo box and an item picked below it.
// Refresh turns the first into m_pChosenList, the item list's contents, new-file options and
// button states, and Edit and New work from those fields. The constructor therefore restores the
// saved list name before it calls Refresh; a later change of list is saved and refreshed in
// OnChildNotify. New only opens a dialog, and the item is selected later, when the dialog's
// command calls OnNewCreated.
constexpr const char* kSection = "List Browser";
constexpr const char* kSelectedList = "Selected List";
} // namespace

CListBrowserWindow::CListBrowserWindow(CJWindow* pParent) : CJFrameWindow(pParent, kSection)
{
    AddCloseButton();
    AddTransparencyButton();
    AddResizeControl();
    CFileListList* pLists = GetFileListList();
    m_pListChooser = JNEW CJComboBox(this, static_cast<CVirtualArray*>(pLists), 999999, nullptr);
    AddChild(m_pListChooser, 1, nullptr, kDefault, kDefault, 0);

    char Name[100] = "";
    if (pLists->GetNumItems() > 0) std::snprintf(Name, sizeof Name, "%s", pLists->GetItemName(0));
    HalReadIniString(g_EditorIniName, kSection, kSelectedList, Name, sizeof Name);
    int Chosen = pLists->Find(Name, -1);
    // Find answers the -1 given to it when the name is unknown. With no lists registered the 0
    // stays out of range, and the check in Refresh turns it into no list.
    if (Chosen < 0) Chosen = 0;
    m_pListChooser->SetSelection(Chosen, 1);

    m_pItemList = JNEW CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 30, 0);
    m_pItemList->SetSize(m_pListChooser->GetWidth(), 15 * (GetFont() ? GetFont()->GetHeight() : 16));
    AddChild(m_pItemList, 8, m_pListChooser, kDefault, kDefault, 0);
    m_pEditButton = JNEW CJButton(this, "Edit", nullptr);
    AddChild(m_pEditButton, 8, m_pItemList, kDefault, kDefault, 0);
    m_pNewButton = JNEW CJButton(this, "New", nullptr);
    AddChild(m_pNewButton, 14, m_pEditButton, kDefault, kDefault, 0);
    LayOutRow(m_pEditButton, m_pNewButton, 0, true, true, kDefault);
    // Both distances are taken once, from the finished layout, because SetRect needs them to grow
    // the list while the space under it stays the same.
    m_SpaceBelowList = GetHeight() - m_pItemList->GetRect().bottom;
    m_ButtonSpace = GetHeight() - m_pEditButton->GetRect().top;
    Refresh();
    ActivateChild(m_pItemList);
    LoadSettings(kSection, 1);
}

CListBrowserWindow::~CListBrowserWindow()
{
    delete m_pNewFileOptions;
}

void CListBrowserWindow::Refresh()
{
    CFileListList* pLists = GetFileListList();
    const intptr_t Chosen = m_pListChooser->GetSelectedItem();
    // The sign is tested before the cast, since -1 as an unsigned number would be huge.
    m_pChosenList = (Chosen >= 0 && static_cast<uintptr_t>(Chosen) < pLists->GetNumItems())
                        ? pLists->GetList(static_cast<int>(Chosen))
                        : nullptr;
    CDirectoryTree* pTree = m_pChosenList ? m_pChosenList->GetDirectoryTree() : nullptr;
    if (pTree)
        m_pItemList->SetVirtualTree(pTree, nullptr, 0);
    else
        m_pItemList->SetVirtualArray(m_pChosenList, nullptr);
    // The options belong to the list they were made by, so a change of list must replace them
    // before New can use them.
    delete m_pNewFileOptions;
    m_pNewFileOptions = m_pChosenList ? m_pChosenList->CreateNewFileOptions() : nullptr;
    m_pEditButton->SetEnabled(m_pChosenList && m_pChosenList->IsFileBacked());
    m_pNewButton->SetEnabled(m_pNewFileOptions != nullptr);
}

void CListBrowserWindow::Edit()
{
    if (!m_pChosenList || !m_pChosenList->IsFileBacked()) return;
    const intptr_t Selected = m_pItemList->GetSelectedItem();
    // A leaf's node is its index in the list, so a node outside the item range has no object to
    // edit.
    if (Selected < 0 || static_cast<uintptr_t>(Selected) >= m_pChosenList->GetNumItems()) return;
    CObject* pItem = m_pChosenList->GetItemObject(static_cast<int>(Selected));
    if (pItem) OpenObjectEditorWindow(pItem, nullptr);
}

void CListBrowserWindow::New()
{
    if (!m_pNewFileOptions) return;
    SetNewFileLocationFromSelection(m_pNewFileOptions, m_pItemList->GetVirtualTree(), m_pItemList->GetSelectedItem());
    m_pNewFileOptions->Title = CJString("Create new ") + m_pNewFileOptions->TypeName;
    m_pNewFileOptions->SetCommand(
        JNEW CObjectFunctionCommand<CListBrowserWindow>(this, &CListBrowserWindow::OnNewCreated));
    CJWindow* pDialog = m_pNewFileOptions->CreateDialog(this);
    if (pDialog) AddModalSiblingInFront(pDialog, 6);
}

void CListBrowserWindow::OnNewCreated()
{
    if (!m_pChosenList || !m_pNewFileOptions) return;
    int Index = m_pNewFileOptions->NewItemIndex;
    // A valid NewItemIndex means the item already exists. Options that name their own list are not
    // tried again here, which would risk a second item. The index is read before Refresh because
    // Refresh deletes the options.
    if (Index < 0 && !m_pNewFileOptions->pList) Index = m_pChosenList->AddNewItemFromOptions(m_pNewFileOptions);
    Refresh();
    // -1 is a failure, never an index.
    if (Index < 0 || static_cast<unsigned>(Index) >= m_pChosenList->GetNumItems())
    {
        ShowMessageBox(CJString("Error"), CJString("The new item could not be created."));
        return;
    }
    m_pItemList->SetSelection(Index, 0);
}

int CListBrowserWindow::OnKeyDown(int Key)
{
    // The frame window gets each key first, and a key it takes neither edits nor closes.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 13)
    {
        Edit();
        return 1;
    }
    if (Key == 27)
    {
        RequestClose();
        return 1;
    }
    return 0;
}

void CListBrowserWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && (pFrom == m_pEditButton || pFrom == m_pItemList))
    {
        Edit();
        return;
    }
    if (Code == 0 && pFrom == m_pNewButton)
    {
        New();
        return;
    }
    if (Code == 1 && pFrom == m_pListChooser)
    {
        // The name is stored, not the index, so the choice survives a change in the order of the
        // lists.
        HalWriteIniString(g_EditorIniName, kSection, kSelectedList, m_pListChooser->GetSelectedText().GetpChars());
        Refresh();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

void CListBrowserWindow::SetRect(const CRect& Rect)
{
    CJFrameWindow::SetRect(Rect);
    // The zero marks a call made during construction, when the child pointers used below may still
    // be null.
    if (!m_ButtonSpace) return;
    const int Margin = GetBorderMargin();
    const CRect& List = m_pItemList->GetRect();
    const int Width = GetWidth() - Margin - List.left;
    if (Width > 10 && Width != List.Width()) m_pItemList->SetWidth(Width);
    // For example, a list that starts at 50 with 60 below it becomes 390 high in a window of 500.
    // Heights under 30 are refused, so a very small window leaves the list as it was.
    const int Height = GetHeight() - List.top - m_SpaceBelowList;
    if (Height > 29 && Height != List.Height()) m_pItemList->SetHeight(Height);
    const int ListWidth = m_pItemList->GetWidth();
    if (ListWidth > 30 && ListWidth != m_pListChooser->GetWidth()) m_pListChooser->SetWidth(ListWidth);
    LayOutRow(m_pEditButton, m_pNewButton, 0, true, true, kDefault);
}

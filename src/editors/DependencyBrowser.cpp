// The asset dependency browser: the backward and forward searches and the window that walks their results.
#include "editors/DependencyBrowser.h"

#include "editors/ObjectEditor.h"
#include "files/DirectoryTree.h"
#include "frames/Font.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"
#include "platform/HalSettings.h"
#include "properties/ChoiceProperty.h"
#include "shell/EventPump.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"

#include <cstdio>

namespace
{
// Finds the assets that refer to a chosen asset and those it refers to, and shows both as tables
// whose rows can be followed. Choosing a list fills the asset list, and choosing an asset runs
// both searches. In these, SearchPropertyTree reports list indices to FoundListItem, which filters
// them and adds a text row and a reference at the same position. FollowRow uses that shared
// position to select the asset behind a row, which starts the searches again. The title doubles as
// the ini section and settings key, so changing it loses track of stored choices.
constexpr const char* kTitle = "Asset Dependency Browser";

CJString FileNamePart(const char* Path)
{
    // Moves the start past each separator of either kind, so "a/b\c" gives "c". A path without
    // separators is returned whole, and one ending in a separator gives an empty name.
    const char* pStart = Path;
    for (const char* p = Path; *p; ++p)
        if (*p == '/' || *p == '\\') pStart = p + 1;
    return CJString(pStart);
}

CJString ListNameOf(CVirtualArray* pList)
{
    // The name under which the list is registered wins; lists of another type or without an entry
    // fall back to their own name. pList must not be null.
    auto* pFileArray = dynamic_cast<CObjectFileArray*>(pList);
    CFileListListItem* pEntry = pFileArray ? GetFileListList()->FindItem(pFileArray) : nullptr;
    return pEntry ? pEntry->Name : pList->GetListName();
}

bool IsRegistered(CVirtualArray* pList)
{
    // Null and lists of another type fail the cast and count as not registered.
    auto* pFileArray = dynamic_cast<CObjectFileArray*>(pList);
    return pFileArray && GetFileListList()->FindItem(pFileArray);
}

void AddHeaderColumns(CJHeader* pHeader, CFont* pFont)
{
    // The order must match the tab-separated fields that AddRow writes.
    const char* Titles[] = {"Type", "Name", "Property", "Path"};
    const int Widths[] = {120, 120, 90, 190};
    for (int i = 0; i < 4; ++i)
        pHeader->AddColumn(CJString(Titles[i]), Widths[i], pFont, 0, 1, 0);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The searches

void CAssetDependencyResults::Clear()
{
    // Both are emptied together, as a row's number is also the index of its reference.
    m_References.FreeAll();
    m_Rows.RemoveAll();
}

void CAssetDependencyResults::AddRow(CVirtualArray* pList, int Index, const CProperty* pProperty)
{
    const CJString Path = pList->GetItemNameString(Index);
    CJString Row;
    Row.Format("%s\t%s\t%s\t%s", ListNameOf(pList).GetpChars(), FileNamePart(Path.GetpChars()).GetpChars(),
               pProperty ? pProperty->GetName() : "", Path.GetpChars());
    // Text and reference are added as a pair; adding one without the other would make later rows
    // lead to the wrong asset.
    m_Rows.Add(Row, 0u);
    m_References.Add(CAssetReference{Index, pList});
}

void CAssetDependencyFinder::Search(CVirtualArray* pTargetList, int TargetIndex)
{
    Clear();
    // The target must be set before the walk starts, because FoundListItem compares each reported
    // index with it.
    m_pTargetList = pTargetList;
    m_TargetIndex = TargetIndex;
    CFileListList* pLists = GetFileListList();
    for (unsigned l = 0; l < pLists->GetNumItems(); ++l)
    {
        // The search may load every asset of the program: the window system must still hear from us.
        PumpSDLEvents();
        CObjectFileArray* pList = pLists->GetList(static_cast<int>(l));
        if (!pList || !pList->IsFileBacked()) continue;
        m_pSearchedList = pList;
        const unsigned N = pList->GetNumItems();
        for (unsigned j = 0; j < N; ++j)
        {
            // The callback is told only about the reference it found, so the asset being walked is
            // kept in members for it to name in the row.
            m_SearchedIndex = static_cast<int>(j);
            CObject* pObject = pList->GetItemObject(static_cast<int>(j));
            if (pObject) pObject->SearchPropertyTree(this);
        }
    }
    // With no searched list, FoundListItem ignores whatever is reported outside a search.
    m_pSearchedList = nullptr;
    m_SearchedIndex = -1;
}

void CAssetDependencyFinder::FoundListItem(int Index, const CProperty* pProperty, const CObject* pObject)
{
    // The cheap index comparison comes first but does not settle the match: for target 3, an index
    // 3 into some other list passes here and is rejected by the list comparison below.
    if (Index != m_TargetIndex || !m_pSearchedList) return;
    // An index outside its list (a damaged or stale file) refers to nothing.
    if (Index < 0 || static_cast<unsigned>(Index) >= m_pTargetList->GetNumItems()) return;
    auto* pListProperty = dynamic_cast<const CListPropertyABC*>(pProperty);
    if (!pListProperty || pListProperty->GetList(pObject) != m_pTargetList) return;
    // The row names the asset that holds the reference, not the target. Each matching report adds
    // a row, so an asset using the target in two properties is listed twice.
    AddRow(m_pSearchedList, m_SearchedIndex, pProperty);
}

void CAssetForwardDependencyFinder::Search(CObject* pObject)
{
    Clear();
    // A null object leaves the results empty, which OnAssetChanged relies on when an item cannot
    // be loaded.
    if (pObject) pObject->SearchPropertyTree(this);
}

void CAssetForwardDependencyFinder::FoundListItem(int Index, const CProperty* pProperty, const CObject* pObject)
{
    auto* pListProperty = dynamic_cast<const CListPropertyABC*>(pProperty);
    // A property that is not a list property yields a null list and is dropped by the next test.
    CVirtualArray* pList = pListProperty ? pListProperty->GetList(pObject) : nullptr;
    // An index outside its list (a damaged or stale file) refers to nothing.
    if (!pList || !IsRegistered(pList) || Index < 0 || static_cast<unsigned>(Index) >= pList->GetNumItems()) return;
    // The range check above guarantees that item 0 exists here. Only index 0 is treated this way;
    // a later item whose name starts with '!' is listed.
    if (Index == 0 && pList->GetItemName(0)[0] == '!') return;
    // Here the row names the asset referred to, unlike in the backward search.
    AddRow(pList, Index, pProperty);
}

// ---------------------------------------------------------------------------------------------------------------
// The window

CAssetDependencyBrowserWindow::CAssetDependencyBrowserWindow(CJWindow* pParent) : CJFrameWindow(pParent, kTitle)
{
    AddCloseButton();
    AddTransparencyButton();
    AddResizeControl();
    CFont* pFont = GetFont();
    // Table heights are multiples of this, so without a font the nine-row tables are 144 high.
    const int Row = pFont ? pFont->GetHeight() : 16;
    m_pUsedByHeader = JNEW CJHeader(this);
    AddHeaderColumns(m_pUsedByHeader, pFont);
    m_pUsedByHeader->SetWidth(500);
    AddChild(m_pUsedByHeader, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    // The table works on the finder's own row list, which changes with each search and must be
    // detached before the window's members are destroyed.
    m_pUsedByTable = JNEW CJListBox(this, &m_Backward.m_Rows, nullptr, 30, 0);
    m_pUsedByTable->SetSize(500, 9 * Row);
    m_pUsedByTable->SetHeader(m_pUsedByHeader);
    AddChild(m_pUsedByTable, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pListChooser = JNEW CJComboBox(this, static_cast<CVirtualArray*>(GetFileListList()), 60, nullptr);
    AddChild(m_pListChooser, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pAssetList = JNEW CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 30, 0);
    m_pAssetList->SetSize(m_pListChooser->GetWidth(), 7 * Row);
    AddChild(m_pAssetList, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pUsesHeader = JNEW CJHeader(this);
    AddHeaderColumns(m_pUsesHeader, pFont);
    m_pUsesHeader->SetWidth(500);
    AddChild(m_pUsesHeader, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pUsesTable = JNEW CJListBox(this, &m_Forward.m_Rows, nullptr, 30, 0);
    m_pUsesTable->SetSize(500, 9 * Row);
    m_pUsesTable->SetHeader(m_pUsesHeader);
    AddChild(m_pUsesTable, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pEditButton = JNEW CJButton(this, "Edit", nullptr);
    AddChild(m_pEditButton, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    LayOutRow(m_pEditButton, m_pEditButton, 0, true, false, kDefault);
    // Both gaps are measured once the children are in place and before LoadSettings, so a restored
    // size is laid out from these distances. A non-zero m_EditGap also tells SetRect that the
    // children exist.
    m_BottomGap = GetHeight() - m_pUsesTable->GetRect().bottom;
    m_EditGap = GetHeight() - m_pEditButton->GetRect().top;

    CFileListList* pLists = GetFileListList();
    char Name[100] = "";
    // The first list's name is in the buffer before the ini file is read; with no lists it stays
    // empty. Names longer than 99 characters are cut.
    if (pLists->GetNumItems() > 0) std::snprintf(Name, sizeof Name, "%s", pLists->GetItemName(0));
    HalReadIniString(g_EditorIniName, kTitle, "Selected List", Name, sizeof Name);
    // A stored name that matches no list gives -1, and the first list is chosen instead.
    const int Chosen = pLists->Find(Name, -1);
    m_pListChooser->SetSelection(Chosen < 0 ? 0 : Chosen, 1);
    // Reads the chooser's selection, so it must follow SetSelection.
    ShowChosenList();
    ActivateChild(m_pAssetList);
    LoadSettings(kTitle, 1);
    m_pUsedByHeader->LoadColumnWidths();
    m_pUsesHeader->LoadColumnWidths();
}

CAssetDependencyBrowserWindow::~CAssetDependencyBrowserWindow()
{
    m_pUsedByHeader->SaveColumnWidths();
    // The tables show the finders' rows, which go with this window.
    m_pUsedByTable->SetVirtualArray(nullptr, nullptr);
    m_pUsesTable->SetVirtualArray(nullptr, nullptr);
}

void CAssetDependencyBrowserWindow::ShowChosenList()
{
    CFileListList* pLists = GetFileListList();
    const intptr_t Chosen = m_pListChooser->GetSelectedItem();
    // The sign is tested before the unsigned comparison, since a negative selection would
    // otherwise turn into a huge index. An invalid choice leaves the current list null, which
    // empties the asset list and disables the Edit button.
    m_pCurrentList = (Chosen >= 0 && static_cast<uintptr_t>(Chosen) < pLists->GetNumItems())
                         ? pLists->GetList(static_cast<int>(Chosen))
                         : nullptr;
    // A list with a directory tree is shown as a tree, others as a flat list.
    CDirectoryTree* pTree = m_pCurrentList ? m_pCurrentList->GetDirectoryTree() : nullptr;
    if (pTree)
        m_pAssetList->SetVirtualTree(pTree, nullptr, 0);
    else
        m_pAssetList->SetVirtualArray(m_pCurrentList, nullptr);
    m_pEditButton->SetEnabled(m_pCurrentList && m_pCurrentList->IsFileBacked());
}

void CAssetDependencyBrowserWindow::OnAssetChanged()
{
    const intptr_t Selected = m_pAssetList->GetSelectedItem();
    if (!m_pCurrentList || Selected < 0 || static_cast<uintptr_t>(Selected) >= m_pCurrentList->GetNumItems())
    {
        m_Backward.Clear();
        m_Forward.Clear();
    }
    else
    {
        m_Backward.Search(m_pCurrentList, static_cast<int>(Selected));
        // The backward search needs only a list and an index, but the forward one walks the
        // asset's object, so it is run for file-backed lists alone.
        if (m_pCurrentList->IsFileBacked())
            m_Forward.Search(m_pCurrentList->GetItemObject(static_cast<int>(Selected)));
        else
            m_Forward.Clear();
    }
    // The rows changed behind the tables, so the same lists are set again to make the tables take
    // them up.
    m_pUsedByTable->SetVirtualArray(&m_Backward.m_Rows, nullptr);
    m_pUsesTable->SetVirtualArray(&m_Forward.m_Rows, nullptr);
}

void CAssetDependencyBrowserWindow::EditSelected()
{
    const intptr_t Selected = m_pAssetList->GetSelectedItem();
    // Repeats the condition that enables the Edit button, because a key press or a notification
    // from the asset list also leads here.
    if (!m_pCurrentList || !m_pCurrentList->IsFileBacked() || Selected < 0 ||
        static_cast<uintptr_t>(Selected) >= m_pCurrentList->GetNumItems())
        return;
    CObject* pObject = m_pCurrentList->GetItemObject(static_cast<int>(Selected));
    if (pObject) OpenObjectEditorWindow(pObject, nullptr);
}

void CAssetDependencyBrowserWindow::SelectAsset(int ListIndex, int ItemIndex)
{
    // As a user's choices would, but run here once whether or not either selection changed.
    m_pListChooser->SetSelection(ListIndex, 1);
    // The choice is stored by name, so it still finds its list if the order of the lists changes.
    HalWriteIniString(g_EditorIniName, kTitle, "Selected List", m_pListChooser->GetSelectedText().GetpChars());
    ShowChosenList();
    // The item can be selected only after ShowChosenList has put the new list into the control.
    m_pAssetList->SetSelection(ItemIndex, 1);
    OnAssetChanged();
}

void CAssetDependencyBrowserWindow::SelectAsset(CVirtualArray* pList, int ItemIndex)
{
    auto* pFileArray = dynamic_cast<CObjectFileArray*>(pList);
    const int ListIndex = pFileArray ? GetFileListList()->FindIndex(pFileArray) : -1;
    // A list that is not registered has no place in the chooser, so the request is ignored.
    if (ListIndex >= 0) SelectAsset(ListIndex, ItemIndex);
}

void CAssetDependencyBrowserWindow::FollowRow(CAssetDependencyResults& Results, CJListBox* pTable)
{
    const intptr_t Row = pTable->GetSelectedItem();
    // The results may have changed since the row was shown.
    if (Row < 0 || static_cast<uintptr_t>(Row) >= Results.m_References.GetNumItems()) return;
    // This must be a copy: SelectAsset runs the searches again, which frees the very array the
    // reference comes from.
    const CAssetReference Reference = Results.m_References[static_cast<u32>(Row)];
    SelectAsset(Reference.pList, Reference.Index);
}

void CAssetDependencyBrowserWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Code 1 is handled as a changed selection and code 0 as a request to act on the sender.
    // Handled notifications return without reaching the base class.
    if (Code == 1 && pFrom == m_pListChooser)
    {
        HalWriteIniString(g_EditorIniName, kTitle, "Selected List", m_pListChooser->GetSelectedText().GetpChars());
        ShowChosenList();
        return;
    }
    if (Code == 1 && pFrom == m_pAssetList)
    {
        OnAssetChanged();
        return;
    }
    if (Code == 0 && (pFrom == m_pEditButton || pFrom == m_pAssetList))
    {
        EditSelected();
        return;
    }
    if (Code == 0 && pFrom == m_pUsedByTable)
    {
        FollowRow(m_Backward, m_pUsedByTable);
        return;
    }
    if (Code == 0 && pFrom == m_pUsesTable)
    {
        FollowRow(m_Forward, m_pUsesTable);
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

int CAssetDependencyBrowserWindow::OnKeyDown(int Key)
{
    // The base class gets each key first; only keys it does not handle can edit the asset or close
    // the window.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 13)
    {
        EditSelected();
        return 1;
    }
    if (Key == 27)
    {
        RequestClose();
        return 1;
    }
    return 0;
}

void CAssetDependencyBrowserWindow::SetRect(const CRect& Rect)
{
    // The base class must apply the new rectangle first, since the sizes read below depend on it.
    CJFrameWindow::SetRect(Rect);
    // Layout calls made while the constructor is still building the window stop here, before any
    // child pointer is used.
    if (!m_EditGap) return;
    // Spans from the asset list's left edge to the right border: a window 520 wide with a margin
    // of 4 and a left edge at 4 gives 512.
    const int Width = GetWidth() - GetBorderMargin() - m_pAssetList->GetRect().left;
    if (Width > 10 && Width != m_pAssetList->GetWidth())
        for (CJWindow* pWindow : {static_cast<CJWindow*>(m_pAssetList), static_cast<CJWindow*>(m_pUsedByHeader),
                                  static_cast<CJWindow*>(m_pUsesHeader), static_cast<CJWindow*>(m_pUsedByTable),
                                  static_cast<CJWindow*>(m_pUsesTable)})
            pWindow->SetWidth(Width);
    // Only the lower table takes up a change in height. With a window height of 600, a table top
    // of 300 and a gap of 60, it becomes 240 high.
    const int Height = GetHeight() - m_pUsesTable->GetRect().top - m_BottomGap;
    if (Height > 29 && Height != m_pUsesTable->GetHeight()) m_pUsesTable->SetHeight(Height);
    if (Width > 30 && Width != m_pListChooser->GetWidth()) m_pListChooser->SetWidth(Width);
    LayOutRow(m_pEditButton, m_pEditButton, 0, true, false, kDefault);
}

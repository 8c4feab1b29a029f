// CObjectEditor: building the sheet, its history, routing of notifications and clipboard commands, saving on
// close, and the functions that open, close and rebuild the one open sheet.
#include "editors/ObjectEditor.h"

#include "properties/PObjectProperty.h"

#include "editors/ColorPicker.h"
#include "editors/DependencyBrowser.h"
#include "editors/PropertyEditor.h"
#include "editors/PropertyPane.h"
#include "foundation/Debug.h"
#include "foundation/HalPath.h"
#include "frames/Font.h"
#include "object/ClassInfo.h"
#include "object/Command.h"
#include "object/FileListList.h"
#include "object/Object.h"
#include "object/ObjectFileArray.h"
#include "object/Translator.h"
#include "properties/DynamicProperty.h"
#include "properties/Property.h"
#include "shell/GameBase.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JMenu.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <algorithm>
#include <cstring>

// The one open sheet: its constructor sets this and its destructor clears it. Code that runs later
// compares serials, not addresses, because a new sheet could reuse the address.
CObjectEditor* g_pOpenObjectEditor = nullptr;
// 1 while a rebuild replaces the sheet, otherwise the value it had before.
int g_bReportingValueChange = 0;
const char* const g_EditorIniName = "./Tavolin Editor.ini";

namespace
{
// Supplies the window that new sheets are added to; the screen window serves when it is null.
CJWindow* (*s_pParentHook)() = nullptr;
// Starts at 1, which leaves 0 free as the "no owner" serial given to the colour picker.
u32 s_NextSerial = 1;

// Rebuilds the sheet on its object, unless another sheet was opened meanwhile.
class CRebuildCommand : public CCommand
{
public:
    // Takes ownership of pAfter, which is deleted with the command whether or not it ran.
    CRebuildCommand(u32 Serial, CObject* pObject, CObject* pRoot, CCommand* pAfter)
        : m_Serial(Serial), m_pObject(pObject), m_pRoot(pRoot), m_pAfter(pAfter)
    {
    }
    ~CRebuildCommand() override { delete m_pAfter; }
    CRebuildCommand(const CRebuildCommand&) = delete;
    CRebuildCommand& operator=(const CRebuildCommand&) = delete;
    void Execute() override
    {
        // The serial also guards the two object pointers: OnObjectDestroyed gives the sheet a new
        // serial when either object dies, so a stale rebuild stops here before using them.
        if (!g_pOpenObjectEditor || g_pOpenObjectEditor->GetSerial() != m_Serial) return;
        // Restoring the saved value instead of 0 keeps the flag right when a rebuild happens
        // inside another one.
        const int Saved = g_bReportingValueChange;
        g_bReportingValueChange = 1;
        ObjectEditorValueChanged(m_pObject, m_pRoot);
        g_bReportingValueChange = Saved;
        // By now the old sheet has been replaced, so the follow-up works on the new one; it is
        // skipped if none could be opened.
        if (m_pAfter && g_pOpenObjectEditor) m_pAfter->Execute();
    }

private:
    u32 m_Serial;
    CObject* m_pObject;
    CObject* m_pRoot;
    CCommand* m_pAfter;
};

// Opens another object while the sheet that asked is still the open one; with bFromHistory only when the history
// still ends with that object (it is emptied when the object is deleted). Waiting commands are chained so that a
// deletion before they run turns them into nothing.
class COpenCommand : public CCommand
{
public:
    COpenCommand(u32 Serial, CObject* pObject, CObject* pRoot, bool bFromHistory)
        : m_Serial(Serial), m_pObject(pObject), m_pRoot(pRoot), m_bFromHistory(bFromHistory), m_pNext(s_pWaiting)
    {
        // Puts the command at the head of the waiting list, where ForgetObject can reach it until
        // its destructor takes it out.
        s_pWaiting = this;
    }
    ~COpenCommand() override
    {
        // Walking the links themselves lets the head and a middle element be unlinked by the same
        // assignment.
        for (COpenCommand** pp = &s_pWaiting; *pp; pp = &(*pp)->m_pNext)
        {
            if (*pp == this)
            {
                *pp = m_pNext;
                break;
            }
        }
    }
    COpenCommand(const COpenCommand&) = delete;
    COpenCommand& operator=(const COpenCommand&) = delete;
    // Clears both pointers when either one matches, since an opening needs its object and its root
    // alive. Execute then stops at the null object.
    static void ForgetObject(const CObject* pObject)
    {
        for (COpenCommand* p = s_pWaiting; p; p = p->m_pNext)
            if (p->m_pObject == pObject || p->m_pRoot == pObject) p->m_pObject = p->m_pRoot = nullptr;
    }
    void Execute() override
    {
        if (!m_pObject || !g_pOpenObjectEditor || g_pOpenObjectEditor->GetSerial() != m_Serial) return;
        if (m_bFromHistory)
        {
            // GoBack has already shortened the history. If Back was pressed again before this ran,
            // the last entry is another object, and the later command does the opening instead.
            CObjectEditorHistoryEntry* pLast = GetObjectEditorHistory().GetLast();
            if (!pLast || pLast->pObject != m_pObject) return;
        }
        OpenObjectEditorWindow(m_pObject, m_pRoot);
    }

private:
    static inline COpenCommand* s_pWaiting = nullptr;
    u32 m_Serial;
    CObject* m_pObject;
    CObject* m_pRoot;
    bool m_bFromHistory;
    COpenCommand* m_pNext;
};

// Closes the sheet whose object was deleted, unless another sheet was opened meanwhile.
class CCloseCommand : public CCommand
{
public:
    // Receives the serial assigned after the deletion, so it still finds the sheet that the older
    // commands no longer match.
    explicit CCloseCommand(u32 Serial) : m_Serial(Serial) {}
    void Execute() override
    {
        if (g_pOpenObjectEditor && g_pOpenObjectEditor->GetSerial() == m_Serial) g_pOpenObjectEditor->Close();
    }

private:
    u32 m_Serial;
};

// "Insert Property" of one registry entry.
class CInsertPropertyCommand : public CCommand
{
public:
    // Index is the position in the registry, not in the menu, because the menu leaves entries out.
    CInsertPropertyCommand(CObjectEditor* pEditor, int Index) : m_pEditor(pEditor), m_Index(Index) {}
    void Execute() override { m_pEditor->InsertDynamicProperty(m_Index); }

private:
    CObjectEditor* m_pEditor;
    int m_Index;
};

void AddAt(CJWindow* pParent, CJWindow* pChild, int Placement, CJWindow* pReference = nullptr)
{
    pParent->AddChild(pChild, Placement, pReference, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// The first tab stop after pWindow among its siblings.
CJWindow* NextTabStopAfter(CJWindow* pWindow)
{
    // Searches forward without wrapping, so it relies on a label's controls following it in
    // sibling order; null when nothing fits.
    for (CJWindow* pNext = pWindow->GetNextSibling(); pNext; pNext = pNext->GetNextSibling())
        if (pNext->IsTabStop() && pNext->IsShown()) return pNext;
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// History

void CObjectEditorHistory::Add(const CObjectEditorHistoryEntry& Entry)
{
    // A full history drops its oldest entry, so Back loses its farthest step and the newest
    // objects stay reachable.
    if (m_Entries.GetNumItems() >= kCapacity) m_Entries.RemoveAt(0);
    m_Entries.Add(Entry);
}

// Empties the whole history as soon as one entry shows the object, where Remove takes out just the
// affected entries. Roots are not compared.
void CObjectEditorHistory::Forget(const CObject* pObject)
{
    if (!pObject) return;
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        if (m_Entries[i].pObject == pObject)
        {
            Clear();
            return;
        }
    }
}

// Compacts the array in place. With entries A, B, A and B deleted, the first A is kept, B is
// skipped, the second A overwrites the first, and the two left-over entries at the end are
// dropped: one A remains, with the later page and scroll position.
void CObjectEditorHistory::Remove(const CObject* pObject)
{
    u32 Kept = 0;
    for (u32 i = 0; i < m_Entries.GetNumItems(); ++i)
    {
        const CObjectEditorHistoryEntry Entry = m_Entries[i];
        if (Entry.pObject == pObject || Entry.pRoot == pObject) continue;
        // Back never "goes" to the object already shown: two neighbours left on one object become the later one.
        if (Kept && m_Entries[Kept - 1].pObject == Entry.pObject)
            m_Entries[Kept - 1] = Entry;
        else
            m_Entries[Kept++] = Entry;
    }
    while (m_Entries.GetNumItems() > Kept)
        RemoveLast();
}

// Shared by successive sheets: the history has to outlive each of them for Back and for restoring
// the page.
CObjectEditorHistory& GetObjectEditorHistory()
{
    static CObjectEditorHistory s_History;
    return s_History;
}

void CObjectEditor::ForgetHistoryObject(const CObject* pObject)
{
    GetObjectEditorHistory().Forget(pObject);
}

// Called for destroyed objects in general, so the history and the waiting openings are cleaned
// before the test whether the open sheet is concerned. m_bObjectGone makes a second call, for
// instance for the root after the object, return early.
void CObjectEditor::OnObjectDestroyed(const CObject* pObject)
{
    GetObjectEditorHistory().Remove(pObject);
    COpenCommand::ForgetObject(pObject);
    CObjectEditor* pSheet = g_pOpenObjectEditor;
    if (!pSheet || pSheet->m_bObjectGone || (pSheet->m_pObject != pObject && pSheet->m_pRootObject != pObject)) return;
    // The deletion may come from a handler of the sheet's own controls: the window only hides here, and its close
    // runs from the queue. A new serial voids what it posted on the dead object (a rebuild, Back, an opening).
    pSheet->m_bObjectGone = true;
    // Makes SaveOnClose return at once: there is no object left to write.
    pSheet->m_bSaved = true;
    pSheet->m_bEditable = 0;
    pSheet->m_pObject = nullptr;
    pSheet->m_pRootObject = nullptr;
    pSheet->m_pLastFocusedEditor = nullptr;
    pSheet->m_Serial = s_NextSerial++;
    if (g_pOpenColorPicker)
    {
        // It may be editing a colour of the dead object.
        g_pOpenColorPicker->Attach(nullptr);
        g_pOpenColorPicker->SetOwnerSerial(0);
    }
    pSheet->Show(false, 0);
    // Carries the new serial, so this close is carried out although the older commands are void.
    PostEditorCommand(JNEW CCloseCommand(pSheet->m_Serial));
}

// ---------------------------------------------------------------------------------------------------------------
// Construction

CObjectEditor::CObjectEditor(CJWindow* pParent, CObject* pObject, CObject* pRoot, int KeepHistory)
    : CJFrameWindow(pParent, CJString(pObject->GetClassInfo()->GetName())), m_pObject(pObject),
      m_pRootObject(pRoot ? pRoot : pObject), m_Serial(s_NextSerial++)
{
    // The hooks stay useful after this sheet closes, because the history lives on and must not
    // keep pointers to dead objects. Setting them again for each sheet stores the same functions.
    g_pObjectDestroyedHook = &CObjectEditor::OnObjectDestroyed;
    g_pOwnedObjectReplacedHook = &CObjectEditor::ForgetHistoryObject;
    CObjectEditorHistory& History = GetObjectEditorHistory();
    if (!KeepHistory) History.Clear();
    int RestorePage = 0, RestoreScroll = 0;
    CPropertyPane* pRestorePage = nullptr;
    // A rebuild or Back finds its object already at the end of the history: the page and scroll
    // position that Destroy stored there are taken up. Another object gets a new entry that starts
    // at the top of the first page.
    CObjectEditorHistoryEntry* pLast = History.GetLast();
    if (pLast && pLast->pObject == pObject)
    {
        RestorePage = pLast->Page;
        RestoreScroll = pLast->ScrollY;
    }
    else
    {
        History.Add(CObjectEditorHistoryEntry{pObject, m_pRootObject, 0, 0});
    }

    SetTransparent(0);
    LoadSettings("Property Window", 0);
    AddCloseButton();
    AddTransparencyButton();
    AddResizeControl();
    // Set before the editors are made, so FindPropertyEditor already searches this sheet while it
    // is being built.
    g_pOpenObjectEditor = this;

    const bool bShift = KeyboardState::IsModifierDown(KeyboardState::kModifierLeftShift) ||
                        KeyboardState::IsModifierDown(KeyboardState::kModifierRightShift);
    // A root object that cannot be saved opens view-only. Holding either Shift key makes the sheet
    // editable all the same, and closing it then tries to save.
    m_bEditable = (bShift || CanSaveObject(m_pRootObject)) ? 1 : 0;

    const int Spacing = 2 * GetSpacingUnit();
    SetBorderMargin(Spacing);
    SetGap(Spacing);

    BuildMenu();
    m_pTabControl = JNEW CJTabControl(this);

    CClassInfo* pClass = pObject->GetClassInfo();
    // First pass: the editors join m_PropertyEditors through AddPropertyEditor, which also makes
    // their labels. Their controls wait for a later loop, when the label widths are final.
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        CProperty* pProperty = pClass->GetProperty(i);
        if (pProperty->IsShown()) pProperty->CreateEditor(this, pObject, pProperty, pProperty->GetName());
    }

    for (u32 i = 0; i < m_Pages.GetNumItems(); ++i)
    {
        CObjectEditorCatagory* pRecord = m_Pages[i];
        // Equal label widths, set before any control is placed, make the controls of a page start
        // in one column.
        if (pRecord->m_pFirstLabel) CJWindow::EqualizeWidths(pRecord->m_pFirstLabel, pRecord->m_pLastLabel, 0);
    }
    AssignShortcutKeys();

    for (u32 i = 0; i < m_PropertyEditors.GetNumItems(); ++i)
    {
        CPropertyEditor* pEditor = m_PropertyEditors[i];
        CProperty* pProperty = pEditor->m_pProperty;
        const bool bEnabled = m_bEditable && !pProperty->IsReadOnly();
        CPropertyPane* pPage = GetPageForEditor(pEditor);
        if (pEditor->m_pLabel)
        {
            // The labels were all made before the controls. Moving each one to the back just
            // before its controls are made gives the sibling order label, then controls, on which
            // ShowPropertyEditor and GetFocusedPropertyEditor depend.
            pPage->SendChildToBack(pEditor->m_pLabel);
            pEditor->m_pLabel->SetEnabled(bEnabled);
        }
        // AddPropertyEditor gave such a property no label, so the block above was skipped. Its
        // name goes on the current row instead, and is stored as m_pLabel so that searches by
        // label find this editor too.
        if (pProperty->m_bNoNameLabel)
        {
            CJStatic* pLabel = JNEW CJStatic(pPage, pProperty->GetNameString());
            AddAt(pPage, pLabel, kPlaceRightOfPrevious);
            pEditor->m_pLabel = pLabel;
        }
        pEditor->CreateControls(bEnabled);
    }
    AssignShortcutKeys();
    // Comes after the property editors, since AddCustomEditor hands over the last label of its
    // page as it stands then.
    pObject->AddCustomEditors(this);

    CScreenWindow* pScreen = CScreenWindow::Instance();
    // The limit leaves 40 pixels of the screen free: a height of 1080 gives 1040, and without a
    // screen 600 gives 560. It caps the pages here and the whole sheet further down.
    const int Limit = (pScreen ? pScreen->GetHeight() : 600) - 40;
    for (u32 i = 0; i < m_Pages.GetNumItems(); ++i)
    {
        CPropertyPane* pPage = m_Pages[i]->m_pPage;
        if (pPage->GetHeight() > Limit)
        {
            // The page keeps its content size and gains a vertical bar at its right edge, widening by the bar.
            const int Width = pPage->GetWidth();
            pPage->SetVirtualSize(pPage->GetContentWidth(), pPage->GetHeight());
            pPage->SetSize(Width + kScrollBarSize, Limit);
            pPage->EnableScrollBars(true);
            pPage->UpdateScrollBars();
        }
        m_pTabControl->AddPage(pPage);
    }
    if (m_pTabControl->GetPageCount() > 0)
    {
        // A rebuilt sheet may have fewer pages than the history remembers. The cast turns a
        // negative number into a huge one, so a single comparison sends both cases to page 0.
        const unsigned Page = static_cast<unsigned>(RestorePage) < m_pTabControl->GetPageCount()
                                  ? static_cast<unsigned>(RestorePage)
                                  : 0u;
        m_pTabControl->SelectPage(Page, 1);
        pRestorePage = m_Pages[Page]->m_pPage;
    }
    if (m_pMenuBar)
        AddAt(this, m_pTabControl, kPlaceBelowReference, m_pMenuBar);
    else
        AddAt(this, m_pTabControl, kPlaceTopLeft);

    // The history already holds this object, so Back needs at least one entry more.
    if (History.GetNumItems() > 1)
    {
        CJString Caption("&");
        // U+25C4 is a left-pointing triangle; it does not fit in 8 bits and is therefore appended
        // as a 16-bit unit.
        const u16 Pointer[1] = {0x25C4};
        Caption.Append(Pointer, 1);
        Caption.Append(" Back");
        m_pBackButton = JNEW CJButton(this, Caption, nullptr);
        AddChild(m_pBackButton, kPlaceTopLeft, nullptr, 0, 0, kFlagNoGrow);
        m_pBackButton->SetShortcutKey(11);
        m_pBackButton->SetPosition(2, 2);
    }

    Show(true, 0);
    ActivateChild(m_pTabControl);

    pObject->TraverseSubObjects(this);
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        CProperty* pProperty = pClass->GetProperty(i);
        if (pProperty->IsShown()) pProperty->TraverseSubObjects(this, pObject);
    }

    BuildCaption();
    if (GetHeight() > Limit) SetHeight(Limit);
    // From here on SetRect lays out the menu bar and the pages and refits the title, which
    // WidenForCaption relies on. FitCaption still follows, because WidenForCaption may return
    // without changing the size.
    m_bBuilt = true;
    WidenForCaption();
    FitCaption();
    // Last, once the page has its final size.
    if (pRestorePage) pRestorePage->SetScrollY(RestoreScroll);
}

void CObjectEditor::BuildMenu()
{
    m_pMenuBar = JNEW CJMenuBar(this);
    AddAt(this, m_pMenuBar, kPlaceTopLeft);
    CJTextMenuItem* pEdit = JNEW CJTextMenuItem(m_pMenuBar, "Edit", nullptr, 0);
    m_pMenuBar->AddItem(pEdit);
    CJPullDownMenu* pEditMenu = JNEW CJPullDownMenu(m_pMenuBar);
    pEditMenu->AddItem(
        JNEW CJTextMenuItem(pEditMenu, "Browse Asset Dependencies",
                            JNEW CObjectFunctionCommand<CObjectEditor>(this, &CObjectEditor::BrowseAssetDependencies,
                                                                       &CObjectEditor::CanBrowseAssetDependencies),
                            0));
    CJTextMenuItem* pInsert = JNEW CJTextMenuItem(pEditMenu, "Insert Property   ", nullptr, 0);
    pEditMenu->AddItem(pInsert);
    CJPullDownMenu* pInsertMenu = JNEW CJPullDownMenu(pEditMenu);
    // A class without a registry leaves the submenu empty.
    if (CDynamicPropertyRegistry* pRegistry = m_pObject->GetClassDynamicPropertyRegistry())
    {
        for (int i = 0; i < static_cast<int>(pRegistry->GetNumItems()); ++i)
        {
            // Flag 0 gives a usable item and 1 a disabled one; other values are left out, as are
            // properties whose data the object already has.
            const int Flag = pRegistry->GetFlagAt(i);
            if (Flag != 0 && Flag != 1) continue;
            if (m_pObject->HasDynamicPropertyData(pRegistry->GetPropertyAt(i))) continue;
            // The command gets the registry index: if entries 0 and 2 are listed, the second menu
            // item inserts entry 2.
            CJTextMenuItem* pItem =
                JNEW CJTextMenuItem(pInsertMenu, pRegistry->GetItemName(i), JNEW CInsertPropertyCommand(this, i), 0);
            if (Flag == 1) pItem->SetEnabled(false);
            pInsertMenu->AddItem(pItem);
        }
    }
    pInsert->SetSubMenu(pInsertMenu, 1);
    pEdit->SetSubMenu(pEditMenu, 0);
}

void CObjectEditor::BuildCaption()
{
    CJString Name;
    int ListIndex = -1, ItemIndex = -1;
    CJString Path;
    if (GetFileListList()->FindObject(m_pRootObject, &ListIndex, &ItemIndex))
    {
        // The list's item name is the file's name without the list's own extension (".JWindowSkin").
        if (CObjectFileArray* pList = GetFileListList()->GetList(ListIndex)) Path = pList->GetItemNameString(ItemIndex);
    }
    else if (GetObjectFileName(m_pRootObject, &Path))
    {
        // Searching from the file name on keeps a dot in a folder name from cutting the path:
        // "a.b/c.x" becomes "a.b/c", and "a.b/c" stays whole.
        const char* Dot = strrchr(HalGetFileNameFromPath(Path.GetpChars()), '.');
        if (Dot) Path = CJString(Path.GetpChars(), static_cast<int>(Dot - Path.GetpChars()));
    }
    const char* Text = Path.GetpChars();
    const char* Base = HalGetFileNameFromPath(Text);
    // For "Skins/-Blue/Properties" Base lies 12 characters in, so the first 11 give "Skins/-Blue";
    // its last part without the leading "-" is "Blue". Base > Text ensures there is a folder, as
    // the length would otherwise be -1.
    if (CJString(Base).CompareNoCase("Properties") == 0 && Base > Text)
    {
        // A folder's "Properties" file is named after its folder.
        CJString Folder(Text, static_cast<int>(Base - Text) - 1);
        const char* FolderName = HalGetFileNameFromPath(Folder.GetpChars());
        if (*FolderName == '-') ++FolderName;
        Name = FileNameToDisplayText(FolderName);
    }
    else
    {
        Name = FileNameToDisplayText(Base);
    }
    // Appended, not formatted: the name may hold characters beyond 8 bits.
    m_Caption = Name;
    m_Caption += " : ";
    m_Caption += m_pObject->GetClassInfo()->GetName();
    // m_Caption keeps the full title. FitCaption may show less of it, but starts from the full
    // text each time, so a widened sheet gets its title back.
    SetText(m_Caption);
}

// The title is centred, so its room is twice the smaller half. With width 300, Back ending at 60
// and the nearest right button starting at 250, the limits are 64 and 246, the halves 86 and 96,
// and the room 172.
int CObjectEditor::GetCaptionRoom() const
{
    // A few pixels clear of the buttons and of the border.
    constexpr int kClearance = 4;
    const int Width = m_Rect.Width();
    int Left = kClearance, Right = Width - kClearance;
    if (m_pBackButton) Left = std::max(Left, m_pBackButton->GetRect().right + kClearance);
    for (CJWindow* pButton :
         {static_cast<CJWindow*>(GetCloseButton()), static_cast<CJWindow*>(GetTransparencyButton())})
        if (pButton) Right = std::min(Right, pButton->GetRect().left - kClearance);
    return std::max(0, 2 * std::min(Width / 2 - Left, Right - Width / 2));
}

void CObjectEditor::WidenForCaption()
{
    CFont* pFont = GetTitleFont();
    CScreenWindow* pScreen = CScreenWindow::Instance();
    if (!pFont || !pScreen) return;
    // A title of 200 pixels with room for 172 lacks 28, so a width of 300 becomes 329. The centre
    // moves to 164, the left half grows from 86 to 100, and the title fits.
    const int Missing = pFont->GetTextWidth(m_Caption) - GetCaptionRoom();
    if (Missing <= 0) return;
    // The centre moves by half of what is added, so the room grows by the whole of it (one more for the centre's
    // rounding to a whole pixel).
    const int Width = std::min(m_Rect.Width() + Missing + 1, pScreen->GetWidth());
    if (Width <= m_Rect.Width()) return;
    // m_Rect is relative to the parent while the screen's bounds are absolute, so the parent's
    // left edge is needed to convert between them.
    const CRect& Parent = GetParent() ? GetParent()->GetAbsoluteRect() : CRect();
    const int ScreenRight = pScreen->GetAbsoluteRect().left + pScreen->GetWidth();
    const int Overhang = m_AbsoluteRect.left + Width - ScreenRight;
    int Left = m_Rect.left;
    // Moves the sheet left by what would stick out: an absolute left edge of 700, width 400 and a
    // screen ending at 1024 give a shift of 76. It stops at the screen's left edge.
    if (Overhang > 0) Left = std::max(pScreen->GetAbsoluteRect().left - Parent.left, Left - Overhang);
    // Ends in FitCaption through SetRect, so the title is fitted to the new width.
    SetRect(CRect(Left, m_Rect.top, Left + Width, m_Rect.bottom));
}

void CObjectEditor::FitCaption()
{
    CFont* pFont = GetTitleFont();
    if (!pFont || m_Caption.IsEmpty()) return;
    const int Room = GetCaptionRoom();
    CJString Shown = m_Caption;
    if (pFont->GetTextWidth(Shown) > Room)
    {
        // The longest start of the title that fits beside the "...".
        int Count = m_Caption.GetLen();
        do
        {
            // Drops one character per turn and trims the end, so no blank stands before the dots.
            // It ends at the latest with "..." alone, even if that is still too wide.
            --Count;
            Shown = m_Caption.Mid(0, Count);
            Shown.TrimRight();
            Shown += "...";
        } while (Count > 0 && pFont->GetTextWidth(Shown) > Room);
    }
    // SetRect comes here on each resize; an unchanged title is not set again.
    if (Shown.Compare(GetText()) != 0) SetText(Shown);
}

// ---------------------------------------------------------------------------------------------------------------
// Pages and editors

CObjectEditorCatagory* CObjectEditor::FindOrCreatePage(const char* Category)
{
    // A missing or empty category goes to "General". Names are compared without case, so "general"
    // shares that page.
    if (!Category || !*Category) Category = "General";
    for (u32 i = 0; i < m_Pages.GetNumItems(); ++i)
        if (m_Pages[i]->m_Name.CompareNoCase(Category) == 0) return m_Pages[i];
    CObjectEditorCatagory* pRecord = JNEW CObjectEditorCatagory;
    pRecord->m_Name = Category;
    pRecord->m_pPage = JNEW CPropertyPane(this, pRecord->m_Name, this);
    // The record belongs to m_Pages from here on and is deleted with the sheet.
    m_Pages.Add(pRecord);
    return pRecord;
}

// Goes by the owner property's category, as AddPropertyEditor does, so the editor's label and
// controls land on the same page. The page is made if it does not exist yet.
CPropertyPane* CObjectEditor::GetPageForEditor(CPropertyEditor* pEditor)
{
    return FindOrCreatePage(pEditor->m_pOwnerProperty->GetCategory())->m_pPage;
}

CJStatic* CObjectEditor::CreateNameLabel(const char* Text, CObjectEditorCatagory* pRecord, const CJString& HelpText)
{
    CJString LabelText(Text);
    // An unnamed property gets a blank instead of a lone colon.
    if (LabelText.IsEmpty())
        LabelText = " ";
    else
        LabelText.Append(":");
    CPropertyPane* pPage = pRecord->m_pPage;
    CJStatic* pLabel = JNEW CJStatic(pPage, LabelText);
    pLabel->SetEnabled(m_bEditable != 0);
    pLabel->SetJustification(2);
    if (HelpText.IsNotEmpty()) pLabel->SetToolTip(HelpText, 1, 0);
    if (CFont* pFont = pLabel->GetFont())
    {
        // The sample text sets a common minimum, so pages with short names start their controls at
        // the same column. A longer name exceeds it, and its page is evened out later.
        const int MinWidth = pFont->GetTextWidth("Max Name Length 1234567890:");
        if (pLabel->GetWidth() < MinWidth) pLabel->SetWidth(MinWidth);
    }
    AddAt(pPage, pLabel, kPlaceBelowPrevious);
    // The gap is used up by the first label that follows it.
    if (m_PendingGap)
    {
        pLabel->SetY(pLabel->GetRect().top + m_PendingGap);
        m_PendingGap = 0;
    }
    // The first and last label mark the range that the constructor brings to one width.
    pRecord->m_pLastLabel = pLabel;
    if (!pRecord->m_pFirstLabel) pRecord->m_pFirstLabel = pLabel;
    return pLabel;
}

// The page comes from the owner property, the label rule and the help text from the editor's own
// property. The sheet takes the editor over and deletes it in its destructor.
void CObjectEditor::AddPropertyEditor(CPropertyEditor* pEditor, const char* Label)
{
    m_PropertyEditors.Add(pEditor);
    CObjectEditorCatagory* pRecord = FindOrCreatePage(pEditor->m_pOwnerProperty->GetCategory());
    if (Label && !pEditor->m_pProperty->m_bNoNameLabel)
        pEditor->m_pLabel = CreateNameLabel(Label, pRecord, pEditor->m_pProperty->GetHelpText());
    else
        pEditor->m_pLabel = nullptr;
}

// The sheet takes ownership here as well. m_pLastLabel is null on a page that has no property
// label.
void CObjectEditor::AddCustomEditor(CCustomEditor* pEditor)
{
    m_CustomEditors.Add(pEditor);
    CObjectEditorCatagory* pRecord = FindOrCreatePage(pEditor->m_pCategory);
    pEditor->CreateControls(pRecord->m_pPage, pRecord->m_pLastLabel, m_pObject, m_pRootObject);
}

CPropertyEditor* CObjectEditor::FindPropertyEditor(const CObject* pObject, const CProperty* pProperty, int N)
{
    if (!g_pOpenObjectEditor) return nullptr;
    for (u32 i = 0; i < g_pOpenObjectEditor->m_PropertyEditors.GetNumItems(); ++i)
    {
        CPropertyEditor* pEditor = g_pOpenObjectEditor->m_PropertyEditors[i];
        // N counts down on matches alone, because it is tested last: with N = 1 the first match
        // compares 1 and is passed over, and the second compares 0 and is returned.
        if (pEditor->m_pObject == pObject && pEditor->m_pProperty == pProperty && N-- == 0) return pEditor;
    }
    return nullptr;
}

void CObjectEditor::ShowPropertyEditor(CPropertyEditor* pEditor)
{
    if (!pEditor || !m_pTabControl) return;
    CPropertyPane* pPage = GetPageForEditor(pEditor);
    // The page has to be in front before a control on it is activated and scrolled into view.
    m_pTabControl->SelectPageWindow(pPage);
    if (!pEditor->m_pLabel) return;
    if (CJWindow* pControl = NextTabStopAfter(pEditor->m_pLabel))
    {
        pPage->ActivateChild(pControl);
        pPage->ScrollRectIntoView(pControl->GetRect());
    }
}

// Walks the front page's children from the back towards the front and takes the first label that
// belongs to an editor. The result rests on the order of labels and controls set up in the
// constructor.
CPropertyEditor* CObjectEditor::GetFocusedPropertyEditor()
{
    if (m_bObjectGone) return nullptr;
    if (!m_pTabControl || m_pTabControl->GetPageCount() == 0 || m_PropertyEditors.GetNumItems() == 0) return nullptr;
    CJWindow* pPage = m_pTabControl->GetFrontChild();
    if (!pPage) return nullptr;
    for (CJWindow* pChild = pPage->GetBackChild(); pChild; pChild = pChild->GetPrevSibling())
        for (u32 i = 0; i < m_PropertyEditors.GetNumItems(); ++i)
            if (m_PropertyEditors[i]->m_pLabel == pChild) return m_PropertyEditors[i];
    return nullptr;
}

CRect CObjectEditor::GetEditorRowRect(CPropertyEditor* pEditor)
{
    if (!pEditor->m_pLabel) return CRect(0, 0, 0, 0);
    CRect Rect = pEditor->m_pLabel->GetRect();
    // Half the gap above and below makes neighbouring rows touch: a label from 40 to 60 with a gap
    // of 8 gives 36 to 64. The right edge of 99999 reaches past any page, so the row spans its
    // full width.
    const int Half = pEditor->m_pLabel->GetParent() ? pEditor->m_pLabel->GetParent()->GetVerticalGap() / 2 : 0;
    return CRect(0, Rect.top - Half, 99999, Rect.bottom + Half);
}

// ---------------------------------------------------------------------------------------------------------------
// Changes, history, hooks

void CObjectEditor::OnValueChanged(CCommand* pAfterRebuild)
{
    // One rebuild is enough for several changes, as it reads the object afresh. A follow-up
    // command that comes too late is deleted, because this method has taken it over.
    if (m_bRebuildPosted || m_bObjectGone)
    {
        delete pAfterRebuild;
        return;
    }
    m_bRebuildPosted = true;
    // Posted instead of run, because the caller may be a handler of a control that the rebuild
    // destroys.
    PostEditorCommand(JNEW CRebuildCommand(m_Serial, m_pObject, m_pRootObject, pAfterRebuild));
}

void CObjectEditor::PostOpenObjectEditor(CObject* pObject, CObject* pRoot)
{
    PostEditorCommand(JNEW COpenCommand(m_Serial, pObject, pRoot, false));
}

void CObjectEditor::GoBack()
{
    CObjectEditorHistory& History = GetObjectEditorHistory();
    if (History.GetNumItems() <= 1 || !IsShown()) return;
    // Drops the shown object and opens the entry before it. With history A, B just A is left, so
    // Destroy does not write B's page into A's entry, and the new sheet finds A last and restores
    // its position.
    History.RemoveLast();
    CObjectEditorHistoryEntry* pLast = History.GetLast();
    PostEditorCommand(JNEW COpenCommand(m_Serial, pLast->pObject, pLast->pRoot, true));
}

// Looks up the shown object, not its root: a part inside a listed object is not itself found.
bool CObjectEditor::CanBrowseAssetDependencies()
{
    if (m_bObjectGone) return false;
    int ListIndex = -1, ItemIndex = -1;
    return GetFileListList()->FindObject(m_pObject, &ListIndex, &ItemIndex);
}

void CObjectEditor::BrowseAssetDependencies()
{
    if (m_bObjectGone) return;
    int ListIndex = -1, ItemIndex = -1;
    if (!GetFileListList()->FindObject(m_pObject, &ListIndex, &ItemIndex)) return;
    // The browser becomes a sibling of the sheet where possible, so a rebuild of the sheet does
    // not take it along.
    CJWindow* pParent = GetParent() ? GetParent() : this;
    auto* pBrowser = JNEW CAssetDependencyBrowserWindow(pParent);
    pParent->AddChildInFront(pBrowser, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    pBrowser->SelectAsset(ListIndex, ItemIndex);
}

void CObjectEditor::InsertDynamicProperty(int Index)
{
    if (m_bObjectGone) return;
    CDynamicPropertyRegistry* pRegistry = m_pObject->GetClassDynamicPropertyRegistry();
    if (!pRegistry || Index < 0 || Index >= static_cast<int>(pRegistry->GetNumItems())) return;
    pRegistry->GetPropertyAt(Index)->AddDynamicDataWithDefault(m_pObject);
    // The rebuild gives the new property its editor and takes its item out of the insert menu.
    OnValueChanged();
}

// ---------------------------------------------------------------------------------------------------------------
// Window behaviour

void CObjectEditor::Update(float Seconds)
{
    CPropertyEditor* pFocused = GetFocusedPropertyEditor();
    // Focus is polled at each update. When it moves to another editor, all editors get code 1 with
    // the sheet as sender, so both the one left and the one entered can react.
    if (!m_bObjectGone && pFocused != m_pLastFocusedEditor)
    {
        m_pLastFocusedEditor = pFocused;
        for (u32 i = 0; i < m_PropertyEditors.GetNumItems(); ++i)
            m_PropertyEditors[i]->OnCommand(this, 1);
        for (u32 i = 0; i < m_CustomEditors.GetNumItems(); ++i)
            m_CustomEditors[i]->OnCommand(this, 1);
    }
    // Last: the window may close itself here.
    CJFrameWindow::Update(Seconds);
}

void CObjectEditor::HandleChildNotify(CJWindow* pSender, int Code)
{
    // Without a Back button m_pBackButton is null; testing pSender first keeps a null sender from
    // matching it.
    if (pSender && pSender == m_pBackButton && Code == 0)
    {
        GoBack();
        return;
    }
    // The editors' object may be gone: they are offered nothing then.
    for (u32 i = 0; i < m_CustomEditors.GetNumItems() && !m_bObjectGone; ++i)
        if (m_CustomEditors[i]->OnCommand(pSender, Code)) return;
    for (u32 i = 0; i < m_PropertyEditors.GetNumItems() && !m_bObjectGone; ++i)
        if (m_PropertyEditors[i]->OnCommand(pSender, Code)) return;
    CJFrameWindow::OnChildNotify(pSender, Code);
}

void CObjectEditor::OnChildNotify(CJWindow* pFrom, int Code)
{
    HandleChildNotify(pFrom, Code);
}

int CObjectEditor::OnMouseDown(int Button, const CPoint& Point)
{
    // Button 3 does the same as the Back button and counts as handled even when there is nothing
    // to go back to.
    if (Button == 3)
    {
        GoBack();
        return 1;
    }
    return CJFrameWindow::OnMouseDown(Button, Point) ? 1 : 0;
}

int CObjectEditor::OnKeyDown(int Key)
{
    // The base class goes first, so Escape (27) closes the sheet when nothing there used the key.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 27)
    {
        RequestClose();
        return 1;
    }
    return 0;
}

// The window's own handling, such as that of a focused child, goes before the focused property
// editor. The editor's parameter has the opposite sense of Act, hence the negation; Copy, Paste
// and Clear follow the same scheme.
int CObjectEditor::Cut(int Act)
{
    if (CJFrameWindow::Cut(Act)) return 1;
    CPropertyEditor* pEditor = GetFocusedPropertyEditor();
    return pEditor && pEditor->Cut(!Act) ? 1 : 0;
}

int CObjectEditor::Copy(int Act)
{
    if (CJFrameWindow::Copy(Act)) return 1;
    CPropertyEditor* pEditor = GetFocusedPropertyEditor();
    return pEditor && pEditor->Copy(!Act) ? 1 : 0;
}

int CObjectEditor::Paste(int Act)
{
    if (CJFrameWindow::Paste(Act)) return 1;
    CPropertyEditor* pEditor = GetFocusedPropertyEditor();
    return pEditor && pEditor->Paste(!Act) ? 1 : 0;
}

int CObjectEditor::Clear(int Act)
{
    if (CJFrameWindow::Clear(Act)) return 1;
    CPropertyEditor* pEditor = GetFocusedPropertyEditor();
    return pEditor && pEditor->Clear(!Act) ? 1 : 0;
}

void CObjectEditor::SetRect(const CRect& Rect)
{
    CJFrameWindow::SetRect(Rect);
    // While the constructor runs, the children are incomplete and place themselves; sizing them
    // starts once the sheet is built.
    if (!m_bBuilt) return;
    const int Spacing = GetGap();
    if (m_pMenuBar) m_pMenuBar->SetWidth(GetWidth() - 2 * Spacing);
    if (m_pTabControl)
        m_pTabControl->SetSize(GetWidth() - 2 * Spacing, GetHeight() - m_pTabControl->GetRect().top - Spacing);
    FitCaption();
}

// ---------------------------------------------------------------------------------------------------------------
// Closing

void CObjectEditor::SaveOnClose()
{
    if (m_bSaved) return;
    // Set before saving, so a second call on the way down does not write again, whether or not the
    // first succeeded.
    m_bSaved = true;
    // A view-only sheet writes nothing.
    if (!m_bEditable || !m_pRootObject) return;
    if (SaveObject(m_pRootObject)) return;
    CJString Name;
    GetObjectFileName(m_pRootObject, &Name);
    CJString Text;
    Text.Format("Could not save \"%s\".", Name.GetpChars());
    CScreenWindow* pScreen = CScreenWindow::Instance();
    // The message goes to the screen window because this sheet is about to disappear; during
    // shutdown it is left out.
    if (pScreen && !IsApplicationShuttingDown()) pScreen->ShowMessageBox(CJString("Error"), Text);
}

void CObjectEditor::Destroy()
{
    // The picker edits a member of this sheet's object: it goes first.
    if (g_pOpenColorPicker)
    {
        g_pOpenColorPicker->SetOwnerSerial(0);
        g_pOpenColorPicker->Destroy();
    }
    // Saves while the root object and the controls still exist, ahead of the base class's
    // teardown.
    SaveOnClose();
    CObjectEditorHistoryEntry* pLast = GetObjectEditorHistory().GetLast();
    // After Back the last entry belongs to the next object and must keep its own position, so the
    // page and scroll are stored just for a matching entry.
    if (pLast && pLast->pObject == m_pObject && m_pTabControl && m_pTabControl->GetPageCount() > 0)
    {
        pLast->Page = static_cast<int>(m_pTabControl->GetCurrentPage());
        CJWindow* pPage = m_pTabControl->GetFrontChild();
        pLast->ScrollY = pPage ? pPage->GetScrollY() : 0;
    }
    CJFrameWindow::Destroy();
}

CObjectEditor::~CObjectEditor()
{
    for (u32 i = m_PropertyEditors.GetNumItems(); i-- > 0;)
        delete m_PropertyEditors[i];
    m_PropertyEditors.RemoveAll();
    // Pages not yet handed to the tab control belong to their records.
    for (u32 i = m_Pages.GetNumItems(); i-- > 0;)
    {
        // A page with a parent is left to that parent; destroying it here as well would free it
        // twice.
        if (m_Pages[i]->m_pPage && !m_Pages[i]->m_pPage->GetParent()) m_Pages[i]->m_pPage->Destroy();
        delete m_Pages[i];
    }
    m_Pages.RemoveAll();
    for (u32 i = m_CustomEditors.GetNumItems(); i-- > 0;)
        delete m_CustomEditors[i];
    m_CustomEditors.RemoveAll();
    // A newer sheet may already have registered itself, and its pointer must stay.
    if (g_pOpenObjectEditor == this) g_pOpenObjectEditor = nullptr;
}

void SetObjectEditorParentHook(CJWindow* (*pHook)())
{
    s_pParentHook = pHook;
}

void CloseObjectEditorWindow()
{
    if (g_pOpenObjectEditor) g_pOpenObjectEditor->Close();
}

void OpenObjectEditorWindow(CObject* pObject, CObject* pOwner)
{
    // Closing comes first so that the old sheet has saved its object and stored its page and
    // scroll position before the new constructor reads the history. With a null object the call
    // just closes.
    CloseObjectEditorWindow();
    if (!pObject) return;
    CJWindow* pParent = s_pParentHook ? s_pParentHook() : CScreenWindow::Instance();
    if (!pParent) return;
    // Keeps the history, so the new sheet can offer Back.
    CObjectEditor* pEditor = JNEW CObjectEditor(pParent, pObject, pOwner, 1);
    pParent->AddChildInFront(pEditor, CJWindow::kPlaceKeep, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// Reopens the sheet on the same object: the last history entry already names it, so the page and
// scroll position are kept and no entry is added.
void ObjectEditorValueChanged(CObject* pObject, CObject* pOwner)
{
    OpenObjectEditorWindow(pObject, pOwner);
}

// Defers work that may destroy the sheet until the handler that asked for it has returned. Without
// a game the global command queue takes the command.
void PostEditorCommand(CCommand* pCommand)
{
    if (CGameBase* pGame = GetCurrentGame())
        pGame->PostCommand(pCommand);
    else
        CCommandQueue::Instance().Add(pCommand, 0.0f, 1);
}

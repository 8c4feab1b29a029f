// CObjectEditor: the property sheet that edits one object (a page per category, a name label and an editor per
// property, custom panels, the Edit menu, the Back history, saving on close), and the functions that open it.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/List.h"
#include "shell/windows/JFrameWindow.h"

class CCommand;
class CJButton;
class CJMenuBar;
class CJStatic;
class CJTabControl;
class CObject;
class CProperty;
class CPropertyEditor;
class CPropertyPane;

// A panel of extra controls a class adds to its sheet (through CObject::AddCustomEditors).
class CCustomEditor
{
public:
    explicit CCustomEditor(const char* Category) : m_pCategory(Category) {}
    virtual ~CCustomEditor() = default;
    CCustomEditor(const CCustomEditor&) = delete;
    CCustomEditor& operator=(const CCustomEditor&) = delete;
    // pLastLabel is the page's last name label, or null.
    virtual void CreateControls(CPropertyPane* pPage, CJWindow* pLastLabel, CObject* pObject, CObject* pRoot) = 0;
    // Non-zero when handled.
    virtual int OnCommand(CJWindow* pSender, int Code) = 0;

    const char* m_pCategory; // the page it goes on; null for "General"
};

// One page of the sheet: its category, its run of name labels, and the page window (owned by the tab control once
// added, by the record before).
struct CObjectEditorCatagory
{
    CJString m_Name;
    CJStatic* m_pFirstLabel = nullptr;
    CJStatic* m_pLastLabel = nullptr;
    CPropertyPane* m_pPage = nullptr;
};

struct CObjectEditorHistoryEntry
{
    CObject* pObject;
    CObject* pRoot;
    int Page;
    int ScrollY;
};

// The objects edited before, which Back walks; plain pointers, nothing owned. At most kCapacity entries: adding
// one more drops the oldest.
class CObjectEditorHistory
{
public:
    static constexpr u32 kCapacity = 100;
    void Add(const CObjectEditorHistoryEntry& Entry);
    void Clear() { m_Entries.FreeAll(); }
    // Empties the whole history when pObject is in it.
    void Forget(const CObject* pObject);
    // Drops the entries whose object or root is pObject (being deleted), merging the neighbours this makes equal.
    void Remove(const CObject* pObject);
    u32 GetNumItems() const { return m_Entries.GetNumItems(); }
    CObjectEditorHistoryEntry& operator[](u32 Index) { return m_Entries[Index]; }
    CObjectEditorHistoryEntry* GetLast()
    {
        return m_Entries.GetNumItems() ? &m_Entries[m_Entries.GetNumItems() - 1] : nullptr;
    }
    void RemoveLast() { m_Entries.RemoveAt(m_Entries.GetNumItems() - 1); }

private:
    CArrayPOD<CObjectEditorHistoryEntry> m_Entries;
};

CObjectEditorHistory& GetObjectEditorHistory();

// A change never rebuilds the sheet inside the handler that reported it: the close-and-reopen is posted to the
// game's command queue, so the control that reported the change returns first. Back and the object buttons of the
// owned-object editors are deferred the same way.
class CObjectEditor : public CJFrameWindow
{
public:
    // pRoot is the object whose file holds pObject (tested for saving and saved on close); null means pObject is its
    // own root. KeepHistory 0 empties the history first.
    CObjectEditor(CJWindow* pParent, CObject* pObject, CObject* pRoot, int KeepHistory);
    ~CObjectEditor() override;

    // Saves an editable sheet's root object, then destroys the window.
    void Destroy() override;
    void Update(float Seconds) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    int Cut(int Act) override;
    int Copy(int Act) override;
    int Paste(int Act) override;
    int Clear(int Act) override;
    void SetRect(const CRect& Rect) override;
    // Custom editors first, then the property editors; the first that handles the notification ends the offer.
    virtual void HandleChildNotify(CJWindow* pSender, int Code);

    // Called by the property kinds' CreateEditor.
    void AddPropertyEditor(CPropertyEditor* pEditor, const char* Label);
    // Called by a class's AddCustomEditors: the editor makes its controls at once.
    void AddCustomEditor(CCustomEditor* pEditor);
    // Null or empty is "General"; categories match without regard to case, the first spelling names the page.
    CObjectEditorCatagory* FindOrCreatePage(const char* Category);
    CPropertyPane* GetPageForEditor(CPropertyEditor* pEditor);
    // In the open editor, the N-th editor of pProperty on pObject; null when none.
    static CPropertyEditor* FindPropertyEditor(const CObject* pObject, const CProperty* pProperty, int N);
    void ShowPropertyEditor(CPropertyEditor* pEditor);
    // The editor whose row holds the focus on the current page, or null.
    CPropertyEditor* GetFocusedPropertyEditor();
    // The editor's row band in page coordinates.
    CRect GetEditorRowRect(CPropertyEditor* pEditor);
    // A value changed: the sheet is rebuilt on the same object once the reporting handler has returned; then
    // pAfterRebuild (owned) runs on the new sheet, e.g. to show an editor that was just made.
    void OnValueChanged(CCommand* pAfterRebuild = nullptr);
    // Back to the previous object of the history (deferred); nothing with one entry or on a hidden window.
    void GoBack();
    // Owners call this before they delete or replace an object: Back never reopens a deleted object.
    static void ForgetHistoryObject(const CObject* pObject);
    // Extra space before the next name label (an owned object's comment line).
    void AddPendingGap(int Pixels) { m_PendingGap += Pixels; }
    // Opens pObject in a new sheet once the current handler has returned, while this sheet is still the open one.
    void PostOpenObjectEditor(CObject* pObject, CObject* pRoot);

    CObject* GetEditedObject() const { return m_pObject; }
    CObject* GetRootObject() const { return m_pRootObject; }
    bool IsEditable() const { return m_bEditable != 0; }
    CJTabControl* GetTabControl() const { return m_pTabControl; }
    CJButton* GetBackButton() const { return m_pBackButton; }
    CJMenuBar* GetMenuBar() const { return m_pMenuBar; }
    u32 GetNumPropertyEditors() const { return m_PropertyEditors.GetNumItems(); }
    CPropertyEditor* GetPropertyEditor(u32 Index) const { return m_PropertyEditors[Index]; }
    u32 GetNumPages() const { return m_Pages.GetNumItems(); }
    CObjectEditorCatagory* GetPageRecord(u32 Index) const { return m_Pages[Index]; }
    u32 GetSerial() const { return m_Serial; }
    bool CanBrowseAssetDependencies();
    void BrowseAssetDependencies();
    void InsertDynamicProperty(int Index);

private:
    CJStatic* CreateNameLabel(const char* Text, CObjectEditorCatagory* pRecord, const CJString& HelpText);
    void BuildMenu();
    void BuildCaption();
    // The title is drawn centred between the Back button and the T and X buttons: the window widens (inside the
    // screen) to hold it, and what still does not fit is cut at its end with "...", so it always reads from its start.
    void WidenForCaption();
    void FitCaption();
    // The centred title's room: twice the distance from the centre to the nearer of the buttons on either side.
    int GetCaptionRoom() const;
    void SaveOnClose();
    // Installed as the object layer's destruction hook: forgets the dying object everywhere the editors hold it.
    static void OnObjectDestroyed(const CObject* pObject);

    CJMenuBar* m_pMenuBar = nullptr;
    int m_PendingGap = 0;
    CObject* m_pObject;
    CObject* m_pRootObject;
    int m_bEditable = 0;
    CList<CPropertyEditor*> m_PropertyEditors;
    CList<CCustomEditor*> m_CustomEditors;
    CPropertyEditor* m_pLastFocusedEditor = nullptr;
    CList<CObjectEditorCatagory*> m_Pages;
    CJButton* m_pBackButton = nullptr;
    CJTabControl* m_pTabControl = nullptr;
    // The whole title; the window's text is the part of it that fits.
    CJString m_Caption;
    bool m_bBuilt = false;
    bool m_bRebuildPosted = false;
    bool m_bSaved = false;
    // The edited or root object was deleted: the sheet is hidden, saves nothing and waits for its posted close.
    bool m_bObjectGone = false;
    u32 m_Serial;
};

// The open object editor, or null.
extern CObjectEditor* g_pOpenObjectEditor;
// Set while a value change is being reported (the close that rebuilds the sheet).
extern int g_bReportingValueChange;
// The editor settings file's name, in the settings store.
extern const char* const g_EditorIniName;

// The window object editors open in: the level editor installs its own; without it, the screen window.
void SetObjectEditorParentHook(CJWindow* (*pHook)());
// Closes the open editor and opens one on pObject in front (joining the history). pOwner is the object saved after
// edits; null means pObject itself.
void OpenObjectEditorWindow(CObject* pObject, CObject* pOwner);
void CloseObjectEditorWindow();
// The sheet is rebuilt on the same object: what OpenObjectEditorWindow does.
void ObjectEditorValueChanged(CObject* pObject, CObject* pOwner);
// Runs pCommand at the start of the next update (the game's queue; the shared command queue without a game).
void PostEditorCommand(CCommand* pCommand);

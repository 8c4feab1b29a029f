// CJComboBox: a choice field showing the chosen item with a button that opens a drop-down list of all items;
// CJPopUpListBox, that drop-down; CJPopUpMenu, the combo box that opens its list on a press of the field.
#pragma once

#include "shell/windows/JListBox.h"

class CJButton;
class CJComboBox;

// Exists only while open: a modal child of the root window under (or above) the field, sized to its content. It
// tells its owner every selection move and closes itself on a choice, a cancel or a loss of the focus.
class CJPopUpListBox : public CJListBox
{
public:
    CJPopUpListBox(CJWindow* pParent, CJComboBox* pOwner, CVirtualTree* pTree, CListFilter* pFilter);
    CJPopUpListBox(CJWindow* pParent, CJComboBox* pOwner, CVirtualArray* pArray, CListFilter* pFilter);
    ~CJPopUpListBox() override;

    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void SetFocus(bool Focus) override;
    void NotifyParent(int Code) override;
    void Expand(int Row) override;

    int m_bClosing = 0; // while set, losing the focus does not close the drop-down

protected:
    CJComboBox* m_pOwner; // not owned; hears the notifications

private:
    // Places the drop-down under its owner in the root window, or above it when there is no room below.
    void OpenAtOwner(bool bKeepOnScreen);
    // Closes accepting, gives the owner the focus and tells its parent (code 0). Deletes this window.
    void Choose();
    // Closes without accepting and gives the owner the focus. Deletes this window.
    void Cancel();
};

// The parent hears the inner list's codes as the combo's: 1 for a changed selection (also for every move inside
// the open drop-down and for the restore on a cancel), 0 for a choice made in the drop-down (or Enter on the
// closed combo when m_bEnterNotifies is set). The sources are not owned.
class CJComboBox : public CJWindow
{
public:
    CJComboBox(CJWindow* pParent, CVirtualArray* pArray, int WidthInFontUnits, CListFilter* pFilter);
    CJComboBox(CJWindow* pParent, CVirtualTree* pTree, int WidthInFontUnits, CListFilter* pFilter);
    // pButton (a CJButton or a class derived from it) becomes the combo's child.
    CJComboBox(CJWindow* pParent, CJButton* pButton, CVirtualArray* pArray, int WidthInFontUnits, CListFilter* pFilter);
    ~CJComboBox() override;

    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnMouseUp(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;
    // Whatever child is named, the inner list takes the focus.
    void ActivateChild(CJWindow* pChild) override;
    void SetText(const CJString& Text) override;
    const char* GetTextChars() override;
    const CJString& GetText() override;
    void SetRect(const CRect& Rect) override;

    virtual intptr_t GetSelectedItem();
    virtual CJString GetSelectedText();
    // A new button showing a down-pointing triangle, without command.
    virtual CJButton* CreateDropDownButton(CJWindow* pParent);
    virtual int ReservedComboQueryA() { return 0; }
    virtual int ReservedComboQueryB() { return 0; }
    virtual int ReservedComboQueryC() { return 0; }
    virtual int ReservedComboQueryD() { return 0; }
    virtual int ReservedComboQueryE() { return 0; }

    void SetSelection(intptr_t Node, int Silent);
    // The inner list's source (for an array source, the list's bridge: ask it for GetVirtualArray).
    CVirtualTree* GetVirtualTree();
    void SetVirtualArray(CVirtualArray* pArray, CListFilter* pFilter);
    void SetVirtualTree(CVirtualTree* pTree, CListFilter* pFilter);
    // Rebuilds the inner list's rows from its source.
    void Rebuild();
    // Opening an open combo or closing a closed one does nothing. A cancel restores the selection the combo had
    // when it opened (and the parent hears it).
    void OpenDropDown();
    void CloseDropDown(bool bAccept);

    CJListBox* GetList() const { return m_pList; }
    CJPopUpListBox* GetDropDown() const { return m_pDropDown; }
    CJButton* GetButton() const { return m_pButton; }
    bool IsOpen() const { return m_pDropDown != nullptr; }

    int m_bPopUpMenuMode = 0; // a press on the field opens the drop-down
    int m_bEnterNotifies = 0; // Enter on the closed combo sends code 0 to the parent

protected:
    CJListBox* m_pList = nullptr;          // the one-row list that shows the choice (a child)
    CJPopUpListBox* m_pDropDown = nullptr; // owned; null when closed
    CJButton* m_pButton = nullptr;         // a child
    unsigned m_Width = 0;                  // width in font units x font unit
    intptr_t m_SavedSelection = -1;        // node selected when the drop-down opened

private:
    // Builds the combo around pButton with an inner list over pSource (a list or a tree).
    template <typename Source>
    void Build(CJButton* pButton, Source* pSource, int WidthInFontUnits, CListFilter* pFilter);

    // The drop-down's destructor: a drop-down deleted by its window tree (the root closing all its windows) is
    // forgotten, so the combo never deletes it again.
    friend class CJPopUpListBox;
};

// A combo box whose list of choices opens on the press of the field, which shows no text caret.
class CJPopUpMenu : public CJComboBox
{
public:
    CJPopUpMenu(CJWindow* pParent, CVirtualArray* pArray, int WidthInFontUnits, CListFilter* pFilter);
    CJPopUpMenu(CJWindow* pParent, CVirtualTree* pTree, int WidthInFontUnits, CListFilter* pFilter);
    CJPopUpMenu(CJWindow* pParent, CJButton* pButton, CVirtualArray* pArray, int WidthInFontUnits,
                CListFilter* pFilter);

private:
    void SetMenuMode();
};

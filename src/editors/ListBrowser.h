// CListBrowserWindow: a developer window that lists the items of any registered list, edits one in the object
// editor or creates a new one.
#pragma once

#include "shell/windows/JFrameWindow.h"

class CJButton;
class CJComboBox;
class CJListBox;
class CNewFileOptions;
class CObjectFileArray;

// The chosen list's name is kept in the editor settings ("List Browser", "Selected List"); a name no longer
// registered chooses the first list.
class CListBrowserWindow : public CJFrameWindow
{
public:
    explicit CListBrowserWindow(CJWindow* pParent);
    ~CListBrowserWindow() override;

    int OnKeyDown(int Key) override;
    void SetRect(const CRect& Rect) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    // Shows the list chosen in the list chooser.
    void Refresh();
    // Opens the object editor on the selected item of a file-backed list.
    void Edit();
    // Opens the new-file dialog for the chosen list.
    void New();
    // The new-file dialog's OK: the list makes the item, which is selected (a failure shows an "Error" box).
    void OnNewCreated();

    CJComboBox* GetListChooser() const { return m_pListChooser; }
    CJListBox* GetItemList() const { return m_pItemList; }
    CJButton* GetEditButton() const { return m_pEditButton; }
    CJButton* GetNewButton() const { return m_pNewButton; }
    CObjectFileArray* GetChosenList() const { return m_pChosenList; }
    CNewFileOptions* GetNewFileOptions() const { return m_pNewFileOptions; }

private:
    CJComboBox* m_pListChooser = nullptr;
    CJListBox* m_pItemList = nullptr;
    CJButton* m_pEditButton = nullptr;
    CJButton* m_pNewButton = nullptr;
    int m_SpaceBelowList = 0;
    int m_ButtonSpace = 0; // 0 until construction has finished
    CNewFileOptions* m_pNewFileOptions = nullptr;
    CObjectFileArray* m_pChosenList = nullptr;
};

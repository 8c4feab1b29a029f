// CListPropertyEditor: the object editor's choice of one item of a list, with Edit, the list's item action, New and
// Browse.
#pragma once

#include "editors/PropertyEditor.h"

#include <cstdint>

class CImageBrowserFrameWindow;
class CJButton;
class CJComboBox;
class CListPropertyABC;
class CNewFileOptions;
class CVirtualArray;
class CVirtualTree;

// The buttons exist only where they can work: Edit for file-backed lists, the action button for lists with an item
// action, Browse for lists registered with a browser item maker, New for lists that create items. The browser the
// editor opens is closed with it, so a pick never lands in a freed editor.
class CListPropertyEditor : public CPropertyEditor
{
public:
    CListPropertyEditor(CListPropertyABC* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                        CObject* pObject);
    ~CListPropertyEditor() override;

    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;
    // The browser's "Select": the choice takes the browser's selection as a user choice would.
    virtual void OnBrowseSelected();
    void OnNewAssetCreated();
    void SetReportChanges(int bReport) { m_bReportChanges = bReport; }

    CVirtualArray* GetList() const;
    int GetValue() const;
    void SetValue(int Index);

    CListPropertyABC* m_pListProperty;
    CJComboBox* m_pChoice = nullptr;
    CJButton* m_pEditButton = nullptr;
    CJButton* m_pActionButton = nullptr;
    CJButton* m_pNewButton = nullptr;
    CJButton* m_pBrowseButton = nullptr;
    CImageBrowserFrameWindow* m_pOpenBrowser = nullptr;
    int m_bReportChanges = 0;
    int m_bAllowEdit = 1;
    int m_bAllowNew = 1;
    CNewFileOptions* m_pNewFileOptions = nullptr;
};

// The new-file dialog proposes the selected folder, or the folder of the selected item.
void SetNewFileLocationFromSelection(CNewFileOptions* pOptions, CVirtualTree* pTree, intptr_t Node);

// The game's answer for an editor feature ("Edit Asset", "Create New Asset", ...); yes without a game.
bool IsEditorFeatureAvailable(const char* Feature);

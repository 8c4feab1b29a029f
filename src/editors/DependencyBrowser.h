// The asset dependency browser: which assets refer to one asset ("used by") and which it refers to ("uses").
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/VirtualArray.h"
#include "object/Object.h"
#include "shell/windows/JFrameWindow.h"

class CJButton;
class CJComboBox;
class CJHeader;
class CJListBox;

// One found reference: an item of a list.
struct CAssetReference
{
    int Index;
    CVirtualArray* pList;
};

// The rows ("Type\tName\tProperty\tPath") and the references behind them, in the same order.
class CAssetDependencyResults : public CPropertyTreeSearchCallBack
{
public:
    void FoundObject(const CObject*) override {}
    void Clear();
    void AddRow(CVirtualArray* pList, int Index, const CProperty* pProperty);

    CArrayPOD<CAssetReference> m_References;
    CDynamicList m_Rows;
};

// Backward: every item of every file-backed list whose property tree holds the target's index in the target's
// list. Items that cannot be loaded are passed over.
class CAssetDependencyFinder : public CAssetDependencyResults
{
public:
    void Search(CVirtualArray* pTargetList, int TargetIndex);
    void FoundListItem(int Index, const CProperty* pProperty, const CObject* pObject) override;

private:
    CVirtualArray* m_pTargetList = nullptr;
    int m_TargetIndex = -1;
    CVirtualArray* m_pSearchedList = nullptr;
    int m_SearchedIndex = -1;
};

// Forward: the references an object (with its sub-objects) holds into registered lists; a list's item 0 named
// with a leading '!' is "no choice" and is not listed.
class CAssetForwardDependencyFinder : public CAssetDependencyResults
{
public:
    void Search(CObject* pObject);
    void FoundListItem(int Index, const CProperty* pProperty, const CObject* pObject) override;
};

class CAssetDependencyBrowserWindow : public CJFrameWindow
{
public:
    explicit CAssetDependencyBrowserWindow(CJWindow* pParent);
    ~CAssetDependencyBrowserWindow() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    int OnKeyDown(int Key) override;
    void SetRect(const CRect& Rect) override;

    // Chooses the list and the item, each as a user would, which runs the searches.
    void SelectAsset(int ListIndex, int ItemIndex);
    void SelectAsset(CVirtualArray* pList, int ItemIndex);

    CJListBox* GetUsedByTable() const { return m_pUsedByTable; }
    CJListBox* GetUsesTable() const { return m_pUsesTable; }
    CJListBox* GetAssetList() const { return m_pAssetList; }
    CJComboBox* GetListChooser() const { return m_pListChooser; }
    CJButton* GetEditButton() const { return m_pEditButton; }
    CVirtualArray* GetCurrentList() const { return m_pCurrentList; }
    CAssetDependencyFinder& GetBackwardFinder() { return m_Backward; }
    CAssetForwardDependencyFinder& GetForwardFinder() { return m_Forward; }

private:
    void ShowChosenList();
    void OnAssetChanged();
    void EditSelected();
    void FollowRow(CAssetDependencyResults& Results, CJListBox* pTable);

    CJHeader* m_pUsedByHeader = nullptr;
    CJListBox* m_pUsedByTable = nullptr;
    CJHeader* m_pUsesHeader = nullptr;
    CJListBox* m_pUsesTable = nullptr;
    CJComboBox* m_pListChooser = nullptr;
    CJListBox* m_pAssetList = nullptr;
    CJButton* m_pEditButton = nullptr;
    int m_BottomGap = 0;
    int m_EditGap = 0;
    CVirtualArray* m_pCurrentList = nullptr;
    CAssetDependencyFinder m_Backward;
    CAssetForwardDependencyFinder m_Forward;
};

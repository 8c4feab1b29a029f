// The editors of arrays (property arrays and object arrays): a head row with the count and the Delete and Insert
// buttons acting on the selected element, and an add button after the elements.
#pragma once

#include "editors/PropertyEditor.h"

class CJButton;
class CJStatic;

// T is CPropertyArrayProperty or CObjectArrayProperty. The selected element is the one whose editor last took the
// focus.
template <class T> class CTopArrayPropertyEditor : public CPropertyEditor
{
public:
    CTopArrayPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor, CObject* pObject,
                            CProperty* pCurrentElementProperty)
        : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty),
          m_pCurrentElementProperty(pCurrentElementProperty)
    {
    }
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;

    // After a change of count the sheet is rebuilt and shows the selected element's editor, or the add button.
    void RebuildAndShow();

    T* m_pTypedProperty;
    CProperty* m_pCurrentElementProperty;
    CJStatic* m_pCountLabel = nullptr;
    CJButton* m_pDeleteButton = nullptr;
    CJButton* m_pInsertButton = nullptr;
    bool m_bEnabled = false;
    int m_SelectedIndex = -1;
};

template <class T> class CAddNewElementPropertyEditor : public CPropertyEditor
{
public:
    CAddNewElementPropertyEditor(T* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor, CObject* pObject,
                                 CTopArrayPropertyEditor<T>* pTopEditor)
        : CPropertyEditor(pProperty, pOwnerProperty, pEditor, pObject), m_pTypedProperty(pProperty),
          m_pTopEditor(pTopEditor)
    {
    }
    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    void SetEnabled(bool bEnabled) override;
    void Refresh() override {}

    T* m_pTypedProperty;
    CJButton* m_pAddButton = nullptr;
    CTopArrayPropertyEditor<T>* m_pTopEditor;
};

// CBitVectorPropertyEditor: one check box per item of a bit vector's list, with an "Edit" button per item of a list
// of object files.
#pragma once

#include "editors/PropertyEditor.h"

class CBitVectorProperty;
class CJButton;
class CJCheckBox;

class CBitVectorPropertyEditor : public CPropertyEditor
{
public:
    CBitVectorPropertyEditor(CBitVectorProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pEditor,
                             CObject* pObject);
    ~CBitVectorPropertyEditor() override;

    void CreateControls(bool bEnabled) override;
    bool OnCommand(CJWindow* pSender, int Code) override;
    bool IsUsable() override { return true; }
    void SetEnabled(bool bEnabled) override;
    void Refresh() override;
    // Enables box i exactly when bit i of Mask is set.
    void SetEnabledMask(unsigned Mask);

    CBitVectorProperty* m_pTypedProperty;
    unsigned m_NumBits = 0;
    CJCheckBox** m_ppCheckBoxes = nullptr;
    CJButton** m_ppEditButtons = nullptr;
};

// The object editor's controls for a script target's name: the text field, "Pick" (the layer-part picker over the
// level editor) and the quantity button that selects the bricks bearing the name.
#pragma once

#include "editors/StockPropertyEditors.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "properties/JStringProperty.h"
#include "shell/windows/JFrameWindow.h"

class CBrickBase;
class CJButton;
class CJEdit;
class CJPickLayerPartWindow;
class CJStatic;

// The bricks of the playfield bearing Name, the whole text taken as one name (letter case ignored; empty: none).
void FindBricksNamed(const CJString& Name, CArrayPOD<CBrickBase*>& Bricks);
// "(Qty %d)" with the number of those bricks put in.
CJString MakeQuantityText(const CJString& Name);

class CScriptTargetPropertyEditor : public CTextPropertyEditor<CJStringProperty>
{
public:
    CScriptTargetPropertyEditor(CJStringProperty* pProperty, CProperty* pOwnerProperty, CObjectEditor* pObjectEditor,
                                CObject* pObject);
    // An open picker writes into this editor's field: it closes first, without applying.
    ~CScriptTargetPropertyEditor() override;

    void CreateControls(bool bEnabled) override;
    // Code 0 from "Pick" or the quantity button, code 1 from the text field.
    bool OnCommand(CJWindow* pFrom, int Code) override;

    // The picker tells its editor when it goes.
    void ForgetPicker(CJPickLayerPartWindow* pPicker);
    CJPickLayerPartWindow* GetPicker() const { return m_pPicker; }

    CJButton* m_pPickButton = nullptr;
    CJButton* m_pQuantityButton = nullptr;
    CJString m_QuantityText;

private:
    void UpdateQuantity();

    CJPickLayerPartWindow* m_pPicker = nullptr;
};

// "Select Layer Part": while it is open the object editor is hidden, and the level editor's selection and the
// picker's text follow each other. OK, Return or a double-click on a brick stores the text through the property
// editor's field, as if typed; Escape and the close button leave the property alone. When the property editor goes
// first (its object editor closes or rebuilds), the picker closes without applying.
class CJPickLayerPartWindow : public CJFrameWindow
{
public:
    // pParent is the level editor window; pTargetField the field the result goes into.
    CJPickLayerPartWindow(CJWindow* pParent, CJWindow* pObjectEditorWindow, CJEdit* pTargetField,
                          CScriptTargetPropertyEditor* pOwner);
    ~CJPickLayerPartWindow() override;

    int OnKeyDown(int Key) override;
    void OnChildNotify(CJWindow* pFrom, int Code) override;

    // The owner is going: forget its field and window, stop picking and close at the next update.
    void Detach();

    CJEdit* GetEdit() const { return m_pEdit; }
    CJButton* GetOkButton() const { return m_pOkButton; }
    const CJString& GetQuantityText() const { return m_QuantityText; }

private:
    void Apply();
    // Unregisters from the level editor, shows the object editor again and asks to close; once only.
    void Finish();
    void FillFromSelection();
    void SelectMatchingBricks();
    void UpdateQuantity();

    CJWindow* m_pObjectEditorWindow;
    CJEdit* m_pTargetField;
    CScriptTargetPropertyEditor* m_pOwner;
    CJEdit* m_pEdit = nullptr;
    CJButton* m_pOkButton = nullptr;
    CJStatic* m_pQuantityStatic = nullptr;
    CJString m_QuantityText;
    // Distinct names FillFromSelection put into the text.
    u32 m_NumNamesInText = 0;
    bool m_bSelecting = true;
    bool m_bFinished = false;
};

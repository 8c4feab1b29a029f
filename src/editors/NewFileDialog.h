// The new-file dialogs: they let the user choose the sub-folder, the name and the class of what a list's
// CNewFileOptions ask to create.
#pragma once

#include "foundation/JString.h"
#include "foundation/VirtualArray.h"
#include "object/NewFileOptions.h"
#include "shell/windows/JFrameWindow.h"

class CClassInfo;
class CCommand;
class CJComboBox;
class CJEdit;
class CJStatic;
class CVirtualArray;

// Location, name and (read-only) extension, with Save and Cancel. Nothing is written before Save succeeds, except a
// folder the user asks to create. Failures leave the dialog open with what was typed.
class CNewFileDialog : public CJFrameWindow
{
public:
    CNewFileDialog(CJWindow* pParent, CNewFileOptions* pOptions);

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    int OnKeyDown(int Key) override;
    virtual void ReadFields();
    // 1 when the dialog finished (it closes at its next update), 0 when it stays open.
    virtual int OnSave();
    virtual void CreateMissingFolder();

    CJEdit* GetLocationEdit() const { return m_pLocationEdit; }
    CJEdit* GetNameEdit() const { return m_pNameEdit; }
    CJWindow* GetSaveButton() const { return m_pSaveButton; }

protected:
    CNewFileOptions* m_pOptions;
    CJStatic* m_pLocationLabel = nullptr;
    CJEdit* m_pLocationEdit = nullptr;
    CJStatic* m_pNameLabel = nullptr;
    CJEdit* m_pNameEdit = nullptr;
    CJStatic* m_pExtensionLabel = nullptr;
    CJEdit* m_pExtensionEdit = nullptr;
    CJWindow* m_pSaveButton = nullptr;
    CJWindow* m_pCancelButton = nullptr;
    CJStatic* m_pLastLabel = nullptr;

private:
    void ShowError(const char* Text);
};

// Adds a "Class:" choice when more than one concrete class qualifies.
class CNewFileDialogCObject : public CNewFileDialog
{
public:
    CNewFileDialogCObject(CJWindow* pParent, CNewFileOptionsCObject* pOptions);

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    CJComboBox* GetClassChoice() const { return m_pClassChoice; }

private:
    CJStatic* m_pClassLabel = nullptr;
    CJComboBox* m_pClassChoice = nullptr;
    CTypedDynamicList<CClassInfo*> m_Classes;
    CNewFileOptionsCObject* m_pObjectOptions;
};

// Whether a typed location (sub-folders separated by "/", empty for the root) is one the dialog accepts: no
// component empty, "." or "..", and not beginning with "/".
bool IsAcceptableNewFileLocation(const CJString& Location);

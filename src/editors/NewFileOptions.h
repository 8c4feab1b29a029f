// CNewFileOptions: what a list asks the new-file dialog to create (folder, extension, type, file name, class), and
// the dialogs that let the user choose the sub-folder, the name and the class.
#pragma once

#include "foundation/JString.h"
#include "shell/windows/JFrameWindow.h"
#include "object/VirtualArray.h"

class CClassInfo;
class CCommand;
class CJComboBox;
class CJEdit;
class CJStatic;
class CVirtualArray;

// Kept by its owner (a list browser, a list property's editor) across openings of the dialog, so the last typed
// location and name come back.
class CNewFileOptions
{
public:
    CNewFileOptions() = default;
    CNewFileOptions(const CNewFileOptions&) = delete;
    CNewFileOptions& operator=(const CNewFileOptions&) = delete;
    virtual ~CNewFileOptions();
    // A new dialog on these options; the caller adds it modal, in front, centred.
    virtual CJWindow* CreateDialog(CJWindow* pParent);
    // Owned from now on; replaces (deletes) the previous one.
    void SetCommand(CCommand* pCommand);
    CCommand* GetCommand() const { return m_pOKCommand; }

    CJString Folder;    // the list's data folder (the root the location is below); never shown
    CJString Extension; // with its dot
    CJString TypeName;  // the class name without its leading 'C'
    CJString FileName;  // filled by the dialog: the new file's path below Folder (location, name and extension)
    CClassInfo* pBaseClass = nullptr;
    CClassInfo* pClassToCreate = nullptr; // the dialog may choose a class derived from pBaseClass
    CJString Title;                       // "Create new " and the type name
    CJString Location;                    // the sub-folder below Folder, "/" between folders; empty for Folder itself
    CJString Name;                        // the file name without extension
    // When set, a successful Save asks this list to create the item (AddNewItemFromOptions); its index is kept.
    CVirtualArray* pList = nullptr;
    int NewItemIndex = -1;

private:
    CCommand* m_pOKCommand = nullptr;
};

// The variant the object lists make: the item's class may be any concrete class derived from pBaseClass.
class CNewFileOptionsCObject : public CNewFileOptions
{
public:
    CJWindow* CreateDialog(CJWindow* pParent) override;
};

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

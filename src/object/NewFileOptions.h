// CNewFileOptions: what a list asks the new-file dialog to create (folder, extension, type, file name, class). The
// dialog itself is a tool (editors/NewFileDialog.h), which also defines CreateDialog.
#pragma once

#include "foundation/JString.h"

class CClassInfo;
class CCommand;
class CJWindow;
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

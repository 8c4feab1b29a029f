// CNewFileOptions: what a list asks the new-file dialog to create (folder, extension, type, file name, class).
#pragma once

#include "foundation/JString.h"

class CClassInfo;

// STAND-IN: only the fields the asset lists fill and read; the dialog, its title, path and OK command, and the
// object variant's own class record are missing until the editors are built.
class CNewFileOptions
{
public:
    virtual ~CNewFileOptions() = default;

    CJString Folder;    // the list's data folder
    CJString Extension; // with its dot
    CJString TypeName;  // the class name without its leading 'C'
    CJString FileName;  // filled by the dialog: the new file's name below Folder
    CClassInfo* pBaseClass = nullptr;
    CClassInfo* pClassToCreate = nullptr; // the dialog may choose a class derived from pBaseClass
};

// STAND-IN: the variant the object lists make; it becomes a CObject with the editors.
class CNewFileOptionsCObject : public CNewFileOptions
{
};

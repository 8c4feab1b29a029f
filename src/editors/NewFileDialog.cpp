// The new-file and new-object dialogs: layout, checks of the typed location and name, and the creation.
#include "editors/NewFileDialog.h"

#include "files/FileSystem.h"
#include "foundation/HalPath.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"

#include <cstring>

namespace
{
// With both kDefault arguments and the zero flags fixed here, a call chooses just a placement code
// and the window it refers to.
void AddAt(CJWindow* pParent, CJWindow* pChild, int Placement, CJWindow* pReference = nullptr)
{
    pParent->AddChild(pChild, Placement, pReference, CJWindow::kDefault, CJWindow::kDefault, 0);
}

// Trims a copy, so the edit field keeps what was typed while the options receive the cleaned text.
CJString Trimmed(const CJString& Text)
{
    CJString Result(Text);
    Result.TrimLeft();
    Result.TrimRight();
    return Result;
}

// "Create Folder" of the missing-folder box.
class CCreateFolderCommand : public CCommand
{
public:
    // Keeps a plain pointer: the dialog has to outlive the command.
    explicit CCreateFolderCommand(CNewFileDialog* pDialog) : m_pDialog(pDialog) {}
    void Execute() override { m_pDialog->CreateMissingFolder(); }

private:
    CNewFileDialog* m_pDialog;
};
} // namespace

// Checks one component per turn of the loop: "a/b" passes as "a" then "b", while "a/" and "a//b"
// fail on a component of length 0.
bool IsAcceptableNewFileLocation(const CJString& Location)
{
    // Empty means the list's folder itself; without this line the loop would reject it as an empty
    // component.
    if (Location.IsEmpty()) return true;
    const char* Text = Location.GetpChars();
    // The loop splits at "/" alone, so a leading backslash has to be caught here.
    if (*Text == '/' || *Text == '\\') return false;
    const char* Start = Text;
    for (;;)
    {
        const char* End = std::strchr(Start, '/');
        const size_t Length = End ? static_cast<size_t>(End - Start) : std::strlen(Start);
        if (Length == 0) return false;
        // Start is not terminated at the component's end, so the length is compared too. Names
        // such as ".a" or "..." pass.
        if ((Length == 1 && Start[0] == '.') || (Length == 2 && Start[0] == '.' && Start[1] == '.')) return false;
        if (!End) return true;
        Start = End + 1;
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The options' dialogs

CJWindow* CNewFileOptions::CreateDialog(CJWindow* pParent)
{
    // The dialog writes its results into these options through a pointer, so they must live at
    // least as long as it does.
    return JNEW CNewFileDialog(pParent, this);
}

CJWindow* CNewFileOptionsCObject::CreateDialog(CJWindow* pParent)
{
    return JNEW CNewFileDialogCObject(pParent, this);
}

// ---------------------------------------------------------------------------------------------------------------
// CNewFileDialog

CNewFileDialog::CNewFileDialog(CJWindow* pParent, CNewFileOptions* pOptions)
    : CJFrameWindow(pParent, pOptions->Title), m_pOptions(pOptions)
{
    AddCloseButton();
    m_pLocationLabel = JNEW CJStatic(this, "Location:");
    AddAt(this, m_pLocationLabel, 1);
    m_pLocationEdit = JNEW CJEdit(this, CJString("123456789012345678901234567890"));
    m_pLocationEdit->SetText(pOptions->Location);
    // "/" is missing here on purpose, since it separates sub-folders; the name's list below adds
    // it.
    m_pLocationEdit->SetExcludedCharacters("\\:;*?\"><|");
    AddAt(this, m_pLocationEdit, 13, m_pLocationLabel);

    m_pNameLabel = JNEW CJStatic(this, "Name:");
    AddAt(this, m_pNameLabel, 7, m_pLocationLabel);
    m_pNameEdit = JNEW CJEdit(this, CJString("123456789012345678901234567890"));
    m_pNameEdit->SetText(pOptions->Name);
    m_pNameEdit->SetExcludedCharacters("/\\:;*?\"><|");
    AddAt(this, m_pNameEdit, 13, m_pNameLabel);

    m_pExtensionLabel = JNEW CJStatic(this, "Extension:");
    AddAt(this, m_pExtensionLabel, 7, m_pNameLabel);
    m_pExtensionEdit = JNEW CJEdit(this, CJString("1234567890"));
    m_pExtensionEdit->SetText(pOptions->Extension);
    m_pExtensionEdit->SetEnabled(false);
    AddAt(this, m_pExtensionEdit, 13, m_pExtensionLabel);
    // A derived dialog hangs its next row below this label.
    m_pLastLabel = m_pExtensionLabel;

    // The labels share the widest width, right-justified, so their right edges line up.
    CJWindow::EqualizeWidths(m_pLocationLabel, m_pExtensionLabel, 0);
    m_pLocationLabel->SetJustification(2);
    m_pNameLabel->SetJustification(2);
    m_pExtensionLabel->SetJustification(2);

    CJButton* pSave = JNEW CJButton(this, "Save", nullptr);
    AddAt(this, pSave, 13, m_pNameEdit);
    CJButton* pCancel = JNEW CJButton(this, "Cancel", nullptr);
    AddAt(this, pCancel, 7, pSave);
    // Both buttons take the larger width: 40 and 52 become 52 each.
    const int Width = pSave->GetWidth() > pCancel->GetWidth() ? pSave->GetWidth() : pCancel->GetWidth();
    pSave->SetWidth(Width);
    pCancel->SetWidth(Width);
    m_pSaveButton = pSave;
    m_pCancelButton = pCancel;

    // Stretches the location field to the right margin: client width 300, margin 8 and a left edge
    // at 90 give a width of 202. The test keeps the width positive in a narrow window.
    const int Right = GetClientWidth() - GetBorderMargin();
    if (Right > m_pLocationEdit->GetRect().left) m_pLocationEdit->SetWidth(Right - m_pLocationEdit->GetRect().left);
    ActivateChild(m_pNameEdit);
}

// Stores into the options, which outlast the dialog. Cancel does not come through here, so what
// the options remember changes with an attempt to save.
void CNewFileDialog::ReadFields()
{
    m_pOptions->Location = Trimmed(m_pLocationEdit->GetText());
    m_pOptions->Name = Trimmed(m_pNameEdit->GetText());
    m_pOptions->Extension = m_pExtensionEdit->GetText();
}

void CNewFileDialog::ShowError(const char* Text)
{
    ShowMessageBox(CJString("Error"), CJString(Text));
}

// Runs the checks from cheapest to those that touch the disk, and each failure returns before an
// item is created. It is run again from the start after a missing folder was made.
int CNewFileDialog::OnSave()
{
    ReadFields();
    CNewFileOptions& Options = *m_pOptions;
    if (Options.Name.IsEmpty())
    {
        ShowError("You must specify a file name.");
        return 0;
    }
    // The name is one component and the location a relative path of real folders: nothing may lead out of the
    // list's folder.
    if (Options.Name.Compare(".") == 0 || Options.Name.Compare("..") == 0 ||
        !IsAcceptableNewFileLocation(Options.Location))
    {
        ShowError("Can not create file.  The location or the name is not a valid path.");
        return 0;
    }
    // Builds the path below Folder: location "a/b", name "x" and extension ".y" give "a/b/x.y". An
    // empty location adds no "/", which would otherwise lead the path.
    CJString Path(Options.Location);
    if (Path.IsNotEmpty()) Path.Append("/");
    Path.Append(Options.Name);
    Path.Append(Options.Extension);
    CJString FullPath(Options.Folder);
    FullPath.AppendPath(Path);
    // The earlier checks saw the typed parts; this one judges the joined path, Folder included.
    if (!HalIsSafeRelativePath(FullPath.GetpChars()))
    {
        ShowError("Can not create file.  The location or the name is not a valid path.");
        return 0;
    }
    // An existing file is refused, not overwritten.
    if (CanOpenFile(FullPath.GetpChars(), 0))
    {
        ShowError("Can not create file.  File with same name already exists.");
        return 0;
    }
    CJString FolderPath(Options.Folder);
    FolderPath.AppendPath(Options.Location);
    // With an empty location this tests the list's own folder.
    if (!DoesFileExist(FolderPath.GetpChars(), 0))
    {
        CJString Text("Folder does not exist.  Would you like to create a new folder named \"");
        Text.Append(Options.Location);
        Text.Append("\"");
        CJMessageBox* pBox = JNEW CJMessageBox(this, CJString("Error"), Text, nullptr, "Cancel", nullptr, true);
        pBox->AddButton("Create Folder", JNEW CCreateFolderCommand(this));
        // The answer comes later: this call ends with 0, and "Create Folder" calls
        // CreateMissingFolder, which saves again.
        AddModalSiblingInFront(pBox, 6);
        return 0;
    }
    // Must be set before the list is asked, because the list receives the new path through the
    // options.
    Options.FileName = Path;
    if (Options.pList)
    {
        // An index of -1 means failure and keeps the dialog open. Without a list, creating is left
        // to the command.
        Options.NewItemIndex = Options.pList->AddNewItemFromOptions(&Options);
        if (Options.NewItemIndex == -1)
        {
            ShowError("Could not create the file.");
            return 0;
        }
    }
    // Runs after FileName and NewItemIndex are filled, so the command can read both from the
    // options.
    if (CCommand* pCommand = Options.GetCommand()) pCommand->Execute();
    RequestClose();
    return 1;
}

// Takes the location from the options, not from the edit field, so the folder made is the one the
// box named. OnSave then repeats its checks and finds the folder.
void CNewFileDialog::CreateMissingFolder()
{
    CJString FolderPath(m_pOptions->Folder);
    FolderPath.AppendPath(m_pOptions->Location);
    if (IsAcceptableNewFileLocation(m_pOptions->Location) && CreateFolder(FolderPath.GetpChars(), 0))
        OnSave();
    else
        ShowError("Could not create folder");
}

void CNewFileDialog::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (pFrom && Code == 0 && pFrom == m_pCancelButton)
    {
        RequestClose();
        return;
    }
    if (pFrom && Code == 0 && pFrom == m_pSaveButton)
    {
        OnSave();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

// The base class gets the key first. Enter (13) counts as handled even when saving fails, and
// Escape (27) closes without reading the fields.
int CNewFileDialog::OnKeyDown(int Key)
{
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 13)
    {
        OnSave();
        return 1;
    }
    if (Key == 27)
    {
        RequestClose();
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// CNewFileDialogCObject

CNewFileDialogCObject::CNewFileDialogCObject(CJWindow* pParent, CNewFileOptionsCObject* pOptions)
    : CNewFileDialog(pParent, pOptions), m_pObjectOptions(pOptions)
{
    CClassInfoList* pList = CClassInfoList::Instance();
    for (int i = 0; i < static_cast<int>(pList->GetNumClasses()); ++i)
    {
        // Keeps concrete classes derived from pBaseClass; without a base class nothing qualifies
        // and no choice appears.
        CClassInfo* pClass = pList->GetClassInfo(i);
        if (!pClass || pClass->IsAbstract() || !pOptions->pBaseClass || !pClass->IsDerivedFrom(pOptions->pBaseClass))
            continue;
        m_Classes.Add(pClass->GetNameWithoutPrefix(), pClass);
    }
    // The first class is preset even when no choice is shown. If none qualifies, pClassToCreate
    // keeps its earlier value.
    if (m_Classes.GetNumItems() >= 1) pOptions->pClassToCreate = m_Classes.GetValue(0);
    if (m_Classes.GetNumItems() > 1)
    {
        m_pClassLabel = JNEW CJStatic(this, "Class:");
        AddAt(this, m_pClassLabel, 7, m_pLastLabel);
        m_pClassLabel->SetWidth(m_pLastLabel->GetWidth());
        m_pClassLabel->SetJustification(2);
        m_pClassChoice = JNEW CJComboBox(this, &m_Classes, 999999, nullptr);
        AddAt(this, m_pClassChoice, 13, m_pClassLabel);
        // Matches the preset above, so the shown class and pClassToCreate agree before the user
        // picks one.
        m_pClassChoice->SetSelection(0, 1);
        m_pLastLabel = m_pClassLabel;
    }
}

void CNewFileDialogCObject::OnChildNotify(CJWindow* pFrom, int Code)
{
    // m_pClassChoice stays null with fewer than two classes; testing pFrom first stops a null
    // sender from matching it.
    if (pFrom && pFrom == m_pClassChoice && Code == 1)
    {
        // An index outside the list leaves the class chosen before.
        const intptr_t Item = m_pClassChoice->GetSelectedItem();
        if (Item >= 0 && Item < static_cast<intptr_t>(m_Classes.GetNumItems()))
            m_pObjectOptions->pClassToCreate = m_Classes.GetValue(static_cast<int>(Item));
        return;
    }
    CNewFileDialog::OnChildNotify(pFrom, Code);
}

// The new-round-set dialog: the name field, its checks, and creating the set.
#include "frontend/NewRoundSetDialog.h"

#include "files/FileSystem.h"
#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "object/Command.h"
#include "object/Translator.h"
#include "records/Stats.h"
#include "rounds/RoundSet.h"
#include "shell/KeyboardState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JStatic.h"

#include <cstring>

namespace
{
// Asks for a name, checks it, and turns it into a round set in the list and on disk. The Save
// button and the Return key both lead to OnSave, which trims the name, makes its checks in turn
// and calls CreateRoundSet only when they have passed. A failure shows a box and leaves the dialog
// open for another try. After a success the dialog closes, then the command given to the
// constructor runs once.
const CLocalizedString s_TitleText("New Round Set");
const CLocalizedString s_ErrorTitle("Error");
const CLocalizedString s_ExistsText("Can not create file.  File with same name already exists.");
const CLocalizedString s_EmptyText("You must specify a file name.");
const CLocalizedString s_LeadingDotText("That name cannot be used for a file: it must not begin with a dot.");
const CLocalizedString s_TooLongText("That name cannot be used for a file: it is longer than 100 bytes (a letter "
                                     "outside A to Z takes two or three).");
const CLocalizedString s_RefusedCharacterText("That name cannot be used for a file: it holds a character a file name "
                                              "cannot hold (/ \\ : ; * ? \" < > | or a control character).");
const CLocalizedString s_TakenText("That name is already used by another round set.");
const CLocalizedString s_NotSavedText("The round set could not be saved.");

constexpr int kMaxNameBytes = 100;
const char* const kRefusedCharacters = "/\\:;*?\"<>|";
} // namespace

// Works on the file name made from Name, not on the typed text, so the limits apply to what would
// be written. The first problem found is the one reported: a long name with a leading dot gets the
// message about the dot.
CJString GetRoundSetNameProblem(const CJString& Name)
{
    const CJString FileName = RoundSetNameToFileName(Name);
    const char* Text = FileName.GetpChars();
    const size_t Length = strlen(Text);
    if (Text[0] == '.') return s_LeadingDotText.GetString();
    // Counts bytes, not characters: 34 characters of three bytes each make 102 and are refused,
    // while 100 plain letters pass.
    if (Length > kMaxNameBytes) return s_TooLongText.GetString();
    for (size_t i = 0; i < Length; ++i)
    {
        // Without the cast, a platform with signed char would see the bytes of a UTF-8 letter as
        // negative, below 0x20, and refuse every accented name.
        const unsigned char c = static_cast<unsigned char>(Text[i]);
        if (c < 0x20 || c == 0x7F || strchr(kRefusedCharacters, c)) return s_RefusedCharacterText.GetString();
    }
    return CJString();
}

CNewRoundSetDialog::CNewRoundSetDialog(CJWindow* pParent, CCommand* pDone)
    : CJFrameWindow(pParent, s_TitleText.GetString()), m_pDoneCommand(pDone)
{
    AddCloseButton();
    m_pNameLabel = JNEW CJStatic(this, "Name:");
    AddChild(m_pNameLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pNameEdit = JNEW CJEdit(this, CJString("123456789012345678901234567890"));
    AddChild(m_pNameEdit, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    // The digits given to the constructor must be gone before the user types, or they would become
    // part of the name.
    m_pNameEdit->ClearText();
    // Refused as they are typed; OnSave checks the whole name again, however it came into the field.
    m_pNameEdit->SetExcludedCharacters(kRefusedCharacters);
    m_pSaveButton = JNEW CJButton(this, "Save", nullptr);
    AddChild(m_pSaveButton, kPlaceBelowReference, m_pNameEdit, kDefault, kDefault, 0);
    m_pCancelButton = JNEW CJButton(this, "Cancel", nullptr);
    AddChild(m_pCancelButton, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
    LayOutRow(m_pSaveButton, m_pCancelButton, 0, true, true, GetGap());
    ActivateChild(m_pNameEdit);
}

CNewRoundSetDialog::~CNewRoundSetDialog()
{
    // Null after a successful save, when OnSave has taken the command over; otherwise the command
    // is deleted here without having run.
    delete m_pDoneCommand;
}

void CNewRoundSetDialog::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && pFrom && pFrom == m_pCancelButton)
    {
        Close();
        return;
    }
    if (Code == 0 && pFrom && pFrom == m_pSaveButton)
    {
        OnSave();
        return;
    }
    CJFrameWindow::OnChildNotify(pFrom, Code);
}

int CNewRoundSetDialog::OnKeyDown(int Key)
{
    // The command key (Ctrl as well) with X, C or V cuts, copies or pastes in the focused field.
    if (KeyboardState::IsModifierDown(KeyboardState::kModifierLeftCommand) ||
        KeyboardState::IsModifierDown(KeyboardState::kModifierRightCommand))
    {
        switch (Key)
        {
        case 'X':
        case 'x':
            Cut(1);
            return 1;
        case 'C':
        case 'c':
            Copy(1);
            return 1;
        case 'V':
        case 'v':
            Paste(1);
            return 1;
        default:
            break;
        }
    }
    // The base class comes before Return and Escape, so a key it handles neither saves nor closes.
    // A command key with another letter arrives here too.
    if (CJFrameWindow::OnKeyDown(Key)) return 1;
    if (Key == 13)
    {
        OnSave();
        return 1;
    }
    if (Key == 27)
    {
        Close();
        return 1;
    }
    return 0;
}

bool CNewRoundSetDialog::OnSave()
{
    CJString Name(m_pNameEdit->GetText());
    // Only the ends are trimmed: "  Ice Caves " becomes "Ice Caves", and a name of blanks becomes
    // empty.
    Name.TrimLeft();
    Name.TrimRight();
    // Nothing that could lead outside "./Rounds/" or fail as a file name is ever written.
    const CJString Problem = Name.IsEmpty() ? CJString() : GetRoundSetNameProblem(Name);
    if (Problem.IsNotEmpty())
    {
        ShowMessageBox(this, s_ErrorTitle.GetString(), Problem, 1);
        return false;
    }
    const CJString FileName = RoundSetNameToFileName(Name);
    CJString Path;
    Path.MakePath("./Rounds", FileName.GetpChars(), ".TavolinUV");
    CreateFolder("./Rounds", CFile::modeAbsolutePath);
    // Looks at the disk, so it also finds a file that is not in the list. The key check below
    // covers the other case, a listed set whose file lies elsewhere.
    if (CanOpenFile(Path.GetpChars(), CFile::modeAbsolutePath))
    {
        ShowMessageBox(this, s_ErrorTitle.GetString(), s_ExistsText.GetString(), 1);
        return false;
    }
    if (Name.IsEmpty())
    {
        ShowMessageBox(this, s_ErrorTitle.GetString(), s_EmptyText.GetString(), 1);
        return false;
    }
    // The statistics know a set by its key: a set made under another set's key would take over that set's record.
    if (FindRoundSetByKey(FileName.GetpChars()) >= 0)
    {
        ShowMessageBox(this, s_ErrorTitle.GetString(), s_TakenText.GetString(), 1);
        return false;
    }
    // CreateRoundSet has shown its own box by then; the dialog stays open and keeps its command.
    if (!CreateRoundSet(Path)) return false;
    CCommand* pDone = m_pDoneCommand;
    // Cleared before Close, so that the destructor cannot delete the command that is still to run.
    // After Close only the local pointer is used.
    m_pDoneCommand = nullptr;
    Close();
    if (pDone)
    {
        pDone->Execute();
        delete pDone;
    }
    return true;
}

bool CNewRoundSetDialog::CreateRoundSet(const CJString& Path)
{
    CRoundSetUserMade* pSet = JNEW CRoundSetUserMade;
    pSet->SetPropertiesToDefaults();
    pSet->AddTemplateRounds();
    CJString ListName(Path);
    // The list holds the name without its extension: "./Rounds/Caves.TavolinUV" is entered as
    // "./Rounds/Caves".
    ListName.RemoveSuffixNoCase(".TavolinUV");
    const int Index = GetRoundSetList()->AddItem(pSet, ListName.GetpChars());
    // SaveObject is given no path, so the set has to be in the list under its name before this
    // call.
    if (!SaveObject(pSet))
    {
        // Out of the list and its names again, and nothing counts as completed.
        GetRoundSetList()->RemoveItem(Index);
        ShowMessageBox(this, s_ErrorTitle.GetString(), s_NotSavedText.GetString(), 1);
        return false;
    }
    // Done only after the set was saved, so a failed save leaves no record behind. The key is
    // looked up through the list index, which is valid while the set is listed.
    GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet(GetRoundSetKey(Index).GetpChars())->SetRoundCompleted(999);
    // The set is made whatever happens to the statistics; their failure is told in a box beside this dialog, which
    // outlasts it.
    if (!GetStats()->SaveStats()) TellStatsNotSaved(g_StatsNotSavedTitle.GetString(), CJString(), this);
    return true;
}

// Tests of the new-file and new-object dialogs: the checks of the typed location and name, the missing-folder
// offer, the list's creation and the class choice.
#include "EditorTestClasses.h"

#include "editors/NewFileDialog.h"
#include "files/FileSystem.h"
#include "files/ZipArchiveTree.h"
#include "files/ZipTestHelpers.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"

#include <filesystem>
#include <string>

namespace
{
// A list that records the path it was asked to create and answers a chosen index.
class CRecordingList : public CSimpleVirtualArray
{
public:
    // The dialog uses this list just as the target of a creation, so the item getters answer as an
    // empty list would.
    const char* GetItemName(int) override { return ""; }
    CJString GetItemNameString(int) override { return CJString(); }
    unsigned GetNumItems() override { return 0; }
    // Keeps the path the dialog composed and returns m_Answer unchanged, so each test decides how
    // the creation ends: -1 stands for a refusal, 0 or more for the new item's index.
    int AddNewItemFromOptions(CNewFileOptions* pOptions) override
    {
        m_Created = pOptions->FileName.GetpChars();
        return m_Answer;
    }
    std::string m_Created;
    // Index 0 counts as success; the accepted rows of the table test rely on this default.
    int m_Answer = 0;
};

class NewFileDialogTest : public SheetTest
{
protected:
    // Puts one file loose on disk and another inside a mounted zip, so that the check for taken
    // names is exercised against both sources.
    void SetUp() override
    {
        SheetTest::SetUp();
        // Creating "sub" also creates Data/Frames, the folder the next line writes into.
        std::filesystem::create_directories(PathOf("Data/Frames/sub"));
        WriteFile("Data/Frames/Existing.frm", "x");
        WriteFile("Packed.zip", MakeTestZip({TestZipEntry("Frames/Packed.frm", "y")}));
        // The mount's outcome is stored instead of asserted here; the test that needs the zip
        // entry asserts m_bMounted itself.
        m_bMounted =
            GetZipArchiveTree()->MountArchive(PathOf("Packed.zip").c_str(), 1, 0, "/", 0, CFile::modeAbsolutePath) != 0;
        g_bZipFilesPresent = m_bMounted;
        m_Options.Folder = "Frames";
        m_Options.Extension = ".frm";
        m_Options.Title = "Create new Frame";
        m_Options.pList = &m_List;
    }
    // Undoes SetUp in reverse: the archives are closed first, then the base fixture is taken down.
    void TearDown() override
    {
        CloseZipArchives();
        SheetTest::TearDown();
    }
    // Creates the dialog from m_Options as it stands at this moment, so a test must set its
    // options first. The pointer is not to be used after the dialog has been asked to close and
    // Step has run.
    CNewFileDialog* Open()
    {
        auto* pDialog = static_cast<CNewFileDialog*>(m_Options.CreateDialog(m_pScreen));
        m_pScreen->AddChildInFront(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        return pDialog;
    }
    // The text of the front message box, closing it; "" when there is none.
    std::string TakeMessage()
    {
        std::string Text;
        // Walks the screen's children from the front and returns at the first message box. The
        // return also ends the walk, which must not go on from a window that Step may have
        // removed.
        for (CJWindow* p = m_pScreen->GetFrontChild(); p; p = p->GetNextSibling())
        {
            if (auto* pBox = dynamic_cast<CJMessageBox*>(p))
            {
                for (CJWindow* c = pBox->GetFrontChild(); c; c = c->GetNextSibling())
                    if (dynamic_cast<CJStatic*>(c)) Text += c->GetTextChars();
                pBox->RequestClose();
                Step();
                // A box without static text yields "<box>", so a caller comparing with "" still
                // notices that a box was open.
                return Text.empty() ? "<box>" : Text;
            }
        }
        return "";
    }

    // Both input and output: the dialog reads folder, extension and list from it, and leaves the
    // typed location and name, the new item's index and the chosen class in it.
    CNewFileOptionsCObject m_Options;
    CRecordingList m_List;
    bool m_bMounted = false;
};
} // namespace

TEST_F(NewFileDialogTest, TypedLocationsAndNamesAreCheckedBeforeAnythingIsCreated)
{
    ASSERT_TRUE(m_bMounted);
    struct Case
    {
        const char* Location;
        const char* Name;
        // What OnSave returns: 1 when the item was created and the dialog asks to close, 0 when it
        // stays open.
        int Result;
        const char* Message; // a part of the box's text; "" for no box
        // The path the list receives is relative to the Frames folder, trimmed and with the
        // extension added: "  sub " and " Ok " become "sub/Ok.frm".
        const char* Created;
    } Cases[] = {
        {.Location = "", .Name = "", .Result = 0, .Message = "must specify a file name", .Created = ""},
        {.Location = "", .Name = "   ", .Result = 0, .Message = "must specify a file name", .Created = ""},
        {.Location = "", .Name = "..", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "..", .Name = "Escape", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "a/../b", .Name = "Escape", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "sub//deep", .Name = "Gap", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "/abs", .Name = "Root", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "", .Name = "Existing", .Result = 0, .Message = "already exists", .Created = ""},
        {.Location = "", .Name = "Packed", .Result = 0, .Message = "already exists", .Created = ""},
        {.Location = "missing", .Name = "New", .Result = 0, .Message = "Folder does not exist", .Created = ""},
        {.Location = "sub/", .Name = "Trail", .Result = 0, .Message = "not a valid path", .Created = ""},
        {.Location = "  sub ", .Name = " Ok ", .Result = 1, .Message = "", .Created = "sub/Ok.frm"},
        {.Location = "", .Name = "Top", .Result = 1, .Message = "", .Created = "Top.frm"},
    };
    for (const Case& c : Cases)
    {
        SCOPED_TRACE(std::string("\"") + c.Location + "\" \"" + c.Name + "\"");
        // Without this, a rejected row would still see the path of an earlier accepted one.
        m_List.m_Created.clear();
        CNewFileDialog* pDialog = Open();
        pDialog->GetLocationEdit()->SetText(CJString(c.Location));
        pDialog->GetNameEdit()->SetText(CJString(c.Name));
        EXPECT_EQ(pDialog->OnSave(), c.Result);
        // Taking the text also closes the box, so the next row starts without it.
        const std::string Message = TakeMessage();
        if (*c.Message)
            EXPECT_NE(Message.find(c.Message), std::string::npos) << Message;
        else
            EXPECT_EQ(Message, "");
        EXPECT_EQ(m_List.m_Created, c.Created);
        EXPECT_EQ(pDialog->IsCloseRequested(), c.Result == 1);
        // Rejected rows leave their dialog open; closing it here keeps dialogs from piling up over
        // the table's rows.
        pDialog->RequestClose();
        Step();
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/missing")));
    EXPECT_FALSE(std::filesystem::exists(PathOf("b")));
    CloseSheet();
}

TEST_F(NewFileDialogTest, AFailingListKeepsTheDialogOpenAndAMissingFolderCanBeCreated)
{
    // The name itself is valid here, so the refusal comes from the list: OnSave returns 0, a
    // message appears and the index stays at -1.
    m_List.m_Answer = -1;
    CNewFileDialog* pDialog = Open();
    pDialog->GetNameEdit()->SetText(CJString("New"));
    EXPECT_EQ(pDialog->OnSave(), 0);
    EXPECT_NE(TakeMessage().find("Could not create"), std::string::npos);
    EXPECT_FALSE(pDialog->IsCloseRequested());
    EXPECT_EQ(m_Options.NewItemIndex, -1);

    // The same dialog goes on after the failure, with "New" still in its name edit.
    m_List.m_Answer = 4;
    pDialog->GetLocationEdit()->SetText(CJString("made/here"));
    EXPECT_EQ(pDialog->OnSave(), 0);
    // OnSave stopped at the missing folder. This call does what accepting the offer does: it
    // creates both levels, "made" and "here", then completes the save, so the list's answer 4
    // reaches NewItemIndex.
    pDialog->CreateMissingFolder();
    EXPECT_TRUE(std::filesystem::is_directory(PathOf("Data/Frames/made/here")));
    EXPECT_EQ(m_List.m_Created, "made/here/New.frm");
    EXPECT_EQ(m_Options.NewItemIndex, 4);
    EXPECT_TRUE(pDialog->IsCloseRequested());
    // The options keep what was typed for the next opening.
    EXPECT_STREQ(m_Options.Location.GetpChars(), "made/here");
    EXPECT_STREQ(m_Options.Name.GetpChars(), "New");
    // Closes a message box that may still be open from the stopped OnSave.
    TakeMessage();
    CloseSheet();
}

TEST_F(NewFileDialogTest, TheClassChoiceAppearsWithMoreThanOneConcreteClass)
{
    // The preset class is the base itself; opening the dialog replaces it with the first one that
    // can be created, CHeldA.
    m_Options.pBaseClass = CHeldBase::SGetClassInfo();
    m_Options.pClassToCreate = CHeldBase::SGetClassInfo();
    auto* pDialog = static_cast<CNewFileDialogCObject*>(Open());
    ASSERT_NE(pDialog->GetClassChoice(), nullptr);
    EXPECT_EQ(m_Options.pClassToCreate, CHeldA::SGetClassInfo());
    // Changing the selection writes to the options at once, without a save.
    pDialog->GetClassChoice()->SetSelection(1, 0);
    EXPECT_EQ(m_Options.pClassToCreate, CHeldB::SGetClassInfo());
    pDialog->RequestClose();
    Step();

    // One concrete class: no choice, that class is used.
    m_Options.pBaseClass = CHeldA::SGetClassInfo();
    pDialog = static_cast<CNewFileDialogCObject*>(Open());
    EXPECT_EQ(pDialog->GetClassChoice(), nullptr);
    // The first dialog left CHeldB in the options, so this also shows that opening overwrites a
    // class chosen earlier.
    EXPECT_EQ(m_Options.pClassToCreate, CHeldA::SGetClassInfo());
    CloseSheet();
}

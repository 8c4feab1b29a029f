// The new-round-set dialog: which names are refused and with what, and the set a good name creates.
#include "frontend/NewRoundSetDialog.h"

#include "GameTestSupport.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "rounds/Stats.h"
#include "object/Command.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace
{
// Kept outside the command because each command object is handed to a dialog. SetUp sets it back
// to 0 for each test.
int s_NumDone = 0;
class CCountDone : public CCommand
{
public:
    void Execute() override { ++s_NumDone; }
};

// Runs the dialog under a bare root window, without a game. The round lists and the statistics are
// global, so they are reset before and after each test.
class NewRoundSetDialogTest : public GameDataTest
{
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        if (IsSkipped()) return;
        CBrickLayout Template;
        // If this fails, SetUp returns with m_pRoot still null, which the delete in TearDown
        // accepts.
        ASSERT_TRUE(Template.SaveToFile("Resources/Template.Tavolin", CFile::modeCreateFolders));
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        GetStats()->Reset();
        CRoundSetUserMade::ForgetPlainTextDecision();
        s_NumDone = 0;
        m_pFont.reset(JNEW CFont);
        // The windows get a plain pointer to this font, so the fixture must keep it alive for as
        // long as they exist.
        CJWindow::SetDefaultFont(m_pFont.get());
        m_pRoot = JNEW CJWindow(nullptr, "Root");
        m_pRoot->SetSize(800, 600);
    }
    void TearDown() override
    {
        // The order matters: the windows go first, then the default font pointer is cleared, and
        // only then is the font itself freed.
        delete m_pRoot;
        CJWindow::SetDefaultFont(nullptr);
        m_pFont.reset();
        GetStats()->Reset();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        GameDataTest::TearDown();
    }
    // Types Name into a new dialog and saves; answers the text of the box that came up ("" for none).
    std::string Save(const std::string& Name, bool* pSaved = nullptr)
    {
        auto* pDialog = JNEW CNewRoundSetDialog(m_pRoot, JNEW CCountDone);
        m_pRoot->AddChildInFront(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        pDialog->m_pNameEdit->SetText(CJString(Name.c_str()));
        const bool bSaved = pDialog->OnSave();
        if (pSaved) *pSaved = bSaved;
        std::string Text;
        // A message box is a child of the root, next to the dialog. Its message is told from its
        // other children by the full stop it contains, so a message without one would be answered
        // as "".
        for (CJWindow* p = m_pRoot->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pBox = dynamic_cast<CJMessageBox*>(p))
            {
                EXPECT_STREQ(pBox->GetTextChars(), "Error");
                for (CJWindow* c = pBox->GetFrontChild(); c; c = c->GetNextSibling())
                    if (std::string(c->GetTextChars()).find('.') != std::string::npos) Text = c->GetTextChars();
        // The box breaks long lines.
        std::replace(Text.begin(), Text.end(), '\n', ' ');
            }
        // Closes the dialog and any box, after the text has been copied. The loop relies on
        // Close() taking the window out of the root at once; otherwise it would not end.
        while (m_pRoot->GetFrontChild())
            m_pRoot->GetFrontChild()->Close();
        return Text;
    }
    static int CountFilesUnder(const char* Folder)
    {
        // Folders are walked but not counted, since is_regular_file() adds 0 for them. A folder
        // that does not exist counts as 0.
        int Count = 0;
        if (std::filesystem::exists(Folder))
            for (auto& Entry : std::filesystem::recursive_directory_iterator(Folder))
                Count += Entry.is_regular_file();
        return Count;
    }
    CJWindow* m_pRoot = nullptr;
    std::unique_ptr<CFont> m_pFont;
};
} // namespace

TEST_F(NewRoundSetDialogTest, RefusedNamesWriteNothing)
{
    std::filesystem::create_directories("Rounds");
    std::filesystem::create_directories("Data/Resources");
    // The files only have to exist, so their content does not matter. They give the cases names
    // that are taken, both in Rounds and among the shared resources, one of them with a byte
    // beyond ASCII.
    for (const char* Path : {"Rounds/test.TavolinUV", "Rounds/Caf\xE9.TavolinUV", "Data/Resources/Shared.TavolinUV"})
        std::ofstream(Path) << "x";
    const std::string kDot = "That name cannot be used for a file: it must not begin with a dot.";
    const std::string kLong = "That name cannot be used for a file: it is longer than 100 bytes (a letter outside A to "
                              "Z takes two or three).";
    const std::string kUnusable = "That name cannot be used for a file: it holds a character a file name cannot hold "
                                  "(/ \\ : ; * ? \" < > | or a control character).";
    const std::string kEmpty = "You must specify a file name.";
    const std::string kTaken = "That name is already used by another round set.";
    struct Case
    {
        std::string Name;
        std::string Box;
    };
    // Names are compared without regard to case: "Test" meets test.TavolinUV and "shared" meets
    // Shared.TavolinUV. A leading dot is reported before a bad character, as "../../x" shows. The
    // length is that of the UTF-8 form: 50 letters \xE9 take 100 bytes, and the "a" makes 101, one
    // too many.
    const Case Cases[] = {
        {"Test", "Can not create file.  File with same name already exists."},
        {"", kEmpty},
        {" \t \r\n", kEmpty},
        {"../../x", kDot},
        {"a:b", kUnusable},
        {"a/b", kUnusable},
        {"a\x01z", kUnusable},
        {".hidden", kDot},
        {"....etcevil", kDot},
        {std::string(101, 'a'), kLong},
        {std::string(123, 'a'), kLong},
        {std::string(50, '\xE9') + "a", kLong},
        {"shared", kTaken},
        {"Caf\xE9", kTaken},
        {"CAF\xE9", kTaken},
    };
    // Counted after the prepared files are written, so any difference later comes from the dialog.
    const int FilesBefore = CountFilesUnder(".");
    const unsigned SetsBefore = GetRoundSetList()->GetNumItems();
    for (const Case& c : Cases)
    {
        // Starts as true, so the check below fails unless the dialog really answered false.
        bool bSaved = true;
        EXPECT_EQ(Save(c.Name, &bSaved), c.Box) << c.Name;
        EXPECT_FALSE(bSaved) << c.Name;
    }
    EXPECT_EQ(CountFilesUnder("."), FilesBefore) << "nothing was written, inside or outside ./Rounds/";
    // The dialog's command runs only after a successful save, so 15 refusals leave the count at 0.
    EXPECT_EQ(s_NumDone, 0);
    EXPECT_EQ(GetRoundSetList()->GetNumItems(), SetsBefore);
}

TEST_F(NewRoundSetDialogTest, AGoodNameListsTenCompletedRounds)
{
    bool bSaved = false;
    // 100 bytes is the longest name allowed; the refused names above begin at 101.
    const std::string Name(100, 'n');
    for (const std::string& Typed : {std::string("  My Set "), Name})
    {
        EXPECT_EQ(Save(Typed, &bSaved), "") << Typed;
        EXPECT_TRUE(bSaved);
    }
    // A name beyond plain letters is written in UTF-8, and reads back as typed.
    EXPECT_EQ(Save("Caf\xE9", &bSaved), "");
    EXPECT_TRUE(bSaved);
    // The typed byte E9 becomes the two bytes C3 A9 in the file name, and no file with the single
    // byte may appear.
    EXPECT_TRUE(std::filesystem::exists("Rounds/Caf\xC3\xA9.TavolinUV"));
    EXPECT_FALSE(std::filesystem::exists("Rounds/Caf\xE9.TavolinUV"));
    // The list knows a set by its path with "./Rounds/" in front, in UTF-8 and without the
    // extension.
    const int Cafe = GetRoundSetList()->Find("./Rounds/Caf\xC3\xA9", -1);
    ASSERT_GE(Cafe, 0);
    EXPECT_EQ(GetRoundSetDisplayName(GetRoundSetList()->GetItem(Cafe)), CJString("Caf\xE9"));

    // One for each save: "My Set", the name of 100 letters and "Caf\xE9".
    EXPECT_EQ(s_NumDone, 3);
    // The spaces typed around "My Set" are gone from the file name, while the one inside stays.
    EXPECT_TRUE(std::filesystem::exists("Rounds/My Set.TavolinUV"));
    const int Index = GetRoundSetList()->Find("./Rounds/My Set", -1);
    ASSERT_GE(Index, 0);
    CRoundSet* pSet = GetRoundSetList()->GetItem(Index);
    EXPECT_EQ(pSet->GetNumRounds(), 10u);
    CPlayerStatsForRoundSet* pRecord =
        GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet(GetRoundSetKey(Index).GetpChars());
    // Rounds count from 0, so 9 is the last of the ten.
    EXPECT_TRUE(pRecord->IsRoundCompleted(9));
}

TEST_F(NewRoundSetDialogTest, ASetThatCannotBeSavedLeavesTheListAndCountsNothing)
{
    // A file where the folder should be: nothing can be written below it, whoever runs the test.
    {
        std::ofstream("Rounds") << "x";
    }
    // The name itself is good, so this is the message for a failed write and not one of the
    // refusals.
    EXPECT_EQ(Save("Locked"), "The round set could not be saved.");
    EXPECT_EQ(s_NumDone, 0);
    EXPECT_EQ(GetRoundSetList()->Find("./Rounds/Locked", -1), -1) << "the set is out of the list and its names";
    // The completed rounds are recorded only for a set that was saved, so the last round must
    // still be open here.
    EXPECT_FALSE(GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet("Locked")->IsRoundCompleted(9));

    // Once the folder can be made, the same name makes the one set of that name.
    std::filesystem::remove("Rounds");
    // The failed attempt must not have kept the name, or this save would be refused as already
    // used.
    EXPECT_EQ(Save("Locked"), "");
    EXPECT_EQ(s_NumDone, 1);
    const int Index = GetRoundSetList()->Find("./Rounds/Locked", -1);
    ASSERT_GE(Index, 0);
    EXPECT_FALSE(GetRoundSetList()->GetItem(Index)->m_bDeleted);
    EXPECT_EQ(GetRoundSetList()->GetItem(Index)->GetNumRounds(), 10u);
    // Exactly one entry: the failed attempt left nothing behind beside the set that was saved.
    EXPECT_EQ(GetRoundSetList()->GetNumItems(), 1u);
}

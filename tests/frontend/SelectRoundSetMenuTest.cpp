// The round-set menu: its rows and their order, the "Completed" column, choosing, creating and deleting sets, the
// download button; and the new-round-set dialog's typing rules.
#include "frontend/SelectRoundSetMenu.h"

#include "GameTestSupport.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "frontend/NewGameMenu.h"
#include "frontend/NewRoundSetDialog.h"
#include "frontend/PlayMenus.h"
#include "frontend/ResumeMenu.h"
#include "game/ProductInfo.h"
#include "program/Tavolin.h"
#include "platform/Clipboard.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "rounds/RoundSet.h"
#include "records/Stats.h"
#include "object/Command.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_Spawned;
int RecordSpawn(const char*, char* const* Argv)
{
    for (char* const* p = Argv; *p; ++p)
        s_Spawned.push_back(*p);
    return 4242;
}
int s_NumStarts = 0;
void RecordStart(int, int)
{
    ++s_NumStarts;
}
void RecordResume()
{
    ++s_NumStarts;
}
const SPlayStarter kRecorder = {RecordStart, RecordResume};
int s_NumChosen = 0;
class CCountChosen : public CCommand
{
public:
    void Execute() override { ++s_NumChosen; }
};

// Three sets: the standard set (rank 1, three rounds) in Resources, and "./Rounds/alpha" (2 rounds) and
// "./Rounds/Zeta" (25 rounds), both rank 0. List indexes follow the names: alpha 0, Zeta 1, standard 2.
class SelectRoundSetMenuTest : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
        for (const char* Name : {"Locked Checkpoint", "Coin"})
        {
            CSequence* pSequence = JNEW CSequence;
            CFrame* pFrame = JNEW CFrame;
            pFrame->Create(4, 4, 16);
            pFrame->FillWithByte(0);
            pSequence->AddFrame(pFrame, false, true);
            g_SequenceList.AddItem(pSequence, Name);
        }
        CFrame* pFolder = JNEW CFrame;
        pFolder->Create(8, 8, 16);
        g_FrameList.AddItem(pFolder, "Large Folder");
        CBrickLayout Template;
        ASSERT_TRUE(Template.SaveToFile("Resources/Template.Tavolin", CFile::modeCreateFolders));
        GetRoundList()->Init("Rounds", "Resources", 0);
        CRoundSetUserMade::ForgetPlainTextDecision();
        ForgetSummaries();
        SetPlayStarter(&kRecorder);
        HalSetSpawnFunction(RecordSpawn);
        s_Spawned.clear();
        s_NumStarts = 0;
        s_NumChosen = 0;
        WriteSet("Resources/Tavolin Umbervale Standard.TavolinUV", 3, 100);
        WriteSet("./Rounds/alpha.TavolinUV", 2, 0);
        WriteSet("./Rounds/Zeta.TavolinUV", 25, 0);
    }
    void TearDown() override
    {
        HalSetSpawnFunction(nullptr);
        SetPlayStarter(nullptr);
        std::filesystem::remove_all(std::string(HalGetUserDataFolder().GetpChars()) + "/INI/Data2.dat");
        std::filesystem::remove_all(std::string(HalGetUserDataFolder().GetpChars()) + "/Registry");
        GameObjectTest::TearDown();
        GetRoundSetList()->RemoveAll();
        ForgetSummaries();
    }
    // The summaries of another test's sets of the same names must not stand in for these.
    static void ForgetSummaries()
    {
        CRoundSetInfoCache* pCache = GetRoundSetInfoCache();
        pCache->m_RoundSets.DeleteAll();
        pCache->m_RoundSets.FreeAll();
    }
    static void WriteSet(const char* Path, unsigned Rounds, int Rank)
    {
        CRoundSetSeparateFiles Set;
        Set.m_SortRank = Rank;
        for (unsigned i = 0; i < Rounds; ++i)
            Set.m_RoundIndexArray.Add(0);
        ASSERT_TRUE(Set.SaveToFile(Path, CFile::modeCreateFolders | (Path[0] == '.' ? CFile::modeAbsolutePath : 0)));
    }
    static int IndexOf(const char* Name) { return GetRoundSetList()->Find(Name, -1); }
    static void InitSetList() { GetRoundSetList()->Init("Round Sets", "Resources", 0); }

    CScreenWindow* Screen() { return m_pGame->GetScreenWindow(); }
    template <class T> T* Front() { return dynamic_cast<T*>(Screen()->GetFrontChild()); }
    // A menu standing where the player select window would, with pMenu opened from it.
    CSelectRoundSetMenu* Open(bool AllowNew = false)
    {
        InitSetList();
        m_pFrom = JNEW CMenuWindow(nullptr, "From");
        Screen()->AddChildInFront(m_pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        auto* pMenu = JNEW CSelectRoundSetMenu(nullptr, AllowNew);
        m_pFrom->OpenSubMenu(pMenu, true);
        return pMenu;
    }
    static std::string Field(const std::string& Row, int Column)
    {
        size_t Start = 0;
        for (int c = 0; c < Column; ++c)
            Start = Row.find('\t', Start) + 1;
        return Row.substr(Start, Row.find('\t', Start) - Start);
    }
    // Each shown row's column, in display order.
    static std::vector<std::string> Column(CSelectRoundSetMenu* pMenu, int Column)
    {
        std::vector<std::string> Out;
        for (unsigned r = 0; r < pMenu->m_pList->GetNumRows(); ++r)
            Out.push_back(Field(pMenu->m_Rows.GetItemName(static_cast<int>(pMenu->m_pList->GetRowNode(r))), Column));
        return Out;
    }
    static std::vector<std::string> Names(CSelectRoundSetMenu* pMenu) { return Column(pMenu, 0); }
    static std::string SelectedName(CSelectRoundSetMenu* pMenu)
    {
        const intptr_t Node = pMenu->m_pList->GetSelectedItem();
        return Node < 0 ? std::string() : Field(pMenu->m_Rows.GetItemName(static_cast<int>(Node)), 0);
    }
    // A click on the column's title, as the pointer gives it.
    static void ClickColumn(CSelectRoundSetMenu* pMenu, int Column)
    {
        CJHeader* pHeader = pMenu->m_pHeader;
        const CJHeaderColumn* pColumn = pHeader->GetColumn(Column);
        const CPoint Point(pHeader->GetAbsoluteRect().left + pColumn->X + pColumn->Width / 2,
                           pHeader->GetAbsoluteRect().top + pHeader->GetHeight() / 2);
        CPoint Delta(0, 0);
        pHeader->OnMouseDrag(Point, &Delta, 1, nullptr);
        pHeader->OnMouseUp(0, Point);
    }
    // The front message box's title and text ("" when none).
    std::pair<std::string, std::string> FrontBox()
    {
        for (CJWindow* p = Screen()->GetFrontChild(); p; p = p->GetNextSibling())
            if (auto* pBox = dynamic_cast<CJMessageBox*>(p))
            {
                if (pBox->IsCloseRequested()) continue;
                std::string Text;
                for (CJWindow* c = pBox->GetFrontChild(); c; c = c->GetNextSibling())
                    if (dynamic_cast<CJStatic*>(c)) Text = c->GetTextChars();
                return {pBox->GetTextChars(), Text};
            }
        return {};
    }
    static CJButton* ButtonOf(CJWindow* pWindow, const char* Caption)
    {
        for (CJWindow* c = pWindow->GetFrontChild(); c; c = c->GetNextSibling())
            if (auto* pButton = dynamic_cast<CJButton*>(c); pButton && std::string(c->GetTextChars()) == Caption)
                return pButton;
        return nullptr;
    }
    void CloseBoxes()
    {
        for (CJWindow* p = Screen()->GetFrontChild(); p;)
        {
            CJWindow* pNext = p->GetNextSibling();
            if (dynamic_cast<CJMessageBox*>(p)) p->Close();
            p = pNext;
        }
    }
    // Deletes the selected set through the menu and its confirmation box.
    void ConfirmDeletion(CSelectRoundSetMenu* pMenu)
    {
        pMenu->OnDelete();
        auto* pBox = Front<CJMessageBox>();
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(std::string(pBox->GetTextChars()), "Delete Confirmation");
        EXPECT_EQ(std::string(pBox->GetDefaultButton()->GetTextChars()), "Cancel") << "Return keeps the set";
        CJButton* pDelete = ButtonOf(pBox, "Delete");
        ASSERT_NE(pDelete, nullptr);
        pDelete->Activate();
        EXPECT_TRUE(pBox->IsCloseRequested());
    }

    // The list as the player reaches it: from the window where the player was chosen, through the play menus.
    CSelectRoundSetMenu* OpenAsThePlayerDoes()
    {
        auto* pFrom = JNEW CBlankMenuWindow(nullptr);
        m_pFrom = pFrom;
        Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        OpenPlayMenus(pFrom);
        return Front<CSelectRoundSetMenu>();
    }
    // Every menu and box on the screen closes.
    void CloseAll()
    {
        CloseBoxes();
        for (int i = 0; i < 8 && Screen()->GetFrontChild(); ++i)
            Screen()->GetFrontChild()->Close();
        ASSERT_EQ(Screen()->GetFrontChild(), nullptr);
    }
    // The "Rounds" column of the set's row, "" when the set has no row.
    static std::string RoundsOf(CSelectRoundSetMenu* pMenu, const char* Name)
    {
        const std::vector<std::string> Shown = Names(pMenu), Rounds = Column(pMenu, 1);
        for (size_t i = 0; i < Shown.size(); ++i)
            if (Shown[i] == Name) return Rounds[i];
        return "";
    }
    // The front box's text as one line (it wraps its lines).
    std::string FlatBoxText()
    {
        std::string Flat = FrontBox().second;
        std::replace(Flat.begin(), Flat.end(), '\n', ' ');
        return Flat;
    }

    CMenuWindow* m_pFrom = nullptr;
};
} // namespace

TEST_F(SelectRoundSetMenuTest, RanksComeFirstWhateverTheColumnAndDirection)
{
    CSelectRoundSetMenu* pMenu = Open();
    const std::string Standard = "Tavolin Umbervale Standard";
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", Standard}));
    ClickColumn(pMenu, 0);
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"Zeta", "alpha", Standard})) << "Name reversed";
    ClickColumn(pMenu, 1);
    EXPECT_EQ(Column(pMenu, 1), (std::vector<std::string>{"25", "2", "3"})) << "Rounds, largest first";
    ClickColumn(pMenu, 1);
    EXPECT_EQ(Column(pMenu, 1), (std::vector<std::string>{"2", "25", "3"})) << "Rounds, smallest first";
    EXPECT_FALSE(pMenu->m_pNewButton) << "the game's menus cannot create sets";
    EXPECT_EQ(SelectedName(pMenu), Standard) << "the player's set, chosen by default";
}

TEST_F(SelectRoundSetMenuTest, CompletedIsTheNextRoundWithinTheSet)
{
    struct SCase
    {
        unsigned Highest, Rounds, Shown;
    };
    const unsigned kNoneCompleted = CPlayerStatsForRoundSet::kNoRoundCompleted;
    const SCase Cases[] = {{0, 25, 1}, {12, 25, 13}, {30, 25, 25}, {0xFFFFFFFEu, 25, 25}, {kNoneCompleted, 25, 0},
                           {0, 0, 0},  {5, 0, 0}};
    for (const SCase& Case : Cases)
        EXPECT_EQ(GetCompletedCount(Case.Highest, Case.Rounds), Case.Shown) << Case.Highest << " of " << Case.Rounds;

    WriteSet("./Rounds/Empty.TavolinUV", 0, 0);
    InitSetList();
    GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet("Zeta")->SetRoundCompleted(30);
    CSelectRoundSetMenu* pMenu = Open();
    const std::vector<std::string> Names = Column(pMenu, 0), Completed = Column(pMenu, 2);
    ASSERT_EQ(Names.size(), 4u);
    for (size_t i = 0; i < Names.size(); ++i)
    {
        // A fresh record has no round completed.
        const char* Expected = Names[i] == "Zeta" ? "25" : "0";
        EXPECT_EQ(Completed[i], Expected) << Names[i];
    }
}

TEST_F(SelectRoundSetMenuTest, DeletingKeepsRowsTiedToTheirSets)
{
    // beta sits between alpha and Zeta in the list, so the rows after it no longer stand at their sets' indexes.
    WriteSet("./Rounds/beta.TavolinUV", 2, 0);
    InitSetList();
    GetStats()->SetSelectedRoundSetIndex(IndexOf("./Rounds/beta"));
    CSelectRoundSetMenu* pMenu = Open();
    EXPECT_EQ(SelectedName(pMenu), "beta");
    ConfirmDeletion(pMenu);
    EXPECT_FALSE(std::filesystem::exists("Rounds/beta.TavolinUV"));
    EXPECT_TRUE(std::filesystem::exists("Rounds/alpha.TavolinUV"));
    const std::string Standard = "Tavolin Umbervale Standard";
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", Standard}));
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), IndexOf(Standard.c_str()))
        << "the player's deleted set gives way to the standard set";
    EXPECT_EQ(SelectedName(pMenu), Standard);
    ClickColumn(pMenu, 0);
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"Zeta", "alpha", Standard}))
        << "ranks are those of the rows' own sets, not of the sets at the rows' positions";

    // A menu opened after the deletion starts on the player's set, not on the row at its list index.
    GetStats()->SetSelectedRoundSetIndex(IndexOf("./Rounds/Zeta"));
    auto* pAgain = JNEW CSelectRoundSetMenu(nullptr, false);
    Screen()->AddChildInFront(pAgain, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    EXPECT_EQ(SelectedName(pAgain), "Zeta");
    EXPECT_EQ(Names(pAgain).size(), 3u) << "the deleted set stays out for the rest of the run";
}

TEST_F(SelectRoundSetMenuTest, OnlyTheUsersOwnSetsCanBeDeleted)
{
    struct SCase
    {
        const char* ListName;
        const char* Path;
        bool bDeletable;
    };
    const SCase Cases[] = {
        {"./Rounds/Mine", "./Rounds/Mine.TavolinUV", true},
        {"Tavolin Umbervale Standard", "Resources/Tavolin Umbervale Standard.TavolinUV", false},
        {"./Resources/Other", "./Resources/Other.TavolinUV", false},
        {"./Rounds/x", "./Rounds/../../x.TavolinUV", false},
        {"./Rounds/x", "./Rounds/sub/x.TavolinUV", false},
        {"./Rounds/x", "/etc/x.TavolinUV", false},
        {"./Rounds/x", "./Rounds/", false},
    };
    for (const SCase& Case : Cases)
        EXPECT_EQ(IsDeletableRoundSet(Case.ListName, Case.Path), Case.bDeletable) << Case.Path;

    CSelectRoundSetMenu* pMenu = Open();
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(IndexOf("Tavolin Umbervale Standard"))),
                                 1);
    pMenu->OnDelete();
    EXPECT_EQ(FrontBox(), std::make_pair(std::string("Delete"),
                                         std::string("The Tavolin Umbervale Standard level set cannot be deleted.")));
    CloseBoxes();
    pMenu->DeleteSelectedRoundSet();
    EXPECT_EQ(Names(pMenu).size(), 3u) << "refused even when asked directly";

    // A file that will not go: the set stays listed and a box says so.
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(IndexOf("./Rounds/Zeta"))), 1);
    GetRoundSetList()->GetItem(IndexOf("./Rounds/Zeta"));
    std::filesystem::remove("Rounds/Zeta.TavolinUV");
    std::filesystem::create_directories("Rounds/Zeta.TavolinUV/inside");
    ConfirmDeletion(pMenu);
    EXPECT_EQ(FrontBox(),
              std::make_pair(std::string("Delete"), std::string("The Zeta round set could not be deleted.")));
    EXPECT_EQ(Names(pMenu).size(), 3u);
    EXPECT_FALSE(GetRoundSetList()->GetItem(IndexOf("./Rounds/Zeta"))->m_bDeleted);
}

TEST_F(SelectRoundSetMenuTest, ChoosingASetOpensItsMenuOrRunsTheCommand)
{
    CSelectRoundSetMenu* pMenu = Open();
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(IndexOf("./Rounds/Zeta"))), 1);
    pMenu->OnKeyDown(13);
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), IndexOf("./Rounds/Zeta"));
    ASSERT_NE(Front<CNewGameMenu>(), nullptr) << "several sets: the new-game menu of the chosen one";
    Front<CNewGameMenu>()->Close();
    EXPECT_EQ(Front<CSelectRoundSetMenu>(), pMenu) << "and back";

    GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet("alpha")->m_pSuspendedGame = JNEW CSuspendedGameStats;
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(IndexOf("./Rounds/alpha"))), 1);
    pMenu->OnSelect();
    ASSERT_NE(Front<CResumeGameMenu>(), nullptr) << "a suspended game is offered first";
    Front<CResumeGameMenu>()->Close();

    pMenu->SetSelectCommand(JNEW CCountChosen);
    pMenu->SetSelectCommand(JNEW CCountChosen);
    pMenu->OnSelect();
    EXPECT_EQ(s_NumChosen, 1);
    EXPECT_TRUE(pMenu->IsCloseRequested());
    EXPECT_EQ(Front<CSelectRoundSetMenu>(), pMenu) << "no menu of the game opens";
    EXPECT_EQ(s_NumStarts, 0);
}

TEST_F(SelectRoundSetMenuTest, WithSeveralSetsChoosingAPlayerOpensTheMenu)
{
    InitSetList();
    for (bool bSeveral : {true, false})
    {
        if (!bSeveral)
        {
            std::filesystem::remove_all("Rounds");
            InitSetList();
        }
        auto* pFrom = JNEW CBlankMenuWindow(nullptr);
        Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        OpenPlayMenus(pFrom);
        EXPECT_EQ(Front<CSelectRoundSetMenu>() != nullptr, bSeveral);
        EXPECT_EQ(Front<CNewGameMenu>() != nullptr, !bSeveral);
        if (!bSeveral)
        {
            // With one set the new-game menu offers "Change", which opens the round-set menu.
            CNewGameMenu* pNewGame = Front<CNewGameMenu>();
            ASSERT_NE(pNewGame->m_pChangeButton, nullptr);
            pNewGame->OnChildNotify(pNewGame->m_pChangeButton, 0);
            CSelectRoundSetMenu* pMenu = Front<CSelectRoundSetMenu>();
            ASSERT_NE(pMenu, nullptr);
            pMenu->OnSelect();
            Screen()->Update(0.0f);
            EXPECT_EQ(Front<CNewGameMenu>(), pNewGame) << "the one set chosen again: back to its new-game menu";
        }
        Screen()->GetFrontChild()->Close();
    }
}

TEST_F(SelectRoundSetMenuTest, NewListsTheCreatedSetAndKeepsTheSelection)
{
    InitSetList();
    GetStats()->SetSelectedRoundSetIndex(IndexOf("./Rounds/Zeta"));
    CSelectRoundSetMenu* pMenu = Open(true);
    ASSERT_NE(pMenu->m_pNewButton, nullptr);
    EXPECT_EQ(pMenu->m_pNewButton->GetToolTipText(), CJString("Create your own set of rounds"));
    pMenu->OnNew();
    auto* pDialog = Front<CNewRoundSetDialog>();
    ASSERT_NE(pDialog, nullptr);
    EXPECT_TRUE(pDialog->IsModal());
    pDialog->m_pNameEdit->SetText(CJString("Mine"));
    EXPECT_TRUE(pDialog->OnSave());
    const std::vector<std::string> Names = Column(pMenu, 0);
    const auto Mine = std::find(Names.begin(), Names.end(), "Mine");
    ASSERT_NE(Mine, Names.end());
    const size_t Row = static_cast<size_t>(Mine - Names.begin());
    EXPECT_EQ(Column(pMenu, 1)[Row], "10");
    EXPECT_EQ(Column(pMenu, 2)[Row], "10");
    EXPECT_EQ(SelectedName(pMenu), "Zeta");
}

TEST_F(SelectRoundSetMenuTest, DownloadOpensOnlyAWebAddress)
{
    struct SCase
    {
        const char* Caption;
        const char* Address; // null: no key
        const char* Opened;  // null: a box instead
    };
    const SCase Cases[] = {
        {nullptr, nullptr, g_DefaultDownloadAddress},
        {"More Rounds", "https://example.org/more", "https://example.org/more"},
        {"More Rounds", "", nullptr},
        {"More Rounds", "/etc/passwd", nullptr},
        {"More Rounds", "file:///etc/passwd", nullptr},
    };
    InitSetList();
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Address ? Case.Address : "(none)");
        if (Case.Caption)
        {
            GetChannelOptions().WriteString("Additional Levels Button Name", Case.Caption);
            GetChannelOptions().WriteString("Additional Levels Button Tool Tip", "Get more");
        }
        if (Case.Address) GetChannelOptions().WriteString("Additional Levels URL", Case.Address);
        s_Spawned.clear();
        CSelectRoundSetMenu* pMenu = Open();
        EXPECT_EQ(std::string(pMenu->m_pDownloadButton->GetTextChars()), Case.Caption ? Case.Caption : "Download");
        EXPECT_EQ(pMenu->m_pDownloadButton->GetToolTipText().IsEmpty(), Case.Opened == nullptr);
        pMenu->m_pDownloadButton->Activate();
        if (Case.Opened)
        {
            EXPECT_EQ(s_Spawned, (std::vector<std::string>{"xdg-open", Case.Opened}));
            EXPECT_EQ(FrontBox().first, "");
        }
        else
        {
            EXPECT_TRUE(s_Spawned.empty());
            EXPECT_EQ(FrontBox(), std::make_pair(std::string("More Rounds"), std::string("Get more")));
        }
        CloseBoxes();
        Screen()->GetFrontChild()->Close();
        m_pFrom->Close();
    }
}

TEST_F(SelectRoundSetMenuTest, TheNameFieldRefusesCharactersAsTheyAreTypedAndPasted)
{
    auto* pDialog = JNEW CNewRoundSetDialog(nullptr, nullptr);
    Screen()->AddChildInFront(pDialog, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    for (char c : std::string("a:b/c\\d;e*f?g\"h<i>j|k"))
        pDialog->OnKeyDown(static_cast<unsigned char>(c));
    EXPECT_EQ(std::string(pDialog->m_pNameEdit->GetTextChars()), "abcdefghijk");

    pDialog->m_pNameEdit->SetText(CJString(""));
    SDL_SetModState(KMOD_LCTRL);
    EXPECT_EQ(pDialog->OnKeyDown('x'), 1) << "handled even with nothing to cut";
    pDialog->m_pNameEdit->SetText(CJString("My Set"));
    pDialog->OnKeyDown('a');
    EXPECT_EQ(pDialog->OnKeyDown('X'), 1);
    EXPECT_EQ(std::string(pDialog->m_pNameEdit->GetTextChars()), "");
    EXPECT_EQ(pDialog->OnKeyDown('v'), 1);
    EXPECT_EQ(pDialog->OnKeyDown('V'), 1);
    EXPECT_EQ(std::string(pDialog->m_pNameEdit->GetTextChars()), "My SetMy Set");
    pDialog->OnKeyDown('a');
    EXPECT_EQ(pDialog->OnKeyDown('c'), 1);
    CClipboard::Instance()->SetText(CJString("x:y"));
    EXPECT_EQ(pDialog->OnKeyDown('v'), 1);
    SDL_SetModState(KMOD_NONE);
    EXPECT_EQ(std::string(pDialog->m_pNameEdit->GetTextChars()), "xy") << "a pasted refused character is dropped";
    EXPECT_EQ(pDialog->OnKeyDown(27), 1);
    EXPECT_EQ(Front<CNewRoundSetDialog>(), nullptr);
}

// A set file that does not read has no row: a box names the file and says why, once per file, each with the reason
// its own read met (read one after another, a file that fails before its content is read never takes the reason the
// file before it left); text quoted from a file reaches the box as written, '&' included, and the terminal only
// escaped; nothing claims to be fatal, and no line says "Error" twice.
TEST_F(SelectRoundSetMenuTest, DamagedSetFilesAreToldOnceEachWithItsOwnReasonAndNoRawBytes)
{
    {
        // A set of the designer's own, which is written compressed.
        CRoundSetUserMade Packed;
        Packed.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Packed.SaveToFile("./Rounds/2 Cut.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
    }
    const std::string Whole = ReadFile("Rounds/2 Cut.TavolinUV");
    ASSERT_EQ(Whole[0], '\x01') << "written in the compressed form";
    WriteFile("Rounds/2 Cut.TavolinUV", Whole.substr(0, Whole.size() / 2));
    std::string Header = Whole;
    Header.replace(5, 4, "\xF0\xFF\xFF\x7F"); // the size it unpacks to, far past any file
    WriteFile("Rounds/3 Header.TavolinUV", Header);
    std::string Junk = "\x1B[31m\x01\x02";
    for (int i = 0; i < 400; ++i)
        Junk += static_cast<char>((i * 73 + 11) & 0xFF);
    WriteFile("Rounds/4 Junk.TavolinUV", Junk);
    WriteFile("Rounds/1 Count.TavolinUV", "CRoundSetSeparateFiles\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem "
                                          "Count=2000000000\r\n\t}\r\n}\r\n");
    WriteFile("Rounds/5 Value.TavolinUV", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem "
                                          "Count=1\r\n\t\tRound=CR&D\x1B[2JLayout\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
    WriteFile("Rounds/6 Layout.TavolinUV", "CBrickLayout\r\n{\r\n}\r\n");
    WriteFile("Rounds/7 Empty.TavolinUV", "");
    WriteFile("Rounds/8 Tab.TavolinUV", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem "
                                        "Count=1\r\n\t\tRound=CTab\tLayout\r\n\t\t{\r\n\t\t}\r\n\t}\r\n}\r\n");
    // A fault inside a round fails the round's read too: the first, the cause, is told.
    WriteFile("Rounds/9 Twice.TavolinUV", "CRoundSetUserMade\r\n{\r\n\tRound List=Array\r\n\t{\r\n\t\tItem "
                                          "Count=1\r\n\t\tRound=CBrickLayout\r\n\t\t{\r\n\t\t\tBricks=Array"
                                          "\r\n\t\t\t{\r\n\t\t\t\tItem Count=2000000000\r\n\t\t\t}\r\n\t\t}"
                                          "\r\n\t}\r\n}\r\n");
    const struct
    {
        const char* File;
        const char* Why;
        const char* NotTold = nullptr;
    } Cases[] = {{"1 Count.TavolinUV", "The array \"Round List\" has a count of 2000000000"},
                 {"2 Cut.TavolinUV", "The file is cut short"},
                 {"3 Header.TavolinUV", "announces more data than any file may hold"},
                 {"4 Junk.TavolinUV", "\"\\x1B[31m\\x01\\x02"},
                 {"5 Value.TavolinUV",
                  "The \"Round\" names the unknown class \"CR&D\\x1B[2JLayout\" where a brick layout was "
                  "expected.",
                  "Last file opened"},
                 {"6 Layout.TavolinUV", "The file holds a brick layout where a round set was expected."},
                 {"7 Empty.TavolinUV", "The file is empty"},
                 {"8 Tab.TavolinUV", "unknown class \"CTab\\x09Layout\""},
                 {"9 Twice.TavolinUV", "The array \"Bricks\" has a count of 2000000000", "could not be read"}};

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    InitSetList();
    // Read in this order, each right after the one before.
    for (const auto& Case : Cases)
    {
        CJString Name("./Rounds/");
        Name += Case.File;
        Name.RemoveSuffixNoCase(".TavolinUV");
        ASSERT_GE(IndexOf(Name.GetpChars()), 0) << Case.File;
        EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf(Name.GetpChars())), nullptr) << Case.File;
    }
    m_pFrom = JNEW CMenuWindow(nullptr, "From");
    Screen()->AddChildInFront(m_pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    CSelectRoundSetMenu* pMenu = JNEW CSelectRoundSetMenu(nullptr, false);
    m_pFrom->OpenSubMenu(pMenu, true);
    pMenu->Update(0.0f);
    const std::string Log = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", "Tavolin Umbervale Standard"}));
    const auto [Title, Text] = FrontBox();
    EXPECT_EQ(Title, "Round Set Not Read");
    // The box wraps its lines: each file's paragraph, read as one line.
    std::string Flat = Text;
    std::replace(Flat.begin(), Flat.end(), '\n', ' ');
    for (const auto& Case : Cases)
    {
        const size_t At = Flat.find(std::string(Case.File) + ": ");
        ASSERT_NE(At, std::string::npos) << Case.File << " in " << Text;
        size_t End = std::string::npos;
        for (const auto& Other : Cases)
            if (const size_t Next = Flat.find(std::string(Other.File) + ": "); Next > At && Next < End) End = Next;
        const std::string Told = Flat.substr(At, End == std::string::npos ? End : End - At);
        EXPECT_NE(Told.find(Case.Why), std::string::npos) << Told;
        if (Case.NotTold)
        {
            EXPECT_EQ(Told.find(Case.NotTold), std::string::npos) << Told;
        }
        // No other file's reason: none names another of the files.
        for (const auto& Other : Cases)
            if (&Other != &Case)
            {
                EXPECT_EQ(Told.find(std::string(Other.File).substr(0, 6)), std::string::npos)
                    << Case.File << " told with " << Other.File << "'s reason: " << Told;
            }
        EXPECT_NE(Log.find(Case.File), std::string::npos) << Case.File << " is not in the log";
    }
    for (const char c : Text)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "a raw byte in the box " << static_cast<int>(c & 0xFF);
    for (const char c : Log)
        EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "a raw byte " << static_cast<int>(c & 0xFF);
    EXPECT_EQ(Log.find("atal"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("FATAL"), std::string::npos) << Log;
    EXPECT_EQ(Log.find("Error: Error"), std::string::npos) << Log;

    CloseBoxes();
    pMenu->Close();
    m_pFrom->Close();
    pMenu = Open();
    pMenu->Update(0.0f);
    EXPECT_EQ(FrontBox().first, "") << "each file is told once";
}

// A set file whose name holds control bytes is not listed: the box tells of it with the name escaped and why, and the
// line on stderr says the same.
TEST_F(SelectRoundSetMenuTest, ASetFileNamedWithControlBytesIsToldEscapedWithItsOwnReason)
{
    WriteSet("./Rounds/Bad\x01\tName\x1B[2J.TavolinUV", 2, 0);
    testing::internal::CaptureStderr();
    CSelectRoundSetMenu* pMenu = Open();
    pMenu->Update(0.0f);
    const std::string Log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", "Tavolin Umbervale Standard"}));
    const auto [Title, Text] = FrontBox();
    EXPECT_EQ(Title, "Round Set Not Read");
    std::string Flat = Text;
    std::replace(Flat.begin(), Flat.end(), '\n', ' ');
    EXPECT_NE(Flat.find("Bad\\x01\\x09Name\\x1B[2J.TavolinUV: Its name holds control characters"), std::string::npos)
        << Text;
    EXPECT_NE(Log.find("Bad\\x01\\x09Name\\x1B[2J.TavolinUV\" found for the \"Round Sets\" list holds control "
                       "characters"),
              std::string::npos)
        << Log;
    EXPECT_EQ(Log.find("leads outside"), std::string::npos) << Log;
    for (const std::string& Said : {Text, Log})
        for (const char c : Said)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "a raw byte " << static_cast<int>(c & 0xFF);
}

// A set without rounds is not played: choosing it says so and opens no menu; the editor's chooser still opens it.
TEST_F(SelectRoundSetMenuTest, ASetWithoutRoundsIsNotOfferedForPlay)
{
    WriteSet("./Rounds/Bare.TavolinUV", 0, 0);
    CSelectRoundSetMenu* pMenu = Open();
    const int Bare = IndexOf("./Rounds/Bare");
    ASSERT_GE(Bare, 0);
    const int Before = GetStats()->GetSelectedRoundSetIndex();
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(Bare)), 1);
    pMenu->OnKeyDown(13);
    EXPECT_EQ(FrontBox(), (std::pair<std::string, std::string>{"No Rounds", "This round set has no rounds."}));
    EXPECT_EQ(Front<CNewGameMenu>(), nullptr);
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), Before) << "the set played stays chosen";
    CloseBoxes();
    EXPECT_EQ(Front<CSelectRoundSetMenu>(), pMenu);

    pMenu->SetSelectCommand(JNEW CCountChosen);
    pMenu->OnSelect();
    EXPECT_EQ(s_NumChosen, 1) << "the editor opens it, to add rounds";
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), Bare);
}

// The list follows the set files as the player reaches it: a set replaced between two openings of the list, in the
// same run or in the next one (the summaries saved and read back), by a set of more rounds, of fewer, of none, is
// listed as its file now holds it; one whose file was emptied or has gone has no row, and the box says why, as for
// any set that does not read.
TEST_F(SelectRoundSetMenuTest, TheRoundCountFollowsAReplacedSetFile)
{
    const struct
    {
        const char* Name;
        int Rounds; // -1: the file emptied; -2: the file gone
        const char* Shown;
        const char* Told;
    } Cases[] = {{"More", 60, "60", nullptr},
                 {"Fewer", 1, "1", nullptr},
                 {"None", 0, "0", nullptr},
                 {"Emptied", -1, "", "Emptied.TavolinUV: The file is empty."},
                 {"Gone", -2, "", "Gone.TavolinUV: The file could not be opened."}};
    for (const bool bNextRun : {false, true})
        for (const auto& Case : Cases)
        {
            SCOPED_TRACE(std::string(Case.Name) + (bNextRun ? ", in the next run" : ", in the same run"));
            const std::string Path = std::string("./Rounds/") + Case.Name + ".TavolinUV";
            WriteSet(Path.c_str(), 3, 0);
            InitSetList();
            ForgetSummaries();
            CSelectRoundSetMenu* pMenu = OpenAsThePlayerDoes();
            ASSERT_NE(pMenu, nullptr);
            EXPECT_EQ(RoundsOf(pMenu, Case.Name), "3");
            CloseAll();
            if (bNextRun)
            {
                ASSERT_TRUE(SaveRoundSetInfoCache(GetRoundSetInfoCache()));
                ForgetSummaries();
                ASSERT_TRUE(LoadRoundSetInfoCache(GetRoundSetInfoCache()));
                GetRoundSetList()->RemoveAll();
                InitSetList();
                ASSERT_GE(IndexOf(Path.substr(0, Path.size() - 10).c_str()), 0);
            }
            if (Case.Rounds == -1)
                WriteFile(Path, "");
            else if (Case.Rounds == -2)
                std::filesystem::remove(Path);
            else
                WriteSet(Path.c_str(), static_cast<unsigned>(Case.Rounds), 0);
            pMenu = OpenAsThePlayerDoes();
            ASSERT_NE(pMenu, nullptr);
            pMenu->Update(0.0f);
            EXPECT_EQ(RoundsOf(pMenu, Case.Name), Case.Shown);
            EXPECT_EQ(Names(pMenu).size(), Case.Rounds < 0 ? 3u : 4u);
            // A file is told of once a run: here the run that follows is only pretended.
            if (Case.Told && !bNextRun)
            {
                EXPECT_NE(FlatBoxText().find(Case.Told), std::string::npos) << FrontBox().second;
            }
            CloseAll();
            std::filesystem::remove(Path);
        }
}

// A set replaced while the list is open is read as it now is when the player chooses it: coming back to the list
// from New Game Options, the player finds its row as read, and the summary the game keeps at exit holds it too.
TEST_F(SelectRoundSetMenuTest, ASetChosenAfterItsFileWasReplacedIsListedAsRead)
{
    WriteSet("./Rounds/Trio.TavolinUV", 3, 0);
    InitSetList();
    CSelectRoundSetMenu* pMenu = OpenAsThePlayerDoes();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(RoundsOf(pMenu, "Trio"), "3");
    WriteSet("./Rounds/Trio.TavolinUV", 60, 0);
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(IndexOf("./Rounds/Trio"))), 1);
    pMenu->OnKeyDown(13);
    ASSERT_NE(Front<CNewGameMenu>(), nullptr);
    EXPECT_EQ(GetRoundSetInfoCache()->FindRoundSetInfo("Trio")->m_TotalRoundsInSet, 60u);
    Front<CNewGameMenu>()->Close();
    ASSERT_EQ(Front<CSelectRoundSetMenu>(), pMenu);
    EXPECT_EQ(RoundsOf(pMenu, "Trio"), "60");
    EXPECT_EQ(SelectedName(pMenu), "Trio") << "the chosen set stays selected";
    CloseAll();
}

// A set file that is no plain file is told for what it is, in the install's words, not as an empty file; nothing
// waits on a named pipe.
TEST_F(SelectRoundSetMenuTest, ASetThatIsNoFileIsToldForWhatItIs)
{
    std::filesystem::create_directories("Rounds");
    ASSERT_EQ(mkfifo("Rounds/Pipe.TavolinUV", 0600), 0);
    const int Socket = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    std::strcpy(Address.sun_path, "Rounds/Socket.TavolinUV");
    ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    // A folder is never listed as a set: it takes the place of a set file once the list was built.
    WriteSet("./Rounds/Folder.TavolinUV", 2, 0);
    InitSetList();
    ASSERT_GE(IndexOf("./Rounds/Folder"), 0);
    std::filesystem::remove("Rounds/Folder.TavolinUV");
    std::filesystem::create_directories("Rounds/Folder.TavolinUV");
    const struct
    {
        const char* File;
        const char* Told;
    } Cases[] = {{"Pipe.TavolinUV", "It is a named pipe, not a file."},
                 {"Socket.TavolinUV", "It is a socket, not a file."},
                 {"Folder.TavolinUV", "It is a folder, not a file."}};
    m_pFrom = JNEW CMenuWindow(nullptr, "From");
    Screen()->AddChildInFront(m_pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    auto* pMenu = JNEW CSelectRoundSetMenu(nullptr, false);
    m_pFrom->OpenSubMenu(pMenu, true);
    pMenu->Update(0.0f);
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", "Tavolin Umbervale Standard"}));
    EXPECT_EQ(FrontBox().first, "Round Set Not Read");
    const std::string Told = FlatBoxText();
    for (const auto& Case : Cases)
        EXPECT_NE(Told.find(std::string(Case.File) + ": " + Case.Told), std::string::npos) << Told;
    EXPECT_EQ(Told.find("empty"), std::string::npos) << Told;
    close(Socket);
    CloseAll();
}

// A set file put into Rounds/ while the game runs (a second start installed it) is in the list the next time the
// player opens it, among the rows by the list's own order, with its summary made as for any set; the sets listed
// before keep their indexes, so the player's chosen set stays chosen with its record. A set whose file went meanwhile
// is told as any set that does not read, and its index is no new set's.
TEST_F(SelectRoundSetMenuTest, ASetFileThatAppearsWhileTheGameRunsIsListedWhenTheListOpensAgain)
{
    InitSetList();
    const std::string Standard = "Tavolin Umbervale Standard";
    const int Alpha = IndexOf("./Rounds/alpha"), Zeta = IndexOf("./Rounds/Zeta"),
              StandardIndex = IndexOf(Standard.c_str());
    GetStats()->SetSelectedRoundSetIndex(Zeta);
    CPlayerStatsForRoundSet* pZetaRecord = GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet("Zeta");
    pZetaRecord->SetRoundCompleted(11);
    CSelectRoundSetMenu* pMenu = OpenAsThePlayerDoes();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"alpha", "Zeta", Standard}));
    CloseAll();

    WriteSet("./Rounds/Beta.TavolinUV", 7, 0);
    std::filesystem::remove("Rounds/alpha.TavolinUV");
    pMenu = OpenAsThePlayerDoes();
    ASSERT_NE(pMenu, nullptr);
    pMenu->Update(0.0f);
    EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"Beta", "Zeta", Standard}));
    EXPECT_EQ(RoundsOf(pMenu, "Beta"), "7");
    EXPECT_EQ(Column(pMenu, 2), (std::vector<std::string>{"0", "12", "0"}));
    EXPECT_EQ(SelectedName(pMenu), "Zeta");
    EXPECT_NE(FlatBoxText().find("alpha.TavolinUV: The file could not be opened."), std::string::npos)
        << FrontBox().second;
    const int Beta = IndexOf("./Rounds/Beta");
    EXPECT_EQ(Beta, 3);
    EXPECT_EQ((std::vector<int>{IndexOf("./Rounds/alpha"), IndexOf("./Rounds/Zeta"), IndexOf(Standard.c_str())}),
              (std::vector<int>{Alpha, Zeta, StandardIndex}));
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), Zeta);
    EXPECT_EQ(GetStats()->GetCurrentRoundSetStats(), pZetaRecord);
    ASSERT_NE(GetRoundSetInfoCache()->FindRoundSetInfo("Beta"), nullptr);
    EXPECT_EQ(GetRoundSetInfoCache()->FindRoundSetInfo("Beta")->m_TotalRoundsInSet, 7u);

    // The new set is chosen and played as any other.
    CloseBoxes();
    pMenu->m_pList->SetSelection(pMenu->m_Rows.FindValue(static_cast<unsigned>(Beta)), 1);
    pMenu->OnKeyDown(13);
    ASSERT_NE(Front<CNewGameMenu>(), nullptr);
    EXPECT_EQ(GetStats()->GetSelectedRoundSetIndex(), Beta);
    ASSERT_NE(GetRoundSetList()->GetItem(Beta), nullptr);
    EXPECT_EQ(GetRoundSetList()->GetItem(Beta)->GetNumRounds(), 7u);
    EXPECT_EQ(GetStats()->GetCurrentPlayerStats()->GetStatsForRoundSet("Zeta"), pZetaRecord);
    EXPECT_EQ(pZetaRecord->m_HighestRoundCompleted, 11u);
    CloseAll();
}

// With the standard set alone, the play menus go straight to New Game Options, whose "Change" opens the list: a set
// installed since is offered either way, by the play menus opening the list, or by the list "Change" opens.
TEST_F(SelectRoundSetMenuTest, ASetThatAppearsBesideTheOnlySetIsOfferedByThePlayMenusAndByChange)
{
    for (const bool bByChange : {false, true})
    {
        SCOPED_TRACE(bByChange ? "by Change" : "by the play menus");
        std::filesystem::remove_all("Rounds");
        InitSetList();
        auto* pFrom = JNEW CBlankMenuWindow(nullptr);
        Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
        OpenPlayMenus(pFrom);
        CNewGameMenu* pNewGame = Front<CNewGameMenu>();
        ASSERT_NE(pNewGame, nullptr) << "one set: no list to choose from";
        ASSERT_NE(pNewGame->m_pChangeButton, nullptr);
        WriteSet("./Rounds/Installed.TavolinUV", 5, 0);
        if (bByChange)
            pNewGame->OnChildNotify(pNewGame->m_pChangeButton, 0);
        else
        {
            CloseAll();
            pFrom = JNEW CBlankMenuWindow(nullptr);
            Screen()->AddChildInFront(pFrom, 6, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
            OpenPlayMenus(pFrom);
        }
        CSelectRoundSetMenu* pMenu = Front<CSelectRoundSetMenu>();
        ASSERT_NE(pMenu, nullptr);
        EXPECT_EQ(Names(pMenu), (std::vector<std::string>{"Installed", "Tavolin Umbervale Standard"}));
        EXPECT_EQ(RoundsOf(pMenu, "Installed"), "5");
        CloseAll();
    }
}

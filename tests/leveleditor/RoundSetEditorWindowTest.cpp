// The round-set editor window over the level editor: its rows and errors, moving, inserting, deleting, copying and
// pasting rounds with the editor's round kept, the refused pastes, Edit, saving on close and the closes refused while
// the set cannot be written, and the sets kept aside.
#include "leveleditor/RoundSetEditorWindow.h"

#include "LevelEditorTestSupport.h"
#include "bricks/BrickBasicDestructible.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/LevelEditorState.h"
#include "frames/Sequence.h"
#include "game/BrickStyleSheet.h"
#include "game/MainMenuOptions.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/LevelEditor.h"
#include "object/Command.h"
#include "object/ObjectArray.h"
#include "object/ObjectClipboard.h"
#include "object/Translator.h"
#include "platform/Clipboard.h"
#include "platform/HalSettings.h"
#include "program/Tavolin.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/MouseState.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JScrollBar.h"
#include "shell/windows/ScreenWindow.h"
#include "support/HeadlessVideo.h"
#include "support/PlatformEvents.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The object whose file the tests treat as unwritable (the tests run as any user, root included).
const CObject* s_pUnwritable = nullptr;
bool UnwritableHook(CObject const* pObject, bool& bResult)
{
    if (!pObject || pObject != s_pUnwritable) return false;
    bResult = false;
    return true;
}

// A game without the engine with its windows; style sheets "Blue", "Coin" and "Red"; the round file "Template";
// the user-made set "./Rounds/Small" of 25 rounds "R1" to "R25", each with five rings and a thumbnail, selected as
// the current set, and the level editor open on round index 4.
class RoundSetEditorTest : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        for (const char* Name : {"Blue", "Coin", "Red"})
            WriteFile(std::string("Data/Resources/Brick Style Sheets/") + Name + ".BrickStyleSheet",
                      std::string("CBrickStyleSheetNormal\r\n{\r\nName=") + Name + "\r\n}\r\n");
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        for (const char* Name : {"Template", "A", "B", "C"})
        {
            CBrickLayout Round;
            Round.m_Author = Name;
            ASSERT_TRUE(Round.SaveToFile((std::string("Resources/Rounds/") + Name + ".Tavolin").c_str(),
                                         CFile::modeCreateFolders));
        }
        GetRoundList()->Init("Rounds", "Resources", 0);
        CRoundSetUserMade::ForgetPlainTextDecision();

        CRoundSetUserMade Set;
        for (int i = 0; i < 25; ++i)
            Set.m_RoundArray.Add(NewRound(i, 5));
        ASSERT_TRUE(Set.SaveToFile("./Rounds/Small.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
        SelectSet("./Rounds/Small");
        static const bool s_bHookAdded = (AddCanSaveHook(UnwritableHook), true);
        (void)s_bHookAdded;
        s_pUnwritable = nullptr;
        OpenAt(4);
    }
    void TearDown() override
    {
        if (m_pGame) CloseLevelEditor();
        s_pUnwritable = nullptr;
        CClipboard::Instance()->SetData("Nothing", "", 0);
        LevelEditorGameTest::TearDown();
    }

    // Round "R<i+1>" with Coins rings and a thumbnail.
    static CBrickLayout* NewRound(int i, int Coins, bool bThumbnail = true)
    {
        auto* pRound = JNEW CBrickLayout;
        const CJString Name(("R" + std::to_string(i + 1)).c_str());
        pRound->m_DisplayName = CEnglishAndLocalizedString(Name, Name);
        const int Coin = CBrickStyleSheetArray::Instance()->Find("Coin", -1);
        for (int c = 0; c < Coins; ++c)
        {
            CBrickBase* pBrick = JNEW CBrickNormal;
            pBrick->m_BrickPosition = CFPoint(60.0f + 50.0f * static_cast<float>(c), 100.0f);
            pBrick->m_StyleSheetIndex = Coin;
            pRound->m_InitialBrickLayout.Add(pBrick);
        }
        if (bThumbnail)
        {
            pRound->m_pCompressedThumbnail = JNEW u8[4]{1, 2, 3, 4};
            pRound->m_CompressedThumbnailSize = 4;
        }
        return pRound;
    }
    static void SelectSet(const char* Name)
    {
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        const int Index = GetRoundSetList()->Find(Name, -1);
        ASSERT_GE(Index, 0);
        GetStats()->SetSelectedRoundSetIndex(Index);
    }
    static void OpenAt(int Round)
    {
        CloseLevelEditor();
        GetPlayfield()->m_RoundIndex = Round;
        GetPlayfield()->m_LayoutIndex = -1;
        OpenLevelEditor();
        ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
    }
    // The window as the level editor's Edit Round Set opens it.
    static CRoundSetEditorWindow* OpenWindow()
    {
        g_pBrickLayoutEditorWindow->EditRoundSet();
        return dynamic_cast<CRoundSetEditorWindow*>(g_pBrickLayoutEditorWindow->GetFrontChild());
    }
    static CRoundSet* Set() { return GetCurrentRoundSet(); }
    static int Current() { return GetPlayfield()->m_RoundIndex; }
    static std::string Row(CRoundSetEditorWindow* pWindow, int i)
    {
        return pWindow->GetList()->GetRowText(i).GetpChars();
    }
    static std::string NameAt(int i) { return Set()->GetRound(i)->m_DisplayName.GetEnglish().GetpChars(); }
    static void Select(CRoundSetEditorWindow* pWindow, int Row) { pWindow->GetList()->SelectRow(Row, 1); }
};

TEST_F(RoundSetEditorTest, TheGraveAccentKeyOpensTheWindowOverTheEditorWithTheCurrentRoundSelected)
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    EXPECT_EQ(m_pGame->GetScreenWindow()->OnKeyDown('`'), 1);
    auto* pWindow = dynamic_cast<CRoundSetEditorWindow*>(pEditor->GetFrontChild());
    ASSERT_NE(pWindow, nullptr);
    EXPECT_TRUE(pWindow->IsModal());
    EXPECT_TRUE(pWindow->CanSave());
    EXPECT_EQ(pWindow->GetList()->GetSelection(), 4);
    EXPECT_EQ(pWindow->GetText(), CJString("Rounds"));
}

TEST_F(RoundSetEditorTest, RowsNumberTheRoundsMarkCheckPointsAndListTheirErrors)
{
    auto* pSet = static_cast<CRoundSetUserMade*>(Set());
    auto Replace = [&](int i, CBrickLayout* pRound) {
        delete pSet->m_RoundArray[static_cast<u32>(i)];
        pSet->m_RoundArray[static_cast<u32>(i)] = pRound;
    };
    Replace(1, NewRound(1, 4));
    Replace(2, NewRound(2, 4, false));
    Replace(3, NewRound(3, 6));
    Replace(24, NewRound(24, 6));
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    ASSERT_EQ(pWindow->GetList()->GetNumRows(), 25u);
    EXPECT_EQ(Row(pWindow, 0), "1\t*\tR1\t\tnone");
    EXPECT_EQ(Row(pWindow, 1), "2\t\tR2\t\tmissing rings");
    EXPECT_EQ(Row(pWindow, 2), "3\t\tR3\t\tmissing rings, Thumbnail image missing");
    EXPECT_EQ(Row(pWindow, 3), "4\t\tR4\t\tnone");
    EXPECT_EQ(Row(pWindow, 10), "11\t*\tR11\t\tnone");
    EXPECT_EQ(Row(pWindow, 20), "21\t*\tR21\t\tnone");
    EXPECT_EQ(Row(pWindow, 21), "22\t\tR22\t\tnone");
    EXPECT_EQ(Row(pWindow, 24), "25\t\tR25\t\tLast round has extra rings");
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(pWindow->m_Rows.GetValue(i), static_cast<unsigned>(i));

    // A click on a column title leaves the rows in round order.
    CJHeader* pHeader = pWindow->GetHeader();
    const CRect Box = pHeader->GetAbsoluteRect();
    const CPoint Name(Box.left + 100, Box.top + 2);
    CPoint Delta(0, 0);
    for (int Click = 0; Click < 2; ++Click)
    {
        pHeader->OnMouseDrag(Name, &Delta, 1, nullptr);
        pHeader->OnMouseUp(0, Name);
        EXPECT_EQ(Row(pWindow, 0), "1\t*\tR1\t\tnone");
        EXPECT_EQ(Row(pWindow, 24), "25\t\tR25\t\tLast round has extra rings");
    }
}

TEST_F(RoundSetEditorTest, MovingRoundsKeepsTheEditorsRound)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    CBrickLayout* pEdited = Set()->GetRound(4);
    Select(pWindow, 4);
    pWindow->MoveUp();
    EXPECT_EQ(Current(), 3);
    EXPECT_EQ(Set()->GetRound(3), pEdited);
    EXPECT_EQ(pWindow->GetList()->GetSelection(), 3);
    EXPECT_EQ(NameAt(4), "R4");
    // Moving the round above the edited one down also moves the edited one up.
    Select(pWindow, 2);
    pWindow->MoveDown();
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Set()->GetRound(2), pEdited);
    EXPECT_EQ(pWindow->GetList()->GetSelection(), 3);
    // The first row cannot go up, nor the last down.
    Select(pWindow, 0);
    pWindow->MoveUp();
    Select(pWindow, 24);
    pWindow->MoveDown();
    EXPECT_EQ(NameAt(0), "R1");
    EXPECT_EQ(NameAt(24), "R25");
    EXPECT_EQ(Row(pWindow, 2), "3\t\tR5\t\tnone");
}

TEST_F(RoundSetEditorTest, InsertAndDeleteKeepTheEditorsRoundAndRefuseItsDeletion)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    CBrickLayout* pEdited = Set()->GetRound(4);
    Select(pWindow, 2);
    pWindow->InsertRound();
    EXPECT_EQ(Set()->GetNumRounds(), 26u);
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(Set()->GetRound(5), pEdited);
    // At the edited round's own row the new round goes before it.
    Select(pWindow, 5);
    pWindow->InsertRound();
    EXPECT_EQ(Current(), 6);
    EXPECT_EQ(Set()->GetRound(6), pEdited);
    // Without a selection the new round goes to the end.
    pWindow->GetList()->SelectRow(-1, 1);
    pWindow->InsertRound();
    ASSERT_EQ(Set()->GetNumRounds(), 28u);
    EXPECT_EQ(NameAt(26), "R25");
    EXPECT_EQ(Row(pWindow, 27).substr(0, 4), "28\t\t");

    // The edited round is not deleted; a round before it is, and the editor keeps its round.
    Select(pWindow, 6);
    pWindow->DeleteRound();
    EXPECT_EQ(Set()->GetNumRounds(), 28u);
    Select(pWindow, 0);
    pWindow->DeleteRound();
    EXPECT_EQ(Set()->GetNumRounds(), 27u);
    EXPECT_EQ(Current(), 5);
    EXPECT_EQ(Set()->GetRound(5), pEdited);
    EXPECT_EQ(NameAt(0), "R2");
}

// The editor's palette shows the number of the round it works on, also after the round list moved that round.
TEST_F(RoundSetEditorTest, ThePalettesRoundNumberFollowsTheEditedRound)
{
    CJBrickToolPalette* pPalette = g_pBrickLayoutEditorWindow->GetPalette();
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_STREQ(pPalette->m_pRoundButton->GetTextChars(), "5");
    Select(pWindow, 0);
    pWindow->CopyRound();
    pWindow->PasteRounds();
    pWindow->PasteRounds();
    RunPosted();
    EXPECT_EQ(Current(), 6);
    EXPECT_STREQ(pPalette->m_pRoundButton->GetTextChars(), "7");
    Select(pWindow, 1);
    pWindow->DeleteRound();
    RunPosted();
    EXPECT_STREQ(pPalette->m_pRoundButton->GetTextChars(), "6");
}

TEST_F(RoundSetEditorTest, TheLastRoundIsNeverDeleted)
{
    auto* pSet = static_cast<CRoundSetUserMade*>(Set());
    while (pSet->GetNumRounds() > 1)
        pSet->RemoveRound(pSet->GetNumRounds() - 1);
    OpenAt(0);
    // The editor works on no round of the set: only the count refuses.
    GetPlayfield()->m_RoundIndex = -1;
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    Select(pWindow, 0);
    pWindow->DeleteRound();
    EXPECT_EQ(Set()->GetNumRounds(), 1u);
}

TEST_F(RoundSetEditorTest, InsertingAtTheTopOfASetOfRoundFilesCopiesTheFirstEntry)
{
    CRoundSetSeparateFiles Files;
    for (const char* Name : {"B", "A", "C"})
        Files.m_RoundIndexArray.Add(static_cast<u32>(GetRoundList()->Find(Name, -1)));
    ASSERT_TRUE(Files.SaveToFile("./Rounds/Files.TavolinUV", CFile::modeAbsolutePath));
    SelectSet("./Rounds/Files");
    OpenAt(1);
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    Select(pWindow, 0);
    pWindow->InsertRound();
    ASSERT_EQ(Set()->GetNumRounds(), 4u);
    EXPECT_EQ(Set()->GetRound(0), GetRoundList()->GetItemByName("B"));
    EXPECT_EQ(Set()->GetRound(1), GetRoundList()->GetItemByName("B"));
    EXPECT_EQ(Current(), 2);
    EXPECT_EQ(Set()->GetRound(2), GetRoundList()->GetItemByName("A"));
    // Rounds that are no round file are refused by a set of round files.
    Select(pWindow, 0);
    pWindow->CopyRound();
    pWindow->PasteRounds();
    EXPECT_EQ(Set()->GetNumRounds(), 4u);
}

TEST_F(RoundSetEditorTest, PastedRoundsAndSetsGoInAtTheSelectedRow)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    Select(pWindow, 0);
    pWindow->CopyRound();
    Select(pWindow, 2);
    pWindow->PasteRounds();
    ASSERT_EQ(Set()->GetNumRounds(), 26u);
    EXPECT_EQ(NameAt(2), "R1");
    EXPECT_NE(Set()->GetRound(2), Set()->GetRound(0));
    EXPECT_EQ(Set()->GetRound(2)->m_InitialBrickLayout.GetNumItems(), 5u);
    EXPECT_EQ(Current(), 5);

    // A set of ten rounds pasted at row 2 pushes the edited round (index 5) to 15.
    CRoundSetUserMade Ten;
    for (int i = 0; i < 10; ++i)
        Ten.m_RoundArray.Add(NewRound(100 + i, 5));
    CObjectClipboard::Instance()->Copy(&Ten);
    CBrickLayout* pEdited = Set()->GetRound(5);
    Select(pWindow, 2);
    pWindow->PasteRounds();
    ASSERT_EQ(Set()->GetNumRounds(), 36u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(NameAt(2 + i), "R" + std::to_string(101 + i));
    EXPECT_EQ(NameAt(12), "R1");
    EXPECT_EQ(Current(), 15);
    EXPECT_EQ(Set()->GetRound(15), pEdited);
    EXPECT_EQ(pWindow->GetList()->GetNumRows(), 36u);

    // Copy All, then Paste with no row selected: the set follows itself.
    pWindow->CopyAllRounds();
    pWindow->GetList()->SelectRow(-1, 1);
    pWindow->PasteRounds();
    ASSERT_EQ(Set()->GetNumRounds(), 72u);
    EXPECT_EQ(NameAt(36), "R1");
    EXPECT_EQ(Current(), 15);
}

TEST_F(RoundSetEditorTest, PasteRefusesWhatIsNoRoundNorASmallEnoughSet)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    Select(pWindow, 1);
    CStringWrappedInAnObject Text;
    Text.m_String = "just text";
    CMainMenuOptions Options;
    CRoundSetUserMade Empty;
    CRoundSetUserMade Huge;
    for (unsigned i = 0; i <= kMaxPastedRounds; ++i)
        Huge.m_RoundArray.Add(JNEW CBrickLayout);
    for (CObject* pObject : std::vector<CObject*>{&Text, &Options, &Empty, &Huge})
    {
        CObjectClipboard::Instance()->Copy(pObject);
        pWindow->PasteRounds();
        EXPECT_EQ(Set()->GetNumRounds(), 25u) << pObject->GetClassInfo()->GetName();
    }
    // Damaged object text of a round class builds nothing.
    const std::string Damaged = "CBrickLayout\r\n{\r\n\tBricks=\r\n\t{\r\n";
    CClipboard::Instance()->SetData("CObject", Damaged.c_str(), static_cast<int>(Damaged.size()));
    pWindow->PasteRounds();
    EXPECT_EQ(Set()->GetNumRounds(), 25u);
    EXPECT_EQ(Current(), 4);
}

TEST_F(RoundSetEditorTest, EditOpensOnlyRoundsUpToTheOneAfterTheRecord)
{
    GetStats()->GetCurrentRoundSetStats()->m_HighestRoundCompleted = 10;
    struct SCase
    {
        int Row;
        bool bCloses;
        int Opened; // the editor's round afterwards
    };
    for (const SCase& Case : {SCase{12, false, 4}, SCase{11, true, 11}, SCase{4, true, 4}})
    {
        SCOPED_TRACE(Case.Row);
        OpenAt(4);
        CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
        CRoundSetEditorWindow* pWindow = OpenWindow();
        ASSERT_NE(pWindow, nullptr);
        Select(pWindow, Case.Row);
        // Activating a row is Edit.
        pWindow->OnChildNotify(pWindow->GetList(), 0);
        // Nothing goes inside the handler.
        EXPECT_EQ(pEditor->GetFrontChild(), pWindow);
        RunPosted();
        ASSERT_NE(g_pBrickLayoutEditorWindow, nullptr);
        const bool bStillOpen =
            dynamic_cast<CRoundSetEditorWindow*>(g_pBrickLayoutEditorWindow->GetFrontChild()) != nullptr;
        EXPECT_EQ(bStillOpen, !Case.bCloses);
        EXPECT_EQ(Current(), Case.Opened);
    }
}

// Each kind of change, followed by the window's close, is in the set's file as it would be read at the next start; a
// set whose file cannot be written changes nothing and is not written.
TEST_F(RoundSetEditorTest, ClosingSavesTheSetOnlyWhenItsFileCouldBeWritten)
{
    // The rounds' names as the file holds them, read as the next start reads it.
    const auto Saved = [] {
        CRoundSetUserMade File;
        EXPECT_TRUE(File.LoadFromFile("./Rounds/Small.TavolinUV", CFile::modeAbsolutePath | CFile::modeCompressed));
        std::vector<std::string> Names;
        for (unsigned i = 0; i < File.GetNumRounds(); ++i)
            Names.push_back(File.GetRound(static_cast<int>(i))->m_DisplayName.GetEnglish().GetpChars());
        return Names;
    };
    const auto Shown = [] {
        std::vector<std::string> Names;
        for (unsigned i = 0; i < Set()->GetNumRounds(); ++i)
            Names.push_back(NameAt(static_cast<int>(i)));
        return Names;
    };
    const struct
    {
        const char* Change;
        std::function<void(CRoundSetEditorWindow*)> Make;
        std::vector<std::string> First; // the first rounds' names afterwards
        unsigned NumRounds;
    } Changes[] = {
        {"move",
         [](CRoundSetEditorWindow* pWindow) {
             Select(pWindow, 0);
             pWindow->MoveDown();
         },
         {"R2", "R1", "R3"},
         25},
        {"insert",
         [](CRoundSetEditorWindow* pWindow) {
             Select(pWindow, 1);
             pWindow->InsertRound();
         },
         {"R2", "", "R1"},
         26},
        {"delete",
         [](CRoundSetEditorWindow* pWindow) {
             Select(pWindow, 1);
             pWindow->DeleteRound();
         },
         {"R2", "R1", "R3"},
         25},
        {"paste",
         [](CRoundSetEditorWindow* pWindow) {
             Select(pWindow, 2);
             pWindow->CopyRound();
             Select(pWindow, 0);
             pWindow->PasteRounds();
         },
         {"R3", "R2", "R1"},
         26},
    };
    for (const auto& Change : Changes)
    {
        SCOPED_TRACE(Change.Change);
        CRoundSetEditorWindow* pWindow = OpenWindow();
        ASSERT_NE(pWindow, nullptr);
        Change.Make(pWindow);
        pWindow->Close();
        const std::vector<std::string> Names = Saved();
        ASSERT_EQ(Names.size(), Change.NumRounds);
        EXPECT_EQ(std::vector<std::string>(Names.begin(), Names.begin() + 3), Change.First);
        EXPECT_EQ(Names, Shown());
    }

    s_pUnwritable = Set();
    const std::string Before = ReadFile("Rounds/Small.TavolinUV");
    const std::vector<std::string> Unchanged = Shown();
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    EXPECT_FALSE(pWindow->CanSave());
    Select(pWindow, 0);
    pWindow->MoveDown();
    pWindow->InsertRound();
    pWindow->DeleteRound();
    pWindow->CopyRound();
    pWindow->PasteRounds();
    EXPECT_EQ(Shown(), Unchanged);
    pWindow->Close();
    EXPECT_EQ(ReadFile("Rounds/Small.TavolinUV"), Before);
}

// Two rounds pasted, then the set's file replaced by a folder (no write can take its place, whoever runs the test):
// every way out of the round list, the quit key too, is refused with a box naming the file, each box centred in the
// same place, and the list stays open with the rounds.
// Once the file can be written, the same close saves them.
TEST_F(RoundSetEditorTest, ARoundListThatCannotBeWrittenRefusesEveryCloseWithABoxUntilItCanBe)
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    Select(pWindow, 0);
    pWindow->CopyRound();
    pWindow->PasteRounds();
    pWindow->PasteRounds();
    ASSERT_EQ(Set()->GetNumRounds(), 27u);
    std::filesystem::remove("Rounds/Small.TavolinUV");
    ASSERT_TRUE(std::filesystem::create_directory("Rounds/Small.TavolinUV"));
    auto Click = [&](CJWindow* pButton) {
        const CRect& Box = pButton->GetAbsoluteRect();
        const CPoint Centre((Box.left + Box.right) / 2, (Box.top + Box.bottom) / 2);
        MouseState::Instance().SetPositionFromEvent(Centre.x, Centre.y);
        Screen()->OnMouseDown(0, Centre);
        Screen()->OnMouseUp(0, Centre);
    };
    const struct
    {
        const char* Way;
        std::function<void()> Leave;
    } Ways[] = {
        {"its close box", [&] { Click(pWindow->GetCloseButton()); }},
        {"Escape", [&] { Screen()->OnKeyDown(27); }},
        {"Edit",
         [&] {
             Select(pWindow, 0);
             pWindow->EditSelectedRound();
         }},
        {"the level editor's Exit", [&] { pEditor->Exit(); }},
        {"Ctrl+Q",
         [&] {
             static int s_Exits = 0;
             ASSERT_TRUE(StartHeadlessVideo());
             SetProcessExitFunction([](int) { ++s_Exits; });
             PushPlatformKeyStroke(SDLK_q, KMOD_LCTRL, 17);
             PumpSDLEvents();
             SetProcessExitFunction(nullptr);
             EXPECT_EQ(s_Exits, 0) << "quit with the list unsaved";
         }},
    };
    // Each way shows its box in one place.
    std::vector<CRect> Places;
    for (const auto& Way : Ways)
    {
        SCOPED_TRACE(Way.Way);
        Way.Leave();
        RunPosted();
        ASSERT_EQ(g_pBrickLayoutEditorWindow, pEditor);
        ASSERT_EQ(pEditor->GetRoundSetWindow(), pWindow) << "the round list closed on changes it could not save";
        EXPECT_EQ(Set()->GetNumRounds(), 27u);
        CJMessageBox* pBox = ScreenMessageBox();
        ASSERT_NE(pBox, nullptr) << "nothing said on screen";
        EXPECT_STREQ(pBox->GetTextChars(), "Round Set Not Saved");
        // The whole path, as the designer finds the file, not one from the program's current folder.
        EXPECT_NE(TextsOf(pBox).find("\"" + std::filesystem::current_path().string() + "/Rounds/Small.TavolinUV\""),
                  std::string::npos)
            << TextsOf(pBox);
        const CRect& Shown = pBox->GetAbsoluteRect();
        EXPECT_TRUE(Shown.left >= 0 && Shown.top >= 0 && Shown.right <= 800 && Shown.bottom <= 600)
            << "the box is out of sight";
        if (!Places.empty())
        {
            EXPECT_TRUE(Shown == Places.front()) << Shown.left << "," << Shown.top << " where the first way's stood at "
                                                 << Places.front().left << "," << Places.front().top;
        }
        Places.push_back(Shown);
        pBox->Close();
        ASSERT_EQ(ScreenMessageBox(), nullptr) << "more than one box";
    }

    std::filesystem::remove("Rounds/Small.TavolinUV");
    Screen()->OnKeyDown(27);
    RunPosted();
    EXPECT_EQ(pEditor->GetRoundSetWindow(), nullptr);
    EXPECT_EQ(ScreenMessageBox(), nullptr);
    CRoundSetUserMade Saved;
    ASSERT_TRUE(Saved.LoadFromFile("./Rounds/Small.TavolinUV", CFile::modeAbsolutePath | CFile::modeCompressed));
    ASSERT_EQ(Saved.GetNumRounds(), 27u);
    for (int i : {0, 1, 2})
        EXPECT_STREQ(Saved.GetRound(i)->m_DisplayName.GetEnglish().GetpChars(), "R1") << i;
}

// A set kept aside takes a name of its own: a set kept earlier in the same second (here under every name the next
// minute gives) is never replaced. The next start names the file each came from, to be put in place of.
TEST_F(RoundSetEditorTest, ASetKeptAsideNeverReplacesOneKeptInTheSameSecondAndIsToldWithItsSetsFile)
{
    const std::string Folder = "home/.local/share/Tavolin/Unsaved Rounds";
    ASSERT_EQ(PathOf(Folder), std::string(HalGetUserDataFolder().GetpChars()) + "/Unsaved Rounds");
    std::vector<std::string> Earlier;
    const std::time_t Now = std::time(nullptr);
    for (std::time_t t = Now; t <= Now + 60; ++t)
    {
        std::tm Local = {};
        localtime_r(&t, &Local);
        char Stamp[32];
        std::strftime(Stamp, sizeof(Stamp), "%Y-%m-%d %H-%M-%S", &Local);
        Earlier.push_back(Folder + "/Small unsaved " + Stamp + ".TavolinUV");
        WriteFile(Earlier.back(), "earlier");
    }
    const std::string First = KeepUnsavedRoundSet(Set()).GetpChars();
    const std::string Second = KeepUnsavedRoundSet(Set()).GetpChars();
    ASSERT_FALSE(First.empty());
    ASSERT_FALSE(Second.empty());
    EXPECT_NE(First, Second);
    for (const std::string& Path : Earlier)
        EXPECT_EQ(ReadFile(Path), "earlier") << Path;
    for (const std::string& Path : {First, Second})
    {
        EXPECT_EQ(std::filesystem::path(Path).parent_path(), std::filesystem::path(PathOf(Folder)));
        CRoundSetUserMade Kept;
        ASSERT_TRUE(Kept.LoadFromFile(Path.c_str(), CFile::modeAbsolutePath | CFile::modeCompressed)) << Path;
        EXPECT_EQ(Kept.GetNumRounds(), 25u) << Path;
    }

    for (const std::string& Path : Earlier)
        std::filesystem::remove(PathOf(Path));
    TellOfUnsavedRoundSets();
    CJMessageBox* pBox = ScreenMessageBox();
    ASSERT_NE(pBox, nullptr);
    std::string Told = TextsOf(pBox);
    std::replace(Told.begin(), Told.end(), '\n', ' ');
    const std::string Origin = (std::filesystem::current_path() / "Rounds" / "Small.TavolinUV").string();
    for (const std::string& Path : {First, Second})
        EXPECT_NE(Told.find(std::filesystem::path(Path).filename().string() + "\", from \"" + Origin + "\""),
                  std::string::npos)
            << Told;
    EXPECT_NE(Told.find("in place of the set"), std::string::npos) << Told;
}
} // namespace

namespace
{
// Dragged by its title far past each edge, the window stays wholly on the screen, against that edge, though the
// editor behind it reaches far past the screen; its column titles read whole.
TEST_F(RoundSetEditorTest, TheWindowIsNotDraggedOffTheScreenAndItsTitlesFit)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    const CRect Screen = m_pGame->GetScreenWindow()->GetAbsoluteRect();
    ASSERT_EQ(Screen, CRect(0, 0, 800, 600));
    ASSERT_GT(pWindow->GetParent()->GetWidth(), Screen.Width()) << "the editor is no bound here";
    const struct
    {
        CPoint Push;
        const char* Edge;
    } Pushes[] = {{CPoint(3000, 0), "right"}, {CPoint(0, 3000), "bottom"}, {CPoint(-6000, 0), "left"},
                  {CPoint(0, -6000), "top"},  {CPoint(40, 40), "none"},    {CPoint(9000, 9000), "bottom right"}};
    for (const auto& Case : Pushes)
    {
        SCOPED_TRACE(Case.Edge);
        const CRect Before = pWindow->GetAbsoluteRect();
        const CPoint Title(Before.left + 20, Before.top + 4);
        CPoint Delta = Case.Push;
        pWindow->OnMouseDrag(Title, &Delta, 1, nullptr);
        const CRect Now = pWindow->GetAbsoluteRect();
        EXPECT_EQ(Now.Width(), Before.Width());
        EXPECT_EQ(Now.Height(), Before.Height());
        EXPECT_GE(Now.left, Screen.left);
        EXPECT_GE(Now.top, Screen.top);
        EXPECT_LE(Now.right, Screen.right);
        EXPECT_LE(Now.bottom, Screen.bottom);
        // Pushed against an edge, it lies along it.
        if (Case.Push.x > 1000)
        {
            EXPECT_EQ(Now.right, Screen.right);
        }
        if (Case.Push.x < -1000)
        {
            EXPECT_EQ(Now.left, Screen.left);
        }
        if (Case.Push.y > 1000)
        {
            EXPECT_EQ(Now.bottom, Screen.bottom);
        }
        if (Case.Push.y < -1000)
        {
            EXPECT_EQ(Now.top, Screen.top);
        }
        if (Case.Push == CPoint(40, 40))
        {
            EXPECT_EQ(Now.left, Before.left + 40) << "a drag inside the screen moves it as far as the pointer";
            EXPECT_EQ(Now.top, Before.top + 40);
        }
    }
    CJHeader* pHeader = pWindow->GetHeader();
    for (u32 i = 0; i < pHeader->GetNumColumns(); ++i)
    {
        const CJHeaderColumn* pColumn = pHeader->GetColumn(static_cast<int>(i));
        EXPECT_GT(pColumn->Width, m_pFont->GetTextWidth(pColumn->Title)) << pColumn->Title.GetpChars();
    }
}

// Every row's problems read whole in the Errors column, left of the list's scroll bar, with the window inside the
// screen; also once a round with more problems is pasted.
TEST_F(RoundSetEditorTest, TheErrorsColumnShowsEveryRowsProblemsWhole)
{
    auto* pSet = static_cast<CRoundSetUserMade*>(Set());
    delete pSet->m_RoundArray[2];
    pSet->m_RoundArray[2] = NewRound(2, 4, false);
    delete pSet->m_RoundArray[24];
    pSet->m_RoundArray[24] = NewRound(24, 6);
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    auto ExpectWhole = [&]() {
        CJHeader* pHeader = pWindow->GetHeader();
        CJListBox* pList = pWindow->GetList();
        const CJHeaderColumn* pErrors = pHeader->GetColumn(4);
        ASSERT_NE(pErrors, nullptr);
        int Right = pErrors->X + pErrors->Width;
        if (CJScrollBar* pBar = pList->GetScrollBar(); pBar && pBar->IsShown())
            Right = std::min(Right, pBar->GetAbsoluteRect().left - pList->GetAbsoluteRect().left - 1);
        // As a row is drawn: from the list's own margin, a text margin in from the column, and ending a text margin
        // before its right edge, or "..." takes the place of the last letters.
        CPoint First;
        pList->GetRowPosition(0, &First);
        for (unsigned i = 0; i < pList->GetNumRows(); ++i)
        {
            const std::string Row = pList->GetRowText(static_cast<int>(i)).GetpChars();
            const std::string Errors = Row.substr(Row.rfind('\t') + 1);
            EXPECT_LE(First.x + pErrors->X + 2 * pHeader->GetTextMargin() +
                          pList->GetFont()->GetTextWidth(Errors.c_str()),
                      Right)
                << "cut: " << Errors;
        }
        const CRect Shown = pWindow->GetAbsoluteRect();
        EXPECT_TRUE(Shown.left >= 0 && Shown.right <= 800) << Shown.left << " to " << Shown.right;
    };
    ExpectWhole();
    CBrickLayout Unnamed;
    Unnamed.m_DisplayName = CEnglishAndLocalizedString(CJString("Unnamed Round"), CJString("Unnamed Round"));
    CObjectClipboard::Instance()->Copy(&Unnamed);
    Select(pWindow, 0);
    pWindow->PasteRounds();
    ASSERT_EQ(Set()->GetNumRounds(), 26u);
    ASSERT_EQ(Row(pWindow, 0), "1\t*\tUnnamed Round\t\tmissing rings, Unnamed Round,Thumbnail image missing");
    ExpectWhole();
}

TEST_F(RoundSetEditorTest, ClicksReachTheRowsAndTheCloseButton)
{
    CRoundSetEditorWindow* pWindow = OpenWindow();
    ASSERT_NE(pWindow, nullptr);
    CJWindow* pScreen = m_pGame->GetScreenWindow();
    auto Click = [&](const CRect& Box) {
        const CPoint Centre((Box.left + Box.right) / 2, (Box.top + Box.bottom) / 2);
        MouseState::Instance().SetPositionFromEvent(Centre.x, Centre.y);
        pScreen->OnMouseDown(0, Centre);
        pScreen->OnMouseUp(0, Centre);
    };
    CJListBox* pList = pWindow->GetList();
    CRect Row = pList->GetAbsoluteRect();
    CPoint RowTwo;
    pList->GetRowPosition(2, &RowTwo);
    Row.top += RowTwo.y + 2;
    Row.bottom = Row.top + 2;
    Row.right = Row.left + 100;
    Click(Row);
    EXPECT_EQ(pList->GetSelection(), 2);
    Click(pWindow->GetCloseButton()->GetAbsoluteRect());
    RunPosted();
    EXPECT_EQ(g_pBrickLayoutEditorWindow->GetFrontChild() == pWindow, false);
}
} // namespace

namespace
{
TEST_F(RoundSetEditorTest, EscapeClosesOnlyTheWindowAndTheEditorBehindStaysOpen)
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    CJWindow* pScreen = m_pGame->GetScreenWindow();
    ASSERT_EQ(pScreen->OnKeyDown('`'), 1);
    ASSERT_NE(dynamic_cast<CRoundSetEditorWindow*>(pEditor->GetFrontChild()), nullptr);
    EXPECT_EQ(pScreen->OnKeyDown(27), 1);
    RunPosted();
    EXPECT_TRUE(IsLevelEditorOpen());
    EXPECT_EQ(g_pBrickLayoutEditorWindow, pEditor);
    EXPECT_EQ(dynamic_cast<CRoundSetEditorWindow*>(pEditor->GetFrontChild()), nullptr);
    // With the window gone, Escape reaches the editor again.
    pScreen->OnKeyDown(27);
    RunPosted();
    EXPECT_FALSE(IsLevelEditorOpen());
}
} // namespace

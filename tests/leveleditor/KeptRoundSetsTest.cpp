// Round sets kept aside when their edits cannot be saved: a kept name is whole or absent wherever the keep is cut
// short, a failed keep leaves nothing behind, and the next start's notice reads each kept file before it offers it.
#include "LevelEditorTestSupport.h"

#include "files/FileBuf.h"
#include "files/HalFolders.h"
#include "game/Playfield.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/RoundSetEditorWindow.h"
#include "object/ObjectArray.h"
#include "object/Translator.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace
{
constexpr unsigned kRounds = 3;

// What the seams below saw, and how they answer.
struct SSeams
{
    // Runs at each step, before the step is taken and once more after the kept name is given.
    std::function<void(const char* Step)> Look;
    std::vector<std::string> Steps;
    ino_t SyncedFile = 0;
    ino_t NamedFile = 0;
    int FailingStep = -1; // the index in Steps of the step that fails, as a full disk would
};
SSeams s_Seams;

bool Fails()
{
    return static_cast<int>(s_Seams.Steps.size()) - 1 == s_Seams.FailingStep;
}

// Step is reached: recorded, and the folder looked at as a kill there would leave it. True, with errno Error, when
// the test makes this step fail.
bool FailsAt(const char* Step, int Error)
{
    s_Seams.Steps.push_back(Step);
    s_Seams.Look(Step);
    if (!Fails()) return false;
    errno = Error;
    return true;
}

// The set's file reaches the disk ("sync"), or the folder's names do ("folder sync").
int SeenSync(int Descriptor)
{
    struct stat Status;
    const bool bFolder = fstat(Descriptor, &Status) == 0 && S_ISDIR(Status.st_mode);
    if (!bFolder) s_Seams.SyncedFile = Status.st_ino;
    return FailsAt(bFolder ? "folder sync" : "sync", ENOSPC) ? -1 : fsync(Descriptor);
}

int SeenRename(const char* From, const char* To)
{
    return FailsAt("rename", EIO) ? -1 : rename(From, To);
}

int SeenNaming(const char* From, const char* To)
{
    struct stat Status;
    if (stat(From, &Status) == 0) s_Seams.NamedFile = Status.st_ino;
    if (FailsAt("name", EIO)) return -1;
    const int Result = renameat2(AT_FDCWD, From, AT_FDCWD, To, RENAME_NOREPLACE);
    s_Seams.Look("named");
    return Result;
}

// Refuses every save of a round or of a round set, as a full disk would; the keeps write past it.
bool RefuseRoundAndSetSaves(CObject const* pObject, bool& bResult)
{
    if (!pObject || !(pObject->IsA(CBrickLayout::SGetClassInfo()) || pObject->IsA(CRoundSet::SGetClassInfo())))
        return false;
    bResult = false;
    return true;
}

// The user-made set "./Rounds/Trio" of three rounds, listed; the round "Lone" in the round list. The folder of kept
// sets lies in the user data folder.
class KeptRoundSetsTest : public LevelEditorGameTest
{
protected:
    void SetUp() override
    {
        LevelEditorGameTest::SetUp();
        if (IsSkipped()) return;
        CBrickLayout Lone;
        ASSERT_TRUE(Lone.SaveToFile("Resources/Rounds/Lone.Tavolin", CFile::modeCreateFolders));
        GetRoundList()->Init("Rounds", "Resources", 0);
        CRoundSetUserMade::ForgetPlainTextDecision();
        CRoundSetUserMade Set;
        for (unsigned i = 0; i < kRounds; ++i)
            Set.m_RoundArray.Add(JNEW CBrickLayout);
        ASSERT_TRUE(Set.SaveToFile("./Rounds/Trio.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        const int Index = GetRoundSetList()->Find("./Rounds/Trio", -1);
        ASSERT_GE(Index, 0);
        m_pSet = GetRoundSetList()->GetItem(Index);
        ASSERT_NE(m_pSet, nullptr);
        m_Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/Unsaved Rounds";
        ASSERT_EQ(m_Folder, PathOf(KeptName("")).substr(0, m_Folder.size()));
    }
    void TearDown() override
    {
        SetFileReplaceCallsForTests(nullptr, nullptr);
        HalSetRenameNoReplaceForTests(nullptr);
        HalSetRenameNoReplaceCallForTests(nullptr);
        HalSetRunStartTimeForTests(0);
        s_Seams = SSeams();
        LevelEditorGameTest::TearDown();
    }

    // Keeps the set through the seams, which look at the folder at each step.
    CJString KeepThroughSeams(std::function<void(const char*)> Look, int FailingStep = -1)
    {
        s_Seams = SSeams();
        s_Seams.Look = std::move(Look);
        s_Seams.FailingStep = FailingStep;
        SetFileReplaceCallsForTests(SeenSync, SeenRename);
        HalSetRenameNoReplaceForTests(SeenNaming);
        const CJString Kept = KeepUnsavedRoundSet(m_pSet);
        SetFileReplaceCallsForTests(nullptr, nullptr);
        HalSetRenameNoReplaceForTests(nullptr);
        return Kept;
    }

    // The file Name of the folder of kept sets, as the temporary folder's files are named.
    static std::string KeptName(const std::string& Name) { return "home/.local/share/Tavolin/Unsaved Rounds/" + Name; }
    // The names in the folder of kept sets, sorted.
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> Names;
        if (std::filesystem::exists(m_Folder))
            for (const auto& Entry : std::filesystem::directory_iterator(m_Folder))
                Names.push_back(Entry.path().filename().string());
        std::sort(Names.begin(), Names.end());
        return Names;
    }

    // Fails, saying when, for every name with the set extension that does not read as the whole set.
    void ExpectEveryKeptNameWhole(const char* When) const
    {
        for (const std::string& Name : FolderNames())
        {
            if (std::filesystem::path(Name).extension() != ".TavolinUV") continue;
            CRoundSetUserMade Read;
            const bool bRead =
                Read.LoadFromFile((m_Folder + "/" + Name).c_str(), CFile::modeAbsolutePath | CFile::modeCompressed);
            EXPECT_TRUE(bRead && Read.GetNumRounds() == kRounds)
                << When << ": \"" << Name << "\" is under a kept name but not the whole set ("
                << std::filesystem::file_size(m_Folder + "/" + Name) << " bytes)";
        }
    }

    // The notice shown over the screen, its line breaks read as blanks; empty when there is none.
    std::string Notice()
    {
        CJMessageBox* pBox = ScreenMessageBox();
        if (!pBox) return std::string();
        std::string Told = TextsOf(pBox);
        std::replace(Told.begin(), Told.end(), '\n', ' ');
        return Told;
    }

    CRoundSet* m_pSet = nullptr;
    std::string m_Folder;
};

// A kill at any step of the keep leaves the folder as it is at that step: at each one, and above all as the kept file
// is given its name, every kept name holds the whole set; the file that takes the name was synced to the disk first,
// and the folder after it.
TEST_F(KeptRoundSetsTest, AKeptNameIsTheWholeSetAtEveryStepAKillCouldCutTheKeepAt)
{
    const CJString Kept = KeepThroughSeams([this](const char* Step) { ExpectEveryKeptNameWhole(Step); });
    ASSERT_TRUE(Kept.IsNotEmpty());
    // The folder is synced once the name is given, so that a power cut soon after does not take the name away.
    EXPECT_EQ(s_Seams.Steps, (std::vector<std::string>{"sync", "rename", "name", "folder sync"}));
    EXPECT_NE(s_Seams.SyncedFile, 0u);
    EXPECT_EQ(s_Seams.NamedFile, s_Seams.SyncedFile) << "the file given the kept name is not the one synced";
    // Nothing but the kept set is left.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{std::filesystem::path(Kept.GetpChars()).filename().string()});
    ExpectEveryKeptNameWhole("after the keep");
}

// A keep that fails at any step (a full disk as the set reaches the disk, a rename or the naming refused) says so and
// leaves nothing in the folder; a set kept earlier stays as it was.
TEST_F(KeptRoundSetsTest, AKeepThatFailsLeavesNothingInTheFolder)
{
    const std::string Earlier = KeepUnsavedRoundSet(m_pSet).GetpChars();
    ASSERT_FALSE(Earlier.empty());
    const std::string EarlierBytes = ReadFile(KeptName(std::filesystem::path(Earlier).filename().string()));
    const char* Steps[] = {"sync", "rename", "name"};
    for (int Failing = 0; Failing < 3; ++Failing)
    {
        SCOPED_TRACE(Steps[Failing]);
        const CJString Kept = KeepThroughSeams([](const char*) {}, Failing);
        EXPECT_TRUE(Kept.IsEmpty()) << Kept.GetpChars();
        ASSERT_GT(s_Seams.Steps.size(), static_cast<std::size_t>(Failing)) << "the keep never reached the step";
        EXPECT_EQ(FolderNames(), std::vector<std::string>{std::filesystem::path(Earlier).filename().string()});
        EXPECT_EQ(ReadFile(KeptName(std::filesystem::path(Earlier).filename().string())), EarlierBytes);
    }
}

// A kill as the set reaches the disk leaves the keep's temporaries: the next start's sweep, which comes after them,
// takes every one, and the folder is as empty as before the keep.
TEST_F(KeptRoundSetsTest, WhatAKeepCutShortAtItsSyncLeavesTheNextStartSweepsAway)
{
    std::vector<std::string> Left, Swept;
    KeepThroughSeams([&](const char* Step) {
        if (std::string(Step) != "sync") return;
        Left = FolderNames();
        // The next start, a minute later.
        HalSetRunStartTimeForTests(time(nullptr) + 60);
        RemoveUnfinishedUnsavedRoundSets();
        HalSetRunStartTimeForTests(0);
        Swept = FolderNames();
    });
    ASSERT_FALSE(Left.empty()) << "the keep never reached its sync, or had nothing on the disk then";
    std::string Names;
    for (const std::string& Name : Swept)
        Names += "\n  " + Name;
    EXPECT_TRUE(Swept.empty()) << "the next start left in the folder:" << Names;
}

// The rename that never replaces as a file system without it answers (s_NamingError), after it has put an earlier
// kept set under the name asked for, the first time, when s_bNameTaken.
int s_NamingError = 0;
bool s_bNameTaken = false;
int NamingUnsupported(const char*, const char* To)
{
    if (std::exchange(s_bNameTaken, false)) std::ofstream(To) << "earlier";
    errno = s_NamingError;
    return -1;
}

// On a home whose file system has no rename that never replaces (some network ones answer EINVAL, others ENOSYS) a
// keep still keeps the whole set under its name, leaving no temporary; a name another keep took in the same second is
// still refused and left as it was, and the set takes the next name.
TEST_F(KeptRoundSetsTest, AKeepOnAFileSystemWithoutTheNoReplaceRenameKeepsTheSetUnderItsName)
{
    const struct
    {
        const char* What;
        int Error;
        bool bTaken;
    } Cases[] = {{"EINVAL", EINVAL, false}, {"ENOSYS", ENOSYS, false}, {"the name taken", EINVAL, true}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(m_Folder);
        s_NamingError = Case.Error;
        s_bNameTaken = Case.bTaken;
        HalSetRenameNoReplaceCallForTests(NamingUnsupported);
        const std::string Kept = KeepUnsavedRoundSet(m_pSet).GetpChars();
        HalSetRenameNoReplaceCallForTests(nullptr);
        ASSERT_FALSE(Kept.empty()) << "the set was not kept";
        CRoundSetUserMade Read;
        EXPECT_TRUE(Read.LoadFromFile(Kept.c_str(), CFile::modeAbsolutePath | CFile::modeCompressed) &&
                    Read.GetNumRounds() == kRounds)
            << Kept << " is not the whole set";
        std::vector<std::string> Expected = {std::filesystem::path(Kept).filename().string()};
        if (Case.bTaken)
        {
            // The earlier set keeps the first name, untouched: the set was kept under the next.
            const std::string First = std::regex_replace(Expected[0], std::regex(" 2\\.TavolinUV$"), ".TavolinUV");
            ASSERT_NE(First, Expected[0]) << "kept under the taken name";
            EXPECT_EQ(ReadFile(KeptName(First)), "earlier");
            Expected.insert(Expected.begin(), First);
            std::sort(Expected.begin(), Expected.end());
        }
        EXPECT_EQ(FolderNames(), Expected);
    }
}

// The next start reads each file of the folder before it tells of it. Only what reads whole (a set, or a round kept
// alone, which alone gets the advice for a round) is offered to be put in place of the file it came from; an empty or
// cut file, or one that holds another kind of object, is told apart with why. With many kept files, whole or not, the
// box names the folder first and cuts the list so that it stands wholly on the screen; a list not cut tells of no more.
TEST_F(KeptRoundSetsTest, TheNoticeOffersOnlyWhatReadsWholeAndFitsTheScreen)
{
    const std::string Whole = KeepUnsavedRoundSet(m_pSet).GetpChars();
    ASSERT_FALSE(Whole.empty());
    const std::string WholeBytes = ReadFile(KeptName(std::filesystem::path(Whole).filename().string()));
    std::filesystem::remove(Whole);
    const std::string Here = std::filesystem::current_path().string();
    const std::string SetOrigin = Here + "/Rounds/Trio.TavolinUV";
    const std::string RoundOrigin = Here + "/Data/Resources/Rounds/Lone.Tavolin";
    const std::string Lone = "Lone unsaved 2026-01-01 10-00-00.TavolinUV";
    std::string LoneBytes;
    {
        CBrickLayout Round;
        Round.m_Author = "Lone";
        ASSERT_TRUE(Round.SaveToFile((m_Folder + "/Lone unsaved.TavolinUV").c_str(), CFile::modeAbsolutePath));
        LoneBytes = ReadFile(KeptName("Lone unsaved.TavolinUV"));
        std::filesystem::remove(m_Folder + "/Lone unsaved.TavolinUV");
    }
    std::string OtherBytes;
    {
        CRoundSetInfoCache Other;
        ASSERT_TRUE(Other.SaveToFile((m_Folder + "/Other.TavolinUV").c_str(), CFile::modeAbsolutePath));
        OtherBytes = ReadFile(KeptName("Other.TavolinUV"));
        std::filesystem::remove(m_Folder + "/Other.TavolinUV");
    }
    auto Named = [](int i) {
        char Name[64];
        std::snprintf(Name, sizeof Name, "Trio unsaved 2026-01-01 10-00-%02d.TavolinUV", i);
        return std::string(Name);
    };
    const struct
    {
        const char* What;
        std::vector<std::pair<std::string, std::string>> Files;   // name, bytes
        std::vector<std::string> Offered;                         // "<name>", from "<origin>"
        std::vector<std::pair<std::string, std::string>> Damaged; // name, the start of why
        int Many = 0;                                             // that many files more of ManyBytes, shown in part
        std::string ManyBytes = {};                               // empty: damaged
    } Cases[] = {
        {"an empty file", {{Named(1), ""}}, {}, {{Named(1), "The file is empty."}}},
        {"a cut file", {{Named(1), WholeBytes.substr(0, WholeBytes.size() / 2)}}, {}, {{Named(1), ""}}},
        {"a whole kept set", {{Named(1), WholeBytes}}, {"\"" + Named(1) + "\", from \"" + SetOrigin + "\""}, {}},
        {"a round kept alone", {{Lone, LoneBytes}}, {"\"" + Lone + "\", a round from \"" + RoundOrigin + "\""}, {}},
        {"a file of another class", {{Named(1), OtherBytes}}, {}, {{Named(1), "The file holds "}}},
        {"a whole set beside an empty one",
         {{Named(1), WholeBytes}, {Named(2), ""}},
         {"\"" + Named(1) + "\", from \"" + SetOrigin + "\""},
         {{Named(2), "The file is empty."}}},
        {"40 whole kept sets", {}, {}, {}, 40, WholeBytes},
        {"40 empty kept files", {}, {}, {}, 40, ""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(m_Folder);
        for (const auto& [Name, Bytes] : Case.Files)
            WriteFile(KeptName(Name), Bytes);
        for (int i = 0; i < Case.Many; ++i)
            WriteFile(KeptName(Named(i)), Case.ManyBytes);
        TellOfUnsavedRoundSets();
        CJMessageBox* pBox = ScreenMessageBox();
        ASSERT_NE(pBox, nullptr);
        const std::string Told = Notice();
        const CRect Shown = pBox->GetAbsoluteRect();
        EXPECT_TRUE(Shown.left >= 0 && Shown.top >= 0 && Shown.right <= 800 && Shown.bottom <= 600)
            << "the box runs off the screen: " << Shown.left << "," << Shown.top << " to " << Shown.right << ","
            << Shown.bottom;
        // The folder first, before any file.
        const std::size_t Folder = Told.find("\"" + m_Folder + "\"");
        EXPECT_NE(Folder, std::string::npos) << Told;
        EXPECT_LT(Folder, Told.find("unsaved")) << Told;
        for (const std::string& Offer : Case.Offered)
            EXPECT_NE(Told.find(Offer), std::string::npos) << Offer << "\n" << Told;
        for (const auto& [Name, Why] : Case.Damaged)
        {
            // Told with its reason, and never as a file to be put in place of another.
            const std::size_t At = Told.find("\"" + Name + "\": " + Why);
            ASSERT_NE(At, std::string::npos) << Name << ": " << Why << "\n" << Told;
            EXPECT_GT(Told.size(), At + Name.size() + 5) << Told;
            EXPECT_NE(Told[At + Name.size() + 4], ' ') << "no reason given:\n" << Told;
            EXPECT_EQ(Told.find("\"" + Name + "\", "), std::string::npos) << Told;
        }
        const bool bManyWhole = Case.Many > 0 && !Case.ManyBytes.empty();
        if (Case.Offered.empty() && !bManyWhole)
        {
            EXPECT_EQ(Told.find("in place of the"), std::string::npos) << Told;
        }
        // The advice for a round kept alone goes with a round offered, and only with one.
        const bool bRoundOffered = std::any_of(Case.Offered.begin(), Case.Offered.end(), [](const std::string& Offer) {
            return Offer.find("\", a round from \"") != std::string::npos;
        });
        EXPECT_EQ(Told.find("A round kept alone goes in place of its round file.") != std::string::npos, bRoundOffered)
            << Told;
        std::smatch More;
        const bool bMore = std::regex_search(Told, More, std::regex("and ([0-9]+) more"));
        if (Case.Many == 0)
        {
            EXPECT_FALSE(bMore) << "a list not cut tells of more:\n" << Told;
        }
        else
        {
            // Each file listed is named once, whole or not.
            std::size_t Listed = 0;
            for (std::size_t At = Told.find("\"Trio unsaved "); At != std::string::npos;
                 At = Told.find("\"Trio unsaved ", At + 1))
                ++Listed;
            ASSERT_TRUE(bMore) << Told;
            EXPECT_EQ(Listed + std::stoul(More[1].str()), static_cast<std::size_t>(Case.Many)) << Told;
            EXPECT_GT(Listed, 0u) << Told;
            const std::string First =
                "\"" + Named(0) + (bManyWhole ? "\", from \"" + SetOrigin + "\"" : "\": The file is empty.");
            EXPECT_NE(Told.find(First), std::string::npos) << First << "\n" << Told;
            EXPECT_EQ(Told.find("in place of the set") != std::string::npos, bManyWhole) << Told;
        }
        pBox->Close();
        ASSERT_EQ(ScreenMessageBox(), nullptr) << "more than one box";
    }
}

// The program is stopped with the level editor open on an edited round of a set of round files and with the round
// list changed, and neither can be saved: the close keeps each aside on its own, the round first. When a keep fails as
// well (a full disk), what it held is lost: stderr says so and the program ends with status 1, whichever keep failed
// and however the other went; with both kept it ends with 0.
TEST_F(KeptRoundSetsTest, AStopThatCannotKeepTheRoundOrTheRoundListEndsWithStatus1)
{
    {
        CRoundSetSeparateFiles Pair;
        const int Lone = GetRoundList()->Find("Lone", -1);
        ASSERT_GE(Lone, 0);
        Pair.m_RoundIndexArray.Add(static_cast<u32>(Lone));
        Pair.m_RoundIndexArray.Add(static_cast<u32>(Lone));
        ASSERT_TRUE(Pair.SaveToFile("./Rounds/Pair.TavolinUV", CFile::modeAbsolutePath));
    }
    GetRoundSetList()->Init("Round Sets", "Resources", 0);
    const int Pair = GetRoundSetList()->Find("./Rounds/Pair", -1);
    ASSERT_GE(Pair, 0);
    GetStats()->SetSelectedRoundSetIndex(Pair);
    GetPlayfield()->m_RoundIndex = 0;
    GetPlayfield()->m_LayoutIndex = -1;
    OpenLevelEditor();
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    ASSERT_NE(pEditor, nullptr);
    pEditor->EditRoundSet();
    CRoundSetEditorWindow* pList = pEditor->GetRoundSetWindow();
    ASSERT_NE(pList, nullptr);
    pList->GetList()->SelectRow(0, 1);
    pList->InsertRound();
    ASSERT_TRUE(pList->HasUnsavedChanges());
    // The round changed since the list opened (which saved it).
    CBrickLayoutEditorWindow::GetRound()->m_Notes[0] = "Edited";
    ASSERT_TRUE(pEditor->IsRoundChanged());

    const struct
    {
        const char* What;
        int FailingStep; // of the keeps' steps: the round's "sync", "rename", "name", "folder sync", then the list's
        int Status;
        const char* Said;
        std::vector<std::string> Kept; // the kept files' names up to the date
    } Cases[] = {
        {"both kept", -1, 0, "its round set was kept in", {"Lone unsaved ", "Pair unsaved "}},
        {"the round's keep fails", 0, 1, "edited round could not be saved, nor kept aside", {"Pair unsaved "}},
        {"the round list's keep fails", 4, 1, "list's changes could not be saved, nor kept aside", {"Lone unsaved "}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(m_Folder);
        // In a child: the stop signal stays noted in the process that had it, and the quit sequence ends the process.
        EXPECT_EXIT(
            {
                AddSaveHook(RefuseRoundAndSetSaves);
                s_Seams = SSeams();
                s_Seams.Look = [](const char*) {};
                s_Seams.FailingStep = Case.FailingStep;
                SetFileReplaceCallsForTests(SeenSync, SeenRename);
                HalSetRenameNoReplaceForTests(SeenNaming);
                InstallQuitHooks();
                InstallStopSignalHandlers();
                std::raise(SIGTERM);
                PumpSDLEvents();
                std::_Exit(7); // not reached: the quit sequence ends the process
            },
            testing::ExitedWithCode(Case.Status), Case.Said);
        std::vector<std::string> Kept;
        for (const std::string& Name : FolderNames())
        {
            const std::size_t Date = Name.find(" unsaved ");
            Kept.push_back(Date == std::string::npos ? Name : Name.substr(0, Date + 9));
        }
        EXPECT_EQ(Kept, Case.Kept);
    }
}
} // namespace

// Round sets: the round operations of both kinds, ring totals, names, the set list with its "./Rounds/" folder and
// the fallback from sets that do not read, the plain-text marker, and the summary cache "Roundsets.dat".
#include "rounds/RoundSet.h"

#include "files/File.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"

#include "support/ShipTestContent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>

namespace
{
// The rounds "Template", "A", "B" and "C" in Resources; sets are written by each test.
class RoundSets : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        AddShipTestContent();
        for (const char* Name : {"Template", "A", "B", "C"})
        {
            CBrickLayout Round;
            Round.m_Author = Name;
            ASSERT_TRUE(
                Round.SaveToFile((std::string("Resources/") + Name + ".Tavolin").c_str(), CFile::modeCreateFolders));
        }
        GetRoundList()->Init("Rounds", "Resources", 0);
        ASSERT_EQ(GetRoundList()->GetNumItems(), 4u);
        GetStats()->Reset();
        CRoundSetUserMade::ForgetPlainTextDecision();
    }
    void TearDown() override
    {
        GetStats()->Reset();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        RemoveShipTestContent();
        DataRootTest::TearDown();
    }
    // A separate-files set over the rounds named, saved at Path (below the data root, or "./Rounds/...").
    static void WriteSeparateSet(const char* Path, std::initializer_list<const char*> Rounds, const char* Display = "")
    {
        CRoundSetSeparateFiles Set;
        Set.m_DisplayName = Display;
        for (const char* Round : Rounds)
            Set.m_RoundIndexArray.Add(static_cast<u32>(GetRoundList()->Find(Round, -1)));
        ASSERT_TRUE(Set.SaveToFile(Path, CFile::modeCreateFolders | (Path[0] == '.' ? CFile::modeAbsolutePath : 0)));
    }
    static void InitSetList() { GetRoundSetList()->Init("Round Sets", "Resources", 0); }
    static int IndexOf(const char* Name) { return GetRoundSetList()->Find(Name, -1); }
};

CBrickLayout* NewRound(const char* Note = "")
{
    CBrickLayout* pRound = JNEW CBrickLayout;
    pRound->m_Notes[0] = Note;
    return pRound;
}
} // namespace

TEST(RoundSetRings, FivePerRoundLessFiveForARinglessFirstRound)
{
    struct SCase
    {
        unsigned Rounds;
        const char* FirstNote;
        int Expected;
    };
    const SCase kCases[] = {{30, "", 150},         {30, "NO RINGS in this tutorial round", 145},
                            {30, "no rings", 145}, {30, "No Ring", 150},
                            {1, "No Rings", 0},    {0, "", 0}};
    for (const SCase& Case : kCases)
    {
        SCOPED_TRACE(Case.FirstNote);
        CRoundSetUserMade Set;
        for (unsigned i = 0; i < Case.Rounds; ++i)
            Set.m_RoundArray.Add(NewRound(i == 0 ? Case.FirstNote : ""));
        EXPECT_EQ(GetRoundSetRingTotal(&Set), Case.Expected);
        EXPECT_EQ(Set.GetRound(static_cast<int>(Case.Rounds)), nullptr);
    }
}

TEST_F(RoundSets, SeparateFilesInsertionCopiesTheFirstEntryAsItWas)
{
    const u32 A = GetRoundList()->Find("A", -1), B = GetRoundList()->Find("B", -1), C = GetRoundList()->Find("C", -1);
    const u32 Template = GetRoundList()->Find("Template", -1);
    CRoundSetSeparateFiles Set;
    for (u32 Round : {B, A, C, A, A})
        Set.m_RoundIndexArray.Add(Round);
    Set.InsertRound(7, nullptr);
    ASSERT_EQ(Set.GetNumRounds(), 6u);
    EXPECT_EQ(Set.m_RoundIndexArray[5], B);
    Set.InsertRound(0, nullptr);
    EXPECT_EQ(Set.m_RoundIndexArray[0], B);
    EXPECT_EQ(Set.m_RoundIndexArray[1], B);
    EXPECT_EQ(Set.GetRound(2), GetRoundList()->GetItemByName("A"));
    EXPECT_EQ(Set.GetSaveObjectForRound(2), Set.GetRound(2));
    Set.RemoveRound(3);
    Set.RemoveRound(99);
    EXPECT_EQ(Set.GetNumRounds(), 6u);
    EXPECT_EQ(Set.m_RoundIndexArray[3], A);

    CRoundSetSeparateFiles Empty;
    Empty.InsertRound(0, nullptr);
    ASSERT_EQ(Empty.GetNumRounds(), 1u);
    EXPECT_EQ(Empty.m_RoundIndexArray[0], Template);
}

TEST_F(RoundSets, UserMadeRoundsAreTheSetsOwn)
{
    CRoundSetUserMade Set;
    Set.AddTemplateRounds();
    ASSERT_EQ(Set.GetNumRounds(), 10u);
    EXPECT_EQ(Set.GetRound(0)->m_Author, CJString("Template"));
    EXPECT_NE(Set.GetRound(0), Set.GetRound(1));
    EXPECT_NE(Set.GetRound(0), GetRoundList()->GetItemByName("Template"));
    EXPECT_EQ(Set.GetSaveObjectForRound(4), &Set);
    CBrickLayout* pOwn = NewRound("mine");
    Set.InsertRound(50, pOwn);
    EXPECT_EQ(Set.GetRound(10), pOwn);
    Set.SwapRounds(0, 10);
    EXPECT_EQ(Set.GetRound(0), pOwn);
    Set.RemoveRound(0);
    EXPECT_EQ(Set.GetNumRounds(), 10u);
    EXPECT_EQ(Set.GetSaveObjectForRound(10), nullptr);
}

TEST_F(RoundSets, LoadingNamesRoundsAndMakesTheStandardSetTheTrophySet)
{
    CRoundSetUserMade Lagoon;
    Lagoon.m_DisplayName = "Lagoon";
    for (int i = 0; i < 3; ++i)
        Lagoon.m_RoundArray.Add(NewRound());
    Lagoon.m_RoundArray[0]->m_Author = "Reef";
    Lagoon.m_RoundArray[1]->m_Source = "kept";
    ASSERT_TRUE(Lagoon.SaveToFile("./Rounds/Lagoon.TavolinUV", CFile::modeCreateFolders | CFile::modeAbsolutePath));
    CRoundSetUserMade Small;
    Small.m_DisplayName = "tavolin umbervale standard";
    ASSERT_TRUE(Small.SaveToFile("./Rounds/Small.TavolinUV", CFile::modeAbsolutePath));
    WriteSeparateSet("Resources/Plain.TavolinUV", {"A"});
    InitSetList();

    CRoundSet* pLagoon = GetRoundSetList()->GetItem(IndexOf("./Rounds/Lagoon"));
    ASSERT_NE(pLagoon, nullptr);
    EXPECT_EQ(pLagoon->GetRound(0)->m_Source, CJString("Reef/Lagoon/1"));
    EXPECT_EQ(pLagoon->GetRound(1)->m_Source, CJString("kept"));
    EXPECT_EQ(pLagoon->GetRound(2)->m_Source, CJString("Reef/Lagoon/3"));
    EXPECT_FALSE(pLagoon->AwardsTrophy());
    EXPECT_EQ(pLagoon->m_SortRank, 100);

    CRoundSet* pSmall = GetRoundSetList()->GetItem(IndexOf("./Rounds/Small"));
    ASSERT_NE(pSmall, nullptr);
    EXPECT_TRUE(pSmall->AwardsTrophy());
    EXPECT_EQ(pSmall->m_SortRank, 1);
    EXPECT_EQ(GetRoundSetRingTotal(pSmall), 0);

    CRoundSet* pPlain = GetRoundSetList()->GetItem(IndexOf("Plain"));
    ASSERT_NE(pPlain, nullptr);
    EXPECT_EQ(GetRoundSetDisplayName(pPlain), CJString("Plain"));
    EXPECT_EQ(GetRoundSetDisplayName(pLagoon), CJString("Lagoon"));
}

TEST_F(RoundSets, TheListFindsUserSetsInAnyCaseAndFallsBackFromBrokenOnes)
{
    WriteSeparateSet("Resources/Tavolin Umbervale Standard.TavolinUV", {"A", "B"});
    WriteSeparateSet("./Rounds/Mine.tavolinuv", {"C"});
    WriteFile("Rounds/Broken.TavolinUV", "CRoundSetSeparateFiles\r\n{\r\n  {\r\n");
    InitSetList();
    ASSERT_EQ(GetRoundSetList()->GetNumItems(), 3u);
    const int Standard = IndexOf("Tavolin Umbervale Standard");
    const int Mine = IndexOf("./Rounds/Mine");
    const int Broken = IndexOf("./Rounds/Broken");
    ASSERT_GE(Standard, 0);
    ASSERT_GE(Mine, 0);
    ASSERT_GE(Broken, 0);

    CStats* pStats = GetStats();
    EXPECT_EQ(pStats->GetSelectedRoundSetIndex(), Standard);
    EXPECT_EQ(GetCurrentRoundSet()->GetNumRounds(), 2u);
    EXPECT_TRUE(IsStandardRoundSetSelected());
    EXPECT_TRUE(GetCurrentRoundSetAwardTrophy());

    pStats->SetSelectedRoundSetIndex(Mine);
    EXPECT_EQ(GetCurrentRoundSet()->GetRound(0), GetRoundList()->GetItemByName("C"));
    EXPECT_EQ(pStats->GetSelectedRoundSetName(), CJString("Mine"));
    EXPECT_FALSE(IsStandardRoundSetSelected());

    // A set file that does not read is never played; the default set is chosen again.
    pStats->SetSelectedRoundSetIndex(Broken);
    EXPECT_EQ(GetCurrentRoundSet()->GetNumRounds(), 2u);
    EXPECT_EQ(pStats->GetSelectedRoundSetIndex(), Standard);
    // A name the list no longer holds reads as unset.
    pStats->GetCurrentPlayerStats()->m_SelectedRoundSet = "./Rounds/Gone";
    EXPECT_EQ(pStats->GetSelectedRoundSetIndex(), Standard);
}

// A "Display Name" far past any real one is damage: the set does not read, and says why.
TEST_F(RoundSets, AValueOverTheLineBoundMakesTheSetFileDamaged)
{
    WriteFile("Rounds/Huge.TavolinUV",
              "CRoundSetUserMade\r\n{\r\n\tDisplay Name=" + std::string(3 << 20, 'd') + "\r\n}\r\n");
    InitSetList();
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf("./Rounds/Huge")), nullptr);
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("damaged"), std::string::npos) << Said.substr(0, 500);
    EXPECT_NE(GetRoundSetList()->TakeUntoldFailures().FindString("damaged"), -1);
}

// A list built again reads its files again: a set mended since it failed reads, and a failure is told once a run.
TEST_F(RoundSets, AListBuiltAgainReadsASetThatFailedBeforeAndTellsAFailureOnce)
{
    WriteFile("Rounds/Mended.TavolinUV", "CRoundSetUserMade\r\n{\r\n\tDisplay Name=");
    InitSetList();
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf("./Rounds/Mended")), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_NE(GetRoundSetList()->TakeUntoldFailures().FindString("Mended"), -1);

    InitSetList();
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf("./Rounds/Mended")), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(GetRoundSetList()->TakeUntoldFailures().IsEmpty()) << "told twice";

    WriteFile("Rounds/Mended.TavolinUV", "CRoundSetUserMade\r\n{\r\n\tDisplay Name=Mended\r\n}\r\n");
    InitSetList();
    EXPECT_NE(GetRoundSetList()->GetItem(IndexOf("./Rounds/Mended")), nullptr);
}

TEST_F(RoundSets, EverySetKeepsARecordOfItsOwn)
{
    // Sets sharing a file name in any letter case: the one right in the data folder keeps the name as its key, then
    // one below it (the first listed of those), then one of "./Rounds/"; the others are known by their whole list
    // names.
    WriteSeparateSet("Resources/Tavolin Umbervale Standard.TavolinUV", {"A", "B"});
    WriteSeparateSet("./Rounds/tavolin umbervale standard.TavolinUV", {"C"});
    WriteSeparateSet("./Rounds/mine.TavolinUV", {"A"});
    WriteSeparateSet("Resources/Sub/Mine.TavolinUV", {"A", "B", "C"});
    WriteSeparateSet("Resources/Tiny/Mine.TavolinUV", {"D"});
    WriteSeparateSet("./Rounds/Other.TavolinUV", {"B"});
    InitSetList();
    const struct
    {
        const char* ListName;
        const char* Key;
        const char* Shown;
    } Cases[] = {
        {"Tavolin Umbervale Standard", "Tavolin Umbervale Standard", "Tavolin Umbervale Standard"},
        {"./Rounds/tavolin umbervale standard", "./Rounds/tavolin umbervale standard", "tavolin umbervale standard"},
        {"Sub/Mine", "Mine", "Mine"},
        {"Tiny/Mine", "Tiny/Mine", "Mine"},
        {"./Rounds/mine", "./Rounds/mine", "mine"},
        {"./Rounds/Other", "Other", "Other"},
    };
    ASSERT_EQ(GetRoundSetList()->GetNumItems(), std::size(Cases));
    CPlayerStats* pPlayer = GetStats()->GetCurrentPlayerStats();
    for (const auto& Case : Cases)
    {
        const int Index = IndexOf(Case.ListName);
        ASSERT_GE(Index, 0) << Case.ListName;
        EXPECT_EQ(GetRoundSetKey(Index), CJString(Case.Key)) << Case.ListName;
        EXPECT_EQ(GetRoundSetDisplayName(GetRoundSetList()->GetItem(Index)), CJString(Case.Shown));
        EXPECT_EQ(FindRoundSetByKey(Case.Key), Index) << Case.Key;
        // Each set's record and summary are its own, also as the player's selected set.
        CPlayerStatsForRoundSet* pRecord = pPlayer->GetStatsForRoundSet(GetRoundSetKey(Index).GetpChars());
        GetStats()->SetSelectedRoundSetIndex(Index);
        EXPECT_EQ(GetStats()->GetCurrentRoundSetStats(), pRecord) << Case.ListName;
        EXPECT_FALSE(pRecord->IsRoundCompleted(0)) << Case.ListName << " shares a record";
        pRecord->SetRoundCompleted(0);
        CRoundSetInfoCacheItem* pInfo = GetRoundSetInfoCache()->GetRoundSetInfo(Index);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->m_TotalRoundsInSet, GetRoundSetList()->GetItem(Index)->GetNumRounds()) << Case.ListName;
    }
    EXPECT_EQ(FindRoundSetByKey("other"), IndexOf("./Rounds/Other"));
    EXPECT_EQ(FindRoundSetByKey("Gone"), -1);
    GetRoundSetInfoCache()->m_RoundSets.DeleteAll();
}

TEST(RoundSetFileNames, TypedNamesAreWrittenInUtf8AndOldByteNamesStillRead)
{
    const u16 Wide[] = {0x141, 0xF3, 'd', 0x17A, 0}; // "Łódź"
    const struct
    {
        CJString Typed;
        const char* FileName;
    } Written[] = {
        {CJString("Plain Set"), "Plain Set"},
        {CJString("Caf\xE9"), "Caf\xC3\xA9"},
        {CJString(Wide), "\xC5\x81\xC3\xB3\x64\xC5\xBA"},
    };
    for (const auto& Case : Written)
    {
        EXPECT_STREQ(RoundSetNameToFileName(Case.Typed).GetpChars(), Case.FileName);
        EXPECT_EQ(RoundSetFileNameToName(Case.FileName), Case.Typed) << Case.FileName;
    }
    // Not UTF-8 (Latin-1 names of earlier versions, a cut sequence, an overlong or surrogate form): byte by byte.
    for (const char* Bytes : {"Caf\xE9", "Caf\xC3", "a\xC0\xAF\x62", "\xED\xA0\x80", "\xF5\x80\x80\x80"})
        EXPECT_EQ(RoundSetFileNameToName(Bytes), CJString(Bytes)) << Bytes;
    // A character past 16 bits reads as the replacement character.
    const u16 Replaced[] = {'x', 0xFFFD, 0};
    EXPECT_EQ(RoundSetFileNameToName("x\xF0\x9F\x8E\xB1"), CJString(Replaced));
}

TEST_F(RoundSets, ThePlainTextMarkerIsAskedOncePerRun)
{
    CRoundSetUserMade Set;
    EXPECT_EQ(Set.GetSaveFlags(), CFile::modeCompressed);
    WriteFile("Plain Text Roundsets.txt", "");
    EXPECT_EQ(Set.GetSaveFlags(), CFile::modeCompressed);
    CRoundSetUserMade::ForgetPlainTextDecision();
    EXPECT_EQ(Set.GetSaveFlags(), 0);
}

TEST_F(RoundSets, TheCacheLoadsEachSetOnceThenNone)
{
    WriteSeparateSet("Resources/Tavolin Umbervale Standard.TavolinUV", {"A", "B", "C"});
    WriteSeparateSet("Resources/Other.TavolinUV", {"A"}, "The Other");
    InitSetList();
    {
        CRoundSetInfoCache Cache;
        EXPECT_TRUE(LoadRoundSetInfoCache(&Cache));
        for (int i = 0; i < 2; ++i)
            EXPECT_FALSE(GetRoundSetList()->IsItemLoaded(i));
        for (int i = 0; i < 2; ++i)
            ASSERT_NE(Cache.GetRoundSetInfo(i), nullptr);
        for (int i = 0; i < 2; ++i)
        {
            // Read once for the summary, and let go again.
            EXPECT_EQ(GetRoundSetList()->GetItemStats(i)->m_NumLoads, 1u);
            EXPECT_FALSE(GetRoundSetList()->IsItemLoaded(i));
        }
        const CRoundSetInfoCacheItem* pOther = Cache.GetRoundSetInfo(IndexOf("Other"));
        EXPECT_EQ(pOther->m_DisplayName, CJString("The Other"));
        EXPECT_EQ(pOther->m_TotalRoundsInSet, 1u);
        EXPECT_EQ(Cache.GetRoundSetInfo(IndexOf("Tavolin Umbervale Standard"))->m_SortRank, 1);
        ASSERT_TRUE(SaveRoundSetInfoCache(&Cache));
        ASSERT_EQ(chmod("Roundsets.dat", 0444), 0);
    }
    // The next run: the summaries come from the file, and a set added since gets its own without ending anything.
    WriteSeparateSet("./Rounds/New.TavolinUV", {"B", "C"});
    InitSetList();
    CRoundSetInfoCache Cache;
    ASSERT_TRUE(LoadRoundSetInfoCache(&Cache));
    ASSERT_EQ(Cache.m_RoundSets.GetNumItems(), 2u);
    EXPECT_EQ(Cache.GetRoundSetInfo(IndexOf("Other"))->m_DisplayName, CJString("The Other"));
    EXPECT_EQ(Cache.GetRoundSetInfo(IndexOf("Tavolin Umbervale Standard"))->m_TotalRoundsInSet, 3u);
    for (const char* Name : {"Other", "Tavolin Umbervale Standard"})
        EXPECT_EQ(GetRoundSetList()->GetItemStats(IndexOf(Name))->m_NumLoads, 0u) << Name << " was read again";
    const CRoundSetInfoCacheItem* pNew = Cache.GetRoundSetInfo(IndexOf("./Rounds/New"));
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(pNew->m_FileName, CJString("New"));
    EXPECT_EQ(pNew->m_TotalRoundsInSet, 2u);
    // The read-only file is made writable and replaced.
    EXPECT_TRUE(SaveRoundSetInfoCache(&Cache));
    CRoundSetInfoCache Again;
    ASSERT_TRUE(LoadRoundSetInfoCache(&Again));
    EXPECT_EQ(Again.m_RoundSets.GetNumItems(), 3u);
}

TEST_F(RoundSets, ADamagedCacheIsAnEmptyCache)
{
    const std::string Damaged = "CRoundSetInfoCache\r\n{\r\n  Round Sets=\r\n  {\r\n";
    WriteFile("Roundsets.dat", Damaged);
    CRoundSetInfoCache Cache;
    EXPECT_FALSE(LoadRoundSetInfoCache(&Cache));
    EXPECT_EQ(Cache.m_RoundSets.GetNumItems(), 0u);
    // Its bytes are kept: the summaries made again are saved under its name.
    EXPECT_EQ(ReadFile("Backup/Roundsets.dat.BAK"), Damaged);
}

// An entry is checked against its set file's size and time: one from an earlier version's file, which has neither, is
// read again once; a file changed since is read again, an unchanged one never. Whatever reads the set (the player's
// choice, play) brings its entry up to date, so that the cache saved at exit holds what was read.
TEST_F(RoundSets, AnEntryFollowsItsSetFile)
{
    WriteSeparateSet("./Rounds/Trio.TavolinUV", {"A", "B", "C"});
    InitSetList();
    const int Trio = IndexOf("./Rounds/Trio");
    ASSERT_GE(Trio, 0);
    auto Loads = [&] { return GetRoundSetList()->GetItemStats(Trio)->m_NumLoads; };
    CRoundSetInfoCache* pCache = GetRoundSetInfoCache();
    pCache->m_RoundSets.DeleteAll();
    {
        // The earlier version's file: what this one writes without the two fields, and a count out of date.
        CRoundSetInfoCache Old;
        auto* pOld = JNEW CRoundSetInfoCacheItem;
        pOld->m_FileName = "Trio";
        pOld->m_TotalRoundsInSet = 7;
        Old.m_RoundSets.Add(pOld);
        ASSERT_TRUE(Old.SaveToFile("Roundsets.dat", CFile::modeAbsolutePath));
        std::string Text = ReadFile("Roundsets.dat"), Kept;
        for (size_t At = 0; At < Text.size();)
        {
            const size_t End = std::min(Text.find('\n', At), Text.size() - 1) + 1;
            const std::string Line = Text.substr(At, End - At);
            if (Line.find("File Size") == std::string::npos && Line.find("File Time") == std::string::npos)
                Kept += Line;
            At = End;
        }
        ASSERT_LT(Kept.size(), Text.size()) << "the fields are written";
        WriteFile("Roundsets.dat", Kept);
    }
    ASSERT_TRUE(LoadRoundSetInfoCache(pCache));
    ASSERT_NE(pCache->FindRoundSetInfo("Trio"), nullptr);
    EXPECT_EQ(pCache->FindRoundSetInfo("Trio")->m_TotalRoundsInSet, 7u);
    for (int Ask = 0; Ask < 2; ++Ask)
    {
        CRoundSetInfoCacheItem* pInfo = pCache->GetRoundSetInfo(Trio);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->m_TotalRoundsInSet, 3u);
        EXPECT_EQ(Loads(), 1u) << "an entry never checked is read once, then trusted";
    }

    // Replaced by a set of more rounds, of fewer, of none, and by one of the same size that only its time tells apart
    // (another name of as many letters, the file's time two seconds on): each read again once.
    const struct
    {
        std::initializer_list<const char*> Rounds;
        unsigned Count;
        const char* Display = "";
        bool bSameSizeLater = false;
    } Replacements[] = {{{"A", "B", "C", "A", "B", "C", "A", "B", "C", "A", "B", "C"}, 12},
                        {{"B"}, 1},
                        {{}, 0},
                        {{"A"}, 1, "One"},
                        {{"C"}, 1, "Two", true}};
    const std::string SetFile = PathOf("Rounds/Trio.TavolinUV");
    u32 Expected = Loads();
    for (const auto& Case : Replacements)
    {
        SCOPED_TRACE(testing::Message() << Case.Count << " rounds \"" << Case.Display << "\""
                                        << (Case.bSameSizeLater ? ", same size, two seconds later" : ""));
        const auto SizeBefore = std::filesystem::file_size(SetFile);
        const auto TimeBefore = std::filesystem::last_write_time(SetFile);
        WriteSeparateSet("./Rounds/Trio.TavolinUV", Case.Rounds, Case.Display);
        if (Case.bSameSizeLater)
        {
            ASSERT_EQ(std::filesystem::file_size(SetFile), SizeBefore) << "the replacement is not of the same size";
            std::filesystem::last_write_time(SetFile, TimeBefore + std::chrono::seconds(2));
        }
        CRoundSetInfoCacheItem* pInfo = pCache->GetRoundSetInfo(Trio);
        ASSERT_NE(pInfo, nullptr);
        EXPECT_EQ(pInfo->m_TotalRoundsInSet, Case.Count);
        if (*Case.Display)
        {
            EXPECT_STREQ(pInfo->m_DisplayName.GetpChars(), Case.Display);
        }
        EXPECT_EQ(Loads(), ++Expected);
        EXPECT_FALSE(GetRoundSetList()->IsItemLoaded(Trio));
    }

    // Chosen and read for play: the entry follows without being asked for, and so does the file saved at exit.
    WriteSeparateSet("./Rounds/Trio.TavolinUV", {"A", "B", "C", "A", "B"});
    GetStats()->SetSelectedRoundSetIndex(Trio);
    ASSERT_EQ(GetCurrentRoundSet()->GetNumRounds(), 5u);
    EXPECT_EQ(pCache->FindRoundSetInfo("Trio")->m_TotalRoundsInSet, 5u);
    SaveRoundSetInfoCacheAtExit();
    {
        CRoundSetInfoCache Saved;
        ASSERT_TRUE(LoadRoundSetInfoCache(&Saved));
        ASSERT_NE(Saved.FindRoundSetInfo("Trio"), nullptr);
        EXPECT_EQ(Saved.FindRoundSetInfo("Trio")->m_TotalRoundsInSet, 5u);
        EXPECT_EQ(Saved.FindRoundSetInfo("Trio")->m_FileSize, GetCurrentRoundSet()->m_FileSize);
    }
    // A set loaded anyway is the summary's source: it is what plays this run.
    EXPECT_EQ(pCache->GetRoundSetInfo(Trio)->m_TotalRoundsInSet, 5u);

    // Emptied: it does not read, and has no summary.
    InitSetList();
    WriteFile("Rounds/Trio.TavolinUV", "");
    EXPECT_EQ(pCache->GetRoundSetInfo(IndexOf("./Rounds/Trio")), nullptr);
    pCache->m_RoundSets.DeleteAll();
}

// Set files that appear once the list was built (a set installed while the game runs) are taken in as a build would
// take them, after the sets listed before, which keep their indexes and their loaded sets; none is read. A name
// listed already in another letter case is not listed twice (a file renamed so), a set below the data folder is known
// by its whole name beside a set of the same file name, and a name that cannot be listed is told once.
TEST_F(RoundSets, SetFilesThatAppearAfterTheBuildAreListedAfterTheSetsListedBefore)
{
    WriteSeparateSet("Resources/Tavolin Umbervale Standard.TavolinUV", {"A", "B"});
    WriteSeparateSet("./Rounds/Mine.tavolinuv", {"C"});
    InitSetList();
    ASSERT_EQ(GetRoundSetList()->GetNumItems(), 2u);
    const int Standard = IndexOf("Tavolin Umbervale Standard"), Mine = IndexOf("./Rounds/Mine");
    CRoundSet* pMine = GetRoundSetList()->GetItem(Mine);
    ASSERT_NE(pMine, nullptr);

    WriteSeparateSet("./Rounds/Added.TavolinUV", {"A"});
    WriteSeparateSet("Resources/Sub/Added.TavolinUV", {"A", "B", "C"});
    // Renamed in letter case only: the same set, which reads under its listed name.
    std::filesystem::remove("Rounds/Mine.tavolinuv");
    WriteSeparateSet("./Rounds/MINE.TavolinUV", {"A", "B"});
    WriteSeparateSet("./Rounds/Bad\x01Name.TavolinUV", {"A"});
    for (int Pass = 0; Pass < 2; ++Pass)
    {
        SCOPED_TRACE(Pass == 0 ? "listed" : "listed again");
        testing::internal::CaptureStderr();
        GetRoundSetList()->ListNewSetFiles();
        const std::string Said = testing::internal::GetCapturedStderr();
        const CJString Told = GetRoundSetList()->TakeUntoldFailures();
        ASSERT_EQ(GetRoundSetList()->GetNumItems(), 4u);
        EXPECT_EQ(IndexOf("Tavolin Umbervale Standard"), Standard);
        EXPECT_EQ(IndexOf("./Rounds/Mine"), Mine);
        EXPECT_EQ(GetRoundSetList()->GetItem(Mine), pMine) << "a set listed before is not read again";
        const int Added = IndexOf("./Rounds/Added"), SubAdded = IndexOf("Sub/Added");
        EXPECT_GE(std::min(Added, SubAdded), 2) << "a new set takes no index of a set listed before";
        EXPECT_NE(Added, SubAdded);
        EXPECT_EQ(std::string(GetRoundSetList()->GetItemName(SubAdded)), "Sub/Added");
        if (Pass == 0)
        {
            EXPECT_FALSE(GetRoundSetList()->IsItemLoaded(Added));
            EXPECT_FALSE(GetRoundSetList()->IsItemLoaded(SubAdded));
            EXPECT_NE(Told.FindString("Bad"), -1) << Told.GetpChars();
            EXPECT_NE(Told.FindString("Its name holds control characters"), -1) << Told.GetpChars();
            EXPECT_NE(Said.find("left out"), std::string::npos) << Said;
        }
        else
        {
            EXPECT_TRUE(Told.IsEmpty()) << Told.GetpChars();
            EXPECT_EQ(Said.find("left out"), std::string::npos) << Said;
        }
    }
    EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf("Sub/Added"))->GetNumRounds(), 3u);
    EXPECT_EQ(GetRoundSetList()->GetItem(IndexOf("./Rounds/Added"))->GetNumRounds(), 1u);
    GetRoundSetList()->UnloadItem(Mine);
    ASSERT_NE(GetRoundSetList()->GetItem(Mine), nullptr);
    EXPECT_EQ(GetRoundSetList()->GetItem(Mine)->GetNumRounds(), 2u);
}

// The statistics: loading and saving "Stats.dat", players, difficulties, progress records and high-score counts.
#include "records/Stats.h"

#include "files/File.h"
#include "files/FileBuf.h"
#include "frames/Sequence.h"

#include "support/ShipTestContent.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <grp.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

namespace
{
class Stats : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        AddShipTestContent();
        GetStats()->Reset();
    }
    void TearDown() override
    {
        GetStats()->Reset();
        RemoveShipTestContent();
        DataRootTest::TearDown();
    }
    // The current game as finished with Score at Difficulty, admitted to the list.
    static void AddGame(CStats& Stats, u32 Score, u32 Difficulty)
    {
        Stats.GetCurrentGame()->m_PointsScored = Score;
        Stats.GetCurrentGame()->m_LevelOfDifficulty = Difficulty;
        Stats.AddCurrentGameToHighScores();
    }
};
} // namespace

TEST_F(Stats, LoadingGivesAValidTree)
{
    {
        CStats Fresh;
        EXPECT_TRUE(LoadStats(&Fresh));
        ASSERT_EQ(Fresh.GetNumPlayers(), 1u);
        EXPECT_STREQ(Fresh.GetPlayer(0)->m_Name.GetpChars(), "Anonymous Guest");
        EXPECT_EQ(Fresh.m_CurrentPlayer, 0u);
        EXPECT_EQ(Fresh.GetPlayer(0)->m_LastSelectedDifficulty, 1u);
    }
    {
        CStats Three;
        Three.AddPlayer(JNEW CPlayerStats);
        Three.AddPlayer(JNEW CPlayerStats);
        Three.m_CurrentPlayer = 7;
        Three.GetPlayer(0)->m_LastSelectedDifficulty = 9;
        ASSERT_TRUE(Three.SaveStats());
        CStats Loaded;
        ASSERT_TRUE(LoadStats(&Loaded));
        EXPECT_EQ(Loaded.GetNumPlayers(), 3u);
        EXPECT_EQ(Loaded.m_CurrentPlayer, 2u);
        EXPECT_EQ(Loaded.GetPlayer(0)->m_LastSelectedDifficulty, 1u);
    }
}

// A stored current player at or past the end of the list names the last player; a stored difficulty past "Insane"
// reads as "Normal". Read as they stand, either would lead past a list.
TEST_F(Stats, StoredIndexesOutsideTheirRangeReadAsDefaults)
{
    const struct
    {
        u32 CurrentPlayer, Difficulty;
        u32 ReadPlayer, ReadDifficulty;
    } kCases[] = {{2, 3, 2, 3}, {3, 4, 2, 1}, {0, 0, 0, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 2, 1}};
    for (const auto& Case : kCases)
    {
        CStats Three;
        Three.AddPlayer(JNEW CPlayerStats);
        Three.AddPlayer(JNEW CPlayerStats);
        Three.m_CurrentPlayer = Case.CurrentPlayer;
        Three.GetPlayer(1)->m_LastSelectedDifficulty = Case.Difficulty;
        ASSERT_TRUE(Three.SaveStats());
        CStats Loaded;
        ASSERT_TRUE(LoadStats(&Loaded));
        ASSERT_EQ(Loaded.GetNumPlayers(), 3u);
        EXPECT_EQ(Loaded.m_CurrentPlayer, Case.ReadPlayer) << "stored " << Case.CurrentPlayer;
        EXPECT_EQ(Loaded.GetPlayer(1)->m_LastSelectedDifficulty, Case.ReadDifficulty) << "stored " << Case.Difficulty;
    }
}

// A round set's record is filed under its key in any letter case, in the tree and in the file.
TEST_F(Stats, ARecordIsFoundByItsKeyInAnyLetterCase)
{
    CStats Saved;
    CPlayerStats* pPlayer = Saved.GetCurrentPlayerStats();
    CPlayerStatsForRoundSet* pMine = pPlayer->GetStatsForRoundSet("Mine");
    pMine->SetRoundCompleted(6);
    EXPECT_EQ(pPlayer->GetStatsForRoundSet("MINE"), pMine);
    EXPECT_NE(pPlayer->GetStatsForRoundSet("Mine2"), pMine);
    ASSERT_TRUE(Saved.SaveStats());
    CStats Loaded;
    ASSERT_TRUE(LoadStats(&Loaded));
    EXPECT_TRUE(Loaded.GetCurrentPlayerStats()->GetStatsForRoundSet("mine")->IsRoundCompleted(6));
    EXPECT_EQ(Loaded.GetCurrentPlayerStats()->m_RoundSets.GetNumItems(), 2u);
}

TEST_F(Stats, SavedRecordsReadBackEqualAlsoFromPlainText)
{
    CStats Saved;
    Saved.GetCurrentPlayerStats()->m_Name = "Reef";
    CPlayerStatsForRoundSet* pRecord = Saved.GetCurrentRoundSetStats();
    pRecord->SetRoundCompleted(12);
    pRecord->RecordRingsFound(3, 4);
    AddGame(Saved, 1234, 2);
    pRecord->m_pSuspendedGame = JNEW CSuspendedGameStats;
    pRecord->m_pSuspendedGame->m_BallsLeft = 3;
    ASSERT_TRUE(Saved.SaveStats());
    // A read-only file is made writable and replaced.
    ASSERT_EQ(chmod(PathOf("Stats.dat").c_str(), 0444), 0);
    Saved.GetCurrentGame()->m_StartTime = -5;
    ASSERT_TRUE(Saved.SaveStats());
    CStats Loaded;
    ASSERT_TRUE(LoadStats(&Loaded));
    EXPECT_TRUE(Loaded.IsEqual(&Saved));
    EXPECT_EQ(Loaded.GetCurrentRoundSetStats()->m_AllGamesPlayed[0]->m_PointsScored, 1234u);

    // The same tree written as plain text reads too.
    ASSERT_TRUE(Saved.SaveToFile("Plain.dat", CFile::modeAbsolutePath));
    ASSERT_EQ(ReadFile("Plain.dat").compare(0, 6, "CStats"), 0);
    CStats Plain;
    ASSERT_TRUE(LoadStats(&Plain, "Plain.dat"));
    EXPECT_TRUE(Plain.IsEqual(&Saved));
    EXPECT_STREQ(Plain.GetCurrentPlayerStats()->m_Name.GetpChars(), "Reef");
}

// The players' "Stats.dat" files already written hold this form: the marker byte 1, the compressed and the plain size
// as little-endian 32-bit numbers, and the zlib data of the text form under these key names. Writing the file plain or
// renaming a key would leave the progress in those files unread.
TEST_F(Stats, TheFileIsTheCompressedTextFormUnderItsKeyNames)
{
    CStats Saved;
    Saved.GetCurrentPlayerStats()->m_Name = "Reef";
    Saved.GetCurrentPlayerStats()->m_LastSelectedDifficulty = 3;
    CPlayerStatsForRoundSet* pRecord = Saved.GetCurrentRoundSetStats();
    pRecord->m_LastSelectedCheckPoint = 2;
    pRecord->m_ConsecutiveGameOversOnSameCheckPoint = 3;
    pRecord->m_LastSelectedStartingRound = 14;
    pRecord->SetRoundCompleted(12);
    pRecord->RecordRingsFound(1, 4);
    pRecord->m_pSuspendedGame = JNEW CSuspendedGameStats;
    pRecord->m_pSuspendedGame->m_BallsLeft = 5;
    CGameStats* pGame = Saved.GetCurrentGame();
    pGame->m_StartRound = 4;
    pGame->m_RoundReached = 21;
    pGame->m_BricksDestroyed = 31;
    pGame->m_CoinsCollected = 7;
    pGame->m_BallsLost = 2;
    pGame->m_TimePlayed = 65.5f;
    pGame->m_StartTime = 11;
    pGame->m_EndTime = 22;
    pGame->m_bCheated = 1;
    pGame->m_GamesFinished = 1;
    AddGame(Saved, 1234, 2);
    ASSERT_TRUE(Saved.SaveStats());

    const std::string Bytes = ReadFile("Stats.dat");
    ASSERT_GT(Bytes.size(), 9u);
    EXPECT_EQ(Bytes[0], 1);
    auto Le32 = [&Bytes](std::size_t At) {
        u32 Value = 0;
        for (int i = 3; i >= 0; --i)
            Value = Value << 8 | static_cast<u8>(Bytes[At + static_cast<std::size_t>(i)]);
        return Value;
    };
    ASSERT_EQ(Le32(1), Bytes.size() - 9);
    std::string Text(Le32(5), '\0');
    uLongf Length = Text.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(Text.data()), &Length,
                         reinterpret_cast<const Bytef*>(Bytes.data() + 9), Bytes.size() - 9),
              Z_OK);
    ASSERT_EQ(Length, Text.size());
    ASSERT_EQ(Text.compare(0, 6, "CStats"), 0);

    // Each line "Key=Value", leading white space aside.
    std::set<std::string> Lines;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
    {
        Line.erase(0, Line.find_first_not_of(" \t"));
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        Lines.insert(Line);
    }
    const char* const kLines[] = {
        "Players=Array", "Player=CPlayerStats", "Current Player=0", "All Players Totals=CGameStats",
        "All Players Best=CGameStats", "Current Game=CGameStats",
        // A player.
        "Name=Reef", "Ship Art=Default Player Ship", "Last Selected Difficulty=3", "Stats For Round Sets=Array",
        "Round Set=CPlayerStatsForRoundSet", "Selected Round Set=", "A RoundSet Has Been Selected=0",
        // A player's record of a round set.
        "Round Set Name=Tavolin Umbervale Standard", "Last Selected Check Point=2",
        "Consecutive Game Overs On Same Check Point=3", "Last Selected Starting Round=14",
        "Suspended Game=CSuspendedGameStats", "Balls Left=5", "Career Totals=CGameStats", "Career Best=CGameStats",
        "All Games Played=Array", "Game Stats=CGameStats", "Highest Round Completed=12",
        "Most Rings Found Each Round=Array", "Most Rings Found=4",
        // A game.
        "Starting Round Number=4", "Ending Round Number=21", "Bricks Destroyed=31", "Coins Collected=7", "Balls Lost=2",
        "Points Scored=1234", "Seconds Played=65.5", "Start Time=11", "End Time=22", "Level Of Difficulty=2",
        "Used Cheat=1", "Games Finished=1"};
    for (const char* Line : kLines)
        EXPECT_EQ(Lines.count(Line), 1u) << Line << " is missing from:\n" << Text;
}

TEST_F(Stats, ADamagedFileIsBackedUpAndPlayStartsAfresh)
{
    // Each damaged file is kept beside the earlier ones: a second never replaces the only copy of the first.
    const std::string Damaged[] = {std::string("CStats\n{\n\tPlayers=2\n\t{\n\t\t{\n\x01\x02garbage"), "second",
                                   "third"};
    const char* const Kept[] = {"Backup/Stats.dat.BAK", "Backup/Stats.dat.BAK2", "Backup/Stats.dat.BAK3"};
    for (const std::string& Bytes : Damaged)
    {
        WriteFile("Stats.dat", Bytes);
        CStats Loaded;
        EXPECT_FALSE(LoadStats(&Loaded));
        ASSERT_EQ(Loaded.GetNumPlayers(), 1u);
        EXPECT_STREQ(Loaded.GetPlayer(0)->m_Name.GetpChars(), "Anonymous Guest");
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ReadFile(Kept[i]), Damaged[i]) << Kept[i];
}

// A file that breaks after one whole player has read that player, its records and the totals before it failed:
// none of it stays, as the message says play starts afresh.
TEST_F(Stats, NothingHalfReadStaysAfterADamagedFileIsSetAside)
{
    CStats Saved;
    CPlayerStats* pReef = JNEW CPlayerStats;
    pReef->m_Name = "Reef";
    Saved.AddPlayer(pReef);
    Saved.GetCurrentRoundSetStats()->SetRoundCompleted(8);
    AddGame(Saved, 4321, 1);
    ASSERT_TRUE(Saved.SaveToFile("Stats.dat", CFile::modeAbsolutePath));
    std::string Text = ReadFile("Stats.dat");
    const size_t First = Text.find("Player=CPlayerStats");
    ASSERT_NE(First, std::string::npos);
    const size_t Second = Text.find("Player=CPlayerStats", First + 1);
    ASSERT_NE(Second, std::string::npos);
    WriteFile("Stats.dat", Text.substr(0, Second) + "Player=CPlayerStats\n{\n\x01\x02garbage{{{\n");

    CStats Loaded;
    EXPECT_FALSE(LoadStats(&Loaded));
    CStats Fresh;
    EXPECT_TRUE(Loaded.IsEqual(&Fresh));
    ASSERT_EQ(Loaded.GetNumPlayers(), 1u);
    EXPECT_STREQ(Loaded.GetCurrentPlayerStats()->m_Name.GetpChars(), "Anonymous Guest");
    EXPECT_EQ(Loaded.m_AllPlayersTotals.m_PointsScored, 0u);
}

// A player name far past any real one is damage: the file is refused as such and kept aside, play starts afresh.
TEST_F(Stats, AValueOverTheLineBoundIsRefusedAsDamageAndTheFileKept)
{
    const std::string Bytes = "CStats\r\n{\r\n\tPlayers=Array\r\n\t{\r\n\t\tItem Count=1\r\n\t\tPlayer=CPlayerStats\r\n"
                              "\t\t{\r\n\t\t\tName=" +
                              std::string(3 << 20, 'n') + "\r\n\t\t}\r\n\t}\r\n}\r\n";
    WriteFile("Stats.dat", Bytes);
    CStats Loaded;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadStats(&Loaded));
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_NE(Said.find("damaged"), std::string::npos) << Said.substr(0, 500);
    ASSERT_EQ(Loaded.GetNumPlayers(), 1u);
    EXPECT_STREQ(Loaded.GetPlayer(0)->m_Name.GetpChars(), "Anonymous Guest");
    EXPECT_EQ(ReadFile("Backup/Stats.dat.BAK"), Bytes);
}

// A save that fails (the disk full as the new contents are flushed or take the old name, a folder where the file
// should be) answers false with the player's words and the system's reason, logs them, and leaves the old file as it
// was; the next save that succeeds has nothing more to say.
TEST_F(Stats, AFailedSaveSaysWhyAndKeepsTheOldFile)
{
    const struct
    {
        const char* What;
        int (*pSync)(int);
        int (*pRename)(const char*, const char*);
        bool bFolder;
        const char* Reason;
    } kCases[] = {
        {"the flush to the disk",
         [](int) {
             errno = ENOSPC;
             return -1;
         },
         nullptr, false, "No space left on device"},
        {"the rename", nullptr,
         [](const char*, const char*) {
             errno = EROFS;
             return -1;
         },
         false, "Read-only file system"},
        {"a folder in its place", nullptr, nullptr, true, "Is a directory"},
    };
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.What);
        std::filesystem::remove_all(PathOf("Stats.dat"));
        CStats Saved;
        Saved.GetCurrentPlayerStats()->m_Name = "Reef";
        std::string Before;
        if (Case.bFolder)
            std::filesystem::create_directory(PathOf("Stats.dat"));
        else
        {
            ASSERT_TRUE(Saved.SaveStats());
            Before = ReadFile("Stats.dat");
        }
        Saved.GetCurrentPlayerStats()->m_Name = "Reef the Second";
        SetFileReplaceCallsForTests(Case.pSync, Case.pRename);
        testing::internal::CaptureStderr();
        const bool bSaved = Saved.SaveStats();
        const std::string Said = testing::internal::GetCapturedStderr();
        SetFileReplaceCallsForTests(nullptr, nullptr);
        EXPECT_FALSE(bSaved);
        const std::string Words =
            std::string("The player statistics could not be written to \"Stats.dat\" (") + Case.Reason + ").";
        EXPECT_EQ(Saved.GetSaveFailureText().GetpChars(), Words);
        EXPECT_NE(Said.find(std::string("\"Stats.dat\" (") + Case.Reason + ")"), std::string::npos) << Said;
        if (Case.bFolder)
        {
            EXPECT_TRUE(std::filesystem::is_directory(PathOf("Stats.dat")));
            continue;
        }
        EXPECT_EQ(ReadFile("Stats.dat"), Before) << "the old file changed";
        ASSERT_TRUE(Saved.SaveStats());
        EXPECT_TRUE(Saved.GetSaveFailureText().IsEmpty());
    }
}

// A file that cannot be read is never written over: it is moved to Backup/ whatever its own permissions (a rename
// needs only the folder's), or, where even that fails (a file named "Backup"), it stays as it is and every save of the
// run fails saying why, until the player moves it away. The notice names where the records are, with the system's
// reason when the file could not be opened at all (that is not damage). Run as the file's owner: the permission bits
// do not stop root.
TEST_F(Stats, AFileThatCannotBeReadIsMovedAsideOrLeftAsItIsNeverWrittenOver)
{
    const std::string kNotWritten = "The player statistics could not be written to \"Stats.dat\" (it holds earlier "
                                    "statistics that could not be read, which are not written over).";
    const struct
    {
        const char* What;
        bool bDamaged;       // damaged bytes the owner may read; otherwise saved records that nobody may read
        bool bBackupAFile;   // Backup/ cannot be made
        bool bPlayerMovesIt; // during the run, to "Moved.dat"
        const char* Told;
        const char* Kept; // where the old bytes are after the run
    } kCases[] = {
        {"no permissions", false, false, false,
         "The player statistics could not be read (Permission denied): they were kept as \"Backup/Stats.dat.BAK\" and "
         "play starts afresh.",
         "Backup/Stats.dat.BAK"},
        {"no permissions, Backup/ cannot be made", false, true, false,
         "The player statistics could not be read (Permission denied) nor moved to Backup: they stay in \"Stats.dat\" "
         "and are not written over; play starts afresh and is not saved.",
         "Stats.dat"},
        {"damaged, Backup/ cannot be made, then moved by the player", true, true, true,
         "The player statistics could not be read nor moved to Backup: they stay in \"Stats.dat\" and are not written "
         "over; play starts afresh and is not saved.",
         "Moved.dat"},
    };
    CStats Saved;
    Saved.GetCurrentPlayerStats()->m_Name = "Reef";
    ASSERT_TRUE(Saved.SaveStats());
    const std::string Records = ReadFile("Stats.dat");
    for (const auto& Case : kCases)
    {
        SCOPED_TRACE(Case.What);
        for (const char* Name : {"Stats.dat", "Backup", "Moved.dat", "report.txt"})
            std::filesystem::remove_all(PathOf(Name));
        const std::string Before = Case.bDamaged ? std::string("CStats\n{\n\x01\x02garbage") : Records;
        WriteFile("Stats.dat", Before);
        if (Case.bBackupAFile) WriteFile("Backup", "not a folder");
        const mode_t Mode = Case.bDamaged ? 0600 : 0;
        ASSERT_EQ(chmod(PathOf("Stats.dat").c_str(), Mode), 0);
        // The user the load runs as owns the folder and the file.
        if (geteuid() == 0)
        {
            ASSERT_EQ(chown(m_Root.c_str(), 65534, 65534), 0);
            for (const auto& Entry : std::filesystem::recursive_directory_iterator(m_Root))
                ASSERT_EQ(lchown(Entry.path().c_str(), 65534, 65534), 0) << Entry.path();
        }
        EXPECT_EXIT(
            {
                if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
                    std::_Exit(2);
                static std::string s_Told;
                SetStatsResetNoticeHook([](const CJString& Message) { s_Told = Message.GetpChars(); });
                CStats Loaded;
                const bool bRead = LoadStats(&Loaded);
                Loaded.GetCurrentPlayerStats()->m_Name = "Fresh";
                FILE* pReport = std::fopen("report.txt", "w");
                if (!pReport) std::_Exit(3);
                std::fprintf(pReport, "read %d players %u\ntold %s\n", bRead, Loaded.GetNumPlayers(), s_Told.c_str());
                auto Save = [&] {
                    const bool bSaved = Loaded.SaveStats();
                    std::fprintf(pReport, "saved %d %s\n", bSaved, Loaded.GetSaveFailureText().GetpChars());
                };
                // Saves as a game's end and the quit make them, and one after the player moved the file away.
                Save();
                Save();
                if (Case.bPlayerMovesIt && std::rename("Stats.dat", "Moved.dat") == 0) Save();
                std::fclose(pReport);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0), "");
        const bool bLeft = std::string(Case.Kept) != "Backup/Stats.dat.BAK";
        std::string Expected = std::string("read 0 players 1\ntold ") + Case.Told + "\n";
        for (int Saves = 0; Saves < 2; ++Saves)
            Expected += bLeft ? "saved 0 " + kNotWritten + "\n" : std::string("saved 1 \n");
        if (Case.bPlayerMovesIt) Expected += "saved 1 \n";
        EXPECT_EQ(ReadFile("report.txt"), Expected);

        // The old bytes, their permissions as they were, and the fresh records where a save could write them.
        struct stat Info = {};
        if (stat(PathOf(Case.Kept).c_str(), &Info) != 0)
        {
            ADD_FAILURE() << "nothing is left at " << Case.Kept;
            continue;
        }
        EXPECT_EQ(Info.st_mode & 07777, Mode);
        chmod(PathOf(Case.Kept).c_str(), 0600);
        EXPECT_TRUE(ReadFile(Case.Kept) == Before) << "the old records at " << Case.Kept << " were written over";
        if (Case.bBackupAFile)
        {
            EXPECT_EQ(ReadFile("Backup"), "not a folder");
        }
        if (std::string(Case.Kept) == "Stats.dat") continue;
        CStats Fresh;
        EXPECT_TRUE(LoadStats(&Fresh));
        EXPECT_STREQ(Fresh.GetCurrentPlayerStats()->m_Name.GetpChars(), "Fresh");
    }
}

TEST_F(Stats, AShipTheListNoLongerHoldsReadsAsTheDefaultShipAndTheRestLoads)
{
    CStats Saved;
    Saved.GetCurrentPlayerStats()->m_Name = "Reef";
    Saved.GetCurrentPlayerStats()->m_ShipArt = g_SequenceList.Find("RS Long Shield", -1);
    Saved.GetCurrentRoundSetStats()->SetRoundCompleted(4);
    AddGame(Saved, 777, 1);
    ASSERT_TRUE(Saved.SaveToFile("Stats.dat", CFile::modeAbsolutePath));
    std::string Text = ReadFile("Stats.dat");
    const size_t At = Text.find("RS Long Shield");
    ASSERT_NE(At, std::string::npos);
    WriteFile("Stats.dat", Text.replace(At, 14, "A Retired Ship"));

    CStats Loaded;
    EXPECT_TRUE(LoadStats(&Loaded));
    EXPECT_STREQ(Loaded.GetCurrentPlayerStats()->m_Name.GetpChars(), "Reef");
    EXPECT_EQ(Loaded.GetCurrentPlayerStats()->m_ShipArt, g_SequenceList.Find("Default Player Ship", -1));
    EXPECT_TRUE(Loaded.GetCurrentRoundSetStats()->IsRoundCompleted(4));
    ASSERT_EQ(Loaded.GetCurrentRoundSetStats()->m_AllGamesPlayed.GetNumItems(), 1u);
    EXPECT_EQ(Loaded.GetCurrentRoundSetStats()->m_AllGamesPlayed[0]->m_PointsScored, 777u);
}

TEST_F(Stats, PlayersAreAddedBeforeTheGuestAndDeletingKeepsTheCurrentOne)
{
    CStats Tree;
    CPlayerStats* pA = JNEW CPlayerStats;
    pA->m_Name = "A";
    CPlayerStats* pB = JNEW CPlayerStats;
    pB->m_Name = "B";
    Tree.AddPlayer(pA);
    Tree.AddPlayer(pB);
    ASSERT_EQ(Tree.GetNumPlayers(), 3u);
    EXPECT_STREQ(Tree.GetPlayer(0)->m_Name.GetpChars(), "A");
    EXPECT_STREQ(Tree.GetPlayer(1)->m_Name.GetpChars(), "B");
    EXPECT_STREQ(Tree.GetPlayer(2)->m_Name.GetpChars(), "Anonymous Guest");
    EXPECT_EQ(Tree.m_CurrentPlayer, 1u);
    Tree.SetCurrentPlayer(2);
    Tree.DeletePlayer(1);
    EXPECT_EQ(Tree.m_CurrentPlayer, 1u);
    Tree.DeletePlayer(1);
    EXPECT_EQ(Tree.m_CurrentPlayer, 0u);
}

// Deleting a player listed before the current one keeps the same player current for play and in the file.
TEST_F(Stats, DeletingAPlayerBeforeTheCurrentOneKeepsThatPlayerCurrent)
{
    CStats Tree;
    for (const char* Name : {"A", "B", "C"})
    {
        CPlayerStats* pPlayer = JNEW CPlayerStats;
        pPlayer->m_Name = Name;
        Tree.AddPlayer(pPlayer);
    }
    ASSERT_EQ(Tree.GetNumPlayers(), 4u);
    ASSERT_STREQ(Tree.GetCurrentPlayerStats()->m_Name.GetpChars(), "C");
    Tree.DeletePlayer(0);
    EXPECT_STREQ(Tree.GetCurrentPlayerStats()->m_Name.GetpChars(), "C");
    Tree.GetCurrentRoundSetStats()->SetRoundCompleted(3);
    ASSERT_TRUE(Tree.SaveStats());
    CStats Loaded;
    ASSERT_TRUE(LoadStats(&Loaded));
    EXPECT_STREQ(Loaded.GetCurrentPlayerStats()->m_Name.GetpChars(), "C");
    EXPECT_TRUE(Loaded.GetCurrentRoundSetStats()->IsRoundCompleted(3));
}

TEST_F(Stats, DifficultyNames)
{
    EXPECT_EQ(DifficultyFromName("Insane"), 3);
    EXPECT_EQ(DifficultyFromName("Easy"), 0);
    EXPECT_EQ(DifficultyFromName("insane"), 1);
    EXPECT_EQ(DifficultyFromName(""), 1);
    EXPECT_STREQ(GetDifficultyName(7).GetpChars(), "Normal");
    EXPECT_STREQ(GetDifficultyName(2).GetpChars(), "Hard");
}

TEST_F(Stats, ProgressRecords)
{
    // A fresh record has no round completed, not even round 0 (a set of one round is finished like any other).
    CPlayerStatsForRoundSet Record;
    EXPECT_FALSE(Record.IsRoundCompleted(0));
    EXPECT_TRUE(Record.IsCheckPointOpen(0));
    Record.SetRoundCompleted(CPlayerStatsForRoundSet::kNoRoundCompleted);
    EXPECT_FALSE(Record.IsRoundCompleted(0)) << "no round has that number";
    Record.SetRoundCompleted(0);
    EXPECT_TRUE(Record.IsRoundCompleted(0));
    EXPECT_FALSE(Record.IsRoundCompleted(1));
    EXPECT_TRUE(Record.IsCheckPointOpen(0));
    EXPECT_FALSE(Record.IsCheckPointOpen(1));
    Record.SetRoundCompleted(8);
    EXPECT_FALSE(Record.IsCheckPointOpen(1));
    Record.SetRoundCompleted(5);
    EXPECT_EQ(Record.m_HighestRoundCompleted, 8u);
    Record.SetRoundCompleted(9);
    EXPECT_TRUE(Record.IsCheckPointOpen(1));
    EXPECT_FALSE(Record.IsCheckPointOpen(2));

    Record.RecordRingsFound(3, 2);
    ASSERT_EQ(Record.m_MostRingFoundPerRound.GetNumItems(), 4u);
    const u32 Expected[4] = {0, 0, 0, 2};
    for (u32 i = 0; i < 4; ++i)
        EXPECT_EQ(Record.m_MostRingFoundPerRound[i], Expected[i]);
    EXPECT_EQ(Record.GetMostRingsFound(10), 0u);
    Record.RecordRingsFound(3, 1);
    EXPECT_EQ(Record.GetMostRingsFound(3), 2u);

    CPlayerStatsForRoundSet Rings;
    Rings.RecordRingsFound(0, 7);
    Rings.RecordRingsFound(1, 3);
    Rings.RecordRingsFound(2, 5);
    Rings.RecordRingsFound(3, 4);
    EXPECT_EQ(Rings.GetTotalRingsFound(), 5u + 3 + 5 + 4);
    EXPECT_TRUE(Rings.HasAllRingsInRound(0));
    EXPECT_TRUE(Rings.HasAllRingsInRound(2));
    EXPECT_FALSE(Rings.HasAllRingsInRound(3));

    Record.SetLastSelectedCheckPoint(0);
    Record.m_ConsecutiveGameOversOnSameCheckPoint = 2;
    Record.SetLastSelectedCheckPoint(0);
    EXPECT_EQ(Record.m_ConsecutiveGameOversOnSameCheckPoint, 2u);
    Record.SetLastSelectedCheckPoint(1);
    EXPECT_EQ(Record.m_ConsecutiveGameOversOnSameCheckPoint, 0u);
}

TEST_F(Stats, NoRoundCompletedAndRoundZeroCompletedStayApartInTheFile)
{
    CStats Saved;
    Saved.GetCurrentPlayerStats()->GetStatsForRoundSet("Fresh");
    Saved.GetCurrentPlayerStats()->GetStatsForRoundSet("One")->SetRoundCompleted(0);
    ASSERT_TRUE(Saved.SaveStats());
    CStats Loaded;
    ASSERT_TRUE(LoadStats(&Loaded));
    EXPECT_FALSE(Loaded.GetCurrentPlayerStats()->GetStatsForRoundSet("Fresh")->IsRoundCompleted(0));
    EXPECT_TRUE(Loaded.GetCurrentPlayerStats()->GetStatsForRoundSet("One")->IsRoundCompleted(0));
    EXPECT_FALSE(Loaded.GetCurrentPlayerStats()->GetStatsForRoundSet("One")->IsRoundCompleted(1));
}

TEST_F(Stats, HighScorePositionsCountStrictlyBetterGamesOfTheDifficulty)
{
    CStats& Tree = *GetStats();
    AddGame(Tree, 1000, 1);
    AddGame(Tree, 1000, 1);
    AddGame(Tree, 900, 2);
    EXPECT_EQ(1 + Tree.CountGamesWithHigherScore(1000, 1), 1u);
    EXPECT_EQ(1 + Tree.CountGamesWithHigherScore(999, 1), 3u);

    // Games of other players count towards the overall position only.
    Tree.Reset();
    CPlayerStats* pOther = JNEW CPlayerStats;
    Tree.AddPlayer(pOther);
    for (int i = 0; i < 60; ++i)
        AddGame(Tree, 5000, 1);
    Tree.SetCurrentPlayer(1);
    for (int i = 0; i < 24; ++i)
        AddGame(Tree, 5000, 1);
    EXPECT_EQ(Tree.CountGamesWithHigherScore(100, 1), 84u);
    EXPECT_EQ(Tree.GetCurrentRoundSetStats()->CountGamesWithHigherScore(100, 1), 24u);
    AddGame(Tree, 5000, 1);
    EXPECT_EQ(Tree.GetCurrentRoundSetStats()->CountGamesWithHigherScore(100, 1), 25u);
}

TEST_F(Stats, AFinishedGameReachesTotalsAndBests)
{
    CStats& Tree = *GetStats();
    Tree.GetCurrentGame()->m_PointsScored = 5000;
    Tree.GetCurrentGame()->m_bCheated = 1;
    Tree.GetCurrentGame()->m_BricksDestroyed = 7;
    Tree.GetCurrentGame()->m_RoundReached = 12;
    Tree.GetCurrentGame()->m_TimePlayed = 100.0f;
    Tree.RecordFinishedGame();
    Tree.GetCurrentGame()->m_PointsScored = 3000;
    Tree.GetCurrentGame()->m_bCheated = 0;
    Tree.GetCurrentGame()->m_BricksDestroyed = 9;
    Tree.GetCurrentGame()->m_RoundReached = 5;
    Tree.GetCurrentGame()->m_TimePlayed = 50.0f;
    Tree.RecordFinishedGame();
    const CPlayerStatsForRoundSet* pRecord = Tree.GetCurrentRoundSetStats();
    EXPECT_EQ(pRecord->m_CareerTotals.m_PointsScored, 8000u);
    EXPECT_EQ(pRecord->m_CareerTotals.m_GamesFinished, 2u);
    EXPECT_EQ(pRecord->m_CareerBest.m_PointsScored, 5000u);
    EXPECT_EQ(pRecord->m_CareerBest.m_BricksDestroyed, 9u);
    EXPECT_EQ(pRecord->m_CareerBest.m_GamesFinished, 2u);
    EXPECT_EQ(pRecord->m_CareerBest.m_bCheated, 1);
    EXPECT_EQ(Tree.m_AllPlayersTotals.m_BricksDestroyed, 16u);
    // The highest round reached is kept, never added up nor replaced by a later game's.
    EXPECT_EQ(pRecord->m_CareerTotals.m_RoundReached, 12u);
    EXPECT_EQ(pRecord->m_CareerBest.m_RoundReached, 12u);
    EXPECT_EQ(Tree.m_AllPlayersTotals.m_RoundReached, 12u);
    // "Best time played" is the longest game.
    EXPECT_EQ(pRecord->m_CareerBest.m_TimePlayed, 100.0f);
    EXPECT_EQ(Tree.m_AllPlayersBest.m_TimePlayed, 100.0f);
    EXPECT_EQ(pRecord->m_CareerTotals.m_TimePlayed, 150.0f);
    EXPECT_EQ(pRecord->m_AllGamesPlayed.GetNumItems(), 0u);
}

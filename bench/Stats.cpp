// "Stats.dat" of 10 players with 100 and 1,000 stored games each in one round set, and of 20 players with 1,000:
// loading, saving, and the game-over scan of every player's list; beside a copy of the file's bytes. The arguments
// are the players and the games each; time per stored game (items) shows whether the work grows linearly with the
// file. Target: saving 10 players' 1,000 games each in under 50 ms.
#include "files/FileSystem.h"
#include "frames/Sequence.h"
#include "rounds/Stats.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A working folder holding "Stats.dat" of Players players with GamesEach stored games in the set "Bench".
struct SStatsFile
{
    SStatsFile(int Players, int GamesEach)
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-stats-" + std::to_string(getpid()) + "-" +
                                                         std::to_string(Players) + "-" + std::to_string(GamesEach));
        std::filesystem::create_directories(Root);
        OldFolder = std::filesystem::current_path();
        std::filesystem::current_path(Root);
        SetDataRoot(".");
        // The ship a player without one flies.
        if (g_SequenceList.Find("Default Player Ship", -1) < 0)
            g_SequenceList.AddItem(JNEW CSequence, "Default Player Ship");
        CStats Stats;
        for (int p = 0; p < Players; ++p)
        {
            CPlayerStats* pPlayer = JNEW CPlayerStats;
            pPlayer->m_Name.Format("Player %d", p);
            Stats.AddPlayer(pPlayer);
            CPlayerStatsForRoundSet* pRecord = pPlayer->GetStatsForRoundSet("Bench");
            for (int g = 0; g < GamesEach; ++g)
            {
                CGameStats* pGame = JNEW CGameStats;
                pGame->m_PointsScored = static_cast<u32>((g * 7919 + p * 104729) % 100000);
                pGame->m_LevelOfDifficulty = static_cast<u32>(g % 4);
                pGame->m_StartTime = 132000000000000000LL + g;
                pRecord->m_AllGamesPlayed.Add(pGame);
            }
        }
        Stats.SaveStats();
        std::ifstream In("Stats.dat", std::ios::binary);
        Bytes.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    ~SStatsFile()
    {
        std::filesystem::current_path(OldFolder);
        std::filesystem::remove_all(Root);
    }
    std::filesystem::path Root;
    std::filesystem::path OldFolder;
    std::vector<char> Bytes;
};

// The file of the benchmark's arguments: players and games each.
SStatsFile MakeFile(const benchmark::State& State)
{
    return SStatsFile(static_cast<int>(State.range(0)), static_cast<int>(State.range(1)));
}

s64 StoredGames(const benchmark::State& State)
{
    return State.iterations() * State.range(0) * State.range(1);
}

void BM_LoadStats(benchmark::State& State)
{
    SStatsFile File = MakeFile(State);
    for (auto _ : State)
    {
        CStats Stats;
        if (!LoadStats(&Stats) || Stats.GetNumPlayers() != State.range(0) + 1u)
        {
            State.SkipWithError("the file did not read whole");
            return;
        }
    }
    State.SetItemsProcessed(StoredGames(State));
    State.counters["bytes"] = static_cast<double>(File.Bytes.size());
}
BENCHMARK(BM_LoadStats)->Args({10, 100})->Args({10, 1000})->Args({20, 1000})->Unit(benchmark::kMillisecond);

void BM_SaveStats(benchmark::State& State)
{
    SStatsFile File = MakeFile(State);
    CStats Stats;
    LoadStats(&Stats);
    for (auto _ : State)
    {
        // A changed game makes each save write the file rather than find it unchanged.
        Stats.GetPlayer(0)->GetStatsForRoundSet("Bench")->m_AllGamesPlayed[0]->m_PointsScored += 1;
        if (!Stats.SaveStats())
        {
            State.SkipWithError("the save failed");
            return;
        }
    }
    State.SetItemsProcessed(StoredGames(State));
}
BENCHMARK(BM_SaveStats)->Args({10, 100})->Args({10, 1000})->Args({20, 1000})->Unit(benchmark::kMillisecond);

// The game-over question: how many stored games of every player scored more at this difficulty.
void BM_HighScoreScan(benchmark::State& State)
{
    SStatsFile File = MakeFile(State);
    CStats Stats;
    LoadStats(&Stats);
    u32 Score = 0;
    for (auto _ : State)
    {
        u32 Count = 0;
        for (unsigned p = 0; p < Stats.GetNumPlayers(); ++p)
            Count += Stats.GetPlayer(p)->GetStatsForRoundSet("Bench")->CountGamesWithHigherScore(Score, 1);
        benchmark::DoNotOptimize(Count);
        Score = (Score + 977) % 100000;
    }
    State.SetItemsProcessed(StoredGames(State));
}
BENCHMARK(BM_HighScoreScan)->Args({10, 100})->Args({10, 1000})->Args({20, 1000})->Unit(benchmark::kMicrosecond);

// The reference: copying the file's bytes.
void BM_CopyStatsBytes(benchmark::State& State)
{
    SStatsFile File = MakeFile(State);
    std::vector<char> Copy(File.Bytes.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), File.Bytes.data(), File.Bytes.size());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(StoredGames(State));
}
BENCHMARK(BM_CopyStatsBytes)->Args({10, 100})->Args({10, 1000})->Args({20, 1000});
} // namespace

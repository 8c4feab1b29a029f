// Fuzz target: what the game remembers between runs. The first byte chooses the reader: 0 "Stats.dat" through
// LoadStats, then the current record, the high-score scan and a save; 1 "Roundsets.dat" through the cache reader;
// 2 a round-set file through the set list, then every round and the ring total.
#include "FuzzSupport.h"

#include "files/FileSystem.h"
#include "frames/Sequence.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"

namespace
{
void SetUpOnce()
{
    static bool s_bDone = false;
    if (s_bDone) return;
    s_bDone = true;
    SetDataRoot("Data");
    // Two rounds for the sets' entries to choose, "Template" among them.
    const char* const kRound = "CBrickLayout\r\n{\r\n}\r\n";
    FuzzWriteFile("Data/Resources/Template.Tavolin", kRound, std::char_traits<char>::length(kRound));
    FuzzWriteFile("Data/Resources/Tavolin 01 A.Tavolin", kRound, std::char_traits<char>::length(kRound));
    GetRoundList()->Init("Rounds", "Resources", 0);
    // The ship a player without one flies.
    g_SequenceList.AddItem(JNEW CSequence, "Default Player Ship");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t Size)
{
    FuzzSetUp();
    FuzzAddSequences();
    SetUpOnce();
    const SFuzzInput Input(pData, Size);
    switch (Input.Selector % 3)
    {
    case 0: {
        if (!FuzzWriteFile("Stats.dat", Input.pRest, Input.RestSize)) return 0;
        CStats Stats;
        LoadStats(&Stats, "Stats.dat");
        CPlayerStatsForRoundSet* pRecord = Stats.GetCurrentPlayerStats()->GetStatsForRoundSet("Fuzz");
        pRecord->GetTotalRingsFound();
        Stats.CountGamesWithHigherScore(1000, 1);
        Stats.SaveStats("Saved.dat");
        FuzzRemove("Backup");
        break;
    }
    case 1: {
        if (!FuzzWriteFile("Roundsets.dat", Input.pRest, Input.RestSize)) return 0;
        CRoundSetInfoCache Cache;
        LoadRoundSetInfoCache(&Cache, "Roundsets.dat");
        Cache.FindRoundSetInfo("Fuzz");
        break;
    }
    default: {
        FuzzRemove("Rounds");
        if (!FuzzWriteFile("Rounds/F.TavolinUV", Input.pRest, Input.RestSize)) return 0;
        CRoundSetList* pList = GetRoundSetList();
        pList->Init("Round Sets", "Resources", 0);
        const int Index = pList->Find("./Rounds/F", -1);
        if (CRoundSet* pSet = Index < 0 ? nullptr : pList->GetItem(Index))
        {
            for (unsigned i = 0; i < pSet->GetNumRounds(); ++i)
                pSet->GetRound(static_cast<int>(i));
            GetRoundSetRingTotal(pSet);
            GetRoundSetDisplayName(pSet);
        }
        pList->RemoveAll();
        break;
    }
    }
    return 0;
}

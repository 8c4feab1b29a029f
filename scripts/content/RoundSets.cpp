// The standard round set "Tavolin Umbervale Standard": every "Tavolin NN Name" round the content holds, in name
// order; and the product information naming it as the default set.
#include "Content.h"

#include "game/ProductInfo.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"

#include <cctype>
#include <cstring>
#include <cstdio>

namespace
{
// "Tavolin " followed by two digits and a blank: the playable rounds, never "Template" nor the backdrops.
bool IsStandardRoundName(const char* Name)
{
    return Name && std::strncmp(Name, "Tavolin ", 8) == 0 && std::isdigit(static_cast<unsigned char>(Name[8])) &&
           std::isdigit(static_cast<unsigned char>(Name[9])) && Name[10] == ' ';
}
} // namespace

bool MakeRoundSets()
{
    // The list is enumerated again, so it sees every round written before this runs.
    CRoundList* pRounds = GetRoundList();
    pRounds->Init("Rounds", "Resources", 0);
    CRoundSetSeparateFiles Set;
    Set.SetPropertiesToDefaults();
    Set.m_DisplayName = "Tavolin Umbervale Standard";
    Set.m_Author = "Tavolin";
    // The list keeps its items sorted by name, so the rounds come in their numbered order.
    for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
        if (IsStandardRoundName(pRounds->GetItemName(static_cast<int>(i)))) Set.m_RoundIndexArray.Add(i);
    if (Set.m_RoundIndexArray.GetNumItems() == 0)
    {
        std::fprintf(stderr, "The standard round set has no rounds to list\n");
        return false;
    }
    CProductInfo Info;
    Info.SetPropertiesToDefaults();
    Info.m_DefaultLevelName = "Tavolin Umbervale Standard";
    return WriteObject(&Set, "Resources/Tavolin Umbervale Standard.TavolinUV") &&
           WriteObject(&Info, "Resources/Product Info.Object.txt");
}

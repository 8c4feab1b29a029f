// The packed standard round set: the default set of a fresh player, playing every numbered round of the content in
// name order and nothing else.
#include "frames/Frame.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"

#include "content/MountedContent.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <vector>

namespace
{
// Loads the rounds and round sets of the mounted content, then compares the current set, item by
// item, with the rounds whose names fit the numbered pattern. The fixture fills the global lists
// before each test, resets the player's stats so that no earlier choice of set remains, and
// empties the lists afterwards in the reverse order of loading.
class RoundSetContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        GetRoundList()->Init("Rounds", "Resources", 0);
        GetRoundSetList()->Init("Round Sets", "Resources", 0);
        GetStats()->Reset();
    }
    void TearDown() override
    {
        GetStats()->Reset();
        GetRoundSetList()->RemoveAll();
        GetRoundList()->RemoveAll();
        MountedContent::TearDown();
    }
};

bool IsNumberedRound(const char* Name)
{
    // The prefix is 8 characters long, so the digits sit at 8 and 9 and the space at 10: "Tavolin
    // 07 X" passes, "Tavolin 7 X" fails at index 9. Each && stops at the terminator of a short
    // name before a later index is read.
    return std::strncmp(Name, "Tavolin ", 8) == 0 && std::isdigit(static_cast<unsigned char>(Name[8])) &&
           std::isdigit(static_cast<unsigned char>(Name[9])) && Name[10] == ' ';
}
} // namespace

TEST_F(RoundSetContent, TheStandardSetPlaysEveryNumberedRoundInOrder)
{
    CRoundSet* pSet = GetCurrentRoundSet();
    ASSERT_TRUE(IsStandardRoundSetSelected());
    EXPECT_TRUE(pSet->AwardsTrophy());
    EXPECT_EQ(GetRoundSetDisplayName(pSet), CJString("Tavolin Umbervale Standard"));
    std::vector<const CBrickLayout*> Expected;
    CRoundList* pRounds = GetRoundList();
    for (unsigned i = 0; i < pRounds->GetNumItems(); ++i)
        if (IsNumberedRound(pRounds->GetItemName(static_cast<int>(i))))
            Expected.push_back(pRounds->GetItem(static_cast<int>(i)));
    ASSERT_GE(Expected.size(), 4u);
    // Fatal, because the loop below uses indices of Expected on the set.
    ASSERT_EQ(pSet->GetNumRounds(), Expected.size());
    for (unsigned i = 0; i < Expected.size(); ++i)
    {
        EXPECT_EQ(pSet->GetRound(static_cast<int>(i)), Expected[i]) << i;
        if (i > 0)
        {
            // Strictly less, so two equal names in a row fail too.
            EXPECT_LT(std::strcmp(pRounds->GetItemName(pRounds->FindIndexOfObject(Expected[i - 1])),
                                  pRounds->GetItemName(pRounds->FindIndexOfObject(Expected[i]))),
                      0);
        }
    }
    EXPECT_EQ(GetRoundSetRingTotal(pSet), static_cast<int>(5 * Expected.size()));
}

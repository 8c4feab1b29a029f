// Tests of the text substitutions.
#include "foundation/TextSubstitutionList.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Checks that a substitution list runs its pairs over a text one after another, each pair seeing
// what the earlier ones left. A table of texts goes through one shared list, so the order of the
// Add calls decides the results. A second test covers negative numbers, the one-pair static call
// and a placeholder added twice.
struct SCase
{
    const char* Name;
    const char* Text;
    const char* Expected;
};

TEST(TextSubstitutionList, AppliesPairsInOrder)
{
    CTextSubstitutionList List;
    List.Add("%s[score]", 1234567);
    // The replacement holds its own placeholder, so a pair must not rescan what it inserted: A-A
    // becomes AA-AA and stops there.
    List.Add("A", "AA");
    List.Add("%s[first]", "x %s[second] y");
    List.Add("%s[second]", "2");
    List.Add("Gone sentence. ", "");
    const SCase Cases[] = {
        {"number form", "Score: %s[score]!", "Score: 1,234,567!"},
        {"absent placeholder", "Nothing here", "Nothing here"},
        {"other case", "%S[Score]", "%S[Score]"},
        {"doubles once", "A-A", "AA-AA"},
        {"chain", "<%s[first]>", "<x 2 y>"},
        {"sentence removed", "Keep. Gone sentence. End", "Keep. End"},
    };
    for (const SCase& Case : Cases)
        EXPECT_STREQ(List.Substitute(CJString(Case.Text)).GetpChars(), Case.Expected) << Case.Name;
}

TEST(TextSubstitutionList, NegativeNumbersAndSingleSubstitution)
{
    CTextSubstitutionList List;
    List.Add("%s[n]", -1234);
    EXPECT_STREQ(List.Substitute(CJString("%s[n]")).GetpChars(), "-1,234");
    EXPECT_STREQ(CTextSubstitutionList::SubstituteOne(CJString("a%xb%x"), CJString("%x"), CJString("-")).GetpChars(),
                 "a-b-");
    // The first pair for a placeholder wins: it leaves nothing for the second.
    CTextSubstitutionList Twice;
    Twice.Add("%p", "one");
    Twice.Add("%p", "two");
    EXPECT_STREQ(Twice.Substitute(CJString("%p")).GetpChars(), "one");
}
} // namespace

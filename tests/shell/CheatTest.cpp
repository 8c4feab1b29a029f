// Tests of the typed cheat words.
#include "shell/Cheat.h"

#include "shell/KeyboardState.h"

#include <gtest/gtest.h>

namespace
{
// One counter for each action, so a test can tell which word fired and how often; SetUp zeroes
// them.
int g_Short = 0, g_Long = 0, g_Word = 0, g_Other = 0;
void Short()
{
    ++g_Short;
}
void Long()
{
    ++g_Long;
}
void Word()
{
    ++g_Word;
}
void Other()
{
    ++g_Other;
}

// The list is one per process: the words are added once and each case types its own.
class Cheats : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CheatList* pList = CheatList::Instance();
        pList->Add("xyzzy", Word);
        pList->Add("ABC", Other);
        pList->Add("POWER", Short);
        pList->Add("POWERFUL", Long);
    }
    void SetUp() override
    {
        g_Short = g_Long = g_Word = g_Other = 0;
        CheatList::Instance()->Enable();
        // No word contains '#', so it breaks any match an earlier test left half typed. It must
        // follow Enable, because a disabled list ignores characters.
        Type("#"); // every word back at its start
    }
    // The list outlives the suite, so it is switched off to keep text typed by other tests from
    // running these actions.
    void TearDown() override { CheatList::Instance()->Disable(); }
    static void Type(const char* Text)
    {
        for (const char* p = Text; *p; ++p)
            CheatList::Instance()->OnCharacter(static_cast<unsigned char>(*p));
    }
};
} // namespace

TEST_F(Cheats, AnyCaseRunsTheActionOnceAndTwiceInARowTwice)
{
    Type("XyZzY");
    EXPECT_EQ(g_Word, 1);
    Type("xyzzyXYZZY");
    // One run from the first line plus two from the doubled word: 1 + 2 = 3.
    EXPECT_EQ(g_Word, 3);
}

TEST_F(Cheats, TypedCharactersReachTheListThroughTheKeyboardAndStillQueue)
{
    KeyboardState& Keyboard = KeyboardState::Instance();
    // Emptied first so that the 'x' popped below comes from this word.
    Keyboard.ClearTypedQueue(true);
    for (const char* p = "xyzzy"; *p; ++p)
        Keyboard.OnCharacterTyped(*p);
    EXPECT_EQ(g_Word, 1);
    EXPECT_EQ(Keyboard.PopTypedChar(), 'x');
    Keyboard.ClearTypedQueue(true);
}

TEST_F(Cheats, AnyOtherCharacterEvenTheFirstLetterBreaksTheMatch)
{
    Type("xyzQzy");
    // The second A breaks the match the first began and does not start a new one, so B and C find
    // the word at its start.
    Type("AABC");
    EXPECT_EQ(g_Word, 0);
    EXPECT_EQ(g_Other, 0);
    Type("ABC");
    EXPECT_EQ(g_Other, 1);
}

TEST_F(Cheats, WhileDisabledNothingAdvancesOrResets)
{
    Type("xyz");
    CheatList::Instance()->Disable();
    // With the list enabled, this q would throw away "xyz" and the next two letters would complete
    // the word. Ignored, they leave the match at three letters for the final "zy".
    Type("q");
    Type("zy");
    CheatList::Instance()->Enable();
    EXPECT_EQ(g_Word, 0);
    Type("zy");
    EXPECT_EQ(g_Word, 1);
}

TEST_F(Cheats, APrefixWordFiresFirstAndTheLongerOneGoesOn)
{
    // Both words advance on the same characters: the fifth letter completes POWER while POWERFUL
    // waits at five of eight.
    Type("power");
    EXPECT_EQ(g_Short, 1);
    EXPECT_EQ(g_Long, 0);
    Type("ful");
    EXPECT_EQ(g_Long, 1);
    EXPECT_EQ(g_Short, 1);
}

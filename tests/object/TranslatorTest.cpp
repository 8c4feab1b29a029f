// Translators, object hooks, tag names and the clock frame index.
#include "object/Translator.h"

#include "ObjectTestClasses.h"

#include <gtest/gtest.h>

// Checks how tag names are cleaned and wrapped, what the object calls answer without hooks, the
// linked list of translators, and the range of the clock frame index. A translator joins the
// shared list at its head when constructed and leaves it when destroyed. The list may already hold
// others, so the test compares with the head it found at the start.
TEST(MakeTagName, ReplacesBlanksAndMarkupCharacters)
{
    EXPECT_STREQ(MakeTagName(CJString("Max Speed?")).GetpChars(), "Max_Speed_");
    // The blank, the ampersand and the apostrophe each become an underscore of their own; runs are
    // not merged.
    EXPECT_STREQ(MakeTagName(CJString("a &'b")).GetpChars(), "a___b");
    CJString Tag;
    MakeOpenTag(Tag, CJString());
    EXPECT_STREQ(Tag.GetpChars(), "<>");
    MakeCloseTag(Tag, CJString("X"));
    EXPECT_STREQ(Tag.GetpChars(), "</X>");
}

TEST(ObjectHooks, WithoutHooksNothingIsSavedAndEverythingMayBe)
{
    CTestOther Object;
    CJString Name;
    EXPECT_FALSE(GetObjectFileName(&Object, &Name));
    EXPECT_FALSE(SaveObject(&Object));
    EXPECT_TRUE(CanSaveObject(&Object));
}

TEST(CTranslator, NewestTranslatorIsOfferedFirstAndADestroyedOneLeavesTheList)
{
    struct CNamed : CTranslator
    {
        const char* GetTranslationText(CObject*, CClassInfo**) override { return nullptr; }
        CObject* Translate(CObject*) override { return nullptr; }
    };
    CTranslator* pBefore = GetFirstTranslator();
    {
        CNamed A, B;
        {
            CNamed C;
            EXPECT_EQ(GetFirstTranslator(), &C);
            EXPECT_EQ(C.m_pNext, &B);
            EXPECT_EQ(B.m_pNext, &A);
            EXPECT_EQ(A.m_pNext, pBefore);
        }
        EXPECT_EQ(GetFirstTranslator(), &B);
        auto* pMiddle = JNEW CNamed;
        CNamed D;
        // The chain is D, pMiddle, B, A here, so D's link must be moved on to B.
        delete pMiddle; // not the newest: unlinked from inside the list
        EXPECT_EQ(D.m_pNext, &B);
    }
    // Later users of the list never meet the translators of this test.
    EXPECT_EQ(GetFirstTranslator(), pBefore);
}

TEST(GetClockFrameIndex, StaysWithinTheFrameCount)
{
    for (unsigned Phase = 0; Phase < 40000; Phase += 997)
        EXPECT_LT(GetClockFrameIndex(0, 10, Phase, 10.0f), 10u);
    EXPECT_EQ(GetClockFrameIndex(0, 1, 5, 30.0f), 0u);
}

// Actions: the sequence per "When Done", the shuffled passes, the re-entry limits, descriptions and registration.
#include "game/Action.h"

#include "ScriptTestSupport.h"
#include "math/Random.h"
#include "object/ClassInfoList.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Actions = ScriptTest;

// One %s takes the "When Done" choice, and each entry's Id is what the tests later find in the
// log. The array has three entries, so "Item Count=3" has to change with them.
const char* const kSequencePQR = "CActionSequence\n{\nWhen Done=%s\nAction=Array\n{\nItem Count=3\n"
                                 "Action=CTestAction\n{\nId=P\n}\nAction=CTestAction\n{\nId=Q\n}\n"
                                 "Action=CTestAction\n{\nId=R\n}\n}\n}\n";

// Returns a std::string copy, because the CJString holding the formatted text ends with this
// function.
std::string SequenceText(const char* WhenDone)
{
    CJString Text;
    Text.Format(kSequencePQR, WhenDone);
    return Text.GetpChars();
}
} // namespace

TEST_F(Actions, SequenceOfThreeFollowsWhenDoneAfterTheLastEntry)
{
    // Indices holds m_NextActionIndex after each of six executions, three of them past the last
    // entry. "When Done" is applied at the next execution, not right after R: the third execution
    // leaves 3 in every case. The fourth then wraps to 0, runs P and leaves 1 under "Repeat
    // Sequence"; under "Repeat Last Action" it runs R again and leaves 3.
    const struct
    {
        const char* WhenDone;
        const char* Runs;
        u32 Indices[6];
    } kCases[] = {{"Repeat Sequence", "PQRPQR", {1, 2, 3, 1, 2, 3}},
                  {"Repeat Last Action", "PQRRRR", {1, 2, 3, 3, 3, 3}},
                  {"Do Nothing", "PQR", {1, 2, 3, 3, 3, 3}}};
    for (const auto& Case : kCases)
    {
        auto pSequence = Read<CActionSequence>(SequenceText(Case.WhenDone));
        ASSERT_TRUE(pSequence) << Case.WhenDone;
        ASSERT_EQ(pSequence->GetNumActions(), 3u);
        std::string Runs;
        for (int i = 0; i < 6; ++i)
        {
            u32 Handled = 0;
            pSequence->Execute(&Handled);
            EXPECT_EQ(pSequence->m_NextActionIndex, Case.Indices[i]) << Case.WhenDone << " execution " << i;
            EXPECT_EQ(Handled, 0u);
        }
        // TakeLog also empties the log, so each "When Done" case is compared with its own six
        // executions alone.
        for (const std::string& Entry : TakeLog())
            Runs += Entry;
        EXPECT_EQ(Runs, Case.Runs) << Case.WhenDone;
    }
}

TEST_F(Actions, SequenceWithACodeOutsideItsTableOrAnIndexPastTheEndRunsNothingPastTheEnd)
{
    auto pSequence = Read<CActionSequence>(SequenceText("Repeat Sequence"));
    ASSERT_TRUE(pSequence);
    // A loaded index beyond the list follows "When Done" at the next execution.
    pSequence->m_NextActionIndex = 7;
    u32 Handled = 0;
    pSequence->Execute(&Handled);
    // Index 7 in a list of three wraps to 0, so P runs and nothing is read at 7.
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"P"});
    // A code no table row names acts as "Do Nothing".
    pSequence->m_WhenDone = 9;
    // Index 3 is one past the last entry, the point where "When Done" decides. At a lower index an
    // entry would run whatever the code is.
    pSequence->m_NextActionIndex = 3;
    for (int i = 0; i < 3; ++i)
        pSequence->Execute(&Handled);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(pSequence->m_NextActionIndex, 3u);
}

TEST_F(Actions, ShuffledSequenceRunsEveryEntryOncePerPass)
{
    std::string Text = SequenceText("Repeat Sequence");
    // Only the class name at the start changes; the shuffled class reads the same properties.
    // "Repeat Sequence" is what lets a new pass begin after the third execution.
    Text.replace(0, std::string("CActionSequence").size(), "CActionShuffledSequence");
    auto pShuffled = Read<CActionShuffledSequence>(Text);
    ASSERT_TRUE(pShuffled);
    std::vector<std::string> Orders;
    for (int Pass = 0; Pass < 20; ++Pass)
    {
        // Three executions make exactly one pass. The log must be taken at that boundary, or
        // entries of two passes would mix and the check for one each of P, Q and R would fail.
        for (int i = 0; i < 3; ++i)
        {
            u32 Handled = 0;
            pShuffled->Execute(&Handled);
        }
        std::vector<std::string> Log = TakeLog();
        // The order is joined before the log is sorted, since sorting loses it.
        std::string Order;
        for (const std::string& Entry : Log)
            Order += Entry;
        Orders.push_back(Order);
        std::sort(Log.begin(), Log.end());
        EXPECT_EQ(Log, (std::vector<std::string>{"P", "Q", "R"})) << "pass " << Pass;
    }
    // The order is drawn again at every pass: twenty passes do not all come out the same.
    EXPECT_NE(std::count(Orders.begin(), Orders.end(), Orders[0]), 20);
}

TEST_F(Actions, OneObjectRunsFourLevelsDeepInsideItselfAndTwoObjectsCountApart)
{
    CTestAction A;
    // Each execution runs m_pThen inside itself, so A nests in A until the fifth level is refused.
    // The link points at a stack object and must not own it.
    A.m_pThen = &A;
    u32 Handled = 0;
    A.Execute(&Handled);
    EXPECT_EQ(A.m_NumExecutions, 4);
    EXPECT_EQ(A.m_MaxDepthSeen, 4);
    // The depth has to unwind to zero, or the next execution would start with fewer levels left.
    EXPECT_EQ(A.m_ExecuteDepth, 0u);
    // The next execution runs normally.
    A.Execute(&Handled);
    EXPECT_EQ(A.m_NumExecutions, 8);

    CTestAction B;
    CTestAction C;
    B.m_pThen = &C;
    C.m_pThen = &B;
    // The calls go B, C, B, C and so on for eight levels. The ninth would be B's fifth and is
    // refused, so a count shared by both objects would give other totals.
    B.Execute(&Handled);
    EXPECT_EQ(B.m_NumExecutions, 4);
    EXPECT_EQ(C.m_NumExecutions, 4);
    EXPECT_EQ(CAction::GetNumExecutionsInProgress(), 0u);
}

TEST_F(Actions, AChainThroughManyActionsStopsAtSixtyFourExecutionsInProgress)
{
    std::vector<std::unique_ptr<CTestAction>> Chain;
    for (int i = 0; i < 100; ++i)
        Chain.emplace_back(JNEW CTestAction);
    // Each action links to the next and the last has no successor. No object runs inside itself,
    // so the limit of four per object plays no part and only the overall limit can stop the chain.
    for (int i = 0; i + 1 < 100; ++i)
        Chain[i]->m_pThen = Chain[i + 1].get();
    u32 Handled = 0;
    Chain[0]->Execute(&Handled);
    int Executed = 0;
    for (const auto& p : Chain)
        Executed += p->m_NumExecutions;
    EXPECT_EQ(Executed, 64);
    EXPECT_EQ(CAction::GetNumExecutionsInProgress(), 0u);
    // Nothing is left stuck: the next run goes as deep again.
    Chain[0]->Execute(&Handled);
    // Entry 63 is the 64th level and ran in both runs; entry 64 was refused both times.
    EXPECT_EQ(Chain[63]->m_NumExecutions, 2);
    EXPECT_EQ(Chain[64]->m_NumExecutions, 0);
}

TEST_F(Actions, ContainerDescriptionNamesTheClassesOfItsSetEntries)
{
    CActionSequence Sequence;
    Sequence.AddAction(JNEW CActionPlaySound);
    Sequence.AddAction(nullptr);
    Sequence.AddAction(JNEW CActionRandomAction);
    CJString Text;
    Sequence.GetDescription(&Text, "Action");
    // The empty slot between the two entries gives neither a name nor an extra comma.
    EXPECT_STREQ(Text.GetpChars(), "Sequence(Play Sound,Action Random)");
}

TEST_F(Actions, SimultaneousRunsAllSetEntriesInOrderAndRandomRunsOneDrawnEntry)
{
    auto pAll =
        Read<CActionSimultaneousActions>("CActionSimultaneousActions\n{\nAction=Array\n{\nItem Count=2\n"
                                         "Action=CTestAction\n{\nId=A\n}\nAction=CTestAction\n{\nId=B\n}\n}\n}\n");
    ASSERT_TRUE(pAll);
    // An empty slot is legal in a container, and execution has to step over it.
    pAll->AddAction(nullptr);
    u32 Handled = 0;
    pAll->Execute(&Handled);
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"A", "B"}));

    CActionRandomAction Random;
    for (const char* Id : {"A", "B", "C"})
    {
        CTestAction* pEntry = JNEW CTestAction;
        pEntry->m_Id = Id;
        Random.AddAction(pEntry);
    }
    // A copy of the shared generator predicts the draws. It stays in step only while each
    // execution takes exactly one GetRandom(3); an additional draw would shift all later
    // predictions. A draw of 1 means the second entry, 'A' + 1, which is B.
    CRandom Expected = g_Random;
    for (int i = 0; i < 30; ++i)
    {
        Random.Execute(&Handled);
        const std::vector<std::string> Log = TakeLog();
        ASSERT_EQ(Log.size(), 1u);
        EXPECT_EQ(Log[0], std::string(1, static_cast<char>('A' + Expected.GetRandom(3))));
    }
    // An empty container draws nothing.
    CActionRandomAction Empty;
    const CRandom Before = g_Random;
    Empty.Execute(&Handled);
    // The next number is drawn from copies, so the comparison itself does not advance g_Random.
    CRandom After = g_Random;
    CRandom Copy = Before;
    EXPECT_EQ(After.GetRandom(1000000), Copy.GetRandom(1000000));
}

TEST_F(Actions, OnlyConcreteKindsAreCreatedByName)
{
    const struct
    {
        const char* Name;
        bool bAbstract;
    } kCases[] = {{"CAction", true},
                  {"CActionMultipleActions", true},
                  {"CActionPlaySound", false},
                  {"CActionSimultaneousActions", false},
                  {"CActionRandomAction", false},
                  {"CActionSequence", false},
                  {"CActionShuffledSequence", false},
                  {"CAdvanceToNextItemInSequence", false}};
    for (const auto& Case : kCases)
    {
        // Abstract classes are registered too, so finding a class by name does not mean that it
        // can be created.
        CClassInfo* pClass = CClassInfoList::Instance()->FindClass(Case.Name);
        ASSERT_NE(pClass, nullptr) << Case.Name;
        EXPECT_EQ(pClass->IsAbstract(), Case.bAbstract) << Case.Name;
        EXPECT_TRUE(pClass->IsDerivedFrom(CAction::SGetClassInfo())) << Case.Name;
    }
}

TEST_F(Actions, ChoicesTheListsDoNotHoldReadAsTheirDefaults)
{
    // An unknown choice must not fail the whole read: the entries after it are still loaded.
    auto pSequence = Read<CActionSequence>("CActionSequence\n{\nWhen Done=Bogus\nAction=Array\n{\nItem Count=1\n"
                                           "Action=CActionPlaySound\n{\nSound=Missing.wav\n}\n}\n}\n");
    ASSERT_TRUE(pSequence);
    EXPECT_EQ(pSequence->m_WhenDone, CActionSequence::kRepeatSequence);
    ASSERT_EQ(pSequence->GetNumActions(), 1u);
    EXPECT_NE(pSequence->GetAction(0), nullptr);
    // Nothing to play in an empty sound list: the execution goes through quietly.
    u32 Handled = 0;
    pSequence->Execute(&Handled);
    // The index moves on even though the entry had nothing to play.
    EXPECT_EQ(pSequence->m_NextActionIndex, 1u);
}

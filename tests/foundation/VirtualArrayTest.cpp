// Virtual arrays: list IDs, the look-ups by name, the missing-item report, code tables, dynamic lists, trees.
#include "foundation/VirtualArray.h"
#include "foundation/VirtualTree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A simple list over fixed names.
class CNames : public CSimpleVirtualArray
{
public:
    explicit CNames(std::initializer_list<const char*> Names) : m_Names(Names) {}
    const char* GetItemName(int Index) override
    {
        // A negative index becomes a huge size_t, so the single comparison rejects both ends of
        // the range.
        return static_cast<size_t>(Index) < m_Names.size() ? m_Names[static_cast<size_t>(Index)] : nullptr;
    }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    CJString GetListName() override { return CJString("Sounds"); }

    // Public so that a test can shorten the list in place. It holds only pointers, so the names
    // must outlive the list; the tests pass literals.
    std::vector<const char*> m_Names;
};
} // namespace

TEST(CVirtualArray, ListIDsAreReusedMostRecentFirst)
{
    auto pA = std::unique_ptr<CNames>(JNEW CNames{});
    auto pB = std::unique_ptr<CNames>(JNEW CNames{});
    const int A = pA->GetListID();
    const int B = pB->GetListID();
    EXPECT_EQ(B, A + 1);
    // Frees the higher ID while pA keeps the lower, so the next list must get B back, not B + 1.
    pB.reset();
    auto pC = std::unique_ptr<CNames>(JNEW CNames{});
    EXPECT_EQ(pC->GetListID(), B);
    // pC still holds B, so A is the ID free to be handed out again.
    pA.reset();
    auto pD = std::unique_ptr<CNames>(JNEW CNames{});
    EXPECT_EQ(pD->GetListID(), A);
}

TEST(CVirtualArray, FindMatchesNamesWithoutCaseThenByLastPathComponent)
{
    // Without case, "bang" equals the whole of item 2 but only the file part of item 0. The order
    // makes a search that mixes the two passes return 0 instead of 2.
    CNames List{"Old/Bang", "Whoosh", "bang"};
    EXPECT_EQ(List.Find("WHOOSH", -1), 1);
    EXPECT_EQ(List.Find("bang", 0), 2);         // hint 0 names another item: the scan finds the exact name
    EXPECT_EQ(List.Find("Sounds/Bang", -1), 0); // no exact name: the first item whose file part matches
    EXPECT_EQ(List.Find("Crash", 7), -1);       // a hint past the end is not used
    CNames Plain{"Old/Bang"};
    EXPECT_EQ(Plain.FindIndexByName("bang"), 0);
}

TEST(CVirtualArray, FindSortedFindsEveryItemOfSmallLists)
{
    for (unsigned Count = 0; Count <= 3; ++Count)
    {
        // The names ascend only when case is ignored: by byte value 'G' (71) would come before 'b'
        // (98). Keep that order when adding names, since FindSorted depends on it.
        CNames List{"Alpha", "beta", "Gamma"};
        // Cuts the list to its first Count names, which are still sorted, so lengths 0 to 3 are
        // covered, the empty list included.
        List.m_Names.resize(Count);
        for (unsigned i = 0; i < Count; ++i)
            EXPECT_EQ(List.FindSorted(List.m_Names[i], -1), static_cast<int>(i));
        EXPECT_EQ(List.FindSorted("Zeta", -1), -1);
    }
    // '!' (33) sorts before the letters. Hint 2 names "Pear", so the search has to drop the hint
    // and still reach item 0.
    CNames Bang{"!None", "Apple", "Pear"};
    EXPECT_EQ(Bang.FindSorted("!none", 2), 0);
}

TEST(CVirtualArray, MissingItemInsideAReadFailsThatReadWithAReport)
{
    // Twelve names, because the report prints the first ten, numbered 0 to 9, and then "...": j at
    // index 9 is the last shown and k at 10 must be absent.
    CNames List{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    testing::internal::CaptureStderr();
    {
        // While this scope is open a failed FindNoFail returns -1 and marks the read as failed;
        // with no scope open it ends the process, as the death test below expects.
        CDataReadScope Scope("Level 1.Tavolin");
        EXPECT_EQ(List.FindNoFail("Missing", -1), -1);
        EXPECT_TRUE(Scope.HasFailed());
    }
    const std::string Report = testing::internal::GetCapturedStderr();
    EXPECT_NE(Report.find("\"Missing\" which should be in the \"Sounds\" list"), std::string::npos);
    EXPECT_NE(Report.find("\r\n 9) j\r\n ..."), std::string::npos);
    EXPECT_EQ(Report.find(" 10) k"), std::string::npos);
    EXPECT_NE(Report.find("The item was referenced by \"Level 1.Tavolin\""), std::string::npos);
    // Closing the scope has put back the default source name and left the reading state.
    EXPECT_STREQ(g_ReferencingSource.GetpChars(), "Program.EXE");
    EXPECT_FALSE(CDataReadScope::IsReading());
}

TEST(CVirtualArray, AMissingItemLookedUpManyTimesIsReportedOnceAndFailsEachRead)
{
    CNames List{"a", "b"};
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i)
    {
        // Each pass opens a new scope, so the failure has to be recorded again even when the
        // report is suppressed as a repeat.
        CDataReadScope Scope("Level 2.Tavolin");
        EXPECT_EQ(List.FindNoFail("Gone", -1), -1);
        EXPECT_TRUE(Scope.HasFailed()) << i;
    }
    const std::string Report = testing::internal::GetCapturedStderr();
    const size_t First = Report.find("\"Gone\" which should be in");
    EXPECT_NE(First, std::string::npos) << Report;
    // Searching from one character past the first hit finds any second report, so npos means there
    // was exactly one.
    EXPECT_EQ(Report.find("\"Gone\" which should be in", First + 1), std::string::npos) << Report;
}

// A read that fails in several places is told by its first failure, whether the first came from a read nested in it
// or from its own lines, and whatever fails after it.
TEST(CDataReadScope, AReadThatFailsInSeveralPlacesKeepsItsFirstFailure)
{
    testing::internal::CaptureStderr();
    {
        CDataReadScope Set("Set.TavolinUV");
        ReportDataError("Error", "the count");
        {
            // The nested scope keeps its own first failure: it answers "the class" although the
            // enclosing read had already failed with "the count".
            CDataReadScope Round("Round 1");
            ReportDataError("Error", "the class");
            ReportDataError("Error", "the style");
            EXPECT_STREQ(Round.GetFirstFailure().GetpChars(), "the class");
        }
        ReportDataError("Error", "the end");
        EXPECT_STREQ(Set.GetFirstFailure().GetpChars(), "the count");
    }
    {
        // Here the outer read has no failure of its own when the nested one fails, so it takes
        // over "the class", and the later "the end" does not replace it.
        CDataReadScope Set("Set.TavolinUV");
        {
            CDataReadScope Round("Round 1");
            ReportDataError("Error", "the class");
        }
        ReportDataError("Error", "the end");
        EXPECT_STREQ(Set.GetFirstFailure().GetpChars(), "the class");
    }
    testing::internal::GetCapturedStderr();
}

TEST(CVirtualArrayDeathTest, MissingItemOfTheProgramsOwnContentEndsTheProcess)
{
    CNames Empty{};
    // No read scope is open here. EXPECT_EXIT runs the look-up in a child process, so the exit
    // with code 255 does not stop the test run.
    EXPECT_EXIT(Empty.FindNoFail("Required", -1), ::testing::ExitedWithCode(255), "");
}

TEST(CCodeTableList, CountsRowsAndFindsNamesAndAlternatives)
{
    // The row with a null name ends the table and is not counted: four rows give three items, and
    // index 3 has no name.
    static const SCodeTableRow Table[] = {{0, "Repeat Sequence", nullptr},
                                          {1, "Repeat Last Action", "Again"},
                                          {2, "Do Nothing", nullptr},
                                          {3, nullptr, nullptr}};
    CCodeTableList List(Table);
    EXPECT_EQ(List.GetNumItems(), 3u);
    EXPECT_EQ(List.Find("do nothing", -1), 2);
    EXPECT_EQ(List.Find("again", -1), 1);
    EXPECT_EQ(List.Find(CJString("Repeat Sequence"), -1), 0);
    EXPECT_EQ(List.GetItemName(3), nullptr);

    // The codes differ from the row positions, so the result shows which one is returned: code 4
    // is in row 1, and FindCode gives 1.
    static const SCodeTableRow Unordered[] = {{10, "Ten", nullptr}, {4, "Four", nullptr}, {0, nullptr, nullptr}};
    CCodeTableListNotOrdered Codes(Unordered);
    EXPECT_EQ(Codes.FindCode(4), 1);
    EXPECT_EQ(Codes.FindCode(5), -1);
}

TEST(CTypedDynamicList, ItemsAreSelectableWithEmptyDescriptionsAndFoundByValue)
{
    CTypedDynamicList<float> List;
    EXPECT_EQ(List.Add("Half", 0.5f), 0);
    EXPECT_EQ(List.Add("Two", 2.0f), 1);
    EXPECT_TRUE(List.IsItemSelectable(1));
    EXPECT_TRUE(List.GetItemDescription(1).IsEmpty());
    EXPECT_EQ(List.FindValue(2.0f), 1);
    EXPECT_EQ(List.FindValue(3.0f), -1);
    List.SetItemSelectable(0, false);
    // "Half", made unselectable at index 0, moves to index 1, which is the index the copy is asked
    // about below.
    List.SwapItems(0, 1);
    EXPECT_STREQ(List.GetItemName(0), "Two");
    CTypedDynamicList<float> Copy(List);
    EXPECT_EQ(Copy.GetNumItems(), 2u);
    EXPECT_TRUE(Copy.IsItemSelectable(1)); // flags are not copied
    // Removing "Two" moves "Half" down to index 0, so indexes kept from before a removal may name
    // another item.
    List.RemoveItem(0);
    EXPECT_EQ(List.Find("half", -1), 0);
    EXPECT_EQ(List.GetItemName(5), nullptr);
}

TEST(CVirtualTree, BridgeShowsAFlatListAsOneLevel)
{
    CTypedDynamicList<unsigned> List;
    // The bridge is made over an empty list and later shows the items added to it, so it reads the
    // list through the pointer. The list must outlive it.
    CVirtualTreeToVirtualArrayBridge Bridge(&List);
    EXPECT_EQ(Bridge.GetNumChildren(-1), 0u);
    EXPECT_TRUE(Bridge.GetNodeName(-1).IsEmpty());
    List.Add("a", 1);
    List.Add("b", 2);
    List.Add("c", 3);
    List.SetItemSelectable(1, false);
    // Node -1 is the root and every other node is an item index. An item has no children, so
    // asking for one gives -1, the same value as the root.
    EXPECT_EQ(Bridge.GetChild(-1, 2), 2);
    EXPECT_EQ(Bridge.GetChild(1, 0), -1);
    EXPECT_EQ(Bridge.GetParent(2), -1);
    EXPECT_STREQ(Bridge.GetNodePath(2).GetpChars(), "c");
    EXPECT_FALSE(Bridge.IsNodeSelectable(1));
}

TEST(CVirtualTree, PathJoinsTheNamesBelowTheRoot)
{
    // Root 0, Top 1, Mid 2, Leaf 3.
    class CChain : public CVirtualTree
    {
    public:
        intptr_t GetRoot() override { return 0; }
        intptr_t GetParent(intptr_t Node) override { return Node - 1; }
        CJString GetNodeName(intptr_t Node) override
        {
            static const char* const Names[] = {"Root", "Top", "Mid", "Leaf"};
            // Names is indexed unchecked, so only nodes 0 to 3 are valid. GetParent(0) gives -1,
            // so the path walk must stop at the root and not ask for the name above it.
            return CJString(Names[Node]);
        }
        unsigned GetNumChildren(intptr_t Node) override { return Node < 3 ? 1 : 0; }
        intptr_t GetChild(intptr_t Node, int) override { return Node + 1; }
    } Chain;
    EXPECT_STREQ(Chain.GetNodePath(3).GetpChars(), "Top/Mid/Leaf");
    EXPECT_TRUE(Chain.GetNodePath(0).IsEmpty());
}

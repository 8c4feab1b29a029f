// Tests of the growable arrays and lists.
#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/List.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Runs one set of checks over three containers, then tests what is particular to each. The
// ArrayContract tests are compiled once for CArrayPOD, CArray and CList and fix their common
// behaviour: inserting, removing, growing, finding and sorting. Text turns a container into one
// string, so a single comparison covers both count and contents. The tests after them cover
// storage release, item lifetime and ownership, using the reference count of a shared CJString to
// see whether items are copied and destroyed in balance.
template <class T>
concept CanHoldInArrayPOD = requires
{
    typename CArrayPOD<T>;
}
&&requires(CArrayPOD<T>& Array)
{
    Array.Add(T());
};

// The count lies in a header directly in front of the characters, so it is reached by stepping
// back from the text pointer.
u32 RefCountOf(const CJString& S)
{
    return reinterpret_cast<const CJStringData*>(S.GetpChars() - CJStringData::kHeaderSize)->m_RefCount.load();
}

// Gives the count, a colon and the items, such as "3:99,7,123"; an empty container gives "0".
template <class A> std::string Text(const A& Array)
{
    std::string Out = std::to_string(Array.GetNumItems());
    for (u32 i = 0; i < Array.GetNumItems(); ++i)
        Out += (i ? "," : ":") + std::to_string(Array[i]);
    return Out;
}

int CompareInts(const void* A, const void* B)
{
    return *static_cast<const int*>(A) - *static_cast<const int*>(B);
}

template <class A> class ArrayContract : public ::testing::Test
{
};
using ArrayKinds = ::testing::Types<CArrayPOD<int>, CArray<int>, CList<int>>;
TYPED_TEST_SUITE(ArrayContract, ArrayKinds);
} // namespace

TYPED_TEST(ArrayContract, SelfCheckSequenceGivesExpectedContents)
{
    TypeParam Array;
    EXPECT_EQ(Text(Array), "0");
    Array.Add(7);
    EXPECT_EQ(Text(Array), "1:7");
    Array.AddValue(123);
    EXPECT_EQ(Text(Array), "2:7,123");
    // InsertAt opens a slot and returns a reference to it, and the assignment fills that slot.
    Array.InsertAt(0) = 99;
    EXPECT_EQ(Text(Array), "3:99,7,123");
    Array.InsertAt(1) = 55;
    EXPECT_EQ(Text(Array), "4:99,55,7,123");
    // An index equal to the count is allowed and appends.
    Array.InsertAt(4) = 411;
    EXPECT_EQ(Text(Array), "5:99,55,7,123,411");
    Array.RemoveAt(0);
    EXPECT_EQ(Text(Array), "4:55,7,123,411");
    Array.Reserve(100);
    EXPECT_EQ(Text(Array), "4:55,7,123,411");
    EXPECT_EQ(Array.m_NumAllocatedSlots, 100u);
    Array.RemoveAt(1);
    EXPECT_EQ(Text(Array), "3:55,123,411");
    Array.RemoveAt(2);
    EXPECT_EQ(Text(Array), "2:55,123");
    Array.RemoveAt(2); // past the end: ignored
    EXPECT_EQ(Text(Array), "2:55,123");
    Array.AddValue(2001);
    Array.RemoveAt(Array.Find(123, -1));
    EXPECT_EQ(Text(Array), "2:55,2001");
}

TYPED_TEST(ArrayContract, GrowsOneSlotAtATimeThenByAFifth)
{
    TypeParam Array;
    // The numbers fit a step of one fifth, rounded down, but at least 1: 10 grows to 12, 16 to 19
    // and 22 to 26. Below 10 a fifth is never more than 1.
    const u32 Expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 12, 14, 14, 16, 16, 19, 19, 19, 22, 22, 22, 26};
    for (u32 i = 0; i < sizeof Expected / sizeof Expected[0]; ++i)
    {
        Array.Add(static_cast<int>(i));
        EXPECT_EQ(Array.m_NumAllocatedSlots, Expected[i]) << "after " << i + 1 << " items";
    }
    // Removing an item gives no storage back.
    Array.RemoveAt(0);
    EXPECT_EQ(Array.m_NumAllocatedSlots, 26u);
}

TYPED_TEST(ArrayContract, FindUsesHintOnlyWhenItMatches)
{
    TypeParam Array;
    for (int Value : {2, 5, 6, 5})
        Array.Add(Value);
    EXPECT_EQ(Array.Find(5, -1), 1);
    // Index 3 holds a 5, so the hint wins over the earlier match at index 1. A hint out of range,
    // or one on another value, leads to a search from the front.
    EXPECT_EQ(Array.Find(5, 3), 3);
    EXPECT_EQ(Array.Find(5, 9), 1);
    EXPECT_EQ(Array.Find(6, 0), 2);
    EXPECT_EQ(Array.Find(7, -1), -1);
}

TYPED_TEST(ArrayContract, SortOrdersItems)
{
    TypeParam Array;
    for (int Value : {9, -3, 4, 4, 0})
        Array.Add(Value);
    Array.Sort(CompareInts);
    EXPECT_EQ(Text(Array), "5:-3,0,4,4,9");
}

TEST(CArrayPOD, FreeAllReleasesStorageAndRestartsWithOneSlot)
{
    CArrayPOD<int> Array;
    // Releasing twice, with nothing ever stored, must be harmless.
    Array.FreeAll();
    Array.FreeAll();
    for (int i = 0; i < 5; ++i)
        Array.Add(i);
    Array.FreeAll();
    EXPECT_EQ(Array.m_pData, nullptr);
    EXPECT_EQ(Array.m_NumAllocatedSlots, 0u);
    Array.Add(42);
    EXPECT_EQ(Array.m_NumAllocatedSlots, 1u);
    EXPECT_EQ(Text(Array), "1:42");
}

TEST(CArrayPOD, ClassItemsAreConstructedAndDestroyedExactlyOnce)
{
    CJString Shared("shared text");
    const char* Buffer = Shared.GetpChars();
    {
        CArrayPOD<CJString> Array;
        for (int i = 0; i < 30; ++i)
            Array.Add(Shared);
        // Thirty copies plus Shared itself. One removal and two additions then lead to 32.
        EXPECT_EQ(RefCountOf(Shared), 31u);
        Array.RemoveAt(3);
        Array.InsertAt(0) = Shared;
        Array.Add(Array[0]); // an item of the array itself, added while the storage grows
        EXPECT_EQ(RefCountOf(Shared), 32u);
        EXPECT_EQ(Array.GetNumItems(), 31u);
        // The same address shows that the items share the text instead of copying it.
        EXPECT_EQ(Array[30].GetpChars(), Buffer);
    }
    // The array is gone here. A missed destructor would leave the count above 1, and a repeated
    // one would bring it below.
    EXPECT_EQ(RefCountOf(Shared), 1u);
}

TEST(CArrayPOD, AcceptsOnlyTypesThatMoveAsBytes)
{
    // Moving a std::string as bytes leaves its short text pointing into the old storage; such types do not compile.
    static_assert(CanHoldInArrayPOD<int> && CanHoldInArrayPOD<const char*> && CanHoldInArrayPOD<CJString>);
    // These conditions are settled at compile time; when the test runs there is nothing left to
    // do.
    static_assert(CanHoldInArrayPOD<CLocalizedTextEntry>);
    static_assert(!CanHoldInArrayPOD<std::string> && !CanHoldInArrayPOD<std::shared_ptr<int>>);
}

TEST(CArrayPOD, DeleteAllDeletesOwnedItemsLastFirst)
{
    // Static, because a member function of a local class cannot use the automatic variables around
    // it. Since it then survives a repeated run, it is cleared before use.
    static std::string Order;
    struct Owned
    {
        char Name;
        ~Owned() { Order += Name; }
    };
    Order.clear();
    CArrayPOD<Owned*> Array;
    Array.Add(new Owned{'a'});
    Array.Add(new Owned{'b'});
    Array.Add(new Owned{'c'});
    // Deletes 'a' at once; DeleteAll then goes from the back, 'c' before 'b', which gives "acb".
    Array.DeleteItem(0);
    Array.DeleteAll();
    EXPECT_EQ(Order, "acb");
    EXPECT_EQ(Array.GetNumItems(), 0u);
}

TEST(CArrayPODDeathTest, IndexOutsideTheItemsIsAProgrammingError)
{
    CArrayPOD<int> Array;
    Array.Add(1);
    // With one item, index 1 is the first one outside.
    EXPECT_DEATH(Array[1], "failed assertion `ItemIndex < m_NumItems'");
}

TEST(CList, ClearKeepsStorageRemoveAllReleasesIt)
{
    CList<int> List;
    for (int i = 0; i < 11; ++i)
        List.Add(i);
    List.Clear();
    EXPECT_EQ(List.GetNumItems(), 0u);
    // The eleventh item made the storage grow from 10 to 12 slots, and Clear leaves that
    // untouched.
    EXPECT_EQ(List.m_NumAllocatedSlots, 12u);
    List.RemoveAll();
    EXPECT_EQ(List.m_NumAllocatedSlots, 0u);
    EXPECT_EQ(List.m_pData, nullptr);
}

TEST(CList, AssignmentCopiesItems)
{
    CList<std::string> A, B;
    A.Add("one");
    A.Add("two");
    B.Add("old");
    B = A;
    ASSERT_EQ(B.GetNumItems(), 2u);
    EXPECT_EQ(B[1], "two");
}

TEST(MoveItem, MovesOneItemAndShiftsTheOthers)
{
    const struct
    {
        u32 To, From;
        // To is the index the item ends up at. With To 3 and From 0, the items 10, 20 and 30 move
        // one place forward and 0 lands behind them.
        const char* Expected;
    } Cases[] = {{0, 3, "30,0,10,20,40"}, {3, 0, "10,20,30,0,40"}, {2, 2, "0,10,20,30,40"}, {4, 1, "0,20,30,40,10"}};
    for (const auto& Case : Cases)
    {
        int Items[5] = {0, 10, 20, 30, 40};
        MoveItem(Items, sizeof(int), Case.To, Case.From);
        std::string Got;
        for (int i = 0; i < 5; ++i)
            Got += (i ? "," : "") + std::to_string(Items[i]);
        EXPECT_EQ(Got, Case.Expected) << Case.To << " <- " << Case.From;
    }
}

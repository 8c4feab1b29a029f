#include "foundation/FlatHashMap.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace
{
// Keys as the callers make them: addresses 16 bytes apart (they differ only above their low bits), and the same
// keys spread over the whole range.
u64 AddressKey(int n)
{
    return 0x7f3a12340000ull + 16ull * static_cast<u64>(n);
}

TEST(FlatHashMap, KeepsEveryValueThroughGrowingAndFindsNoOther)
{
    for (const bool bAddresses : {true, false})
    {
        SCOPED_TRACE(bAddresses ? "addresses" : "random keys");
        CFlatHashMap<int> Map;
        std::map<u64, int> Expected;
        std::mt19937_64 Random(7);
        for (int n = 0; n < 5000; ++n)
        {
            const u64 Key = bAddresses ? AddressKey(n) : (Random() | 1);
            Map.FindOrAdd(Key) = n;
            Expected[Key] = n;
        }
        EXPECT_EQ(Map.GetSize(), Expected.size());
        for (const auto& [Key, Value] : Expected)
        {
            const int* pFound = Map.Find(Key);
            ASSERT_NE(pFound, nullptr);
            EXPECT_EQ(*pFound, Value);
        }
        EXPECT_EQ(Map.Find(AddressKey(5000)), nullptr);
        EXPECT_EQ(Map.Find(2), nullptr);
    }
}

TEST(FlatHashMap, AddsOnceWithADefaultValueAndClearsToNothing)
{
    CFlatHashMap<int> Map;
    EXPECT_EQ(Map.Find(AddressKey(1)), nullptr);
    int& First = Map.FindOrAdd(AddressKey(1));
    EXPECT_EQ(First, 0);
    First = 42;
    EXPECT_EQ(Map.FindOrAdd(AddressKey(1)), 42);
    EXPECT_EQ(Map.GetSize(), 1u);

    for (int n = 0; n < 100; ++n)
        Map.FindOrAdd(AddressKey(n)) = n + 1;
    Map.Clear();
    EXPECT_EQ(Map.GetSize(), 0u);
    for (int n = 0; n < 100; ++n)
        EXPECT_EQ(Map.Find(AddressKey(n)), nullptr);
    // A value added again after clearing starts anew.
    EXPECT_EQ(Map.FindOrAdd(AddressKey(5)), 0);
}
} // namespace

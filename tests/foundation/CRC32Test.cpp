// Tests of the zip format's CRC-32.
#include "foundation/CRC32.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <zlib.h>

// Checks the checksum against fixed results, against zlib on random data, and for a single table
// step. ComputeCRC32 does the whole job in one call, while InitCRC32, UpdateCRC32 and FinishCRC32
// do it in pieces; both ways must agree.
TEST(CRC32, KnownVectors)
{
    EXPECT_EQ(ComputeCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(ComputeCRC32("abc", 3), 0x352441C2u);
    EXPECT_EQ(ComputeCRC32(nullptr, 0), 0u);
    EXPECT_EQ(ComputeCRC32("abc", 0), 0u);
    EXPECT_EQ(InitCRC32(), 0xFFFFFFFFu);
    EXPECT_EQ(FinishCRC32(0x12345678u), ~0x12345678u);
}

TEST(CRC32, MatchesZlibOnRandomBuffersWholeAndInPieces)
{
    // The fixed seed repeats the same buffers in each run, so a failure can be reproduced.
    std::mt19937 Random(1234);
    for (int Round = 0; Round < 200; ++Round)
    {
        std::vector<u8> Data(Random() % 5000);
        for (u8& Byte : Data)
            Byte = static_cast<u8>(Random());
        const int Length = static_cast<int>(Data.size());
        const u32 Expected = static_cast<u32>(crc32(crc32(0, nullptr, 0), Data.data(), static_cast<uInt>(Length)));
        EXPECT_EQ(ComputeCRC32(Data.data(), Length), Expected) << "length " << Length;

        // The split may fall on 0 or on the full length, so an empty piece is allowed on either
        // side.
        const int Split = Length ? static_cast<int>(Random() % (Length + 1)) : 0;
        u32 Running = InitCRC32();
        Running = UpdateCRC32(Running, Data.data(), Split);
        Running = UpdateCRC32(Running, Data.data() + Split, Length - Split);
        EXPECT_EQ(FinishCRC32(Running), Expected) << "length " << Length << " split " << Split;
    }
}

TEST(CRC32, RunningValueIsTheTableStepWithoutInversion)
{
    // One byte folded into zero by the reflected table: Table[b] for b = 1 is the polynomial shifted seven times.
    u32 Expected = 1;
    // The first round turns 1 into the polynomial, and the other seven shift it.
    for (int Bit = 0; Bit < 8; ++Bit)
        Expected = (Expected & 1) ? (Expected >> 1) ^ 0xEDB88320u : Expected >> 1;
    const u8 One = 1;
    EXPECT_EQ(UpdateCRC32(0, &One, 1), Expected);
}

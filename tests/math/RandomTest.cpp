// Tests of CRandom: seeding, the draw sequence, ranges, chances and the state stream.
#include "math/Random.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace
{
// A plain model of the generator, written with divisions, to compare the sequence against.
struct ModelRandom
{
    // The state is 250 words that act as a ring, and i marks the oldest one. Each draw overwrites
    // that word, so the state never grows.
    u32 Table[250];
    u32 i = 0;

    explicit ModelRandom(u32 Seed)
    {
        u64 x = Seed;
        // Filling runs from the top down, so the first LCG output lands in word 249 and the last
        // in word 0. The seeding test therefore looks at word 249.
        for (int k = 249; k >= 0; --k)
        {
            // The sum needs 64 bits: x is below 2^32 and the multiplier below 2^31, so it cannot
            // overflow here, while a 32-bit product would lose bits 32 to 47, which the next line
            // keeps.
            x = x * 1103515245ull + 12345ull;
            // Keeps bits 16 to 47 of the sum. For seed 1 the sum is 1103527590, and shifting it
            // right by 16 gives 16838.
            Table[k] = static_cast<u32>((x >> 16) & 0xFFFFFFFFull);
            // Only the low 32 bits carry over to the next step; the bits above them have already
            // gone into the table word.
            x &= 0xFFFFFFFFull;
        }
        for (int b = 0; b < 32; ++b)
        {
            // Each pass moves the bit one place down and the word seven places up: b = 0 treats
            // word 3 with bit 31, b = 31 treats word 220 with bit 0.
            const u32 Bit = 1u << (31 - b);
            // Clears the bits above Bit and sets Bit itself. The 32 words then have their highest
            // bits in 32 different places, which makes them linearly independent under XOR
            // whatever the seed was.
            Table[3 + 7 * b] = (Table[3 + 7 * b] & (Bit | (Bit - 1))) | Bit;
        }
    }
    // The two words combined were written 250 and 147 draws ago, because the ring position 103
    // ahead of the oldest word is 147 behind the newest. The result replaces the oldest word and
    // feeds later draws.
    u32 Next()
    {
        const u32 w = Table[i] ^ Table[(i + 103) % 250];
        Table[i] = w;
        i = (i + 1) % 250;
        return w;
    }
};

void OpenMemory(CFile& File)
{
    // ASSERT_TRUE may only be used in a function returning void, and its failure leaves this
    // helper, not the calling test.
    ASSERT_TRUE(File.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite));
}
} // namespace

TEST(CRandom, SeedingFillsTheTableFromTheFullProduct)
{
    CRandom Random;
    Random.Seed(1);
    // The first word comes from the seed itself: the classic first LCG output.
    EXPECT_EQ(Random.GetWord(249), 16838u);
    // Bits 32 to 47 of the product must survive: a 32-bit product would give 48697 here.
    Random.Seed(0xFFFFFFFFu);
    // The product plus 12345 is 1103515244 * 2^32 + 3191464396. Bits 32 to 47 are 20076 and bits
    // 16 to 31 are 48697, and 20076 * 65536 + 48697 = 1315749433.
    EXPECT_EQ(Random.GetWord(249), 1315749433u);
}

TEST(CRandom, SeedingSetsOneLeadingBitInEveryThirtySecondWord)
{
    CRandom Random;
    Random.Seed(987654321);
    EXPECT_NE(Random.GetWord(3) & 0x80000000u, 0u);
    // Word 10 is the second treated word (3 + 7 * 1): bit 31 is cleared and bit 30 set. Word 220
    // is the last, where everything above bit 0 is cleared, so it is 1 for any seed.
    EXPECT_EQ(Random.GetWord(10) & 0xC0000000u, 0x40000000u);
    EXPECT_EQ(Random.GetWord(220), 1u);
    EXPECT_EQ(Random.GetIndexI(), 0u);
    EXPECT_EQ(Random.GetIndexJ(), 103u);
    EXPECT_EQ(Random.GetDrawCount(), 0u);
    EXPECT_EQ(Random.GetSeed(), 987654321u);
}

TEST(CRandom, SequenceMatchesTheShiftRegisterModel)
{
    for (u32 Seed : {0u, 1u, 1234567u, 0x80000000u, 0xFFFFFFFFu})
    {
        CRandom Random;
        Random.Seed(Seed);
        ModelRandom Model(Seed);
        // A thousand draws go round the table four times, so words made by earlier draws are
        // combined again. The modulo by 0xFFFFFFFF changes a single word, 0xFFFFFFFF itself, to 0;
        // all others are compared as they are.
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ(Random.GetRandom(0xFFFFFFFFu), Model.Next() % 0xFFFFFFFFu) << "seed " << Seed << " draw " << n;
        EXPECT_EQ(Random.GetDrawCount(), 1000u);
    }
}

TEST(CRandom, SameSeedReplaysAndReseedingRestarts)
{
    CRandom A, B;
    A.Seed(42);
    B.Seed(42);
    std::vector<u32> First;
    // 300 draws are more than one round of 250, so the replay also covers words that the draws
    // themselves wrote. Reseeding must then restore the whole table and both indexes, not just the
    // seed.
    for (int n = 0; n < 300; ++n)
    {
        First.push_back(A.GetRandom(1000000));
        EXPECT_EQ(First.back(), B.GetRandom(1000000));
    }
    A.Seed(42);
    for (int n = 0; n < 300; ++n)
        EXPECT_EQ(A.GetRandom(1000000), First[n]);
}

TEST(CRandom, IndexesStayPartneredAndWrap)
{
    CRandom Random;
    Random.Seed(7);
    for (int n = 0; n < 600; ++n)
    {
        Random.GetRandom(10);
        ASSERT_EQ(Random.GetIndexJ(), (Random.GetIndexI() + 103) % 250);
    }
    EXPECT_EQ(Random.GetIndexI(), 600u % 250u);
}

TEST(CRandom, RangeZeroDrawsNothingAndRangeOneDraws)
{
    CRandom Random;
    Random.Seed(3);
    // Range 0 has no valid result and cannot be used as a divisor, so it returns 0 and leaves the
    // sequence where it was. Range 1 can only give 0 too, yet it uses up one word.
    EXPECT_EQ(Random.GetRandom(0), 0u);
    EXPECT_EQ(Random.GetDrawCount(), 0u);
    EXPECT_EQ(Random.GetRandom(1), 0u);
    EXPECT_EQ(Random.GetDrawCount(), 1u);
}

TEST(CRandom, WholeNumberRanges)
{
    CRandom Random;
    Random.Seed(11);
    for (int n = 0; n < 200; ++n)
    {
        EXPECT_EQ(Random.GetRandomInRange(5, 5), 5);
        // Both ends belong to the range, so -3 to 3 has seven possible results.
        const int v = Random.GetRandomInRange(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LE(v, 3);
    }
    // The full 32-bit span is the raw word moved by Min.
    Random.Seed(99);
    ModelRandom Model(99);
    // The span Max - Min + 1 is 2^32 here, which wraps to 0 in 32 bits and cannot serve as a
    // modulus. Adding Min as the unsigned value 0x80000000 turns word 0 into -2147483648.
    for (int n = 0; n < 50; ++n)
        EXPECT_EQ(static_cast<u32>(Random.GetRandomInRange(-2147483647 - 1, 2147483647)), Model.Next() + 0x80000000u);
}

TEST(CRandom, FloatsStayWithinTheirBounds)
{
    CRandom Random;
    Random.Seed(5);
    for (int n = 0; n < 1000; ++n)
    {
        const float Up = Random.GetRandomFloat(-2.0f, 3.0f);
        EXPECT_GE(Up, -2.0f);
        // The upper bound is inclusive: a word close to 2^32 rounds up to 2^32 as a float, and the
        // scaled result is then the bound itself.
        EXPECT_LE(Up, 3.0f);
        const float Down = Random.GetRandomFloat(10.0f, 4.0f);
        EXPECT_LE(Down, 10.0f);
        EXPECT_GE(Down, 4.0f);
        EXPECT_EQ(Random.GetRandomFloat(1.5f, 1.5f), 1.5f);
    }
}

TEST(CRandom, FloatRecipeUsesTheWordRoundedToSinglePrecision)
{
    CRandom Random, Twin;
    Random.Seed(8);
    Twin.Seed(8);
    ModelRandom Model(8);
    for (int n = 0; n < 200; ++n)
    {
        const float w = static_cast<float>(Model.Next());
        // The order of roundings matters, as the test compares exactly: word to float, product
        // with the span 8.25 - 1 = 7.25 in float, then scaling by 2^-32 and adding the minimum in
        // double. The word 2^31 gives 3.625 + 1 = 4.625.
        const float Expected = static_cast<float>(static_cast<double>(w * 7.25f) * 0x1p-32 + 1.0);
        EXPECT_EQ(Random.GetRandomFloat(1.0f, 8.25f), Expected);
    }
}

TEST(CRandom, CertainAndImpossibleChances)
{
    CRandom Random;
    Random.Seed(13);
    for (int n = 0; n < 500; ++n)
    {
        EXPECT_TRUE(Random.RollChance(1.0f, 1.0f));
        EXPECT_TRUE(Random.RollChance(1.0f, 3.5f));
        EXPECT_FALSE(Random.RollChance(0.0f, 1.0f));
        EXPECT_FALSE(Random.RollChance(0.0f, 10.0f));
    }
}

TEST(CRandom, ChancesAndTriesFromDataAreClamped)
{
    // A probability beyond 0..1 counts as certain or impossible, negative or NaN tries as none; each roll still
    // draws one word, so the sequence after it is the same.
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    CRandom Random;
    Random.Seed(21);
    CRandom Reference;
    Reference.Seed(21);
    for (int n = 0; n < 200; ++n)
    {
        EXPECT_TRUE(Random.RollChance(2.0f, 1.0f));
        EXPECT_FALSE(Random.RollChance(-1.0f, 1.0f));
        EXPECT_FALSE(Random.RollChance(0.5f, -3.0f));
        EXPECT_FALSE(Random.RollChance(NaN, 1.0f));
        EXPECT_FALSE(Random.RollChance(0.5f, NaN));
        // Infinitely many tries at one half leave no chance of missing, so the roll succeeds.
        EXPECT_TRUE(Random.RollChance(0.5f, std::numeric_limits<float>::infinity()));
        // One draw for each of the six rolls above keeps Reference level with Random. If a roll
        // returned early without drawing, the comparison after the loop would be between different
        // places in the sequence.
        for (int k = 0; k < 6; ++k)
            Reference.GetRandom(0xFFFFFFFFu);
    }
    EXPECT_EQ(Random.GetRandom(0xFFFFFFFFu), Reference.GetRandom(0xFFFFFFFFu));
}

TEST(CRandom, ChancesFollowTheirProbability)
{
    CRandom Random;
    Random.Seed(1234567);
    // Expected is 1 - (1 - p)^Tries with p = 0.5: two tries give 1 - 0.25 = 0.75, and half a try
    // gives 1 - sqrt(0.5) = 0.2929.
    const struct
    {
        float Tries;
        double Expected;
    } Cases[] = {{1.0f, 0.5}, {2.0f, 0.75}, {4.0f, 0.9375}, {0.5f, 0.2929}, {0.1f, 0.06697}};
    for (const auto& Case : Cases)
    {
        int Hits = 0;
        for (int n = 0; n < 20000; ++n)
            Hits += Random.RollChance(0.5f, Case.Tries) ? 1 : 0;
        // With 20000 rolls the standard deviation of the rate is at most about 0.0035, so 0.02
        // leaves a wide margin. The fixed seed makes the outcome the same in each run.
        EXPECT_NEAR(Hits / 20000.0, Case.Expected, 0.02) << "tries " << Case.Tries;
    }
}

TEST(CRandom, StateStreamRoundTripsAndContinuesTheSequence)
{
    CRandom Random;
    Random.Seed(2024);
    for (int n = 0; n < 77; ++n)
        Random.GetRandom(100);
    CFile File;
    OpenMemory(File);
    Random.Write(File);
    // The 254 words are the 250 table words plus the draw count, the seed and the two indexes,
    // 1016 bytes in all.
    EXPECT_EQ(File.GetLength(), 254 * 4);
    // Big-endian words: the draw count comes first.
    ASSERT_TRUE(File.Seek(0));
    u8 Head[4];
    ASSERT_EQ(File.Read(Head, 4), 4);
    EXPECT_EQ(Head[3], 77);
    EXPECT_EQ(Head[0], 0);

    ASSERT_TRUE(File.Seek(0));
    CRandom Copy;
    ASSERT_TRUE(Copy.Read(File));
    EXPECT_EQ(Copy.GetDrawCount(), 77u);
    EXPECT_EQ(Copy.GetSeed(), 2024u);
    // 500 draws go round the table twice, so a single table word restored wrongly would show up.
    for (int n = 0; n < 500; ++n)
        ASSERT_EQ(Copy.GetRandom(0xFFFFFFFFu), Random.GetRandom(0xFFFFFFFFu));
}

TEST(CRandom, ReadRefusesStatesItCouldNotHaveWritten)
{
    const struct
    {
        // A valid pair has i below 250 and j = (i + 103) % 250, as in 147 with 0 and 249 with 102.
        // The pair 250 and 103 satisfies the formula and fails on the range alone; 0 and 104 are
        // both in range but not partners; 0xFFFFFFFF and 102 would fit if the sum wrapped in 32
        // bits.
        u32 i, j;
        bool Accepted;
    } Cases[] = {{0, 103, true},  {147, 0, true},          {249, 102, true},         {250, 103, false},
                 {0, 104, false}, {100000, 100103, false}, {0xFFFFFFFFu, 102, false}};
    for (const auto& Case : Cases)
    {
        CRandom Source;
        Source.Seed(1);
        CFile File;
        OpenMemory(File);
        Source.Write(File);
        // The two indexes are the third and fourth words of the stream, so they start at byte 8.
        ASSERT_TRUE(File.Seek(8));
        File << Case.i << Case.j;
        ASSERT_TRUE(File.Seek(0));

        CRandom Target;
        // Seed 555 and one draw give Target a state that differs from Source in seed, count and
        // index. A refused read must leave all three as they were, so nothing may be stored before
        // the checks have passed.
        Target.Seed(555);
        Target.GetRandom(10);
        EXPECT_EQ(Target.Read(File), Case.Accepted) << Case.i << " " << Case.j;
        if (!Case.Accepted)
        {
            EXPECT_EQ(Target.GetSeed(), 555u);
            EXPECT_EQ(Target.GetDrawCount(), 1u);
            EXPECT_EQ(Target.GetIndexI(), 1u);
        }
        else
        {
            EXPECT_EQ(Target.GetIndexI(), Case.i);
        }
    }
}

TEST(CRandom, ReadRefusesAShortStream)
{
    CRandom Source;
    Source.Seed(1);
    CFile File;
    OpenMemory(File);
    Source.Write(File);
    std::vector<u8> Bytes(254 * 4);
    ASSERT_TRUE(File.Seek(0));
    ASSERT_EQ(File.Read(Bytes.data(), 254 * 4), 254 * 4);
    CFile Short;
    OpenMemory(Short);
    // Just the last byte is missing, so the read goes wrong at its very last word, when everything
    // before it has been accepted. Target must still keep its old seed.
    Short.Write(Bytes.data(), 254 * 4 - 1);
    ASSERT_TRUE(Short.Seek(0));
    CRandom Target;
    Target.Seed(9);
    EXPECT_FALSE(Target.Read(Short));
    EXPECT_EQ(Target.GetSeed(), 9u);
}

TEST(CRandom, GlobalGeneratorIsOneObject)
{
    EXPECT_EQ(&GetGlobalRandom(), &GetGlobalRandom());
    EXPECT_NE(&g_Random, &g_Random2);
}

// Tests of the bit-packed message stream: bit order, ranged integers, quantised floats, raw values, strings, files.
#include "object/NetworkMessageStream.h"

#include "files/File.h"
#include "foundation/VirtualArray.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace
{
// Copies the written bytes out, so the vector stays as it is when the stream is written to or
// cleared later. A partly filled last byte counts as a whole one: 26 written bits give four
// elements.
std::vector<u8> Bytes(const CNetworkMessageStream& Stream)
{
    return std::vector<u8>(Stream.GetBuffer(), Stream.GetBuffer() + Stream.GetLength());
}

// Writes a single value to a fresh stream, so the count returned is the cost of that value alone,
// without bits left by an earlier write.
u32 BitsOf(int Value, int Min, int Max)
{
    CNetworkMessageStream Stream;
    Stream.WriteIntAsBits(Value, Min, Max);
    return Stream.GetNumBitsWritten();
}
} // namespace

// The first group lands in bit 0 and later groups stack above it: 1, 0 << 1, 3 << 2, 2 << 4 and 1
// << 6 add up to 0x01 + 0x0C + 0x20 + 0x40 = 0x6D. The eight bits fill exactly one byte, so no
// padding hides a wrong order.
TEST(CNetworkMessageStream, BitGroupsFillEachByteFromItsLowestBit)
{
    CNetworkMessageStream Stream;
    Stream.WriteBits(1, 1);
    Stream.WriteBits(0, 1);
    Stream.WriteBits(3, 2);
    Stream.WriteBits(2, 2);
    Stream.WriteBits(1, 2);
    EXPECT_EQ(Bytes(Stream), std::vector<u8>({0x6D}));
}

// The mixed sequence of raw values and bit groups every build must read back exactly.
TEST(CNetworkMessageStream, MixedRawValuesAndBitGroupsReadBackInOrder)
{
    struct SGroup
    {
        u32 Value;
        int Bits;
    };
    // The widths add up to 79 bits, which leaves one unused bit before the raw byte written next.
    // The 27-bit groups straddle several bytes, and 134217727 is 2^27 - 1, so a single lost bit in
    // it would show.
    const SGroup Groups[] = {{1, 1},          {0, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {7, 3}, {15, 4}, {118633558, 27},
                             {134217727, 27}, {1, 1}, {0, 1}, {1, 1}, {0, 1}, {1, 1}, {1, 1}, {0, 1},  {0, 1}};
    CNetworkMessageStream Stream;
    Stream.Write(static_cast<s32>(4));
    Stream.Write(static_cast<s16>(2));
    Stream.Write(static_cast<u8>(1));
    for (const SGroup& Group : Groups)
        Stream.WriteBits(Group.Value, Group.Bits);
    Stream.Write(static_cast<u8>(123));
    // Short groups alternate with raw bytes here, so the writer has to leave a partly filled byte
    // several times, and the reader has to skip the same unused bits.
    Stream.WriteBits(1, 1);
    Stream.WriteBits(0, 1);
    Stream.Write(static_cast<u8>(45));
    Stream.WriteBits(1, 1);
    Stream.Write(static_cast<u8>(234));
    Stream.WriteBits(5153, 13);
    Stream.WriteBits(470959463, 29);
    Stream.Write(static_cast<u8>(56));
    Stream.WriteBits(3772, 13);

    s32 Int = 0;
    s16 Short = 0;
    u8 Byte = 0;
    ASSERT_TRUE(Stream.Read(&Int));
    ASSERT_TRUE(Stream.Read(&Short));
    ASSERT_TRUE(Stream.Read(&Byte));
    EXPECT_EQ(Int, 4);
    EXPECT_EQ(Short, 2);
    EXPECT_EQ(Byte, 1);
    // The stream holds no types or widths, so the reads must repeat the writes in the same order
    // and with the same bit counts. One wrong width would shift the values after it.
    for (const SGroup& Group : Groups)
        EXPECT_EQ(Stream.ReadBits(Group.Bits), Group.Value);
    ASSERT_TRUE(Stream.Read(&Byte));
    EXPECT_EQ(Byte, 123);
    EXPECT_EQ(Stream.ReadBits(1), 1u);
    EXPECT_EQ(Stream.ReadBits(1), 0u);
    ASSERT_TRUE(Stream.Read(&Byte));
    EXPECT_EQ(Byte, 45);
    EXPECT_EQ(Stream.ReadBits(1), 1u);
    ASSERT_TRUE(Stream.Read(&Byte));
    EXPECT_EQ(Byte, 234);
    EXPECT_EQ(Stream.ReadBits(13), 5153u);
    EXPECT_EQ(Stream.ReadBits(29), 470959463u);
    ASSERT_TRUE(Stream.Read(&Byte));
    EXPECT_EQ(Byte, 56);
    EXPECT_EQ(Stream.ReadBits(13), 3772u);
    // The last 13-bit group leaves three bits of its second byte unused. They must not count as a
    // readable byte.
    EXPECT_FALSE(Stream.CanRead(1));
}

TEST(CNetworkMessageStream, RangedIntegersClampAndUseTheFewestBits)
{
    CNetworkMessageStream Stream;
    // The two arrays differ only at 4 and -4, which lie outside -3..3 and are stored as the
    // nearest end of the range.
    const int Written[] = {0, 1, 2, 3, 4, -1, -2, -3, -4};
    const int Expected[] = {0, 1, 2, 3, 3, -1, -2, -3, -3};
    for (int Value : Written)
        Stream.WriteIntAsBits(Value, -3, 3);
    // Values are stored as their distance from the minimum, here 0 to 6. Distance 3 needs two
    // bits, because after the low bits 11 a set third bit would mean 7, beyond the range. The
    // other eight writes take three bits each: 2 + 8 * 3 = 26.
    EXPECT_EQ(Stream.GetNumBitsWritten(), 26u);
    EXPECT_EQ(Bytes(Stream), std::vector<u8>({0xB3, 0xB6, 0x02, 0x00}));
    for (int Value : Expected)
        EXPECT_EQ(Stream.ReadIntAsBits(-3, 3), Value);

    // With -4..3 the distances are 0 to 7, so all three-bit patterns are in use and no value gets
    // a shorter form.
    CNetworkMessageStream Other;
    const int Written2[] = {0, 1, 2, 3, 4, -1, -2, -3, -4, -5};
    for (int Value : Written2)
        Other.WriteIntAsBits(Value, -4, 3);
    for (int Value : Written2)
        EXPECT_EQ(Other.ReadIntAsBits(-4, 3), Value > 3 ? 3 : (Value < -4 ? -4 : Value));
}

// The cost depends on the value as well as the range: a higher bit is left out when setting it
// would pass the maximum. In 0..11, distance 4 stops after three bits since 4 + 8 = 12 is too
// large, while 3 needs a fourth bit since 3 + 8 = 11 is still possible. The reader can repeat that
// decision from the bits it already has. A range of one value costs nothing.
TEST(CNetworkMessageStream, BitsPerRangedValueFollowTheRangeSize)
{
    struct SCase
    {
        int Value, Min, Max;
        u32 Bits;
    };
    const SCase Cases[] = {
        {5, 5, 5, 0},   {0, 0, 1, 1},  {1, 0, 1, 1},  {1, 0, 2, 1},  {0, 0, 2, 2},  {2, 0, 2, 2},
        {0, 0, 3, 2},   {3, 0, 3, 2},  {1, 0, 4, 2},  {3, 0, 4, 2},  {0, 0, 4, 3},  {4, 0, 4, 3},
        {3, 0, 6, 2},   {0, 0, 6, 3},  {6, 0, 6, 3},  {5, 0, 7, 3},  {0, -3, 3, 2}, {3, -3, 3, 3},
        {-3, -3, 3, 3}, {4, 0, 11, 3}, {7, 0, 11, 3}, {3, 0, 11, 4}, {8, 0, 11, 4},
    };
    for (const SCase& Case : Cases)
        EXPECT_EQ(BitsOf(Case.Value, Case.Min, Case.Max), Case.Bits)
            << Case.Value << " in " << Case.Min << ".." << Case.Max;
}

TEST(CNetworkMessageStream, EveryValueOfAwkwardRangesReadsBack)
{
    const int Ranges[][2] = {{0, 2}, {0, 5}, {-7, 9}, {100, 1000}, {-1, 0}, {0, 2147483646}, {INT_MIN, INT_MAX}};
    for (const auto& Range : Ranges)
    {
        CNetworkMessageStream Stream;
        std::vector<int> Values;
        // The span is computed in 64 bits because INT_MIN..INT_MAX covers 2^32 - 1, which an int
        // cannot hold.
        const long long Span = static_cast<long long>(Range[1]) - Range[0];
        // Takes 41 evenly spaced samples including both ends. Narrow ranges repeat values, as 0..2
        // gives 0 twenty times, 1 twenty times and 2 once, while wide ranges are only sampled.
        for (long long Step = 0; Step <= 40; ++Step)
            Values.push_back(static_cast<int>(Range[0] + Span * Step / 40));
        for (int Value : Values)
            Stream.WriteIntAsBits(Value, Range[0], Range[1]);
        for (int Value : Values)
            EXPECT_EQ(Stream.ReadIntAsBits(Range[0], Range[1]), Value) << Range[0] << ".." << Range[1];
    }
}

TEST(CNetworkMessageStream, RawValuesStartOnAFreshByteAndTheReaderMirrorsIt)
{
    CNetworkMessageStream Stream;
    Stream.WriteBits(1, 1);
    Stream.Write(static_cast<u16>(0xABCD));
    Stream.WriteBits(3, 2);
    Stream.Write(static_cast<u32>(0x01020304));
    // The single bit occupies the whole first byte and the two-bit group the whole fourth one,
    // because the raw values after them start on a new byte. Raw values go out with their highest
    // byte first.
    EXPECT_EQ(Bytes(Stream), std::vector<u8>({0x01, 0xAB, 0xCD, 0x03, 0x01, 0x02, 0x03, 0x04}));
    u16 Word = 0;
    u32 Long = 0;
    EXPECT_EQ(Stream.ReadBits(1), 1u);
    ASSERT_TRUE(Stream.Read(&Word));
    EXPECT_EQ(Stream.ReadBits(2), 3u);
    ASSERT_TRUE(Stream.Read(&Long));
    EXPECT_EQ(Word, 0xABCD);
    EXPECT_EQ(Long, 0x01020304u);
}

TEST(CNetworkMessageStream, RawTypesRoundTripBigEndian)
{
    CNetworkMessageStream Stream;
    Stream.Write(1.5f);
    Stream.Write(-2.25);
    Stream.Write(static_cast<s64>(-0x0102030405060708LL));
    Stream.Write(CFPoint(3.0f, -4.5f));
    EXPECT_EQ(Bytes(Stream)[0], 0x3F); // 1.5f is 3FC00000
    float Float = 0;
    double Double = 0;
    s64 Long = 0;
    CFPoint Point;
    ASSERT_TRUE(Stream.Read(&Float));
    ASSERT_TRUE(Stream.Read(&Double));
    ASSERT_TRUE(Stream.Read(&Long));
    ASSERT_TRUE(Stream.Read(&Point));
    // Exact comparison is right here: the chosen numbers have finite binary forms, and raw values
    // are stored without quantising.
    EXPECT_EQ(Float, 1.5f);
    EXPECT_EQ(Double, -2.25);
    EXPECT_EQ(Long, -0x0102030405060708LL);
    EXPECT_EQ(Point.x, 3.0f);
    EXPECT_EQ(Point.y, -4.5f);
}

TEST(CNetworkMessageStream, ShortReadsFailWithoutMovingAndBitsPastTheEndAreFiller)
{
    CNetworkMessageStream Stream;
    Stream.Write(static_cast<u8>(1));
    Stream.Write(static_cast<u16>(2));
    u8 Byte = 0;
    ASSERT_TRUE(Stream.Read(&Byte));
    s32 Int = 77;
    // Two bytes are left and four are needed. The refused read must leave both the target and the
    // position alone, so that a shorter read can still follow.
    EXPECT_FALSE(Stream.Read(&Int));
    EXPECT_EQ(Int, 77);
    EXPECT_EQ(Stream.GetReadPos(), 1u);
    EXPECT_EQ(Stream.SkipBytes(5), 0u);
    EXPECT_EQ(Stream.ReadBytesInPlace(3), nullptr);
    // The result is the new read position, 1 + 2 = 3, and not the number of bytes skipped. A
    // refused skip gives 0, as above.
    EXPECT_EQ(Stream.SkipBytes(2), 3u);

    // 0xCF = 1100 1111: low bits first, then the high bits of the same filler byte.
    EXPECT_EQ(Stream.ReadBits(4), 0xFu);
    EXPECT_EQ(Stream.ReadBits(2), 0u);
    // The two remaining high bits of 0xCF are 11 and become the low bits of the result; the next
    // filler byte goes above them: 0xCF << 2 | 3 = 0x33F. The byte position stays at the end
    // throughout.
    EXPECT_EQ(Stream.ReadBits(10), 0x33Fu); // the two top bits, then a whole filler byte
    EXPECT_EQ(Stream.GetReadPos(), 3u);

    CNetworkMessageStream Empty;
    EXPECT_EQ(Empty.ReadBits(3), 7u);
    EXPECT_STREQ(Empty.ReadStringInPlace(), "");
}

TEST(CNetworkMessageStream, AReadPastTheEndIsRememberedUntilTheStreamIsCleared)
{
    CNetworkMessageStream Stream;
    // Three bits followed by a raw value leave five padding bits. Skipping those while reading
    // must not be mistaken for running past the end.
    Stream.WriteBits(5, 3);
    Stream.Write(static_cast<u16>(9));
    // Exactly what was written: nothing read past the end.
    EXPECT_EQ(Stream.ReadBits(3), 5u);
    u16 Word = 0;
    ASSERT_TRUE(Stream.Read(&Word));
    EXPECT_FALSE(Stream.HasReadPastEnd());
    Stream.ReadBits(1);
    EXPECT_TRUE(Stream.HasReadPastEnd());
    Stream.Clear();
    EXPECT_FALSE(Stream.HasReadPastEnd());
    // A refused raw read counts as well.
    Stream.Write(static_cast<u8>(1));
    s32 Int = 0;
    EXPECT_FALSE(Stream.Read(&Int));
    EXPECT_TRUE(Stream.HasReadPastEnd());
}

// The second argument is a byte offset. The 16-bit value covers bytes 1 and 2, and the bool takes
// one byte. A 32-bit value at offset 1 would need bytes 1 to 4 of a four-byte stream, so it is
// dropped whole and not cut short.
TEST(CNetworkMessageStream, OverwritesStayInsideTheWrittenData)
{
    CNetworkMessageStream Stream;
    Stream.Write(static_cast<u32>(0));
    Stream.WriteAt(static_cast<u16>(0x1234), 1);
    Stream.WriteAt(true, 0);
    Stream.WriteAt(static_cast<u32>(0xFFFFFFFF), 1); // would pass the end: ignored
    EXPECT_EQ(Bytes(Stream), std::vector<u8>({0x01, 0x12, 0x34, 0x00}));
}

TEST(CNetworkMessageStream, QuantisedFloatsKeepTheirEndsAndStepsDownMonotonically)
{
    CNetworkMessageStream Stream;
    Stream.WriteFloatAsShort(1.0f, 0.f, 1.f);
    Stream.WriteFloatAsShort(0.0f, 0.f, 1.f);
    EXPECT_EQ(Stream.ReadFloatAsShort(0.f, 1.f), 1.0f);
    EXPECT_EQ(Stream.ReadFloatAsShort(0.f, 1.f), 0.0f);

    // Runs the same descending values through the 16-bit, 8-bit and two-bit forms. Writes and
    // reads choose the form by the same Kind, since the stream does not record it.
    for (int Kind = 0; Kind < 3; ++Kind)
    {
        CNetworkMessageStream Steps;
        for (int i = 10; i >= 0; --i)
        {
            const float Value = static_cast<float>(i) / 10.0f;
            if (Kind == 0) Steps.WriteFloatAsShort(Value, 0.f, 1.f);
            if (Kind == 1) Steps.WriteFloatAsByte(Value, 0.f, 1.f);
            if (Kind == 2) Steps.WriteFloatAsBits(Value, 0.f, 1.f, 2);
        }
        // Starts above the range so that the first value passes the comparison.
        float Last = 2.0f;
        for (int i = 10; i >= 0; --i)
        {
            float Value = 0;
            if (Kind == 0) Value = Steps.ReadFloatAsShort(0.f, 1.f);
            if (Kind == 1) Value = Steps.ReadFloatAsByte(0.f, 1.f);
            if (Kind == 2) Value = Steps.ReadFloatAsBits(0.f, 1.f, 2);
            // Equal neighbours are allowed: two bits offer at most four levels for eleven inputs,
            // so several inputs must share one.
            EXPECT_LE(Value, Last) << "kind " << Kind << " step " << i;
            Last = Value;
        }
        EXPECT_EQ(Last, 0.0f);
    }

    CNetworkMessageStream Ends;
    Ends.WriteFloatAsBits(1.0f, 0.f, 1.f, 4);
    Ends.WriteFloatAsBits(0.0f, 0.f, 1.f, 4);
    Ends.WriteFloatAsByte(-5.0f, -5.f, 20.f);
    Ends.WriteFloatAsByte(20.0f, -5.f, 20.f);
    Ends.WriteFloatAsByte(-100.0f, -5.f, 20.f);
    Ends.WriteFloatAsByte(100.0f, -5.f, 20.f);
    EXPECT_EQ(Ends.ReadFloatAsBits(0.f, 1.f, 4), 1.0f);
    EXPECT_EQ(Ends.ReadFloatAsBits(0.f, 1.f, 4), 0.0f);
    EXPECT_EQ(Ends.ReadFloatAsByte(-5.f, 20.f), -5.0f);
    EXPECT_EQ(Ends.ReadFloatAsByte(-5.f, 20.f), 20.0f);
    // The two four-bit values share byte 0 and the in-range ends take bytes 1 and 2. Bytes 3 and 4
    // therefore hold -100 and 100, clamped to the lowest and highest code.
    EXPECT_EQ(Bytes(Ends)[3], 0x00);
    EXPECT_EQ(Bytes(Ends)[4], 0xFF);
}

TEST(CNetworkMessageStream, PointsRoundHalvesAwayFromZeroAndShareTheXRangeWhenYHasNone)
{
    CNetworkMessageStream Stream;
    const CFPoint In(-2.5f, 3.5f);
    // The empty y range 0..0 makes y use -10..10 as well; clamping to 0..0 would have lost 3.5.
    // The x value tells the rounding rules apart, because rounding halves to even or upwards would
    // give -2 instead of -3.
    Stream.WriteFPointAsBits(&In, -10, 10, 0, 0);
    CFPoint Out;
    Stream.ReadFPointAsBits(&Out, -10, 10, 0, 0);
    EXPECT_EQ(Out.x, -3.0f);
    EXPECT_EQ(Out.y, 4.0f);
}

TEST(CNetworkMessageStream, StringsOfBothWidthsRoundTrip)
{
    CNetworkMessageStream Stream;
    // A null pointer is written as an empty string, a lone terminator byte, so the reader still
    // finds a string in this place.
    Stream.WriteString(static_cast<const char*>(nullptr));
    Stream.WriteString("abc");
    const u16 Wide[] = {0x41, 0x263A, 0};
    Stream.WriteString(CJString(Wide));
    Stream.WriteString(CJString("plain"));
    Stream.WriteString("copy");
    EXPECT_EQ(Bytes(Stream)[0], 0);

    EXPECT_STREQ(Stream.ReadStringInPlace(), "");
    EXPECT_STREQ(Stream.ReadStringInPlace(), "abc");
    CJString Text;
    ASSERT_TRUE(Stream.ReadString(&Text));
    EXPECT_TRUE(Text.IsUnicode());
    EXPECT_EQ(Text.Compare(CJString(Wide)), 0);
    ASSERT_TRUE(Stream.ReadString(&Text));
    EXPECT_STREQ(Text.GetpChars(), "plain");
    char* pCopy = nullptr;
    ASSERT_TRUE(Stream.ReadStringCopy(&pCopy, __FILE__, __LINE__));
    EXPECT_STREQ(pCopy, "copy");
    // The copy belongs to the caller and is released with delete[].
    delete[] pCopy;
}

TEST(CNetworkMessageStream, UnterminatedAndWideStringsNeverReadPastTheData)
{
    CNetworkMessageStream Stream;
    // Without a terminator there is no string to return, so the result is empty and the position
    // stays at 0.
    Stream.WriteBytes("abc", 3);
    EXPECT_STREQ(Stream.ReadStringInPlace(), "");
    EXPECT_EQ(Stream.GetReadPos(), 0u);

    CNetworkMessageStream Wide;
    // The bytes FE FF mark 16-bit text. One full character follows, then half of another and no
    // terminator. The read fails and the target keeps its old text.
    const u8 Cut[] = {0xFE, 0xFF, 0x00, 0x41, 0x00};
    Wide.WriteBytes(Cut, sizeof Cut);
    CJString Text("old");
    EXPECT_FALSE(Wide.ReadString(&Text));
    EXPECT_STREQ(Text.GetpChars(), "old");

    // A 16-bit string where an 8-bit one is expected is bad data: within a read it fails that read.
    CNetworkMessageStream Mixed;
    const u16 Smiley[] = {0x263A, 0};
    Mixed.WriteString(CJString(Smiley));
    CDataReadScope Scope("Demo.Demo");
    EXPECT_STREQ(Mixed.ReadStringInPlace(), "");
    EXPECT_TRUE(Scope.HasFailed());
}

TEST(CNetworkMessageStream, TheFirstWriteAllocatesExactlyAndGrowthDoubles)
{
    CNetworkMessageStream Stream;
    Stream.WriteBytes("0123456789", 10);
    EXPECT_EQ(Stream.GetBufferSize(), 10u);
    Stream.Write(static_cast<u8>(1));
    // The eleventh byte does not fit the exact first allocation of 10, so the buffer doubles to
    // 20. Clearing then drops the contents but keeps that memory for the next writes.
    EXPECT_EQ(Stream.GetBufferSize(), 20u);
    Stream.Clear();
    EXPECT_EQ(Stream.GetLength(), 0u);
    EXPECT_EQ(Stream.GetBufferSize(), 20u);
    Stream.WriteBytes(nullptr, 4);
    EXPECT_EQ(Stream.GetLength(), 0u);
}

class CNetworkMessageStreamFiles : public TempDirTest
{
};

TEST_F(CNetworkMessageStreamFiles, EmbeddedFilesAreCopiedOutAndMissingOnesAreEmptyRecords)
{
    // The length is given explicitly because the contents start with a zero byte, which would
    // otherwise end the string at once.
    WriteFile("In.bin", std::string("\x00\x01payload", 9));
    CNetworkMessageStream Stream;
    Stream.WriteFile(PathOf("Missing.bin").c_str(), CFile::modeAbsolutePath);
    Stream.WriteFile(PathOf("In.bin").c_str(), CFile::modeAbsolutePath);
    // A record is a four-byte length followed by the contents. The missing file becomes a bare
    // length, so the reader stays in step with the records that follow.
    EXPECT_EQ(Stream.GetLength(), 4u + 4u + 9u);

    Stream.ReadFile(PathOf("NotMade.bin").c_str(), CFile::modeAbsolutePath);
    EXPECT_EQ(Stream.GetReadPos(), 4u);
    Stream.ReadFile(PathOf("Out.bin").c_str(), CFile::modeAbsolutePath);
    EXPECT_EQ(ReadFile("Out.bin"), std::string("\x00\x01payload", 9));
    EXPECT_FALSE(Stream.CanRead(1));
}

TEST_F(CNetworkMessageStreamFiles, ATruncatedRecordLeavesTheExistingFileAlone)
{
    WriteFile("Kept.bin", "old contents");
    CNetworkMessageStream Stream;
    // The length promises 100 bytes but only five follow. The record has to be judged before the
    // target is opened for writing, or the old contents would already be gone.
    Stream.Write(static_cast<u32>(100));
    Stream.WriteBytes("short", 5);
    CDataReadScope Scope("demo");
    Stream.ReadFile(PathOf("Kept.bin").c_str(), CFile::modeAbsolutePath);
    EXPECT_TRUE(Scope.HasFailed());
    EXPECT_EQ(ReadFile("Kept.bin"), "old contents");
}

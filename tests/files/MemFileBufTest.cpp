// Tests of the memory back end: growth, reading, lines, borrowed and detached blocks.
#include "files/MemFileBuf.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Drives CMemFileBuf through its public calls and checks positions, lengths, allocated sizes and
// bytes after the steps that change them. Two kinds of block matter throughout: one lent by the
// caller, which the buffer reads in place, and one the buffer allocates itself and can grow. The
// helper here lends its block to a buffer and collects lines until the reader reports none left,
// turning units above 255 into '#' so that 8-bit and 16-bit results compare as plain strings. The
// last test works on real files and then through a CFile.
std::vector<std::string> Lines(const std::string& Bytes, bool bUnicode)
{
    // Declared before the buffer so that it outlives it, since the buffer reads this memory in
    // place.
    std::vector<u8> Block(Bytes.begin(), Bytes.end());
    CMemFileBuf Buffer(Block.data(), static_cast<u32>(Block.size()), 0);
    std::vector<std::string> Out;
    CJString Line;
    while (bUnicode ? Buffer.ReadLineUnicode(Line) : Buffer.ReadLine(Line))
    {
        std::string Text;
        for (int i = 0; i < Line.GetLen(); ++i)
            Text += Line.GetAt(i) > 255 ? '#' : static_cast<char>(Line.GetAt(i));
        Out.push_back(Text);
        // Gives up after eleven lines, so a reader that never reports the end fails the comparison
        // instead of hanging the test.
        if (Out.size() > 10) break;
    }
    return Out;
}
} // namespace

TEST(CMemFileBuf, BorrowedBlocksAreReadAndNeverReleased)
{
    u8 Block[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    {
        // The inner scope runs the buffer's destructor before the final check. Block is on the
        // stack, so deleting it there would be undefined behaviour.
        CMemFileBuf Buffer(Block, 10, 0);
        u8 Out[10] = {};
        EXPECT_EQ(Buffer.Read(Out, 10), 10);
        EXPECT_EQ(memcmp(Out, Block, 10), 0);
        Buffer.Seek(7);
        // From position 7 three of the ten bytes remain, so the read is cut short; at the end it
        // returns 0.
        EXPECT_EQ(Buffer.Read(Out, 10), 3);
        EXPECT_EQ(Buffer.Read(Out, 10), 0);
    }
    EXPECT_EQ(Block[9], 9); // still ours
}

TEST(CMemFileBuf, OwnedBlocksGrowByHalfAtLeastFourBytes)
{
    CMemFileBuf Buffer;
    std::vector<u32> Sizes;
    for (int i = 0; i < 40; ++i)
    {
        const u8 Byte = static_cast<u8>(i);
        EXPECT_EQ(Buffer.Write(&Byte, 1), 1);
        if (Sizes.empty() || Sizes.back() != Buffer.GetAllocatedSize()) Sizes.push_back(Buffer.GetAllocatedSize());
    }
    // The step is half the size but at least 4: 4+4=8, 8+4=12, 12+6=18, 18+9=27, 27+13=40.
    EXPECT_EQ(Sizes, (std::vector<u32>{4, 8, 12, 18, 27, 40}));
    EXPECT_EQ(Buffer.GetLength(), 40);

    CMemFileBuf Exact;
    const std::string Hundred(100, 'h');
    // A write larger than the growth step gets exactly the room it needs.
    Exact.Write(Hundred.data(), 100);
    EXPECT_EQ(Exact.GetAllocatedSize(), 100u);
}

TEST(CMemFileBuf, WritingPastABorrowedBlockMovesTheContentsIntoAnOwnedOne)
{
    u8 Block[4] = {'a', 'b', 'c', 'd'};
    CMemFileBuf Buffer(Block, 4, 0);
    Buffer.Seek(2);
    EXPECT_EQ(Buffer.Write("XYZ", 3), 3);
    EXPECT_TRUE(Buffer.OwnsData());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer.GetData()), 5), "abXYZ");
    // Even X and Y, which would have fitted into the lent block, must not reach it.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Block), 4), "abcd");
}

TEST(CMemFileBuf, PositionsAndCountsOutsideTheDataAreRefused)
{
    CMemFileBuf Buffer;
    Buffer.Write("abc", 3);
    EXPECT_FALSE(Buffer.Seek(-1));
    EXPECT_FALSE(Buffer.SeekRelative(-4));
    EXPECT_EQ(Buffer.GetPos(), 3);
    Buffer.Seek(1);
    // Two bytes remain after position 1. Unlike Read, this call refuses a count that is too large
    // instead of shortening it, and leaves the position alone.
    EXPECT_EQ(Buffer.ReadInPlace(3), nullptr);
    EXPECT_EQ(Buffer.ReadInPlace(-1), nullptr);
    const char* pInPlace = static_cast<const char*>(Buffer.ReadInPlace(2));
    ASSERT_NE(pInPlace, nullptr);
    EXPECT_EQ(std::string(pInPlace, 2), "bc");
    EXPECT_EQ(Buffer.GetPos(), 3);

    // 0x7FFFFFF0 plus 18 is 0x80000002, beyond a signed 32-bit position, so nothing may be
    // written.
    Buffer.Seek(0x7FFFFFF0);
    EXPECT_EQ(Buffer.Write("0123456789abcdefgh", 18), 0);
    EXPECT_EQ(Buffer.GetLength(), 3);
    u8 Byte;
    EXPECT_EQ(Buffer.Read(&Byte, 1), 0);

    // A gap left by writing past the end reads as zeros.
    Buffer.Seek(5);
    Buffer.Write("z", 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Buffer.GetData()), 6), std::string("abc\0\0z", 6));
}

TEST(CMemFileBuf, LinesEndAtOneCrAndOneLf)
{
    EXPECT_EQ(Lines("a\r\nb\n\nc", false), (std::vector<std::string>{"a", "b", "", "c"}));
    // A CR takes a following LF with it, but an LF does not take a following CR, which therefore
    // ends an empty line of its own.
    EXPECT_EQ(Lines("a\n\rb", false), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Lines("", false), std::vector<std::string>{});
}

TEST(CMemFileBuf, SixteenBitLinesSkipTheMarkAndStopAtAnOddByte)
{
    // Units are stored high byte first. The mark is skipped at the start of the second line too,
    // and 0x263A shows as '#'.
    const std::string Units = std::string("\xFE\xFF\0x\0\r\0\n", 8) + std::string("\xFE\xFF\x26\x3A\0y", 6);
    EXPECT_EQ(Lines(Units, true), (std::vector<std::string>{"x", "#y"}));
    EXPECT_EQ(Lines(std::string("\0a\0", 3), true), std::vector<std::string>{"a"});
    EXPECT_EQ(Lines(std::string("\xFE\xFF", 2), true), std::vector<std::string>{});
    EXPECT_EQ(Lines(std::string("\0", 1), true), std::vector<std::string>{});
}

TEST(CMemFileBuf, DetachedBlocksBelongToTheCaller)
{
    u8* pBlock = nullptr;
    {
        CMemFileBuf Buffer;
        Buffer.Write("keep", 4);
        pBlock = static_cast<u8*>(Buffer.DetachBuffer());
        EXPECT_EQ(Buffer.GetLength(), 0);
        EXPECT_EQ(Buffer.GetData(), nullptr);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pBlock), 4), "keep");
    // The block comes from new[], and the emptied buffer no longer releases it.
    delete[] pBlock;
}

TEST(CMemFileBuf, SameContentsIgnoresAllocatedSizes)
{
    CMemFileBuf A, B, EmptyA, EmptyB;
    A.ResetWithCapacity(100);
    A.Write("same", 4);
    B.Write("same", 4);
    EXPECT_TRUE(A.IsSameContents(B));
    // Two buffers without any data do not count as the same.
    EXPECT_FALSE(EmptyA.IsSameContents(EmptyB));
    B.Seek(3);
    B.Write("!", 1);
    EXPECT_FALSE(A.IsSameContents(B));
    EmptyA.CopyFrom(B);
    EXPECT_TRUE(EmptyA.IsSameContents(B));
}

// A separate suite name is needed because GoogleTest does not allow TEST and TEST_F to share one.
class MemFileBufFileTest : public TempDirTest
{
};

TEST_F(MemFileBufFileTest, CreateFromFileReadsTheWholeFile)
{
    WriteFile("whole.bin", std::string("a\0b", 3));
    CMemFileBuf* pBuffer = CMemFileBuf::CreateFromFile("whole.bin", CFile::modeRead);
    ASSERT_NE(pBuffer, nullptr);
    EXPECT_EQ(pBuffer->GetLength(), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pBuffer->GetData()), 3), std::string("a\0b", 3));
    delete pBuffer;
    EXPECT_EQ(CMemFileBuf::CreateFromFile("missing.bin", CFile::modeRead), nullptr);

    // Through CFile: binary values written to memory read back the same.
    CFile File;
    ASSERT_TRUE(File.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite));
    File << s32(-5) << "text";
    // Writing left the position at the end, so reading back must start by rewinding.
    File.Seek(0);
    s32 Value = 0;
    char* pText = nullptr;
    File >> Value;
    EXPECT_TRUE(File.ReadAllocatedString(&pText));
    EXPECT_EQ(Value, -5);
    EXPECT_STREQ(pText, "text");
    delete[] pText;
}

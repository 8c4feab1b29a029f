// Tests of the zlib wrapper and the compressed-file form, damaged files included.
#include "files/ZLibCompressor.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <zlib.h>

namespace
{
// The compressed form is a format byte of 1, the compressed size, the uncompressed size and then a
// zlib stream. The helpers build these parts apart from CompressToFile, so a test can pair a
// header with a stream that does not match it.
class CompressionTest : public TempDirTest
{
protected:
    // Restores the file's compressed form; null when refused. Reports whether the format byte was there.
    void* Load(const std::string& Bytes, u32* pSize, bool* pWasCompressed)
    {
        WriteFile("c.dat", Bytes);
        CFile File;
        EXPECT_TRUE(File.Open("c.dat", CFile::modeRead));
        // The result is a u8 array that the caller must release with delete[]; the file itself
        // closes on return.
        return CZLibCompressor::UncompressFromFile(&File, pSize, pWasCompressed);
    }

    // Builds the nine bytes in front of the stream: the format byte and two sizes of four bytes
    // each.
    static std::string Header(u32 CompressedSize, u32 UncompressedSize)
    {
        std::string Out(1, '\1');
        // Shifting takes the low byte first whatever the byte order of the machine: 1000 is 0x3E8
        // and becomes E8 03 00 00.
        for (u32 Value : {CompressedSize, UncompressedSize})
            for (int i = 0; i < 4; ++i)
                Out += static_cast<char>(Value >> (8 * i));
        return Out;
    }

    static std::string ZlibStream(const std::string& Data)
    {
        // compressBound gives the worst case, so the buffer cannot be too small. Length goes in as
        // the capacity and comes back as the bytes used, and the string is then cut to it.
        uLongf Length = compressBound(Data.size());
        std::string Out(Length, 0);
        EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(Out.data()), &Length, reinterpret_cast<const Bytef*>(Data.data()),
                            Data.size(), 6),
                  Z_OK);
        Out.resize(Length);
        return Out;
    }
};

// The repeated phrases make sure the text really shrinks, which the memory block test relies on.
const std::string kText = "The brick falls, the brick falls, the brick falls again and again and again.";
} // namespace

TEST_F(CompressionTest, FilesReadBackByteForByteWithALittleEndianHeader)
{
    {
        // The inner block closes the file, so that all its bytes are on disk before they are read
        // back.
        CFile File;
        ASSERT_TRUE(File.Open("c.dat", CFile::modeWrite | CFile::modeCreate));
        EXPECT_EQ(CZLibCompressor::CompressToFile(&File, kText.data(), static_cast<u32>(kText.size()), 6), 1);
    }
    const std::string OnDisk = ReadFile("c.dat");
    ASSERT_GT(OnDisk.size(), 9u);
    // The expected compressed size is taken from the file length less the nine header bytes, which
    // also shows that nothing follows the stream.
    const u32 CompressedSize = static_cast<u32>(OnDisk.size() - 9);
    EXPECT_EQ(OnDisk.substr(0, 9), Header(CompressedSize, static_cast<u32>(kText.size())));

    // From the ninth byte on, an ordinary zlib stream.
    std::string Restored(kText.size(), 0);
    uLongf Length = Restored.size();
    // Unpacked by zlib itself, without the wrapper, so an error made alike in both directions of
    // the wrapper would still show.
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(Restored.data()), &Length,
                         reinterpret_cast<const Bytef*>(OnDisk.data() + 9), CompressedSize),
              Z_OK);
    EXPECT_EQ(Restored, kText);

    u32 Size = 0;
    bool bWasCompressed = false;
    u8* pData = static_cast<u8*>(Load(OnDisk, &Size, &bWasCompressed));
    ASSERT_NE(pData, nullptr);
    EXPECT_TRUE(bWasCompressed);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), Size), kText);
    delete[] pData;
}

TEST_F(CompressionTest, HeaderSizesAreReadLittleEndian)
{
    // Checks the helper first against literal bytes. The length 9 must be given, because the text
    // contains zero bytes and would otherwise end at the first of them.
    EXPECT_EQ(Header(40, 1000), std::string("\x01\x28\x00\x00\x00\xE8\x03\x00\x00", 9));
    const std::string Data(1000, 'k');
    const std::string Stream = ZlibStream(Data);
    u32 Size = 0;
    u8* pData = static_cast<u8*>(Load(Header(static_cast<u32>(Stream.size()), 1000) + Stream, &Size, nullptr));
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(Size, 1000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(pData), Size), Data);
    delete[] pData;
}

// zlib writes a short stream even for no data, so the file is longer than its header. The result
// must be a real pointer with size 0, as null means refused, and it still has to be freed.
TEST_F(CompressionTest, AnEmptyBlockMakesAShortStreamAndReadsBack)
{
    {
        CFile File;
        ASSERT_TRUE(File.Open("c.dat", CFile::modeWrite | CFile::modeCreate));
        EXPECT_EQ(CZLibCompressor::CompressToFile(&File, "", 0, 6), 1);
    }
    const std::string OnDisk = ReadFile("c.dat");
    EXPECT_GT(OnDisk.size(), 9u);
    // Starts at 99 so that the 0 expected below must have been written by the call.
    u32 Size = 99;
    void* pData = Load(OnDisk, &Size, nullptr);
    ASSERT_NE(pData, nullptr);
    EXPECT_EQ(Size, 0u);
    delete[] static_cast<u8*>(pData);
}

// Opens the file itself instead of using Load, because the position after the call matters: the
// first byte is not 1, so just that byte has been consumed and the caller knows where the plain
// data stands.
TEST_F(CompressionTest, APlainFileIsNotCompressedAfterOneByte)
{
    WriteFile("c.dat", "plain");
    CFile File;
    ASSERT_TRUE(File.Open("c.dat", CFile::modeRead));
    u32 Size = 0;
    bool bWasCompressed = true;
    EXPECT_EQ(CZLibCompressor::UncompressFromFile(&File, &Size, &bWasCompressed), nullptr);
    EXPECT_FALSE(bWasCompressed);
    EXPECT_EQ(File.GetPos(), 1);
}

TEST_F(CompressionTest, DamagedFilesFailCleanly)
{
    const std::string Stream = ZlibStream(kText);
    const u32 StreamSize = static_cast<u32>(Stream.size());
    const u32 TextSize = static_cast<u32>(kText.size());
    std::string Corrupted = Stream;
    // Flips four bits in the middle of the stream, leaving its length and the header sizes right.
    Corrupted[Stream.size() / 2] ^= 0x55;
    // Each case breaks one thing and keeps the rest consistent, so that the intended check is the
    // one that answers. The truncated stream, for example, announces its size less 5 and so passes
    // the file length check, and "garbage!" is exactly the 8 bytes its header promises. The
    // announced size must match exactly: one byte too many or too few is refused.
    const struct
    {
        const char* What;
        std::string Bytes;
    } Cases[] = {
        {"only the format byte", std::string(1, '\1')},
        {"a cut header", Header(StreamSize, TextSize).substr(0, 6)},
        {"compressed size beyond the file", Header(StreamSize + 1, TextSize) + Stream},
        {"compressed size near 4 GB", Header(0xFFFFFFF0u, TextSize) + Stream},
        {"uncompressed size beyond the limit", Header(StreamSize, CZLibCompressor::kMaxUncompressedSize + 1) + Stream},
        {"uncompressed size of 4 GB", Header(StreamSize, 0xFFFFFFFFu) + Stream},
        {"compressed size beyond any stream of that size", Header(StreamSize, 1) + Stream},
        {"truncated stream", Header(StreamSize - 5, TextSize) + Stream.substr(0, StreamSize - 5)},
        {"corrupted stream", Header(StreamSize, TextSize) + Corrupted},
        {"announced size too large", Header(StreamSize, TextSize + 1) + Stream},
        {"announced size too small", Header(StreamSize, TextSize - 1) + Stream},
        {"not a zlib stream", Header(8, 8) + "garbage!"},
    };
    for (const auto& Case : Cases)
    {
        u32 Size = 12345;
        bool bWasCompressed = false;
        EXPECT_EQ(Load(Case.Bytes, &Size, &bWasCompressed), nullptr) << Case.What;
        // The format byte was present in every case, so the flag is true although the result is
        // null; that is how a caller tells a damaged file from a plain one.
        EXPECT_TRUE(bWasCompressed) << Case.What;
        // A refused file leaves the caller's size as it was.
        EXPECT_EQ(Size, 12345u) << Case.What;
    }
}

TEST_F(CompressionTest, AnnouncedSizesAreBoundedByWhatTheStreamCanExpandTo)
{
    // The most a stream expands: a megabyte of zeros at the highest level still reads back.
    const std::string Zeros(1 << 20, '\0');
    void* pCompressed = nullptr;
    // Deflate reaches at most roughly a thousand to one, and a run of zeros comes close to it. A
    // tighter limit on announced sizes would refuse this valid block.
    const u32 CompressedSize = CZLibCompressor::Compress(&pCompressed, Zeros.data(), u32(Zeros.size()), 9);
    void* pRestored = nullptr;
    EXPECT_EQ(CZLibCompressor::Uncompress(&pRestored, u32(Zeros.size()), pCompressed, CompressedSize), 1);
    EXPECT_EQ(std::string(static_cast<char*>(pRestored), Zeros.size()), Zeros);
    delete[] static_cast<u8*>(pRestored);
    delete[] static_cast<u8*>(pCompressed);

    // A 26-byte file announcing 256 MB is refused without an allocation of that size.
    const std::string Stream = ZlibStream("tiny");
    const std::string Small = Header(u32(Stream.size()), CZLibCompressor::kMaxUncompressedSize) + Stream;
    ASSERT_LE(Small.size(), 26u);
    // Taken before both refused calls, so the difference further down covers the file and the
    // memory form together.
    const u64 Before = DebugGetMemoryCounters().Total;
    u32 Size = 0;
    EXPECT_EQ(Load(Small, &Size, nullptr), nullptr);
    // The memory form has no header to read, yet it must apply the same limit to the size it is
    // asked for.
    EXPECT_EQ(CZLibCompressor::Uncompress(&pRestored, CZLibCompressor::kMaxUncompressedSize, Stream.data(),
                                          u32(Stream.size())),
              0);
#if !TAVOLIN_PLATFORM_ALLOCATOR
    EXPECT_LT(DebugGetMemoryCounters().Total - Before, u64(1) << 20);
#endif
    (void)Before;
}

TEST(CZLibCompressor, MemoryBlocksRoundTripAndDamagedOnesAreRefused)
{
    void* pCompressed = nullptr;
    const u32 CompressedSize = CZLibCompressor::Compress(&pCompressed, kText.data(), static_cast<u32>(kText.size()), 9);
    EXPECT_LT(CompressedSize, kText.size());
    void* pRestored = nullptr;
    EXPECT_EQ(CZLibCompressor::Uncompress(&pRestored, static_cast<u32>(kText.size()), pCompressed, CompressedSize), 1);
    EXPECT_EQ(std::string(static_cast<char*>(pRestored), kText.size()), kText);
    delete[] static_cast<u8*>(pRestored);

    // Ten bytes cannot hold the text, so the call fails. The pointer still held the address of the
    // freed block, so finding null shows that a failed call clears it.
    EXPECT_EQ(CZLibCompressor::Uncompress(&pRestored, 10, pCompressed, CompressedSize), 0);
    EXPECT_EQ(pRestored, nullptr);
    EXPECT_EQ(CZLibCompressor::Uncompress(&pRestored, static_cast<u32>(kText.size()), pCompressed, 4), 0);
    EXPECT_EQ(pRestored, nullptr);
    // Released last, because the failing calls above still read from it.
    delete[] static_cast<u8*>(pCompressed);
}

// Both ends of the range trip the same assertion, whose text begins with the lower bound. Each
// statement runs in a child process, so the test itself goes on.
TEST(CZLibCompressorDeathTest, LevelsOutsideZeroToNineAreProgrammingErrors)
{
    void* pOut = nullptr;
    EXPECT_DEATH(CZLibCompressor::Compress(&pOut, "x", 1, 10), "CompressionFactor >= 0");
    EXPECT_DEATH(CZLibCompressor::Compress(&pOut, "x", 1, -1), "CompressionFactor >= 0");
}

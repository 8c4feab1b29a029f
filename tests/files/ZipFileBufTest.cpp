// Tests of CZipFileBuf: reads, seeks and lines inside an entry's range, and sharing the archive file.
#include "files/ZipFileBuf.h"

#include "files/File.h"
#include "files/ZipArchive.h"
#include "foundation/Debug.h"
#include "support/TempDir.h"
#include "ZipTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Reads entries of one small archive through CFile and checks that positions, lengths and limits
// are counted from the entry's start, not the archive's. SetUp writes three entries, with the
// sixty-byte one in the middle, so a read past its end would return foreign bytes instead of
// stopping. The later tests cover how several open entries share the archive's file, and what a
// buffer that was never opened answers.
class ZipFileBufTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        std::string Sixty;
        // The alphabet repeats, so a byte follows from its position: index 26 is 'A' again and
        // index 50 is 'Y'.
        for (int i = 0; i < 60; ++i)
            Sixty += static_cast<char>('A' + i % 26);
        m_Sixty = Sixty;
        WriteFile("test.zip",
                  MakeTestZip({{"first.txt", "one\r\ntwo\nthree"}, {"sixty.bin", Sixty}, {"last.txt", "z"}}));
    }

    std::string m_Sixty;
};

TEST_F(ZipFileBufTest, ReadsStopAtTheEntryEnd)
{
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init("test.zip", 0, "/", 0, 0), 1);
    CFile File;
    ASSERT_TRUE(File.Attach(Archive.OpenFile("sixty.bin", CFile::modeRead), CFile::modeRead));
    EXPECT_EQ(File.GetLength(), 60);
    ASSERT_TRUE(File.Seek(50));
    char Buffer[100];
    // 100 bytes are asked for at position 50 of 60, so 10 arrive. At the end a further read gives
    // 0.
    EXPECT_EQ(File.Read(Buffer, 100), 10);
    EXPECT_EQ(std::string(Buffer, 10), m_Sixty.substr(50));
    EXPECT_EQ(File.GetPos(), 60);
    EXPECT_EQ(File.Read(Buffer, 100), 0);
}

TEST_F(ZipFileBufTest, SeeksStayInsideTheEntry)
{
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init("test.zip", 0, "/", 0, 0), 1);
    CFile File;
    ASSERT_TRUE(File.Attach(Archive.OpenFile("sixty.bin", CFile::modeRead), CFile::modeRead));
    // The end itself is a valid target for Seek; one past it is not.
    EXPECT_TRUE(File.Seek(60));
    EXPECT_FALSE(File.Seek(61));
    EXPECT_FALSE(File.Seek(-1));
    ASSERT_TRUE(File.Seek(10));
    EXPECT_FALSE(File.SeekRelative(50)); // would land exactly on the end
    // A refused seek leaves the position where it was. SeekRelative is stricter than Seek at the
    // end: from 10, a step of 49 reaches 59 and is accepted, while 50 is refused.
    EXPECT_EQ(File.GetPos(), 10);
    EXPECT_FALSE(File.SeekRelative(-11));
    EXPECT_TRUE(File.SeekRelative(49));
    EXPECT_TRUE(File.SeekRelative(-59));
    EXPECT_EQ(File.GetPos(), 0);
    char Char = 0;
    EXPECT_EQ(File.Read(&Char, 1), 1);
    EXPECT_EQ(Char, 'A');
}

TEST_F(ZipFileBufTest, LinesReadThroughTheEntry)
{
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init("test.zip", 0, "/", 0, 0), 1);
    CFile File;
    ASSERT_TRUE(File.Attach(Archive.OpenFile("first.txt", CFile::modeRead), CFile::modeRead));
    CJString Line;
    std::string Lines;
    while (File.ReadLine(Line))
        Lines += std::string(Line.GetpChars()) + "|";
    // The bar after each line would expose a leftover carriage return. The last line counts
    // although no line end follows it.
    EXPECT_EQ(Lines, "one|two|three|");
}

TEST_F(ZipFileBufTest, BuffersShareTheFileOfADeferredArchive)
{
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init("test.zip", 0, "/", 1, 0), 1);
    // A deferred archive has no file object until an entry is opened.
    EXPECT_EQ(Archive.GetFile(), nullptr);
    // Lives on the heap so that it can be destroyed while Second is still reading.
    CFile* pFirst = JNEW CFile;
    CFile Second;
    ASSERT_TRUE(pFirst->Attach(Archive.OpenFile("sixty.bin", CFile::modeRead), CFile::modeRead));
    ASSERT_TRUE(Second.Attach(Archive.OpenFile("first.txt", CFile::modeRead), CFile::modeRead));
    EXPECT_EQ(Archive.GetUseCount(), 2);
    char A[5] = {};
    char B[5] = {};
    // The reads alternate on one shared file, so each buffer must return to its own position
    // before reading. Otherwise one would continue where the other stopped.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(pFirst->Read(A, 1), 1);
        ASSERT_EQ(Second.Read(B, 1), 1);
        EXPECT_EQ(A[0], m_Sixty[static_cast<size_t>(i)]);
        EXPECT_EQ(B[0], "one"[i]);
    }
    delete pFirst;
    // Deleting the first CFile gives up one use without an explicit Close. The file closes when
    // the last use ends, though the archive keeps its file object.
    EXPECT_TRUE(Archive.GetFile()->IsOpen());
    EXPECT_TRUE(Second.Close());
    EXPECT_FALSE(Archive.GetFile()->IsOpen());
    EXPECT_EQ(Archive.GetUseCount(), 0);
}

TEST_F(ZipFileBufTest, OwnHandleReadsThroughItsOwnFile)
{
    CZipArchive Archive;
    ASSERT_EQ(Archive.Init("test.zip", 0, "/", 1, 0), 1);
    const int Flags = CFile::modeRead | CZipFileBuf::kOwnHandle;
    CFile File;
    ASSERT_TRUE(File.Attach(Archive.OpenFile("last.txt", Flags), Flags));
    char Char = 0;
    EXPECT_EQ(File.Read(&Char, 1), 1);
    EXPECT_EQ(Char, 'z');
    EXPECT_TRUE(File.Close());
    EXPECT_EQ(Archive.GetUseCount(), 0);
}

TEST_F(ZipFileBufTest, ClosedBufferAnswersNothing)
{
    CZipFileBuf Buffer;
    char Char = 0;
    EXPECT_EQ(Buffer.Read(&Char, 1), 0);
    EXPECT_EQ(Buffer.Write(&Char, 1), 0);
    EXPECT_FALSE(Buffer.Seek(0));
    EXPECT_FALSE(Buffer.SeekRelative(0));
    // -1 marks a closed buffer, since 0 is a valid position and a valid length.
    EXPECT_EQ(Buffer.GetPos(), -1);
    EXPECT_EQ(Buffer.GetLength(), -1);
    EXPECT_TRUE(Buffer.Close());
    EXPECT_EQ(OpenFileAppendedToZipArchive("test.zip", "first.txt"), nullptr);
}
} // namespace

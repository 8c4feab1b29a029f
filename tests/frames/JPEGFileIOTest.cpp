// JPEG images: grey and colour decoding, channel order, data cut short, the writer's conversions and refusing
// damaged data.
#include "frames/JPEGFileIO.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// Encodes red-green-blue pixels (or grey ones) to JPEG bytes.
std::string Encode(const std::vector<u8>& RGB, int Width, int Height, int IsColor, int Quality = 95)
{
    CFile File;
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    File.Attach(pBuffer, CFile::modeWrite | CFile::modeRead);
    EXPECT_TRUE(CompressJPEG(&File, RGB.data(), Width, Height, IsColor, Quality));
    return std::string(reinterpret_cast<const char*>(pBuffer->GetData()), pBuffer->GetLengthU32());
}

// Decodes bytes; the messages printed go to *pMessages.
u8* Decode(const std::string& Bytes, int* pWidth, int* pHeight, std::string* pMessages = nullptr)
{
    CFile File;
    File.Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0), CFile::modeRead);
    testing::internal::CaptureStdout();
    u8* pPixels = DecodeJPEG(&File, pWidth, pHeight);
    const std::string Printed = testing::internal::GetCapturedStdout();
    if (pMessages) *pMessages = Printed;
    return pPixels;
}

std::vector<u8> Gradient(int Width, int Height)
{
    std::vector<u8> RGB(static_cast<size_t>(Width) * Height * 3);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            u8* p = &RGB[(static_cast<size_t>(y) * Width + x) * 3];
            p[0] = static_cast<u8>(x * 4);
            p[1] = static_cast<u8>(y * 4);
            p[2] = static_cast<u8>(128);
        }
    return RGB;
}

class JPEGFiles : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        InitBlitters();
    }
};
} // namespace

TEST(JPEG, DecodesGreyPixelsIntoAllThreeChannels)
{
    const std::string Bytes = Encode({10, 10, 10, 200, 200, 200}, 2, 1, 0, 100);
    int Width = 0, Height = 0;
    u8* pPixels = Decode(Bytes, &Width, &Height);
    ASSERT_NE(pPixels, nullptr);
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(Height, 1);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(pPixels[i], 10, 2);
        EXPECT_NEAR(pPixels[3 + i], 200, 2);
    }
    delete[] pPixels;
}

TEST(JPEG, DataCutShortStillDecodeToTheFullSize)
{
    const std::string Bytes = Encode(Gradient(64, 256), 64, 256, 1);
    int Width = 0, Height = 0;
    u8* pPixels = Decode(Bytes.substr(0, Bytes.size() * 3 / 4), &Width, &Height);
    ASSERT_NE(pPixels, nullptr);
    EXPECT_EQ(Width, 64);
    EXPECT_EQ(Height, 256);
    // The top rows arrived before the cut: blue 128, green 4y, red 4x.
    const u8* p = pPixels + (20 * 64 + 40) * 3;
    EXPECT_NEAR(p[0], 128, 8);
    EXPECT_NEAR(p[1], 80, 8);
    EXPECT_NEAR(p[2], 160, 8);
    delete[] pPixels;
}

TEST(JPEG, RefusesDamagedDataWithAMessage)
{
    const std::string Good = Encode(Gradient(16, 16), 16, 16, 1);
    // The frame header's height and width fields follow its marker, length and precision.
    std::string Huge = Good;
    const size_t Frame = Huge.find("\xFF\xC0");
    ASSERT_NE(Frame, std::string::npos);
    Huge.replace(Frame + 5, 4, "\xFF\xF0\xFF\xF0");
    std::string Random(3000, '\0');
    for (char& c : Random)
        c = static_cast<char>(std::rand());
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"empty", ""},
        {"not a JPEG", "GIF89a and more bytes"},
        {"header promises far more than the data hold", Huge},
        {"random bytes", Random},
        {"only the start marker", Good.substr(0, 2)},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        int Width = -1, Height = -1;
        std::string Messages;
        EXPECT_EQ(Decode(Case.Bytes, &Width, &Height, &Messages), nullptr);
        EXPECT_NE(Messages.find("SYSTEM MESSAGE"), std::string::npos);
    }
    int Width = 0, Height = 0;
    std::string Messages;
    Decode("", &Width, &Height, &Messages);
    EXPECT_NE(Messages.find("Empty input file"), std::string::npos) << Messages;
}

TEST_F(JPEGFiles, WritesFramesThatReadBackWithTheirColours)
{
    // A plain 24-bit frame of pure blue (blue, green, red bytes) stays blue.
    CFrame Blue;
    Blue.Create(8, 8, 24);
    for (int i = 0; i < 64; ++i)
        Blue.m_pBuffer[3 * i] = 255;
    ASSERT_TRUE(WriteJPEGFile(&Blue, PathOf("Blue.jpg").c_str(), 90, CFile::modeCreate | CFile::modeWrite, 1));
    CFrame Back;
    ASSERT_TRUE(LoadJPEGIntoFrame(&Back, PathOf("Blue.jpg").c_str(), 0));
    EXPECT_EQ(Back.GetBitDepth(), 24);
    EXPECT_EQ(Back.GetWidth(), 8u);
    EXPECT_GT(Back.m_pBuffer[0], 240);
    EXPECT_LT(Back.m_pBuffer[1], 16);
    EXPECT_LT(Back.m_pBuffer[2], 16);
    EXPECT_EQ(Blue.m_pBuffer[0], 255); // the caller's frame is unchanged
    EXPECT_EQ(Blue.m_pBuffer[2], 0);

    // A 16-bit frame goes through 24 bits: white stays white.
    CFrame White;
    White.Create(4, 4, 16);
    std::memset(White.m_pBuffer, 0xFF, 32);
    CJPEGFileIO IO;
    ASSERT_TRUE(IO.WriteFrame(&White, PathOf("White.jpg").c_str(), 0));
    const std::string File = ReadFile("White.jpg");
    CFrame WhiteBack;
    EXPECT_EQ(IO.ReadFrame(&WhiteBack, reinterpret_cast<const u8*>(File.data()), static_cast<u32>(File.size()),
                           "White.jpg", 24),
              4);
    EXPECT_GT(WhiteBack.m_pBuffer[0], 250);
    EXPECT_STREQ(IO.GetExtension(), ".JPG");
}

TEST_F(JPEGFiles, FailedWritesLeaveTheOldFile)
{
    WriteFile("Keep.jpg", "old");
    CFrame Frame;
    Frame.Create(2, 2, 24);
    CFile File;
    EXPECT_FALSE(WriteFrameAsJPEG(&Frame, &File, 80, 0)); // only the library writes JPEG data
    CFrame Empty;
    EXPECT_FALSE(WriteJPEGFile(&Empty, PathOf("Keep.jpg").c_str(), 90, CFile::modeCreate | CFile::modeWrite, 1));
    EXPECT_EQ(ReadFile("Keep.jpg"), "old");
}

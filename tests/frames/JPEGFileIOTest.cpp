// JPEG images: grey and colour decoding, channel order, data cut short, the pixel allowance of the scans' data,
// the writer's conversions and refusing damaged data.
#include "frames/JPEGFileIO.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "frames/Frame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <jpeglib.h>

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

// Encodes red-green-blue pixels at quality 95 through the library itself, for the forms the writer does not make:
// progressive (many scans, with tables between them) or with a restart marker every RestartRows rows of blocks.
std::string EncodeWith(const std::vector<u8>& RGB, int Width, int Height, bool bProgressive, int RestartRows)
{
    jpeg_compress_struct Info;
    jpeg_error_mgr Error;
    Info.err = jpeg_std_error(&Error);
    jpeg_create_compress(&Info);
    unsigned char* pOut = nullptr;
    unsigned long Size = 0;
    jpeg_mem_dest(&Info, &pOut, &Size);
    Info.image_width = static_cast<JDIMENSION>(Width);
    Info.image_height = static_cast<JDIMENSION>(Height);
    Info.input_components = 3;
    Info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&Info);
    jpeg_set_quality(&Info, 95, TRUE);
    if (bProgressive) jpeg_simple_progression(&Info);
    Info.restart_in_rows = RestartRows;
    jpeg_start_compress(&Info, TRUE);
    while (Info.next_scanline < Info.image_height)
    {
        JSAMPROW pRow = const_cast<JSAMPLE*>(&RGB[static_cast<size_t>(Info.next_scanline) * Width * 3]);
        jpeg_write_scanlines(&Info, &pRow, 1);
    }
    jpeg_finish_compress(&Info);
    std::string Bytes(reinterpret_cast<const char*>(pOut), Size);
    jpeg_destroy_compress(&Info);
    std::free(pOut);
    return Bytes;
}

// Decodes bytes; the messages printed go to *pMessages.
u8* Decode(const std::string& Bytes, int* pWidth, int* pHeight, std::string* pMessages = nullptr)
{
    CFile File;
    File.Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0), CFile::modeRead);
    testing::internal::CaptureStderr();
    u8* pPixels = DecodeJPEG(&File, pWidth, pHeight);
    const std::string Printed = testing::internal::GetCapturedStderr();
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

TEST(JPEG, DataEndingBeforeTheLastRowAreRefusedButAMissingEndMarkerIsNot)
{
    const std::string Bytes = Encode(Gradient(64, 256), 64, 256, 1);
    for (const std::string& Cut : {Bytes.substr(0, Bytes.size() * 3 / 4), Bytes.substr(0, Bytes.size() - 40)})
    {
        int Width = 0, Height = 0;
        std::string Messages;
        EXPECT_EQ(Decode(Cut, &Width, &Height, &Messages), nullptr);
        EXPECT_NE(Messages.find("its data end before its last row"), std::string::npos) << Messages;
    }
    // Without only its end marker every row is there.
    ASSERT_EQ(Bytes.compare(Bytes.size() - 2, 2, "\xFF\xD9"), 0);
    int Width = 0, Height = 0;
    u8* pPixels = Decode(Bytes.substr(0, Bytes.size() - 2), &Width, &Height);
    ASSERT_NE(pPixels, nullptr);
    EXPECT_EQ(Width, 64);
    EXPECT_EQ(Height, 256);
    // The bottom rows: blue 128, green 4y (modulo 256), red 4x.
    const u8* p = pPixels + (250 * 64 + 40) * 3;
    EXPECT_NEAR(p[0], 128, 8);
    EXPECT_NEAR(p[1], (250 * 4) % 256, 8);
    EXPECT_NEAR(p[2], 160, 8);
    delete[] pPixels;
}

TEST(JPEG, OnlyTheScansDataPayForPixels)
{
    // A 16 x 16 picture whose frame header says 8192 x 8192, with 64 KB of comment before its scan, its frame header
    // or its second scan, or of bytes after its end marker: refused at its header, before the pixels are allocated.
    const std::string Good = Encode(Gradient(16, 16), 16, 16, 1);
    std::string Claims = Good;
    const size_t Frame = Claims.find("\xFF\xC0");
    ASSERT_NE(Frame, std::string::npos);
    Claims.replace(Frame + 5, 4, std::string("\x20\x00\x20\x00", 4));
    const std::string Comment = "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'c');
    const size_t Scan = Claims.find("\xFF\xDA");
    ASSERT_NE(Scan, std::string::npos);
    // The same picture in many scans, the comment after the first.
    std::string Scans = EncodeWith(Gradient(16, 16), 16, 16, true, 0);
    const size_t ProgressiveFrame = Scans.find("\xFF\xC2");
    ASSERT_NE(ProgressiveFrame, std::string::npos);
    Scans.replace(ProgressiveFrame + 5, 4, std::string("\x20\x00\x20\x00", 4));
    const size_t SecondScan = Scans.find("\xFF\xDA", Scans.find("\xFF\xDA") + 2);
    ASSERT_NE(SecondScan, std::string::npos);
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"comment before the scan", Claims.substr(0, Scan) + Comment + Claims.substr(Scan)},
        {"bytes after the end marker", Claims + std::string(70000, '\x55')},
        {"comment before the frame header", Claims.substr(0, Frame) + Comment + Claims.substr(Frame)},
        {"comment between scans", Scans.substr(0, SecondScan) + Comment + Scans.substr(SecondScan)},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ASSERT_GT(Case.Bytes.size(), 65536u); // 1024 pixels a byte of the whole file would allow the header
        const u64 Before = DebugGetMemoryCounters().Total;
        int Width = 0, Height = 0;
        std::string Messages;
        EXPECT_EQ(Decode(Case.Bytes, &Width, &Height, &Messages), nullptr);
        EXPECT_NE(Messages.find("its header promises 8192 x 8192 pixels"), std::string::npos) << Messages;
#if !TAVOLIN_PLATFORM_ALLOCATOR
        EXPECT_LT(DebugGetMemoryCounters().Total - Before, u64(1) << 20);
#endif
        (void)Before;
    }
    // A header the minimum allowance covers, over the same 16 x 16 rows: refused when the rows run out.
    std::string Tall = Good;
    Tall.replace(Frame + 5, 4, std::string("\x04\x00\x00\x10", 4));
    int Width = 0, Height = 0;
    std::string Messages;
    EXPECT_EQ(Decode(Tall, &Width, &Height, &Messages), nullptr);
    EXPECT_NE(Messages.find("its data end before its last row"), std::string::npos) << Messages;
}

TEST(JPEG, HonestFilesReadWhateverTheirScansAndPadding)
{
    // Noise of a megabyte; one plain colour at about a hundred pixels a byte, in one scan, in the many scans of a
    // progressive file (tables between them) and with restart markers; and a long comment before the scan.
    std::vector<u8> Noise(size_t(1000) * 1000 * 3);
    std::mt19937 Random(40);
    for (u8& Value : Noise)
        Value = static_cast<u8>(Random() >> 24);
    const std::vector<u8> Plain(size_t(2048) * 2048 * 3, 90);
    const std::string PlainBytes = EncodeWith(Plain, 2048, 2048, false, 0);
    const size_t Scan = PlainBytes.find("\xFF\xDA");
    ASSERT_NE(Scan, std::string::npos);
    const std::string Comment = "\xFF\xFE\xFF\xFF" + std::string(0xFFFD, 'c');
    const struct
    {
        const char* Name;
        std::string Bytes;
        int Size;
        int Grey;
    } Cases[] = {
        {"noise", EncodeWith(Noise, 1000, 1000, false, 0), 1000, -1},
        {"plain", PlainBytes, 2048, 90},
        {"plain, progressive", EncodeWith(Plain, 2048, 2048, true, 0), 2048, 90},
        {"plain, restart markers", EncodeWith(Plain, 2048, 2048, false, 1), 2048, 90},
        {"plain, comment before the scan", PlainBytes.substr(0, Scan) + Comment + PlainBytes.substr(Scan), 2048, 90},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        if (Case.Grey < 0)
        {
            EXPECT_GT(Case.Bytes.size(), size_t(1) << 20);
        }
        int Width = 0, Height = 0;
        std::string Messages;
        u8* pPixels = Decode(Case.Bytes, &Width, &Height, &Messages);
        ASSERT_NE(pPixels, nullptr) << Messages;
        EXPECT_EQ(Width, Case.Size);
        EXPECT_EQ(Height, Case.Size);
        const size_t Last = (static_cast<size_t>(Case.Size) * Case.Size - 1) * 3;
        if (Case.Grey >= 0)
        {
            EXPECT_NEAR(pPixels[Last], Case.Grey, 2);
        }
        delete[] pPixels;
    }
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
        EXPECT_NE(Messages.find("Error: "), std::string::npos);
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

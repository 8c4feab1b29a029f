// CTGAFileIO: decoding raw and run-length rows at each depth and origin, colour-mapped 8-bit images, the row
// encoder's packets, the writer's headers and round trips, and refusing damaged files.
#include "frames/TGAFileIO.h"

#include "blit/Pixels.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "frames/Frame.h"
#include "frames/Palette.h"
#include "frames/ProxyFrame.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The tests feed CTGAFileIO images built in memory and compare the pixels, packets and files that
// result. A case joins an 18-byte header and a body into one string, passes it to ReadFrame
// through a helper that captures stderr, and looks at the frame row by row or as a whole buffer. A
// successful read returns the image's width and a refused one returns 0. The writing tests use a
// temporary folder with the blitters initialised, and check the files' bytes or read them back.
std::string Header(int Type, int Depth, int Width, int Height, int Descriptor, int IdLength = 0, int MapType = 0,
                   int MapLength = 0, int MapEntrySize = 0)
{
    std::string H(18, '\0');
    H[0] = static_cast<char>(IdLength);
    H[1] = static_cast<char>(MapType);
    H[2] = static_cast<char>(Type);
    // Sizes are 16-bit fields with the low byte first: a map of 256 entries is stored as 0, 1.
    H[5] = static_cast<char>(MapLength & 0xFF);
    H[6] = static_cast<char>(MapLength >> 8);
    H[7] = static_cast<char>(MapEntrySize);
    H[12] = static_cast<char>(Width & 0xFF);
    H[13] = static_cast<char>(Width >> 8);
    H[14] = static_cast<char>(Height & 0xFF);
    H[15] = static_cast<char>(Height >> 8);
    H[16] = static_cast<char>(Depth);
    H[17] = static_cast<char>(Descriptor);
    return H;
}

// Appends one char at a time, so zero bytes stay in the string and its size is the number of
// values given.
std::string Bytes(std::initializer_list<int> List)
{
    std::string Out;
    for (int b : List)
        Out += static_cast<char>(b);
    return Out;
}

// Runs one read with stderr captured, so that the reader's messages can be checked. The capture
// ends before the return; a caller must not have a stderr capture of its own open.
int Read(CFrame& Frame, const std::string& File, int BitDepth, std::string* pMessages = nullptr)
{
    CTGAFileIO IO;
    testing::internal::CaptureStderr();
    const int Result = IO.ReadFrame(&Frame, reinterpret_cast<const u8*>(File.data()), static_cast<u32>(File.size()),
                                    "Test.TGA", BitDepth);
    const std::string Printed = testing::internal::GetCapturedStderr();
    if (pMessages) *pMessages = Printed;
    return Result;
}

// Finds the row through the row table, whose entries count pixels and are therefore scaled by the
// bytes per pixel. The result follows the frame's row order, whatever the order in the buffer.
std::vector<u8> Row(CFrame& Frame, int y)
{
    const int Bytes = static_cast<int>(Frame.GetWidth()) * Frame.GetBytesPerPixel();
    const u8* p = Frame.m_pBuffer + Frame.m_pRowTable[y] * Frame.GetBytesPerPixel();
    return std::vector<u8>(p, p + Bytes);
}

class TGAFiles : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        InitBlitters();
    }
};
} // namespace

TEST(CTGAFileIO, ReadsRawAndRunLengthRowsAtBothOriginsPastAnIdField)
{
    // Two rows of two 24-bit pixels: stored first A B, then C C.
    const std::string Raw = Bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 7, 8, 9});
    // A count byte holds the number of pixels less one, with the top bit set for a run: 0x01 is
    // two literal pixels, 0x81 is one pixel repeated twice. Both bodies thus describe the same
    // image.
    const std::string Packets = Bytes({0x01, 1, 2, 3, 4, 5, 6, 0x81, 7, 8, 9});
    struct SCase
    {
        int Type, Descriptor, IdLength;
        // A reference, so Raw and Packets must outlive the table. The type 9 case has 24-bit
        // pixels and no colour map, and its body must be taken as plain rows, not as packets.
        const std::string& Body;
    } Cases[] = {{2, 0, 0, Raw}, {2, 0x20, 3, Raw}, {10, 0, 0, Packets}, {10, 0x20, 2, Packets}, {9, 0, 0, Raw}};
    for (const SCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Type * 1000 + Case.Descriptor + Case.IdLength);
        CFrame Frame;
        // The ID bytes sit between header and pixels; a reader that did not skip them would take
        // each 'x' for pixel data.
        const std::string File =
            Header(Case.Type, 24, 2, 2, Case.Descriptor, Case.IdLength) + std::string(Case.IdLength, 'x') + Case.Body;
        ASSERT_EQ(Read(Frame, File, 24), 2);
        EXPECT_EQ(Frame.GetBitDepth(), 24);
        EXPECT_EQ(Frame.GetXOffset(), 0);
        // Descriptor bit 0x20 means the top row is stored first. Without it the bottom row comes
        // first, so A B lands in row 1 of the two.
        const int First = (Case.Descriptor & 0x20) ? 0 : 1;
        EXPECT_EQ(Row(Frame, First), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(Row(Frame, 1 - First), (std::vector<u8>{7, 8, 9, 7, 8, 9}));
    }
}

TEST(CTGAFileIO, ConvertsIntoTheFramesDepth)
{
    // 24-bit black and blue-ish pixels into a 32-bit frame of the same size: it keeps its buffer and depth, and
    // black alone becomes transparent.
    const std::string File24 = Header(2, 24, 2, 1, 0) + Bytes({0, 0, 0, 10, 20, 30});
    CFrame Frame;
    // 1 x 2 holds as many pixels as the 2 x 1 image but has another shape: the buffer is kept
    // while the width becomes 2. The requested 16 bits do not override the frame's 32.
    Frame.Create(1, 2, 32);
    const u8* pBefore = Frame.m_pBuffer;
    ASSERT_EQ(Read(Frame, File24, 16), 2);
    EXPECT_EQ(Frame.m_pBuffer, pBefore);
    EXPECT_EQ(Frame.GetWidth(), 2u);
    EXPECT_EQ(Row(Frame, 0), (std::vector<u8>{0, 0, 0, 0, 10, 20, 30, 255}));

    // A 32-bit image into a frame without pixels keeps its alpha; into 16 bits it packs 5-6-5.
    const std::string File32 = Header(2, 32, 2, 1, 0) + Bytes({1, 2, 3, 77, 200, 100, 50, 0});
    CFrame Frame32;
    ASSERT_EQ(Read(Frame32, File32, 32), 2);
    EXPECT_EQ(Row(Frame32, 0), (std::vector<u8>{1, 2, 3, 77, 200, 100, 50, 0}));
    CFrame Frame16;
    ASSERT_EQ(Read(Frame16, File32, 16), 2);
    // The file stores blue, green, red, while the packing takes red first, so 1, 2, 3 becomes (3,
    // 2, 1). The alpha values 77 and 0 are dropped.
    const u16 Expected[2] = {PackRGB565(3, 2, 1), PackRGB565(50, 100, 200)};
    EXPECT_EQ(std::memcmp(Frame16.m_pBuffer, Expected, 4), 0);
}

TEST(CTGAFileIO, ReallocatesFramesWhosePixelsItCannotTakeAsTheyAre)
{
    const std::string File = Header(2, 24, 2, 1, 0) + Bytes({1, 2, 3, 4, 5, 6});
    // Same pixel count but an alpha plane beside the pixels: a fresh frame at the asked depth.
    CFrame WithAlpha;
    // Starting at 16 bits makes the replacement visible: a frame that was reused would keep its
    // depth, as in the conversion test.
    WithAlpha.Create(2, 1, 16);
    WithAlpha.m_pBuffer80 = JNEW u8[2]();
    ASSERT_EQ(Read(WithAlpha, File, 24), 2);
    EXPECT_EQ(WithAlpha.GetBitDepth(), 24);
    EXPECT_EQ(WithAlpha.m_pBuffer80, nullptr);
    EXPECT_EQ(Row(WithAlpha, 0), (std::vector<u8>{1, 2, 3, 4, 5, 6}));
    // Run-length planes are never written into.
    CFrame Compressed;
    Compressed.Create(2, 1, 16);
    // Only the flag is set, the pixels are still plain: the flag alone must rule out reuse.
    Compressed.m_Flags |= CFrameInterface::FLAG_RLE_ALPHA_PLANE;
    ASSERT_EQ(Read(Compressed, File, 24), 2);
    EXPECT_EQ(Compressed.GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS, 0u);
    EXPECT_EQ(Compressed.GetBitDepth(), 24);
}

TEST(CTGAFileIO, RefusesDamagedFilesWithAMessage)
{
    const std::string Pixel = Bytes({1, 2, 3});
    // Some entries have all the bytes they need, so that only the format can be the reason for
    // refusal: "16 bits", "grey", and the 32-bit colour map, which has its four-byte entry and one
    // index.
    const struct
    {
        const char* Name;
        // Others fail on length. The raw image needs 12 bytes and has 9; the second row of the cut
        // packets promises two pixels, 6 bytes, and has 2; 0x82 is a run of three in a row of two;
        // the 256-entry map needs 768 bytes and has 3.
        std::string File;
    } Cases[] = {
        {"short header", Header(2, 24, 1, 1, 0).substr(0, 17)},
        {"colour-mapped true colour", Header(2, 24, 1, 1, 0, 0, 1) + Pixel},
        {"16 bits", Header(2, 16, 1, 1, 0) + Pixel},
        {"grey", Header(3, 8, 1, 1, 0) + Pixel},
        {"no pixels", Header(2, 24, 0, 5, 0)},
        {"raw rows cut short", Header(2, 24, 2, 2, 0) + Pixel + Pixel + Pixel},
        {"ID field past the end", Header(2, 24, 1, 1, 0, 200) + Pixel},
        {"huge size, tiny file", Header(10, 32, 65535, 65535, 0) + Bytes({0xFF, 1, 2, 3, 4})},
        {"packets cut short", Header(10, 24, 2, 2, 0) + Bytes({0x81, 1, 2, 3, 0x01, 1, 2})},
        {"packet past its row", Header(10, 24, 2, 2, 0) + Bytes({0x82, 1, 2, 3, 0x81, 1, 2, 3})},
        {"colour map cut short", Header(1, 8, 1, 1, 0, 0, 1, 256, 24) + Bytes({0, 0, 0})},
        {"colour map of 32-bit entries", Header(1, 8, 1, 1, 0, 0, 1, 1, 32) + Bytes({0, 0, 0, 0, 0})},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CFrame Frame;
        std::string Messages;
        EXPECT_EQ(Read(Frame, Case.File, 24, &Messages), 0);
        EXPECT_NE(Messages.find("Test.TGA"), std::string::npos) << Messages;
    }
    CFrame Frame;
    std::string Messages;
    // Index 9 is "packet past its row", so a case inserted before it in the table shifts this
    // number.
    Read(Frame, Cases[9].File, 24, &Messages);
    EXPECT_NE(Messages.find("The TGA you loaded 'Test.TGA' is corrupt (line 1)."), std::string::npos) << Messages;
}

TEST(CTGAFileIO, EncodesRowsAsTheFormatsPackets)
{
    const struct
    {
        int Bpp;
        // The packets are pinned byte for byte, even where another split would decode to the same
        // pixels. At one byte per pixel, three equal pixels make a run (0x82) but two stay literal
        // (0x01, 7, 7). Four-byte pixels that differ only in the last byte are not equal.
        std::vector<u8> Pixels;
        std::vector<u8> Packets;
    } Cases[] = {
        {3, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {0x01, 1, 1, 1, 2, 2, 2, 0x00, 3, 3, 3}},
        {3, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2}, {0x82, 1, 1, 1, 0x00, 2, 2, 2}},
        {4, {1, 2, 3, 4, 1, 2, 3, 5}, {0x00, 1, 2, 3, 4, 0x00, 1, 2, 3, 5}},
        {1, {5, 7, 7, 7, 7, 7}, {0x04, 5, 7, 7, 7, 7, 0x00, 7}},
        {1, {7, 7, 7, 5}, {0x82, 7, 0x00, 5}},
        {1, {7, 7, 5}, {0x01, 7, 7, 0x00, 5}},
    };
    for (const auto& Case : Cases)
    {
        // The worst case is a count byte for each pixel, which doubles a row of one-byte pixels.
        std::vector<u8> Out(Case.Pixels.size() * 2 + 8);
        const u32 Size =
            EncodeTGARow(Case.Pixels.data(), static_cast<int>(Case.Pixels.size()) / Case.Bpp, Case.Bpp, Out.data());
        Out.resize(Size);
        EXPECT_EQ(Out, Case.Packets);
    }
    // 200 equal pixels: a run of 128, then one of 72.
    std::vector<u8> Same(600, 9), Out(1200);
    Out.resize(EncodeTGARow(Same.data(), 200, 3, Out.data()));
    // Seven bits of count allow at most 128 pixels a packet: 0xFF is 127 + 1, and 0xC7 is 0x80 +
    // 71, a run of 72.
    EXPECT_EQ(Out, (std::vector<u8>{0xFF, 9, 9, 9, 0xC7, 9, 9, 9}));
}

TEST_F(TGAFiles, WritesRunLengthFilesThatReadBackAsTheFrame)
{
    for (int Depth : {24, 32})
    {
        SCOPED_TRACE(Depth);
        CFrame Frame;
        // 130 pixels are more than one packet can hold, so each row needs at least two.
        Frame.Create(130, 3, Depth);
        // The value changes every 7 bytes. At 24 bits pixels 0 and 1 are equal and pixel 2
        // differs; at 32 bits no two neighbours are equal, so there is nothing to make a run of.
        for (u32 i = 0; i < 130u * 3 * Depth / 8; ++i)
            Frame.m_pBuffer[i] = static_cast<u8>((i / 7) * 13);
        Frame.SetOffset(-4, -9);
        CTGAFileIO IO;
        ASSERT_TRUE(IO.WriteFrame(&Frame, PathOf("Out.TGA").c_str(), 0));
        const std::string File = ReadFile("Out.TGA");
        // Bytes 8 to 11 are zero here, so the frame's offset must not reach the header. Descriptor
        // 8 declares eight alpha bits, and bit 0x20 stays clear for bottom-first rows.
        EXPECT_EQ(File.substr(0, 18), Header(10, Depth, 130, 3, Depth == 32 ? 8 : 0));
        CFrame Back;
        ASSERT_EQ(Read(Back, File, Depth), 130);
        EXPECT_EQ(std::memcmp(Back.m_pBuffer, Frame.m_pBuffer, 130u * 3 * Depth / 8), 0);
        EXPECT_FALSE(IO.NeedsRecompressing(PathOf("Out.TGA").c_str()));
    }
}

TEST_F(TGAFiles, WritesSixteenBitFramesAsTwentyFourAndEightBitFramesWithTheirPalette)
{
    CFrame Frame16;
    Frame16.Create(1, 1, 16);
    const u16 White = 0xFFFF;
    std::memcpy(Frame16.m_pBuffer, &White, 2);
    CTGAFileIO IO;
    ASSERT_TRUE(IO.WriteFrame(&Frame16, PathOf("16.TGA").c_str(), 0));
    // Full 5- and 6-bit channels must widen to 255; a plain shift of 31 by three bits would give
    // only 248.
    EXPECT_EQ(ReadFile("16.TGA"), Header(10, 24, 1, 1, 0) + Bytes({0x00, 255, 255, 255}));

    CFrame Frame8;
    Frame8.Create(4, 1, 8);
    const u8 Indices[4] = {0, 3, 3, 200};
    std::memcpy(Frame8.m_pBuffer, Indices, 4);
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    Palette.SetColor(3, 10, 20, 30);
    Palette.SetColor(200, 250, 0, 5);
    Frame8.SetPalette(Palette);
    ASSERT_TRUE(IO.WriteFrame(&Frame8, PathOf("8.TGA").c_str(), 0));
    const std::string File = ReadFile("8.TGA");
    EXPECT_EQ(File.substr(0, 18), Header(9, 8, 4, 1, 0, 0, 1, 256, 24));
    // Entry 3 starts 3 x 3 bytes into the map, after the 18-byte header, and is stored blue first:
    // 10, 20, 30 becomes 30, 20, 10.
    EXPECT_EQ(File.substr(18 + 9, 3), Bytes({30, 20, 10}));

    CFrame Back8, Back24;
    ASSERT_EQ(Read(Back8, File, 8), 4);
    EXPECT_EQ(std::memcmp(Back8.m_pBuffer, Indices, 4), 0);
    ASSERT_NE(Back8.GetPalette(), nullptr);
    EXPECT_FALSE(Back8.GetPalette()->IsDifferent(Palette));
    ASSERT_EQ(Read(Back24, File, 24), 4);
    // Index 0 was given no colour above, so its expected bytes come from the palette's own table.
    // Index 200 (250, 0, 5) reads as 5, 0, 250.
    EXPECT_EQ(Row(Back24, 0), (std::vector<u8>{Palette.GetTable()[0], Palette.GetTable()[1], Palette.GetTable()[2], 30,
                                               20, 10, 30, 20, 10, 5, 0, 250}));
}

TEST_F(TGAFiles, WritesAClippedProxyAsItsFramesOwnFile)
{
    // The proxy's clipping rectangle (64 x 64) is larger than its frame (10 x 10): the file is the frame's own,
    // read only from the pixels that exist (the sanitizer build sees any read past them).
    for (int Depth : {24, 16})
    {
        SCOPED_TRACE(Depth);
        CFrame Real;
        Real.Create(10, 10, Depth);
        // The step of 7 is odd, so a value repeats only after 256 bytes and a shifted or misplaced
        // row shows up in the comparison.
        for (int i = 0; i < 10 * 10 * Depth / 8; ++i)
            Real.m_pBuffer[i] = static_cast<u8>(i * 7 + 1);
        CClippedProxyFrame Proxy(&Real);
        const CRect Clip(0, 0, 64, 64);
        Proxy.SetClippingRect(&Clip);
        CTGAFileIO IO;
        ASSERT_TRUE(IO.WriteFrame(&Real, PathOf("Frame.TGA").c_str(), 0));
        ASSERT_TRUE(IO.WriteFrame(&Proxy, PathOf("Proxy.TGA").c_str(), 0));
        EXPECT_EQ(ReadFile("Proxy.TGA"), ReadFile("Frame.TGA"));
        // The frame dump of the proxy holds the frame's 10 x 10 pixels too.
        CFile File;
        ASSERT_TRUE(File.Open(PathOf("Proxy.FRM").c_str(), CFile::modeCreate | CFile::modeWrite));
        EXPECT_TRUE(WriteFrm(&Proxy, &File));
        // Closed before the same object opens the file again for reading.
        File.Close();
        CFrame Back;
        ASSERT_TRUE(File.Open(PathOf("Proxy.FRM").c_str(), CFile::modeRead));
        ASSERT_TRUE(Back.LoadFrm(&File));
        EXPECT_EQ(Back.GetWidth(), 10u);
        EXPECT_EQ(Back.GetHeight(), 10u);
        EXPECT_EQ(std::memcmp(Back.m_pBuffer, Real.m_pBuffer, 10 * 10 * Depth / 8), 0);
    }
}

TEST_F(TGAFiles, RefusesToWriteFramesWithoutPixelsAndLeavesTheFile)
{
    // The old content is there to show that the refusal comes before the file is truncated.
    WriteFile("Keep.TGA", "old");
    CFrame Empty;
    CTGAFileIO IO;
    EXPECT_FALSE(IO.WriteFrame(&Empty, PathOf("Keep.TGA").c_str(), 0));
    EXPECT_EQ(ReadFile("Keep.TGA"), "old");
}

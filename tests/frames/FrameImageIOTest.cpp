// CFrameImageIO: the registry's formats and order, finding a frame's one source image, and loading with the
// rewrite of uncompressed TGA sources.
#include "frames/FrameImageIO.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/JPEGFileIO.h"
#include "frames/RLAFileIO.h"
#include "frames/TGAFileIO.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unistd.h>

namespace
{
// Builds an 18-byte TGA header followed by the pixel data as given. Only the low bytes of width
// and height are written, so each side must stay below 256. Type 2 is uncompressed and 10
// run-length coded; the descriptor, byte 17, stays 0 unless the caller changes it.
std::string TGA(int Type, int Depth, const std::string& Pixels, int Width, int Height)
{
    std::string H(18, '\0');
    H[2] = static_cast<char>(Type);
    H[12] = static_cast<char>(Width);
    H[14] = static_cast<char>(Height);
    H[16] = static_cast<char>(Depth);
    return H + Pixels;
}

class ImageFiles : public DataRootTest
{
protected:
    void SetUp() override
    {
        // The override replaces the base SetUp, so it has to be called here, before the tests
        // write files through the base class.
        DataRootTest::SetUp();
        InitBlitters();
    }
};
} // namespace

TEST(CFrameImageIO, RegistersRLAThenTGAAndFindsThemByExtension)
{
    // An assertion, not an expectation, because the two lookups by index below rely on the count.
    ASSERT_EQ(CFrameImageIO::GetNumImageIOs(), 2);
    EXPECT_STREQ(CFrameImageIO::GetImageIOExtension(0), ".RLA");
    EXPECT_STREQ(CFrameImageIO::GetImageIOExtension(1), ".TGA");
    // The lookup ignores case and returns a new object that the caller must delete, hence the
    // unique_ptr. Its file name is empty until the caller sets one.
    std::unique_ptr<CFrameImageIO> pTGA(CFrameImageIO::FindByExtension(".tga"));
    ASSERT_NE(pTGA, nullptr);
    EXPECT_TRUE(pTGA->IsA(CTGAFileIO::SGetClassInfo()));
    EXPECT_TRUE(pTGA->m_FileName.IsEmpty());
    EXPECT_EQ(CFrameImageIO::FindByExtension(".JPG"), nullptr);
    EXPECT_EQ(CFrameImageIO::CreateForFile("Shots", "A", ".BMP"), nullptr);
    // No file of this name was written: CreateForFile only joins folder, name and extension, and
    // does not need the image to exist.
    std::unique_ptr<CFrameImageIO> pShot(CFrameImageIO::CreateForFile("Shots", "Shot 01", ".TGA"));
    ASSERT_NE(pShot, nullptr);
    EXPECT_STREQ(pShot->m_FileName.GetpChars(), "Shots/Shot 01.TGA");
}

TEST_F(ImageFiles, FindsTheOneSourceImageOfAName)
{
    // The packet byte 0x80 is a run of one pixel. The explicit length of 4 fixes the size of the
    // string whatever bytes it holds.
    WriteFile("Data/Art/Ball.TGA", TGA(10, 24, std::string("\x80\x01\x02\x03", 4), 1, 1));
    std::unique_ptr<CFrameImageIO> pIO(CFrameImageIO::FindSourceImage("Art", "Ball", 0));
    ASSERT_NE(pIO, nullptr);
    EXPECT_TRUE(pIO->IsA(CTGAFileIO::SGetClassInfo()));
    EXPECT_STREQ(pIO->m_FileName.GetpChars(), "Art/Ball.TGA");
    EXPECT_EQ(CFrameImageIO::FindSourceImage("Art", "Bat", 0), nullptr);
    // Without a folder the bare name is tried; a name carrying an extension finds nothing.
    WriteFile("Data/Wall.RLA", "x");
    // The content "x" is no valid image, yet the file is found, so the search goes by name and
    // extension alone.
    std::unique_ptr<CFrameImageIO> pWall(CFrameImageIO::FindSourceImage(nullptr, "Wall", 0));
    ASSERT_NE(pWall, nullptr);
    EXPECT_STREQ(pWall->m_FileName.GetpChars(), "Wall.RLA");
    EXPECT_EQ(CFrameImageIO::FindSourceImage("Art", "Ball.tga", 0), nullptr);
}

TEST_F(ImageFiles, TwoSourceImagesOfOneNameEndTheProcess)
{
    WriteFile("Data/Art/Ball.TGA", "x");
    // The TGA is written first, but the report names the RLA, because the search follows the
    // registry order, where .RLA comes first. EXPECT_EXIT runs its block in a child process, so
    // the dup2 there leaves this process's output alone.
    WriteFile("Data/Art/Ball.RLA", "x");
    // The report (on standard output, here sent to the death test's error stream) names the file found first.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            CFrameImageIO::FindSourceImage("Art", "Ball", 0);
        },
        ::testing::ExitedWithCode(255), "Art/Ball.RLA\" has more than one image file");
}

TEST_F(ImageFiles, LoadRewritesUncompressedTGAsOnceAndYieldsTheSameFrame)
{
    // 32 bits, two equal pixels: rewritten as type 10 with its alpha bits declared, pixels unchanged.
    const std::string Pixels("\x01\x02\x03\x40\x01\x02\x03\x40", 8);
    WriteFile("Data/Art/Glow.TGA", TGA(2, 32, Pixels, 2, 1));
    std::unique_ptr<CFrameImageIO> pIO(CFrameImageIO::FindSourceImage("Art", "Glow", 0));
    ASSERT_NE(pIO, nullptr);
    CFrame Frame;
    // An empty chain, not a null one: null would run the default filters and change the pixels
    // compared below.
    CFrameFilter NoFilters;
    ASSERT_TRUE(pIO->Load(&Frame, &NoFilters, 0));
    EXPECT_EQ(Frame.GetBitDepth(), 32);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(Frame.m_pBuffer), 8), Pixels);
    // Packet byte 0x81 stands for a run of 1 + 1 pixels, so the two equal pixels shrink to one
    // packet. The 8 set in byte 17 is the count of alpha bits.
    std::string Rewritten = TGA(10, 32, std::string("\x81\x01\x02\x03\x40", 5), 2, 1);
    Rewritten[17] = 8;
    EXPECT_EQ(ReadFile("Data/Art/Glow.TGA"), Rewritten);

    // Compressed now: a second load leaves the file alone.
    WriteFile("Data/Art/Glow.TGA", Rewritten.substr(0, 17) + std::string("\x28\x81\x01\x02\x03\x40", 6));
    CFrame Again;
    ASSERT_TRUE(pIO->Load(&Again, &NoFilters, 0));
    EXPECT_EQ(ReadFile("Data/Art/Glow.TGA"), Rewritten.substr(0, 17) + std::string("\x28\x81\x01\x02\x03\x40", 6));
}

TEST_F(ImageFiles, LoadFailsWithAMessageOnEmptyOrDamagedSourcesAndKeepsThem)
{
    WriteFile("Data/Empty.TGA", "");
    // The header promises one pixel of three bytes and only two follow. Type 2 would normally be
    // rewritten, so this also checks that a failed read never touches the source.
    WriteFile("Data/Short.TGA", TGA(2, 24, "\x01\x02", 1, 1));
    for (const char* Name : {"Empty.TGA", "Short.TGA"})
    {
        SCOPED_TRACE(Name);
        std::unique_ptr<CFrameImageIO> pIO(CFrameImageIO::FindByExtension(".TGA"));
        pIO->m_FileName = Name;
        const std::string Before = ReadFile(std::string("Data/") + Name);
        CFrame Frame;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(pIO->Load(&Frame, nullptr, 0));
        const std::string Printed = testing::internal::GetCapturedStderr();
        EXPECT_NE(Printed.find(Name), std::string::npos);
        // First and last occurrence coincide only if the name is printed once. The check before it
        // is needed, since two failed searches would be equal as well.
        EXPECT_EQ(Printed.find(Name), Printed.rfind(Name)) << "reported once";
        EXPECT_EQ(ReadFile(std::string("Data/") + Name), Before);
    }
    std::unique_ptr<CFrameImageIO> pMissing(CFrameImageIO::CreateForFile(nullptr, "Missing", ".TGA"));
    CFrame Frame;
    EXPECT_FALSE(pMissing->Load(&Frame, nullptr, 0));
}

TEST_F(ImageFiles, LoadRunsTheDefaultChainWithoutOne)
{
    // A 24-bit source with a black border: the default chain crops it, converts it to the game depth and
    // compresses it.
    std::string Pixels;
    // Index 4 is the centre of the 3 x 3 image; the eight others are black.
    for (int i = 0; i < 9; ++i)
        Pixels += i == 4 ? std::string("\x10\x20\x30", 3) : std::string(3, '\0');
    WriteFile(
        "Data/Dot.TGA",
        TGA(10, 24, "\x02" + Pixels.substr(0, 9) + "\x02" + Pixels.substr(9, 9) + "\x02" + Pixels.substr(18, 9), 3, 3));
    // The depth must be set before Load, because the default chain reads it while converting. It
    // goes back to 0 afterwards, as the fixture does not reset it.
    SetGameBitDepth(16);
    std::unique_ptr<CFrameImageIO> pIO(CFrameImageIO::CreateForFile(nullptr, "Dot", ".TGA"));
    CFrame Frame;
    ASSERT_TRUE(pIO->Load(&Frame, nullptr, 0));
    SetGameBitDepth(0);
    EXPECT_EQ(Frame.GetBitDepth(), 16);
    EXPECT_NE(Frame.GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS, 0u);
    EXPECT_EQ(Frame.GetWidth(), 1u);
    // The crop alone moves the offset to column 1. A centred hot spot would have taken 3 / 2 = 1
    // off and left 0, so the default chain does not centre.
    EXPECT_EQ(Frame.GetXOffset(), 1);
}

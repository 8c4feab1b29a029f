// CRLAFileIO: channel records into blue-green-red-alpha pixels, run codes, the depth and normal channels named in
// the program field, normal colours, and refusing damaged files.
#include "frames/RLAFileIO.h"

#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameChannel.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// High byte first, negative values in two's complement: -3 is written as FF FD. The string must
// already reach At + 1.
void Put16(std::string& s, size_t At, int Value)
{
    s[At] = static_cast<char>((Value >> 8) & 0xFF);
    s[At + 1] = static_cast<char>(Value & 0xFF);
}

// The window's edges are inclusive and start at 5 and -3 rather than 0, so a reader has to take
// differences: a width of 2 is stored as 5 and 6. A width of 0 gives a right edge of 4, left of
// the left one, which makes the empty window used below.
std::string Header(int Width, int Height, const char* Program, int Bits = 8)
{
    std::string H(740, '\0');
    Put16(H, 8, 5);
    Put16(H, 10, 5 + Width - 1);
    Put16(H, 12, -3);
    Put16(H, 14, -3 + Height - 1);
    std::memcpy(&H[400], Program, std::strlen(Program));
    Put16(H, 658, Bits);
    return H;
}

// A record of literal bytes (each run at most 127 long).
std::string Record(const std::vector<u8>& Bytes)
{
    std::string Runs;
    for (size_t i = 0; i < Bytes.size(); i += 127)
    {
        const size_t n = std::min<size_t>(127, Bytes.size() - i);
        // A literal run starts with its length negated: 2 bytes are led by 0xFE, 127 by 0x81.
        Runs += static_cast<char>(-static_cast<int>(n));
        Runs.append(reinterpret_cast<const char*>(Bytes.data() + i), n);
    }
    std::string Out(2, '\0');
    // The length in front counts the run bytes with their lead bytes, but not itself: Record({10,
    // 20}) is 00 03 FE 0A 14.
    Put16(Out, 0, static_cast<int>(Runs.size()));
    return Out + Runs;
}

// Header, the table and the stored scanlines (bottom row first).
std::string File(const std::string& Head, const std::vector<std::string>& Scanlines)
{
    std::string Table;
    // Offsets count from the start of the file, and the first scanline follows the table of four
    // bytes per row. With one row it lies at 740 + 4 = 744.
    size_t Offset = Head.size() + 4 * Scanlines.size();
    for (const std::string& Line : Scanlines)
    {
        for (int Shift : {24, 16, 8, 0})
            Table += static_cast<char>((Offset >> Shift) & 0xFF);
        Offset += Line.size();
    }
    std::string Out = Head + Table;
    for (const std::string& Line : Scanlines)
        Out += Line;
    return Out;
}

// Standard error is captured around the call, so messages about damaged files stay out of the
// test's output and can be handed to the caller. The capture has to be ended before returning, or
// the next one could not begin.
int Read(CFrame& Frame, const std::string& Bytes, std::string* pMessages = nullptr)
{
    CRLAFileIO IO;
    testing::internal::CaptureStderr();
    const int Result =
        IO.ReadFrame(&Frame, reinterpret_cast<const u8*>(Bytes.data()), static_cast<u32>(Bytes.size()), "Test.RLA", 0);
    const std::string Printed = testing::internal::GetCapturedStderr();
    if (pMessages) *pMessages = Printed;
    return Result;
}

// Copies the buffer in memory order as one block, which takes the rows to follow each other
// without padding.
std::vector<u8> Pixels(CFrame& Frame)
{
    return std::vector<u8>(Frame.m_pBuffer,
                           Frame.m_pBuffer + Frame.GetWidth() * Frame.GetHeight() * Frame.GetBytesPerPixel());
}
} // namespace

TEST(CRLAFileIO, ReadsColourAndMatteRecordsBottomRowFirst)
{
    // A scanline holds its red, green, blue and matte records in turn, each for the whole row. The
    // top left pixel thus collects 1, 3, 5 and 7 from four records and is stored as 5, 3, 1, 7.
    const std::string Bottom = Record({10, 20}) + Record({30, 40}) + Record({50, 60}) + Record({255, 0});
    const std::string Top = Record({1, 2}) + Record({3, 4}) + Record({5, 6}) + Record({7, 8});
    CFrame Frame;
    Frame.Create(2, 2, 32);
    // The frame is given an extra plane and offsets before reading, to show that a read leaves
    // nothing of the old picture behind.
    Frame.m_pBuffer80 = JNEW u8[4]();
    Frame.SetOffset(3, 3);
    ASSERT_EQ(Read(Frame, File(Header(2, 2, "render"), {Bottom, Top})), 1);
    EXPECT_EQ(Frame.GetBitDepth(), 32);
    EXPECT_EQ(Frame.GetXOffset(), 0);
    EXPECT_EQ(Frame.m_pBuffer80, nullptr);
    EXPECT_EQ(Pixels(Frame), (std::vector<u8>{5, 3, 1, 7, 6, 4, 2, 8, 50, 30, 10, 255, 60, 40, 20, 0}));
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER), nullptr);
}

TEST(CRLAFileIO, DecodesLiteralAndRepeatRuns)
{
    // 0x81 and 127 literal bytes, then 0x05 0x80: six more bytes of 0x80.
    std::string Runs = "\x81";
    // Each literal equals its column, so the last one, at column 126, shows that no byte of the
    // run was lost.
    for (int i = 0; i < 127; ++i)
        Runs += static_cast<char>(i);
    // A lead byte that is not negative repeats the next byte once more than it says: 5 gives six,
    // which fills columns 127 to 132 of the 133.
    Runs += "\x05\x80";
    std::string Red(2, '\0');
    Put16(Red, 0, static_cast<int>(Runs.size()));
    Red += Runs;
    const std::vector<u8> Zero(133, 0);
    CFrame Frame;
    ASSERT_EQ(Read(Frame, File(Header(133, 1, ""), {Red + Record(Zero) + Record(Zero) + Record(Zero)})), 1);
    // Red is the third of a pixel's four bytes, hence the 2.
    EXPECT_EQ(Frame.m_pBuffer[4 * 126 + 2], 126);
    for (int x = 127; x < 133; ++x)
        EXPECT_EQ(Frame.m_pBuffer[4 * x + 2], 0x80);
}

TEST(CRLAFileIO, AttachesDepthAndNormalChannelsInBitOrder)
{
    const std::string Colour = Record({1}) + Record({2}) + Record({3}) + Record({4});
    // E then Z in the text: the four Z planes come first, then E's one plane, then N's four.
    const std::string Scanline = Colour + Record({0x12}) + Record({0x34}) + Record({0x56}) + Record({0x78}) +
                                 Record({99}) + Record({0x3F}) + Record({0xFF}) + Record({0xFF}) + Record({0xFF});
    CFrame Frame;
    ASSERT_EQ(Read(Frame, File(Header(1, 1, "Max (EZN)"), {Scanline})), 1);
    CFrame* pDepth = GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER);
    CFrame* pNormals = GetChannel(&Frame, FRAME_CHANNEL_NORMALS);
    ASSERT_NE(pDepth, nullptr);
    ASSERT_NE(pNormals, nullptr);
    u32 Depth;
    std::memcpy(&Depth, pDepth->m_pBuffer, 4);
    // The four planes carry the depth from its highest byte to its lowest, and the value is kept
    // in the machine's own order.
    EXPECT_EQ(Depth, 0x12345678u);
    EXPECT_EQ(pNormals->GetBitDepth(), 24);
    // 0x3FFFFFFF holds three fields of 1023, each scaled to 255. The record of E is not looked at
    // here but has to be stepped over: otherwise its 99 would be taken for the normal's highest
    // byte.
    EXPECT_EQ(Pixels(*pNormals), (std::vector<u8>{255, 255, 255}));

    // Read again without channels: the old ones go.
    ASSERT_EQ(Read(Frame, File(Header(1, 1, "ZN no paren"), {Colour})), 1);
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER), nullptr);
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_NORMALS), nullptr);
}

TEST(CRLAFileIO, UnpacksNormalsAndTurnsNormalsIntoColours)
{
    // 0 stays black; fields 1023, 512, 1 scale to 255, 128, 0.
    const u32 Packed = (1023u << 20) | (512u << 10) | 1u;
    // Packed is 0x3FF80001, spread over four planes from the highest byte down, behind a first
    // pixel of zeros. The highest field becomes red and the lowest blue, so the second pixel is
    // stored as 0, 128, 255.
    const std::string Normal = Record({0, static_cast<u8>(Packed >> 24)}) + Record({0, static_cast<u8>(Packed >> 16)}) +
                               Record({0, static_cast<u8>(Packed >> 8)}) + Record({0, static_cast<u8>(Packed)});
    CFrame Frame;
    ASSERT_EQ(Read(Frame, File(Header(2, 1, "(N)"),
                               {Record({0, 0}) + Record({0, 0}) + Record({0, 0}) + Record({0, 0}) + Normal})),
              1);
    EXPECT_EQ(Pixels(*GetChannel(&Frame, FRAME_CHANNEL_NORMALS)), (std::vector<u8>{0, 0, 0, 0, 128, 255}));

    CColor Colour0, ColourX;
    // A vector without length has no direction and gives the middle value, 127, in each channel.
    NormalToColor(&Colour0, 0, 0, 0);
    EXPECT_EQ(Colour0.GetRed(), 127);
    EXPECT_EQ(Colour0.GetGreen(), 127);
    EXPECT_EQ(Colour0.GetBlue(), 127);
    // The length does not matter: 2 is scaled to 1, and 127 + 127 = 254.
    NormalToColor(&ColourX, 2, 0, 0);
    EXPECT_EQ(ColourX.GetRed(), 254);
    EXPECT_EQ(ColourX.GetGreen(), 127);
    EXPECT_EQ(ColourX.GetBlue(), 127);
    NormalToColor(&ColourX, 0, 1, -1);
    // 127 / sqrt(2) is 89.8, cut to 89. Green falls as y grows while blue follows z, so y = 1 and
    // z = -1 both end at 38.
    EXPECT_EQ(ColourX.GetGreen(), 127 - 89);
    EXPECT_EQ(ColourX.GetBlue(), 127 - 89);
}

TEST(CRLAFileIO, RefusesDamagedFilesWithAMessage)
{
    const std::string Good = Record({1}) + Record({2}) + Record({3}) + Record({4});
    // The red record of a one-pixel row: a literal byte, then a run of two.
    std::string Overrun = Good;
    // The new byte goes behind the two length bytes, the lead byte and the literal, and the length
    // is raised from 2 to 3 so that it belongs to the red record.
    Overrun.insert(4, "\x01");
    Put16(Overrun, 0, 3);
    const std::string Valid = File(Header(1, 1, ""), {Good});
    std::string OffsetOutside = Valid;
    // The highest byte of the first table entry: the offset 744 becomes 0x7F0002E8, far past the
    // end of the file.
    OffsetOutside[740] = 0x7F;
    // Each entry spoils one thing. The header is cut one byte short of 740; the table for 40 rows
    // needs 160 bytes where 16 follow; and the huge window asks for a table of 128000 bytes from a
    // file of under a kilobyte.
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"short header", Valid.substr(0, 739)},
        {"16 bits per channel", File(Header(1, 1, "", 16), {Good})},
        {"empty window", File(Header(0, 1, ""), {Good})},
        {"table past the end", Header(1, 40, "") + Good},
        {"scanline offset outside", OffsetOutside},
        {"record cut short", Valid.substr(0, Valid.size() - 1)},
        {"record past the row", File(Header(1, 1, ""), {Overrun})},
        {"huge window, tiny file", File(Header(32000, 32000, "(ZUV)"), {Good})},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        CFrame Frame;
        std::string Messages;
        EXPECT_EQ(Read(Frame, Case.Bytes, &Messages), 0);
        // The message has to name the file that was refused.
        EXPECT_NE(Messages.find("Test.RLA"), std::string::npos) << Messages;
    }
}

class RLAFiles : public TempDirTest
{
};

TEST_F(RLAFiles, LoadsAFileByName)
{
    // Written and then loaded under the same relative name. A missing file makes LoadRLA return
    // false.
    WriteFile("a.rla", File(Header(1, 1, ""), {Record({1}) + Record({2}) + Record({3}) + Record({4})}));
    CFrame Frame;
    EXPECT_TRUE(LoadRLA(&Frame, "a.rla"));
    EXPECT_EQ(Pixels(Frame), (std::vector<u8>{3, 2, 1, 4}));
    EXPECT_FALSE(LoadRLA(&Frame, "missing.rla"));
}

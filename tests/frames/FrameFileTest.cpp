// Frame files and building frames: the dump and the compressed frame file, damaged caches, the choice between the
// caches and the source image, stand-alone frames, the frame list and the overlay options list.
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/LoadingProgress.h"
#include "files/MemFileBuf.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/LevelEditorState.h"
#include "frames/StandAloneFrame.h"
#include "shell/FrameOverlayOptions.h"
#include "support/RunLengthFrames.h"
#include "support/TempDir.h"
#include "support/TgaFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Writes the frame to a memory file and returns the bytes, so that two frames can be compared by
// their whole dumps.
std::string Dump(CFrameInterface* pFrame)
{
    CFile File;
    File.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    EXPECT_TRUE(WriteFrm(pFrame, &File));
    const CMemFileBuf* pMem = static_cast<CMemFileBuf*>(File.GetFileBuf());
    // The length is passed along because a dump holds zero bytes, which would end a plain C string
    // early. The copy is made while File still has its buffer.
    return std::string(reinterpret_cast<const char*>(pMem->GetData()), pMem->GetLengthU32());
}

// Reads bytes through a memory file.
bool LoadDump(CFrame* pFrame, std::string Bytes)
{
    // The memory file reads from Bytes, a copy that ends with this call, so the loaded frame must
    // not keep pointers into it. Reading in place is not switched on here for that reason to hold.
    CFile File;
    File.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead);
    return pFrame->LoadFrm(&File);
}

// A 32-bit TGA (type 2, rows bottom-up) whose pixel i is (i, 2i, 3i) with the given alpha.
std::string TGA32(int Width, int Height, const std::vector<u8>& Alphas)
{
    std::string H = Tga32Header(Width, Height);
    for (int i = 0; i < Width * Height; ++i)
    {
        // TGA stores blue, green, red, alpha, so the colour goes out backwards: pixel 2 is written
        // as 6, 4, 2.
        H += static_cast<char>(3 * i);
        H += static_cast<char>(2 * i);
        H += static_cast<char>(i);
        // The alphas repeat along the pixels, so {255, 0} makes every second pixel transparent.
        // The list must not be empty, as its size is the divisor.
        H += static_cast<char>(Alphas[static_cast<std::size_t>(i) % Alphas.size()]);
    }
    return H;
}

// Shared by the display hook, which appends, and CountBuilds, which reads. SetUp empties it, so
// each test counts from zero.
std::vector<std::string> g_Messages;
void RecordMessage(const char* Text)
{
    g_Messages.emplace_back(Text);
}
// Counts the messages that start with "Building Frame"; rfind with position 0 matches only at the
// start. The tests tell a build from the source from a load out of the caches by this number.
int CountBuilds()
{
    int n = 0;
    for (const std::string& Message : g_Messages)
        n += Message.rfind("Building Frame", 0) == 0;
    return n;
}

// The compression, JPEG and hook settings are global, so SetUp gives them known values and
// TearDown puts them back for the next test.
class FrameFiles : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        SetFrameCacheCompression(1);
        SetNoJPEG(0);
        g_Messages.clear();
        CLoadingProgress::Instance().SetDisplayHook(RecordMessage);
    }
    // Runs even when an ASSERT has ended the test body early, so the level editor hook is cleared
    // here and not in the one test that sets it.
    void TearDown() override
    {
        CLoadingProgress::Instance().SetDisplayHook(nullptr);
        SetFrameCacheCompression(1);
        SetNoJPEG(0);
        SetLevelEditorOpenHook(nullptr);
        DataRootTest::TearDown();
    }
    // A stand-alone frame of Resources/Name, as the frame list makes it.
    static std::unique_ptr<CFrame> Build(const char* Name)
    {
        // The build gets its own copy of the default chain, so the shared one is not handed to it.
        // The result is null when there is nothing to build from.
        CFrameFilter Chain;
        GetDefaultFrameFilters()->CopyTo(&Chain);
        return std::unique_ptr<CFrame>(
            CFrame::CreateFromSourceFile("Resources", Name, &Chain, true, 0, CStandAloneFrame::SGetClassInfo()));
    }
    // One second later than the file.
    static void MakeNewerThan(const char* Name, const char* Other)
    {
        // File times count in steps of 100 ns, so 10000000 is one second. Starting from the other
        // file's time makes the order certain however quickly the two were written. A failed
        // ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(SetFileTime(Name, GetFileTime(Other, 0, 1) + 10000000u, 0, 1));
    }
};
} // namespace

TEST_F(FrameFiles, DumpHeaderAndRowTableOfAPlainFrame)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(2, 1, 16));
    Frame.SetOffset(-1, 0);
    Frame.m_pBuffer[0] = 0x11;
    Frame.m_pBuffer[3] = 0x44;
    const std::string Bytes = Dump(&Frame);
    // The header takes 36 bytes, the two 16-bit pixels 4 and the row table 4 for its single row.
    ASSERT_EQ(Bytes.size(), 36u + 4 + 4);
    EXPECT_EQ(Bytes[0], '5');
    EXPECT_EQ(Bytes[1], 16);
    s16 HotX;
    u16 Width, Height;
    u32 Sizes[5];
    std::memcpy(&HotX, &Bytes[2], 2);
    std::memcpy(&Width, &Bytes[6], 2);
    std::memcpy(&Height, &Bytes[8], 2);
    std::memcpy(Sizes, &Bytes[16], 20);
    // The file stores the hot spot, which is the offset negated: -1 becomes 1.
    EXPECT_EQ(HotX, 1);
    EXPECT_EQ(Width, 2);
    EXPECT_EQ(Height, 1);
    // The five plane sizes fill bytes 16 to 35. Only the main plane is present, with 2 pixels of 2
    // bytes each.
    EXPECT_EQ(std::vector<u32>(Sizes, Sizes + 5), std::vector<u32>({4, 0, 0, 0, 0}));

    CFrame Loaded;
    ASSERT_TRUE(LoadDump(&Loaded, Bytes));
    EXPECT_EQ(Loaded.GetXOffset(), -1);
    EXPECT_EQ(Loaded.GetYOffset(), 0);
    EXPECT_EQ(Loaded.GetBitDepth(), 16);
    EXPECT_EQ(Loaded.m_pRowTable[0], 0u);
    // The dump has one row entry, but the loaded table has a second that holds the scan width in
    // pixels, here 2.
    EXPECT_EQ(Loaded.m_pRowTable[1], 2u);
    EXPECT_EQ(Loaded.m_pBuffer[0], 0x11);
    EXPECT_EQ(Loaded.m_pBuffer[3], 0x44);
    // Dumping the loaded frame again compares the whole state at once, including the parts not
    // checked one by one above.
    EXPECT_EQ(Dump(&Loaded), Bytes);
}

TEST_F(FrameFiles, RunLengthDumpsLoadBackAndDamagedOnesAreRefused)
{
    CFrame Frame;
    const std::vector<u16> Pixels = {1, 1, 1, 2, 0, 0, 3, 4, 5, 5, 0, 6};
    // The last row has no translucent pixel: its alpha row lies at the alpha plane's end.
    const std::vector<u8> Alphas = {255, 255, 255, 128, 0, 64, 64, 64, 255, 255, 0, 255};
    // The rows mix runs, single pixels, transparent gaps and translucent pixels, so both the main
    // and the alpha plane carry data.
    MakeRunLength16(Frame, 4, 3, Pixels, &Alphas);
    Frame.SetOffset(-2, -1);
    const std::string Bytes = Dump(&Frame);
    CFrame Loaded;
    ASSERT_TRUE(LoadDump(&Loaded, Bytes));
    EXPECT_EQ(Dump(&Loaded), Bytes);

    auto Put32 = [](std::string& s, std::size_t At, u32 Value) { std::memcpy(&s[At], &Value, 4); };
    u32 MainSize;
    std::memcpy(&MainSize, &Bytes[16], 4);
    const std::size_t MainRows = 36 + MainSize; // the main plane's row table
    struct SCase
    {
        const char* What;
        std::string Bytes;
    };
    std::vector<SCase> Cases;
    // Each case starts from a fresh copy of the good dump and changes one thing, so a refusal can
    // only come from that change.
    auto Add = [&](const char* What, auto Change) {
        std::string Damaged = Bytes;
        Change(Damaged);
        Cases.push_back({What, Damaged});
    };
    Add("another version", [](std::string& s) { s[0] = '4'; });
    Add("a size above the limit", [&](std::string& s) { Put32(s, 16, 16000001); });
    Add("a size beyond the bytes", [&](std::string& s) { Put32(s, 16, MainSize + 64); });
    // Byte 12 belongs to the flags: 0x20 adds a second depth bit to the one already set, and 0x06
    // in the next case sets both compression bits.
    Add("two depth bits", [&](std::string& s) { s[12] = static_cast<char>(s[12] | 0x20); });
    Add("both compressions", [&](std::string& s) { s[12] = static_cast<char>(s[12] | 0x06); });
    // A run-length plane opens with its own size, at byte 36 right after the header, and this must
    // agree with the size in the header.
    Add("a plane whose size word disagrees", [&](std::string& s) { Put32(s, 36, MainSize + 8); });
    // Row entries are 4 bytes each and count from the start of the plane, so this sends row 1 to
    // MainSize, the first byte past the end. The next case sends row 2 back to 4, ahead of row 1.
    Add("a row outside its plane", [&](std::string& s) { Put32(s, MainRows + 4, MainSize); });
    Add("rows out of order", [&](std::string& s) { Put32(s, MainRows + 8, 4); });
    u32 Row0;
    std::memcpy(&Row0, &Bytes[MainRows], 4);
    // Changes the first run byte of row 0, found through its row entry, to a count far above the 4
    // pixels of the row.
    Add("runs that overrun the width", [&](std::string& s) { s[36 + Row0] = static_cast<char>(0xFF); });
    Add("a cut file", [](std::string& s) { s.resize(s.size() - 3); });
    Add("a cut header", [](std::string& s) { s.resize(20); });
    Add("translucent runs without their alpha bytes", [&](std::string& s) {
        // The fourth size word, at byte 28, is the alpha plane's. That plane follows the main row
        // table of 3 entries, and its own row table comes after it. Pointing row 1 at the plane's
        // end leaves its three translucent pixels without alpha bytes.
        u32 AlphaSize;
        std::memcpy(&AlphaSize, &s[28], 4);
        const std::size_t AlphaRows = 36 + MainSize + 4 * 3 + AlphaSize;
        Put32(s, AlphaRows + 4, AlphaSize); // row 1 takes alpha bytes
    });
    for (const SCase& Case : Cases)
    {
        // The frame differs from the dump in size and depth, 7x5 at 32 bits against 4x3 at 16, so
        // a refused load that had already changed something would show.
        CFrame Kept;
        ASSERT_TRUE(Kept.Create(7, 5, 32));
        EXPECT_FALSE(LoadDump(&Kept, Case.Bytes)) << Case.What;
        EXPECT_EQ(Kept.GetWidth(), 7u) << Case.What;
        EXPECT_EQ(Kept.GetBitDepth(), 32) << Case.What;
    }
}

TEST_F(FrameFiles, CompressedFrameFileKeepsColoursAndQuantisesAlpha)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(5, 1, 32));
    Frame.SetOffset(-3, 4);
    const u8 Alphas[5] = {123, 251, 250, 7, 0};
    for (int i = 0; i < 5; ++i)
    {
        u8* p = Frame.m_pBuffer + 4 * i;
        p[0] = static_cast<u8>(10 * i);
        p[1] = static_cast<u8>(200 - i);
        p[2] = static_cast<u8>(i * i);
        p[3] = Alphas[i];
    }
    // A small frame never takes the lossy form.
    ASSERT_TRUE(WriteCompressedFrameCache(&Frame, "Art", "Dot", 65, false));
    // Byte 8 names the form of the pixel data: 1 for the lossless form, 0 for JPEG.
    const std::string File = ReadFile("Data/Cache/Art/Dot.Frame");
    ASSERT_GT(File.size(), 9u);
    EXPECT_EQ(File[8], 1);
    CFrame Read;
    ASSERT_TRUE(Read.ReadCompressedFrameCache("Art", "Dot"));
    EXPECT_EQ(Read.GetXOffset(), -3);
    EXPECT_EQ(Read.GetYOffset(), 4);
    ASSERT_EQ(Read.GetBitDepth(), 32);
    ASSERT_EQ(Read.GetWidth(), 5u);
    // Alpha may come back slightly changed: 251 as 255, 250 as 248 and 7 as 8, while 123 and 0
    // stay exact. That is why the colour bytes are compared separately below.
    const u8 Quantised[5] = {123, 255, 248, 8, 0};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(std::memcmp(Read.m_pBuffer + 4 * i, Frame.m_pBuffer + 4 * i, 3), 0) << i;
        EXPECT_EQ(Read.m_pBuffer[4 * i + 3], Quantised[i]) << i;
    }
}

TEST_F(FrameFiles, LargeOpaqueFramesTakeTheJPEGFormUnlessItIsSwitchedOff)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(64, 64, 32));
    // Noise defeats the lossless form more than the lossy one.
    u32 Seed = 12345;
    for (int i = 0; i < 64 * 64; ++i)
    {
        u8* p = Frame.m_pBuffer + 4 * i;
        for (int c = 0; c < 3; ++c)
        {
            // A fixed seed gives the same noise on every run. The product wraps in 32 bits, and
            // the top byte is taken because the low bits of such a generator repeat quickly.
            Seed = Seed * 1103515245u + 12345u;
            p[c] = static_cast<u8>(Seed >> 24);
        }
        p[3] = 255;
    }
    ASSERT_TRUE(WriteCompressedFrameCache(&Frame, "Art", "Noise", 65, false));
    EXPECT_EQ(ReadFile("Data/Cache/Art/Noise.Frame")[8], 0);
    CFrame Read;
    ASSERT_TRUE(Read.ReadCompressedFrameCache("Art", "Noise"));
    ASSERT_EQ(Read.GetWidth(), 64u);
    ASSERT_EQ(Read.GetHeight(), 64u);
    // JPEG changes the colours, so only the size and the alpha of one pixel, number 100, are
    // checked here.
    EXPECT_EQ(Read.m_pBuffer[4 * 100 + 3], 255);

    SetNoJPEG(1);
    ASSERT_TRUE(WriteCompressedFrameCache(&Frame, "Art", "Noise", 65, false));
    EXPECT_EQ(ReadFile("Data/Cache/Art/Noise.Frame")[8], 1);
    // Read still holds the JPEG version, so the exact comparison also shows that a second read
    // replaces the old pixels.
    ASSERT_TRUE(Read.ReadCompressedFrameCache("Art", "Noise"));
    EXPECT_EQ(std::memcmp(Read.m_pBuffer, Frame.m_pBuffer, 64 * 64 * 4), 0);
}

TEST_F(FrameFiles, DamagedCompressedFrameFilesAreRefused)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(3, 2, 32));
    Frame.Fill(CColor(10, 20, 30, 255));
    // Keeps the good file in the lossless form, so that the cases below start from a known layout.
    SetNoJPEG(1);
    ASSERT_TRUE(WriteCompressedFrameCache(&Frame, "Art", "Box", 65, false));
    const std::string Good = ReadFile("Data/Cache/Art/Box.Frame");
    // The file ends with width and height, 4 bytes each, low byte first. The replaced pieces are
    // built with explicit lengths because they contain zero bytes. The fourth one turns the form
    // byte to 0 and gives a JPEG length of 65535.
    const std::vector<std::string> Damaged = {
        Good.substr(0, Good.size() - 2),                                          // cut in the sizes
        Good.substr(0, 8) + std::string(1, '\x07') + Good.substr(9),              // unknown form
        Good.substr(0, Good.size() - 8) + std::string("\x04\0\0\0\x02\0\0\0", 8), // 4 x 2 != 3 x 2
        Good.substr(0, 8) + std::string("\0\xff\xff\0\0", 5) + Good.substr(9),    // JPEG length past the end
        Good.substr(0, 20),
    };
    for (std::size_t i = 0; i < Damaged.size(); ++i)
    {
        WriteFile("Data/Cache/Art/Box.Frame", Damaged[i]);
        CFrame Read;
        EXPECT_FALSE(Read.ReadCompressedFrameCache("Art", "Box")) << i;
        // A refused file leaves a new frame without any pixel buffer.
        EXPECT_EQ(Read.GetBufferForRead(), nullptr) << i;
    }
}

TEST_F(FrameFiles, FirstUseBuildsFromTheSourceAndLaterUsesLoadTheCaches)
{
    // The 30 pixels cycle through opaque, translucent and transparent, so the build has to make an
    // alpha plane as well as runs.
    WriteFile("Data/Resources/Ball.TGA", TGA32(6, 5, {255, 255, 128, 0}));
    std::unique_ptr<CFrame> pFirst = Build("Ball");
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(CountBuilds(), 1);
    EXPECT_TRUE(pFirst->IsA(CStandAloneFrame::SGetClassInfo()));
    EXPECT_EQ(pFirst->GetBitDepth(), 16);
    EXPECT_TRUE(pFirst->GetFlags() & CFrameInterface::FLAG_RLE_ALPHA_PLANE);
    // With compression on, the dump's name starts with a dash; without it the dump is plain
    // Ball.frm16, as a later test checks.
    const std::string Frm = ReadFile("Data/Cache/Resources/-Ball.frm16");
    EXPECT_FALSE(ReadFile("Data/Cache/Resources/Ball.Frame").empty());
    EXPECT_NE(ReadFile("Data/Resources/Ball.txt").find("CStandAloneFrame"), std::string::npos);
    // Both caches carry the same date, and the remade dump at the end of this test gets it too.
    // DeleteFile and the file time calls take paths inside the data root, while ReadFile and
    // WriteFile need "Data/" in front.
    EXPECT_EQ(GetFileTime("Cache/Resources/-Ball.frm16", 0, 1), GetFileTime("Cache/Resources/Ball.Frame", 0, 1));
    EXPECT_EQ(Dump(pFirst.get()), Frm);

    // Fresh caches: loaded, not rebuilt, the same frame.
    std::unique_ptr<CFrame> pSecond = Build("Ball");
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(CountBuilds(), 1);
    EXPECT_EQ(Dump(pSecond.get()), Frm);

    // Without the dump, it is remade from the compressed cache, even with no source left.
    ASSERT_TRUE(DeleteFile("Resources/Ball.TGA", 0));
    ASSERT_TRUE(DeleteFile("Cache/Resources/-Ball.frm16", 0));
    std::unique_ptr<CFrame> pRemade = Build("Ball");
    ASSERT_NE(pRemade, nullptr);
    EXPECT_EQ(CountBuilds(), 1);
    EXPECT_EQ(Dump(pRemade.get()), Frm);
    EXPECT_EQ(GetFileTime("Cache/Resources/-Ball.frm16", 0, 1), GetFileTime("Cache/Resources/Ball.Frame", 0, 1));
}

TEST_F(FrameFiles, EditedSourcesAndDamagedCachesRebuild)
{
    WriteFile("Data/Resources/Ball.TGA", TGA32(4, 4, {255}));
    ASSERT_NE(Build("Ball"), nullptr);
    ASSERT_EQ(CountBuilds(), 1);

    // Dating a file after the dump stands for an edit. The source image and then the options file
    // Ball.txt each cause one more build.
    MakeNewerThan("Resources/Ball.TGA", "Cache/Resources/-Ball.frm16");
    ASSERT_NE(Build("Ball"), nullptr);
    EXPECT_EQ(CountBuilds(), 2);

    MakeNewerThan("Resources/Ball.txt", "Cache/Resources/-Ball.frm16");
    ASSERT_NE(Build("Ball"), nullptr);
    EXPECT_EQ(CountBuilds(), 3);

    // A damaged dump dated like the compressed cache.
    const u64 Time = GetFileTime("Cache/Resources/-Ball.frm16", 0, 1);
    WriteFile("Data/Cache/Resources/-Ball.frm16", "5 damaged");
    ASSERT_TRUE(SetFileTime("Cache/Resources/-Ball.frm16", Time, 0, 1));
    std::unique_ptr<CFrame> pRebuilt = Build("Ball");
    ASSERT_NE(pRebuilt, nullptr);
    EXPECT_EQ(CountBuilds(), 4);
    EXPECT_EQ(pRebuilt->GetWidth(), 4u);

    // A damaged compressed cache and no dump.
    WriteFile("Data/Cache/Resources/Ball.Frame", "damaged");
    ASSERT_TRUE(DeleteFile("Cache/Resources/-Ball.frm16", 0));
    ASSERT_NE(Build("Ball"), nullptr);
    EXPECT_EQ(CountBuilds(), 5);
    CFrame Check;
    // The rebuild has also replaced the damaged compressed cache with a readable one.
    EXPECT_TRUE(Check.ReadCompressedFrameCache("Resources", "Ball"));
}

TEST_F(FrameFiles, WithoutCompressionOnlyTheDumpIsUsed)
{
    SetFrameCacheCompression(0);
    WriteFile("Data/Resources/Ball.TGA", TGA32(4, 2, {255, 0}));
    ASSERT_NE(Build("Ball"), nullptr);
    EXPECT_FALSE(ReadFile("Data/Cache/Resources/Ball.frm16").empty());
    EXPECT_TRUE(ReadFile("Data/Cache/Resources/Ball.Frame").empty());
    ASSERT_NE(Build("Ball"), nullptr);
    // The second Build came from the dump alone, so the count stays at 1.
    EXPECT_EQ(CountBuilds(), 1);
}

TEST_F(FrameFiles, WithoutSourceOrCachesNothingIsBuiltOrWritten)
{
    EXPECT_EQ(Build("Nothing"), nullptr);
    EXPECT_TRUE(ReadFile("Data/Cache/Resources/-Nothing.frm16").empty());
    // An object file of another class is neither used nor written over.
    const std::string Other = "CPaletteHolder\r\n{\r\n}\r\n";
    WriteFile("Data/Resources/Odd.txt", Other);
    WriteFile("Data/Resources/Odd.TGA", TGA32(2, 2, {255}));
    std::unique_ptr<CFrame> pOdd = Build("Odd");
    // The frame is still built from the image, although the object file names another class.
    ASSERT_NE(pOdd, nullptr);
    EXPECT_TRUE(pOdd->IsA(CStandAloneFrame::SGetClassInfo()));
    EXPECT_EQ(ReadFile("Data/Resources/Odd.txt"), Other);
}

TEST_F(FrameFiles, StandAloneOptionsDefaultsSettersAndTheirRestoredGlobals)
{
    std::unique_ptr<CObject> pNew(CStandAloneFrame::SGetClassInfo()->CreateObject(__FILE__, __LINE__));
    ASSERT_NE(pNew, nullptr);
    CStandAloneFrame& Frame = *static_cast<CStandAloneFrame*>(pNew.get());
    EXPECT_EQ(Frame.m_BuildOptions, 0x11Eu);
    EXPECT_EQ(Frame.m_JpegQuality, 80u);
    const int Mask = GetBlitTypeList()->Find("Transparent Mask", -1);
    const int BlackBias = GetBlitTypeList()->Find("Blend Black Bias", -1);
    EXPECT_EQ(Frame.m_BlitTypeIndex, Mask);

    // The blit type and the option are tied together: choosing "Blend Black Bias" turns the option
    // on, and turning the option off goes back to "Transparent Mask".
    Frame.SetBlitTypeIndex(BlackBias);
    EXPECT_TRUE(Frame.GetOption(CStandAloneFrame::OPTION_LOAD_BLACK_BIASED));
    Frame.SetLoadBlackBiased(false);
    EXPECT_EQ(Frame.m_BlitTypeIndex, Mask);

    // The build changes the fill threshold and the build options only while it runs.
    Frame.SetRLEAllCopy(true);
    Frame.SetLossLess(true);
    WriteFile("Data/Resources/Ball.TGA", TGA32(4, 2, {255}));
    const u32 Threshold = CFilterRLEColor0::GetFillThreshold();
    EXPECT_TRUE(Frame.BuildFromSource("Resources", "Ball", nullptr, true, 0));
    EXPECT_EQ(CFilterRLEColor0::GetFillThreshold(), Threshold);
    EXPECT_FALSE(GetStandAloneNoJPEG());
    // The frame's own quality is 80, so reading 65 here shows that the global value did not keep
    // the frame's setting after the build.
    EXPECT_EQ(GetStandAloneJPEGQuality(), 65);
    EXPECT_TRUE(Frame.GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
    // With the editor closed a change is only stored; the dump made without it is remade from the compressed cache.
    Frame.SetRunLengthEncode(false);
    EXPECT_TRUE(Frame.GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
    ASSERT_TRUE(DeleteFile("Cache/Resources/-Ball.frm16", 0));
    EXPECT_TRUE(Frame.BuildFromSource("Resources", "Ball", nullptr, true, 0));
    EXPECT_FALSE(Frame.GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
}

TEST_F(FrameFiles, FrameListFindsFramesByNameAndLastLevelAndAnswersTheFirstOutOfRange)
{
    WriteFile("Data/Resources/Sky.TGA", TGA32(2, 2, {255}));
    WriteFile("Data/Resources/sky.tga", TGA32(2, 2, {255}));
    WriteFile("Data/Resources/Backgrounds/Sea.TGA", TGA32(3, 3, {255}));
    WriteFile("Data/Resources/Photo.jpg", "not an item");
    CFrameList List(CStandAloneFrame::SGetClassInfo());
    List.Init("Test Frames", "Resources", 0);
    // Sky.TGA and sky.tga count as one item, Backgrounds/Sea is the second, and the jpg is not
    // listed.
    ASSERT_EQ(List.GetNumItems(), 2u);
    const int Sea = List.Find("Sea", -1);
    EXPECT_EQ(Sea, List.Find("Backgrounds/Sea", -1));
    ASSERT_NE(Sea, -1);
    // No filters are set by Init; the default chain, with its run-length filter, is there only
    // after the first GetItem below.
    EXPECT_EQ(List.m_FiltersSet, 0u);
    CFrame* pSea = List.GetItem(Sea);
    ASSERT_NE(pSea, nullptr);
    EXPECT_EQ(pSea->GetWidth(), 3u);
    EXPECT_TRUE(List.m_Filters.CheckForFilter(FILTER_RLE_0));
    EXPECT_FALSE(ReadFile("Data/Cache/Resources/Backgrounds/-Sea.frm16").empty());
    CFrame* pFirst = List.GetItem(0);
    EXPECT_EQ(List.GetItem(-1), pFirst);
    EXPECT_EQ(List.GetItem(static_cast<int>(List.GetNumItems())), pFirst);

    // A folder with only compressed caches lists them; its frames come from them.
    CFrame Moon;
    ASSERT_TRUE(Moon.Create(5, 1, 32));
    Moon.Fill(CColor(1, 2, 3, 255));
    ASSERT_TRUE(WriteCompressedFrameCache(&Moon, "Art", "Moon", 65, true));
    CFrameList Cached(CStandAloneFrame::SGetClassInfo());
    Cached.Init("Cached Frames", "Art", 0);
    ASSERT_EQ(Cached.GetNumItems(), 1u);
    EXPECT_STREQ(Cached.GetItemName(0), "Moon");
    ASSERT_NE(Cached.GetItem(0), nullptr);
    EXPECT_EQ(Cached.GetItem(0)->GetWidth(), 5u);
}

TEST_F(FrameFiles, FiltersSetBeforeTheFirstLoadKeepTheDefaultChainOut)
{
    WriteFile("Data/Interface/Textures/Wood.TGA", TGA32(4, 4, {255}));
    CFrameList List;
    CFrameFilter Chain;
    Chain.AddFilter(FILTER_CHANGE_BIT_DEPTH_DITHER);
    // Has to come before the first GetItem, which would otherwise put in the default chain. This
    // chain only changes the depth, so the frame stays uncompressed.
    List.SetFrameFilters(Chain);
    List.Init("Textures", "Interface/Textures", 0);
    CFrame* pWood = List.GetItemByName("Wood");
    ASSERT_NE(pWood, nullptr);
    EXPECT_FALSE(List.m_Filters.CheckForFilter(FILTER_RLE_0));
    EXPECT_FALSE(pWood->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
    EXPECT_EQ(pWood->GetBitDepth(), 16);
}

TEST_F(FrameFiles, OverlayOptionsLoadByNameAndAreWrittenBackWhole)
{
    const std::string Intro = "CFrameOverlayOptions\r\n{\r\n\tText Font=Big\r\n}\r\n";
    WriteFile("Data/Resources/Intro.FOO", Intro);
    WriteFile("Data/Resources/Sub/Intro.FOO", "CFrameOverlayOptions\r\n{\r\n}\r\n");
    WriteFile("Data/Resources/Wrong.FOO", "CPaletteHolder\r\n{\r\n}\r\n");
    CFrameOverlayOptionsList List;
    List.Init("Test Overlay Options", "Resources", 0);
    // Files are listed by name without a look at their class, so Wrong is counted here and gives
    // null only when it is fetched.
    ASSERT_EQ(List.GetNumItems(), 3u);
    EXPECT_STREQ(List.GetItemName(0), "Intro");
    EXPECT_STREQ(List.GetItemName(1), "Sub/Intro");
    CFrameOverlayOptions* pIntro = List.GetItem(0);
    ASSERT_NE(pIntro, nullptr);
    EXPECT_NE(List.GetItem(1), nullptr);
    EXPECT_EQ(List.GetItem(List.Find("Wrong", -1)), nullptr);
    EXPECT_EQ(List.GetItem(-1), pIntro);
    // With three items, 3 is the first index past the end and, like -1, answers item 0.
    EXPECT_EQ(List.GetItem(3), pIntro);
    // Read whole, the file is written back with every property; a font the list lacks becomes the first one.
    const std::string Written = ReadFile("Data/Resources/Intro.FOO");
    EXPECT_NE(Written.find("CFrameOverlayOptions"), std::string::npos);
    EXPECT_NE(Written.find("Text Overlays=Array"), std::string::npos);
}

TEST_F(FrameFiles, InTheOpenLevelEditorAnOptionChangeSavesAndRebuildsAtOnce)
{
    SetLevelEditorOpenHook([] { return true; });
    WriteFile("Data/Resources/Ball.TGA", TGA32(4, 2, {255}));
    CFrameList List(CStandAloneFrame::SGetClassInfo());
    List.Init("Editor Frames", "Resources", 0);
    CFrame* pBall = List.GetItemByName("Ball");
    ASSERT_NE(pBall, nullptr);
    ASSERT_TRUE(pBall->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
    // The change rebuilds the same object, so pBall stays valid and is read again without asking
    // the list.
    static_cast<CStandAloneFrame*>(pBall)->SetRunLengthEncode(false);
    EXPECT_FALSE(pBall->GetFlags() & CFrameInterface::FLAG_COMPRESSION_BITS);
    EXPECT_EQ(pBall->GetWidth(), 4u);
    EXPECT_NE(ReadFile("Data/Resources/Ball.txt").find("Run Length Encode"), std::string::npos);
}

TEST_F(FrameFiles, AReferenceListSharesTheSourceItemsAndLeavesThemWhenCleared)
{
    WriteFile("Data/Resources/A.TGA", TGA32(2, 2, {255}));
    WriteFile("Data/Resources/B.TGA", TGA32(3, 3, {255}));
    CFrameList Source;
    // The inner scope destroys the reference list before the last checks, so these also cover its
    // destructor leaving the source items alone.
    Source.Init("Source Frames", "Resources", 0);
    {
        CReferenceFrameList Reference;
        Reference.SetSourceList(&Source);
        ASSERT_EQ(Reference.GetNumItems(), 2u);
        EXPECT_EQ(Reference.GetItemByName("B"), Source.GetItemByName("B"));
        Reference.DeleteAllItems();
        EXPECT_EQ(Reference.GetNumItems(), 0u);
        // Puts item 1 of the source at index 0, so the positions in the two lists need not match.
        Reference.SetItemFromSource(0, &Source, 1);
        EXPECT_EQ(Reference.GetItem(0), Source.GetItem(1));
    }
    ASSERT_EQ(Source.GetNumItems(), 2u);
    ASSERT_NE(Source.GetItem(0), nullptr);
    EXPECT_EQ(Source.GetItem(0)->GetWidth(), 2u);
}

TEST_F(FrameFiles, DumpsInAFileImageAreUsedInPlaceWhenItsReaderAllows)
{
    CFrame Frame;
    ASSERT_TRUE(Frame.Create(3, 2, 16));
    Frame.m_pBuffer[5] = 9;
    std::string Bytes = Dump(&Frame);
    CFile File;
    // The file reads straight from Bytes, so the string must stay alive and unchanged for as long
    // as a frame uses it in place.
    File.Attach(JNEW CMemFileBuf(Bytes.data(), static_cast<u32>(Bytes.size()), 0), CFile::modeRead);
    File.SetAllowReadInPlace(true);
    {
        CFrame InPlace;
        ASSERT_TRUE(InPlace.LoadFrm(&File));
        EXPECT_TRUE(InPlace.GetFlags() & CFrameInterface::FLAG_IN_FILE_IMAGE);
        // The pixels start right behind the 36-byte header and are not copied. The scan width of 3
        // comes from the dump's second row entry.
        EXPECT_EQ(InPlace.m_pBuffer, reinterpret_cast<u8*>(Bytes.data()) + 36);
        EXPECT_EQ(InPlace.GetScanWidth(), 3u);
        EXPECT_EQ(Dump(&InPlace), Bytes);
    }
    // A frame of one row is copied: its row table would lack the scan width entry.
    CFrame Row;
    ASSERT_TRUE(Row.Create(4, 1, 16));
    const std::string RowBytes = Dump(&Row);
    // InPlace is gone by now, so the file can be given another buffer without leaving a frame that
    // points into the old one.
    File.Attach(JNEW CMemFileBuf(const_cast<char*>(RowBytes.data()), static_cast<u32>(RowBytes.size()), 0),
                CFile::modeRead);
    File.SetAllowReadInPlace(true);
    CFrame Copied;
    ASSERT_TRUE(Copied.LoadFrm(&File));
    EXPECT_FALSE(Copied.GetFlags() & CFrameInterface::FLAG_IN_FILE_IMAGE);
    EXPECT_EQ(Copied.GetScanWidth(), 4u);
}

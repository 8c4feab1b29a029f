// Sequences: playback queries, building from a folder of images, the cache file and the packed sequence file, damaged
// files, frame skipping, the sequence list and the coordinates.
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/LoadingProgress.h"
#include "files/MemFileBuf.h"
#include "files/ZLibCompressor.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "object/ObjectStream.h"
#include "support/TempDir.h"
#include "support/TgaFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
// An opaque 32-bit TGA of one colour.
std::string SolidTGA(int Width, int Height)
{
    // The header comes from the shared helper, then four bytes for each pixel in the blue, green,
    // red, alpha order that TGA uses. The last byte, 0xFF, is what makes the image opaque.
    std::string H = Tga32Header(Width, Height);
    for (int i = 0; i < Width * Height; ++i)
        H += std::string{'\x32', '\x64', '\xC8', '\xFF'};
    return H;
}

// Filled by the display hook, which is a free function and so has no fixture to write to. SetUp
// empties it, so counts start from zero in each test.
std::vector<std::string> g_Messages;
void RecordMessage(const char* Text)
{
    g_Messages.emplace_back(Text);
}
// Rebuilds are seen only through their progress message. Searching backwards from position 0 can
// match at the very start alone, so this is a prefix test.
int CountBuilds()
{
    int n = 0;
    for (const std::string& Message : g_Messages)
        n += Message.rfind("Building sequence", 0) == 0;
    return n;
}

// A sequence holding frames of the given sizes (0: a null frame), hot spots at their top left.
void Fill(CSequence& Sequence, const std::vector<std::pair<int, int>>& Sizes)
{
    for (const auto& Size : Sizes)
    {
        CFrame* pFrame = nullptr;
        if (Size.first)
        {
            pFrame = JNEW CFrame;
            pFrame->Create(Size.first, Size.second, 32);
            // At 32 bits a pixel takes four bytes, so a 4 x 2 frame fills 32. The cast comes first
            // so that the whole product is worked out in size_t.
            std::memset(pFrame->m_pBuffer, 0x7F, static_cast<std::size_t>(Size.first) * Size.second * 4);
        }
        // The null pointer is added too, so a size of 0 still takes up an index. The helper never
        // deletes the frames; they stay with the sequence.
        Sequence.AddFrame(pFrame, false, false);
    }
}

class Sequences : public DataRootTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, as the later steps and the tests build on its data root.
        // TearDown undoes things in the opposite order.
        DataRootTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        SetFrameCacheCompression(1);
        g_Messages.clear();
        CLoadingProgress::Instance().SetDisplayHook(RecordMessage);
    }
    void TearDown() override
    {
        // The hook and the compression setting outlive a single test, so both are put back before
        // the base class cleans up.
        CLoadingProgress::Instance().SetDisplayHook(nullptr);
        SetFrameCacheCompression(1);
        DataRootTest::TearDown();
    }
    // Images of the given widths and heights in Data/Resources/<Folder>/-<Name>.
    void WriteImages(const std::string& Folder, const std::vector<std::pair<int, int>>& Sizes)
    {
        for (std::size_t i = 0; i < Sizes.size(); ++i)
        {
            char Name[32];
            // Numbers start at 1 and are padded to four digits, so that sorting by name gives the
            // order of Sizes: index 0 becomes Walk0001.TGA.
            std::snprintf(Name, sizeof Name, "/Walk%04zu.TGA", i + 1);
            WriteFile("Data/Resources/" + Folder + Name, SolidTGA(Sizes[i].first, Sizes[i].second));
        }
    }
    static std::vector<int> Widths(CSequence* pSequence)
    {
        std::vector<int> Out;
        // A null frame is reported as width 0, the same convention Fill uses, so one vector can
        // check count, order and gaps together.
        for (u32 i = 0; i < pSequence->GetTotalFrames(); ++i)
            Out.push_back(pSequence->GetFrame(i) ? static_cast<int>(pSequence->GetFrame(i)->GetWidth()) : 0);
        return Out;
    }
};
} // namespace

TEST_F(Sequences, PlaybackQueriesAtTheEdges)
{
    CSequence Empty;
    EXPECT_EQ(Empty.GetFrameForTime(1000), nullptr);
    EXPECT_EQ(Empty.GetFrameAtFraction(0.5f), nullptr);
    CRect Bounds;
    Empty.GetBoundingRect(&Bounds);
    // With no frames the rectangle comes back inside out, its left of 99999 far beyond its right
    // of -999999, so it cannot be mistaken for a real area.
    EXPECT_EQ(Bounds, CRect(99999, 999999, -999999, -999999));

    CSequence Ten;
    Fill(Ten, std::vector<std::pair<int, int>>(10, {1, 1}));
    // The fraction is scaled by the ten frames and cut to a whole number: 0.95 gives 9.5 and so
    // frame 9, while -0.05 gives -0.5 and so frame 0. Whatever falls outside 0 to 9 is expected to
    // give the last frame, even on the negative side: -0.5 gives -5 and frame 9.
    const struct
    {
        float t;
        u32 Frame;
    } Fractions[] = {{1.0f, 9}, {0.95f, 9}, {0.5f, 5}, {-0.05f, 0}, {-0.5f, 9}, {1e30f, 9}, {-1e30f, 9}};
    // All ten frames look alike, so the comparison is by pointer.
    for (const auto& Case : Fractions)
        EXPECT_EQ(Ten.GetFrameAtFraction(Case.t), Ten.GetFrame(Case.Frame)) << Case.t;
    EXPECT_EQ(Ten.GetFrameIndex(Ten.GetFrame(7)), 7u);
    // A null frame yields 0, which is also the index of the first frame, so a caller cannot tell
    // the two apart from the result.
    EXPECT_EQ(Ten.GetFrameIndex(nullptr), 0u);
    EXPECT_EQ(Ten.GetFrame(static_cast<u32>(-1)), nullptr);

    CSequence Eight;
    Fill(Eight, std::vector<std::pair<int, int>>(8, {1, 1}));
    EXPECT_EQ(Eight.GetFrameForTime(1000), Eight.GetFrame(7)); // 15 frames per second: 15 mod 8
    // The effective rate is the stored rate divided by the step, here 30 / 2 = 15.
    Eight.m_FramesPerSecond = 30.0f;
    Eight.m_UseEvery = 2;
    EXPECT_EQ(Eight.GetFramesPerSecond(), 15.0f);
    // Rates that are not finite positive numbers are refused; a huge one still answers a frame.
    for (float Bad : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        Eight.SetFramesPerSecond(Bad);
        // The field is read directly because the getter would return the rate already divided by
        // the step.
        EXPECT_EQ(Eight.m_FramesPerSecond, 30.0f);
    }
    // This rate is finite and therefore accepted, but multiplied by such a long time it leaves the
    // range of a float. The frame choice has to cope with that instead of indexing by the
    // overflowed value.
    Eight.SetFramesPerSecond(3e38f);
    EXPECT_NE(Eight.GetFrameForTime(16777215), nullptr);
    // A step of 0 is raised to 1, since the frame rate is divided by it.
    Eight.SetUseEvery(0);
    EXPECT_EQ(Eight.GetUseEvery(), 1u);
}

TEST_F(Sequences, RenderOffsetsMoveTheFramesOnce)
{
    CSequence Sequence;
    Fill(Sequence, {{4, 2}, {0, 0}});
    Sequence.SetRenderXOffset(5);
    EXPECT_EQ(Sequence.GetFrame(0)->GetXOffset(), -5);
    // Setting the same offset again must not add up: the frame stays at -5 and does not go on to
    // -10.
    Sequence.SetRenderXOffset(5);
    EXPECT_EQ(Sequence.GetFrame(0)->GetXOffset(), -5);
    CRect Bounds;
    Sequence.GetBoundingRect(&Bounds);
    // The 4 x 2 frame moved by -5 spans -5 to -1 across and 0 to 2 down. The null frame adds
    // nothing.
    EXPECT_EQ(Bounds, CRect(-5, 0, -1, 2));
}

TEST_F(Sequences, AFolderOfImagesBecomesAStripWithItsBoxesAndIsCached)
{
    WriteImages("-Walk", {{10, 5}, {20, 8}, {30, 6}});
    CSequenceList List;
    List.Init(nullptr, "Resources", 0);
    ASSERT_EQ(List.GetNumItems(), 1u);
    CSequence* pWalk = List.GetItemByName("Walk");
    ASSERT_NE(pWalk, nullptr);
    EXPECT_EQ(CountBuilds(), 1);
    EXPECT_EQ(Widths(pWalk), std::vector<int>({10, 20, 30}));
    // The images are 32-bit, so a depth of 16 shows that the frames were converted to the game's
    // depth set in SetUp.
    EXPECT_EQ(pWalk->GetFrame(0)->GetBitDepth(), 16); // finished through the sequence file
    EXPECT_EQ(pWalk->GetFrame(1)->GetXOffset(), -10); // hot spot centred
    EXPECT_TRUE(DoesFileExist("Resources/-Walk/Properties.txt", 0));
    EXPECT_TRUE(DoesFileExist("Cache/Resources/-Walk.seq16", 0));
    // The cache carries the time stamp of the sequence file it was made from, not the time at
    // which it was written.
    EXPECT_EQ(GetFileTime("Cache/Resources/-Walk.seq16", 0, 1), GetFileTime("Cache/Resources/Walk.Sequence", 0, 1));

    // The sequence file: the settings and the records as text, then the strip.
    CFile File;
    ASSERT_TRUE(File.Open("Cache/Resources/Walk.Sequence", CFile::modeRead | CFile::modeInMemory));
    u32 Size = 0;
    // The compressed text has to be read first: it leaves the file positioned at the strip, which
    // is read from the same file further down.
    void* pText = CZLibCompressor::UncompressFromFile(&File, &Size);
    ASSERT_NE(pText, nullptr);
    CObjectStream Text;
    Text.Attach(JNEW CMemFileBuf(pText, Size, 1), CFile::modeRead, CReferencePatcher::kModeDrop);
    CSequence Settings;
    CSequenceFrameInfoList Records;
    // Settings and records follow each other in one text stream, so they must be read in this
    // order.
    ASSERT_TRUE(Settings.ReadFromStream(&Text));
    ASSERT_TRUE(Records.ReadFromStream(&Text));
    ASSERT_EQ(Records.m_ChildList.GetNumItems(), 3u);
    // Images sit side by side in the strip, each starting where the one before ended: 0, then 10,
    // then 10 + 20 = 30. Each box keeps its own height, not that of the strip.
    const CRect Boxes[] = {{0, 0, 10, 5}, {10, 0, 30, 8}, {30, 0, 60, 6}};
    for (u32 i = 0; i < 3; ++i)
    {
        const CFrameInfo* pInfo = Records.m_ChildList[i];
        EXPECT_EQ(CRect(pInfo->m_Left, pInfo->m_Top, pInfo->m_Right, pInfo->m_Bottom), Boxes[i]) << i;
    }
    EXPECT_EQ(Records.m_ChildList[2]->m_XOffset, -15);
    CFrame Strip;
    ASSERT_TRUE(Strip.ReadCompressedFrameData(&File));
    // The strip is as wide as all images together, 10 + 20 + 30, and as high as the tallest, 8.
    EXPECT_EQ(Strip.GetWidth(), 60u);
    EXPECT_EQ(Strip.GetHeight(), 8u);

    // A second list reads the cache; a newer Properties.txt makes the next one rebuild.
    CSequenceList Again;
    Again.Init(nullptr, "Resources", 0);
    ASSERT_NE(Again.GetItemByName("Walk"), nullptr);
    CSequence* pCached = Again.GetItemByName("Walk");
    EXPECT_EQ(Widths(pCached), std::vector<int>({10, 20, 30}));
    // Frames read in place keep their pixels inside the cache file's memory, which the sequence then keeps.
    CFrame Canvas;
    ASSERT_TRUE(Canvas.Create(40, 10, 16));
    for (u32 i = 0; i < 3; ++i)
    {
        if (pCached->GetFrame(i)->GetFlags() & CFrameInterface::FLAG_IN_FILE_IMAGE)
        {
            EXPECT_NE(pCached->m_pCacheFileImage, nullptr);
        }
        // Drawing reads the pixels of each frame, so a cache image released too early would show
        // up here and not just in the pointer check.
        Canvas.BlitClipped(pCached->GetFrame(i), 20, 5, &GetBlitNormal());
    }
    // Still the single build of the first list, so the second one took its frames from the cache.
    EXPECT_EQ(CountBuilds(), 1);
    // The stamp is set by hand to a time later than the cache's, so the test need not wait for the
    // clock to move on.
    ASSERT_TRUE(SetFileTime("Resources/-Walk/Properties.txt",
                            GetFileTime("Cache/Resources/-Walk.seq16", 0, 1) + 20000000u, 0, 1));
    CSequenceList Third;
    Third.Init(nullptr, "Resources", 0);
    ASSERT_NE(Third.GetItemByName("Walk"), nullptr);
    EXPECT_EQ(CountBuilds(), 2);
}

TEST_F(Sequences, WithoutImagesTheSequenceFileRebuildsTheCache)
{
    WriteImages("Ships/-Idle", {{10, 5}, {20, 8}});
    {
        // The inner scope destroys this list before its files are removed, so the second list
        // starts with nothing loaded.
        CSequenceList List;
        List.Init(nullptr, "Resources", 0);
        ASSERT_NE(List.GetItemByName("Idle"), nullptr);
    }
    std::filesystem::remove_all(PathOf("Data/Resources"));
    // With the images and the 16-bit cache both gone, the packed Idle.Sequence is the one source
    // left. Loading from it must also write the cache again.
    DeleteFile("Cache/Resources/Ships/-Idle.seq16", 0);
    CSequenceList Shipped;
    Shipped.Init(nullptr, "Resources", 0);
    // No "-" folder: the list is made of the sequence files.
    ASSERT_EQ(Shipped.GetNumItems(), 1u);
    EXPECT_STREQ(Shipped.GetItemName(0), "Ships/Idle");
    CSequence* pIdle = Shipped.GetItem(0);
    ASSERT_NE(pIdle, nullptr);
    EXPECT_EQ(Widths(pIdle), std::vector<int>({10, 20}));
    EXPECT_TRUE(DoesFileExist("Cache/Resources/Ships/-Idle.seq16", 0));
}

TEST_F(Sequences, UseEveryPicksImagesAndCanKeepTheLast)
{
    // Widths 1 ... 9 tell the images apart.
    std::vector<std::pair<int, int>> Sizes;
    for (int i = 1; i <= 9; ++i)
        Sizes.push_back({i, 2});
    WriteImages("-Walk", Sizes);
    const struct
    {
        const char* Last;
        std::vector<int> Widths;
    } Cases[] = {{"0", {1, 4, 7}}, {"1", {1, 4, 7, 9}}};
    for (const auto& Case : Cases)
    {
        WriteFile("Data/Resources/-Walk/Properties.txt", std::string("CSequence\r\n{\r\nUse Every=3\r\n"
                                                                     "Always Include Last Frame=") +
                                                             Case.Last + "\r\n}\r\n");
        // Both stored forms are removed, so the second case cannot pick up frames built with the
        // settings of the first.
        DeleteFile("Cache/Resources/-Walk.seq16", 0);
        DeleteFile("Cache/Resources/Walk.Sequence", 0);
        CSequenceList List;
        List.Init(nullptr, "Resources", 0);
        CSequence* pWalk = List.GetItem(0);
        ASSERT_NE(pWalk, nullptr);
        EXPECT_EQ(Widths(pWalk), Case.Widths) << Case.Last;
    }
}

TEST_F(Sequences, NullFramesRoundTripThroughTheCache)
{
    CSequence Sequence;
    Fill(Sequence, {{3, 2}, {0, 0}, {5, 1}});
    // Values that only a damaged file could hold are not taken from the binary form.
    Sequence.m_FramesPerSecond = std::numeric_limits<float>::quiet_NaN();
    Sequence.m_UseEvery = 0;
    ASSERT_TRUE(Sequence.WriteCache("Cache/Test.seq16"));
    CObjectStream Stream;
    ASSERT_TRUE(Stream.Open("Cache/Test.seq16", CFile::modeRead | CFile::modeInMemory, CReferencePatcher::kModeDrop));
    CSequence Read;
    ASSERT_TRUE(Read.ReadBinary(&Stream));
    EXPECT_EQ(Widths(&Read), std::vector<int>({3, 0, 5}));
    // One value checks both repairs: the NaN rate falls back to 15, and the step of 0 must have
    // become 1 for the division to leave 15.
    EXPECT_EQ(Read.GetFramesPerSecond(), 15.0f);
    CRect A, B;
    Sequence.GetBoundingRect(&A);
    Read.GetBoundingRect(&B);
    EXPECT_EQ(A, B);
}

TEST_F(Sequences, DamagedFilesAreRefused)
{
    CSequence Sequence;
    Fill(Sequence, {{3, 2}, {4, 4}});
    CFile Out;
    Out.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    ASSERT_TRUE(Sequence.WriteSequenceData(&Out, 80, true, false));
    const CMemFileBuf* pMem = static_cast<CMemFileBuf*>(Out.GetFileBuf());
    const std::string Good(reinterpret_cast<const char*>(pMem->GetData()), pMem->GetLengthU32());

    // A damaged text block: no frames, and no cache written for it.
    WriteFile("Data/Cache/Res/Bad.Sequence", std::string(Good).replace(5, 8, "\xFF\xFF\xFF\xFF\0\0\0\0", 8));
    CSequence Bad;
    EXPECT_FALSE(Bad.LoadSequenceFile("Res", "Bad"));
    EXPECT_EQ(Bad.GetTotalFrames(), 0u);
    EXPECT_FALSE(DoesFileExist("Cache/Res/-Bad.seq16", 0));

    // Records are cut to the strip, and records that cover more than the strip together give no frames.
    auto Packed = [](const std::vector<CRect>& Boxes) {
        CSequence Settings;
        Settings.SetPropertiesToDefaults();
        CSequenceFrameInfoList List;
        for (const CRect& Box : Boxes)
        {
            CFrameInfo* pInfo = JNEW CFrameInfo;
            pInfo->m_Left = Box.left, pInfo->m_Top = Box.top, pInfo->m_Right = Box.right, pInfo->m_Bottom = Box.bottom;
            List.m_ChildList.Add(pInfo);
        }
        CObjectStream Text;
        Text.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite, CReferencePatcher::kModeDrop);
        Settings.WriteAscii(&Text, true);
        List.WriteAscii(&Text, true);
        const CMemFileBuf* pText = static_cast<CMemFileBuf*>(Text.GetFileBuf());
        CFile* pFile = JNEW CFile;
        pFile->Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
        // EXPECT is used in here because the ASSERT macros return without a value, which a lambda
        // returning a pointer does not allow.
        EXPECT_EQ(CZLibCompressor::CompressToFile(pFile, pText->GetData(), pText->GetLengthU32(), 9), 1);
        CFrame Strip;
        Strip.Create(6, 2, 32);
        std::memset(Strip.m_pBuffer, 0x80, 6 * 2 * 4);
        EXPECT_TRUE(WriteCompressedFrameData(&Strip, pFile, 80, true));
        // Writing left the position at the end, and the reader starts at the current position, so
        // the file is rewound.
        pFile->Seek(0);
        return std::unique_ptr<CFile>(pFile);
    };
    CSequence Cut;
    // The first box is cut from -5..2 by 0..9 to 0..2 by 0..2, a 2 x 2 frame. The second begins at
    // 100, beyond the strip's width of 6, and becomes a null frame. The temporary file lives until
    // the call has returned.
    ASSERT_TRUE(Cut.ReadSequenceData(Packed({{-5, 0, 2, 9}, {100, 0, 120, 2}}).get()));
    EXPECT_EQ(Widths(&Cut), std::vector<int>({2, 0}));
    EXPECT_EQ(Cut.GetFrame(0)->GetHeight(), 2u);
    CSequence Overlapping;
    // Each box fits by itself, but together they cover 24 pixels of a strip that has 12. Reading
    // still succeeds and keeps both entries, as null frames.
    ASSERT_TRUE(Overlapping.ReadSequenceData(Packed({{0, 0, 6, 2}, {0, 0, 6, 2}}).get()));
    EXPECT_EQ(Widths(&Overlapping), std::vector<int>({0, 0}));

    // A cache announcing more frames than its bytes can hold reads nothing.
    ASSERT_TRUE(Sequence.WriteCache("Cache/Res/-Big.seq16"));
    std::string Cache = ReadFile("Data/Cache/Res/-Big.seq16");
    // The length is given because the pattern begins with zero bytes. It is the frame count of 2,
    // high byte first, and is replaced by 0x7FFFFFFF, or 2147483647.
    const std::size_t At = Cache.find(std::string("\0\0\0\x02", 4));
    ASSERT_NE(At, std::string::npos);
    Cache.replace(At, 4, "\x7F\xFF\xFF\xFF");
    WriteFile("Data/Cache/Res/-Big.seq16", Cache);
    CObjectStream Stream;
    ASSERT_TRUE(
        Stream.Open("Cache/Res/-Big.seq16", CFile::modeRead | CFile::modeInMemory, CReferencePatcher::kModeDrop));
    CSequence Read;
    EXPECT_FALSE(Read.ReadBinary(&Stream));
    EXPECT_EQ(Read.GetTotalFrames(), 0u);
}

TEST_F(Sequences, ListNamesAndPaths)
{
    WriteImages("A/-Walk", {{2, 2}});
    WriteImages("A/Run", {{2, 2}}); // no '-': not a sequence
    CSequenceList List;
    List.Init(nullptr, "Resources", 0);
    ASSERT_EQ(List.GetNumItems(), 1u);
    // The listed name keeps the parent folder but drops the dash, which the file path further down
    // puts back.
    EXPECT_STREQ(List.GetItemName(0), "A/Walk");
    // The lookup ignores case and matches without the parent folder.
    EXPECT_EQ(List.Find("walk", -1), 0);
    EXPECT_EQ(List.Find("Run", -1), -1);
    CJString Path;
    List.GetItemFilePath(0, &Path);
    EXPECT_STREQ(Path.GetpChars(), "Resources/A/-Walk/Properties.txt");
}

TEST_F(Sequences, CoordinatesExistOnlyWhereTheFileNamesThem)
{
    CSequence Plain;
    EXPECT_EQ(GetSequenceOfCoordinates(&Plain), nullptr);
    CSequence With;
    With.AddDynamicPropertyData(GetSequenceOfCoordinatesProperty());
    CSequenceOfCoordinates* pFirst = GetSequenceOfCoordinates(&With);
    ASSERT_NE(pFirst, nullptr);
    // Asking again gives the same object, not a fresh one, so a caller may hold on to the pointer.
    EXPECT_EQ(GetSequenceOfCoordinates(&With), pFirst);
    EXPECT_EQ(pFirst->m_Coordinates.GetNumItems(), 0u);
}

TEST_F(Sequences, ASettingChangedOutsideLoadingSavesAndRebuilds)
{
    WriteImages("-Walk", {{4, 2}, {6, 2}});
    CSequenceList List;
    List.Init("Sequences Under Test", "Resources", 0);
    CSequence* pWalk = List.GetItemByName("Walk");
    ASSERT_NE(pWalk, nullptr);
    ASSERT_EQ(CountBuilds(), 1);
    pWalk->SetDoDither(true); // unchanged: nothing
    EXPECT_EQ(CountBuilds(), 1);
    // This flag is global and has to be cleared by hand, so no assertion that could leave the test
    // early stands between the two assignments.
    g_bLoadingSequenceProperties = 1;
    pWalk->SetDoDither(false); // while loading: only the bit
    g_bLoadingSequenceProperties = 0;
    EXPECT_EQ(CountBuilds(), 1);
    EXPECT_EQ(pWalk->GetFlags() & SEQ_DO_DITHER, 0u);
    // The bit was cleared during the simulated loading, so this is a real change, unlike the first
    // call, and brings one more build.
    pWalk->SetDoDither(true);
    EXPECT_EQ(CountBuilds(), 2);
    EXPECT_NE(ReadFile("Data/Resources/-Walk/Properties.txt").find("Do Dither=1"), std::string::npos);
    // The pointer fetched before the rebuild is still used here: the sequence is refilled in
    // place.
    EXPECT_EQ(Widths(pWalk), std::vector<int>({4, 6}));
}

TEST_F(Sequences, AVIExportWritesImagesOfTheCommonSizeAndNoCommandFile)
{
    WriteImages("Sprites/-Ball", {{4, 2}, {6, 2}, {2, 2}});
    CSequenceList List;
    List.Init("Sequences Under Test", "Resources", 0);
    CSequence* pBall = List.GetItemByName("Ball");
    ASSERT_NE(pBall, nullptr);
    pBall->ExportAsAVI();
    const std::string Folder = "Data/AVIs/Resources/Sprites/-Ball/";
    for (const char* Name : {"0000.BMP", "0001.BMP", "0002.BMP"})
    {
        const std::string Image = ReadFile(Folder + Name);
        // Each image has the widest width, 6, and the common height, 2, even for the 4 and 2 pixel
        // wide frames. A row takes 6 * 3 = 18 bytes, padded to 20, and the headers take 14 + 40 =
        // 54, so a file has 94 bytes.
        ASSERT_EQ(Image.size(), 54u + 2 * 20u) << Name; // 6 x 2 at 24 bits, rows padded to 20 bytes
        EXPECT_EQ(Image.substr(0, 2), "BM");
    }
    EXPECT_FALSE(std::filesystem::exists(PathOf(Folder + "MakeAVI.bat"))) << "nothing to run is written";
}

// Cache files left for later: a sequence or a frame built while they are deferred looks as it would have, writes
// nothing until the queue is worked, and then the very files an immediate build writes.
#include "frames/DeferredCaches.h"

#include "blit/BlitType.h"
#include "files/File.h"
#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "frames/StandAloneFrame.h"
#include "support/TempDir.h"
#include "support/TgaFiles.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// A 32-bit TGA whose pixels step through colours and through translucent alphas (which the cache form quantises).
std::string GradientTGA(int Width, int Height)
{
    std::string Bytes = Tga32Header(Width, Height);
    for (int i = 0; i < Width * Height; ++i)
    {
        Bytes += static_cast<char>(7 * i);
        Bytes += static_cast<char>(3 * i + 40);
        Bytes += static_cast<char>(200 - i);
        Bytes += static_cast<char>(i % 5 == 0 ? 0 : 255 - 11 * (i % 23));
    }
    return Bytes;
}

// Every byte a file holds, through the file system; empty when it does not open.
std::string FileBytes(const char* Path)
{
    std::unique_ptr<CMemFileBuf> pBytes(CMemFileBuf::CreateFromFile(Path, CFile::modeRead));
    if (!pBytes) return std::string();
    return std::string(reinterpret_cast<const char*>(pBytes->GetData()), pBytes->GetLengthU32());
}

// A frame's dump: its depth, size, offsets, flags and every plane.
std::string Dump(CFrameInterface* pFrame)
{
    if (!pFrame) return "none";
    CFile Memory;
    Memory.Attach(JNEW CMemFileBuf, CFile::modeRead | CFile::modeWrite);
    WriteFrm(pFrame, &Memory);
    const CMemFileBuf* pBytes = static_cast<CMemFileBuf*>(Memory.GetFileBuf());
    return std::string(reinterpret_cast<const char*>(pBytes->GetData()), pBytes->GetLengthU32());
}

class DeferredCaches : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        InitBlitters();
        SetGameBitDepth(16);
        SetFrameCacheCompression(1);
        SetNoJPEG(1);
    }
    void TearDown() override
    {
        SetCacheWritesDeferred(false);
        while (WriteNextDeferredCache())
        {
        }
        SetNoJPEG(0);
        DataRootTest::TearDown();
    }
    // The files' bytes, then the files deleted.
    static std::vector<std::string> TakeFiles(const std::vector<const char*>& Paths)
    {
        std::vector<std::string> Bytes;
        for (const char* Path : Paths)
        {
            Bytes.push_back(FileBytes(Path));
            DeleteFile(Path, 0);
        }
        return Bytes;
    }
};
} // namespace

TEST_F(DeferredCaches, ASequenceLooksTheSameAndWritesTheSameFilesLater)
{
    for (int i = 1; i <= 3; ++i)
        WriteFile("Data/Resources/-Walk/Walk000" + std::to_string(i) + ".TGA", GradientTGA(9 + 4 * i, 7));
    const std::vector<const char*> Files = {"Cache/Resources/Walk.Sequence", "Cache/Resources/-Walk.seq16"};
    auto Dumps = [](CSequence* pSequence) {
        std::vector<std::string> Out;
        for (u32 i = 0; i < pSequence->GetTotalFrames(); ++i)
            Out.push_back(Dump(pSequence->GetFrame(i)));
        return Out;
    };

    CSequenceList Now;
    Now.Init(nullptr, "Resources", 0);
    ASSERT_NE(Now.GetItemByName("Walk"), nullptr);
    const std::vector<std::string> Expected = Dumps(Now.GetItemByName("Walk"));
    const std::vector<std::string> Written = TakeFiles(Files);
    ASSERT_FALSE(Written[0].empty());
    ASSERT_FALSE(Written[1].empty());

    SetCacheWritesDeferred(true);
    CSequenceList Later;
    Later.Init(nullptr, "Resources", 0);
    CSequence* pLater = Later.GetItemByName("Walk"); // built here, on first use
    SetCacheWritesDeferred(false);
    ASSERT_NE(pLater, nullptr);
    EXPECT_EQ(Dumps(pLater), Expected);
    EXPECT_FALSE(DoesFileExist(Files[0], 0));
    EXPECT_FALSE(DoesFileExist(Files[1], 0));
    EXPECT_EQ(GetNumDeferredCaches(), 1u);
    EXPECT_TRUE(WriteNextDeferredCache());
    EXPECT_FALSE(WriteNextDeferredCache());
    EXPECT_EQ(FileBytes(Files[0]), Written[0]);
    EXPECT_EQ(FileBytes(Files[1]), Written[1]);
    // Dated alike, so that the next start reads the cache.
    EXPECT_EQ(GetFileTime(Files[0], 0, 1), GetFileTime(Files[1], 0, 1));
}

TEST_F(DeferredCaches, AFrameLooksTheSameAndWritesTheSameFilesLater)
{
    WriteFile("Data/Resources/Ball.TGA", GradientTGA(11, 6));
    const std::vector<const char*> Files = {"Cache/Resources/Ball.Frame", "Cache/Resources/-Ball.frm16"};
    CFrameList Now(CStandAloneFrame::SGetClassInfo());
    Now.Init("Test Frames", "Resources", 0);
    ASSERT_NE(Now.GetItemByName("Ball"), nullptr);
    const std::string Expected = Dump(Now.GetItemByName("Ball"));
    const std::vector<std::string> Written = TakeFiles(Files);
    ASSERT_FALSE(Written[0].empty());
    ASSERT_FALSE(Written[1].empty());

    SetCacheWritesDeferred(true);
    CFrameList Later(CStandAloneFrame::SGetClassInfo());
    Later.Init("Test Frames", "Resources", 0);
    CFrame* pLater = Later.GetItemByName("Ball"); // built here, on first use
    SetCacheWritesDeferred(false);
    ASSERT_NE(pLater, nullptr);
    EXPECT_EQ(Dump(pLater), Expected);
    EXPECT_FALSE(DoesFileExist(Files[0], 0));
    EXPECT_FALSE(DoesFileExist(Files[1], 0));
    EXPECT_TRUE(WriteNextDeferredCache());
    EXPECT_EQ(FileBytes(Files[0]), Written[0]);
    EXPECT_EQ(FileBytes(Files[1]), Written[1]);
    EXPECT_EQ(GetFileTime(Files[0], 0, 1), GetFileTime(Files[1], 0, 1));
}

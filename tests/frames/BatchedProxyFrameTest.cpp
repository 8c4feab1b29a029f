// CBatchedProxyFrame: a replayed batch draws what the calls would have drawn directly, in order, onto the frame
// wrapped at replay time; the calls it does not record act at once.
#include "frames/BatchedProxyFrame.h"

#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "frames/FrameCallLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

namespace
{
class BatchedProxy : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};

bool SamePixels(CFrame& a, CFrame& b)
{
    return std::memcmp(a.GetBufferForRead(), b.GetBufferForRead(),
                       static_cast<std::size_t>(a.GetWidth()) * a.GetHeight() * a.GetBytesPerPixel()) == 0;
}

// The same drawing, first as given to any frame.
void Draw(CFrameInterface& f, CFrame& Sprite)
{
    f.FillRect(CRect(0, 0, 64, 64), CColor(200, 100, 50, 255));
    f.FillRect(CRect(40, 40, 8, 8), CColor(0, 0, 255, 128)); // translucent, corners swapped
    f.DrawLine(3, 60, 60, 3, CColor(0, 255, 0, 255));
    f.DrawLineF(1.5f, 2.25f, 50.0f, 30.5f, CColor(255, 255, 0, 200), 1.0f);
    f.SetPixel(63, 63, CColor(9, 9, 9, 255));
    CRect Source(-2, -2, 10, 10), Dest(20, 30, 32, 42); // reaches past the sprite and is clipped at replay
    GetBlitNormal().SetBlendLevel(0.5f);
    f.Blit(&Sprite, &Source, &Dest, &GetBlitNormal());
    GetBlitNormal().SetBlendLevel(1.0f);
}
} // namespace

TEST_F(BatchedProxy, ReplayDrawsWhatTheCallsDrawDirectly)
{
    CFrame Sprite, Direct, Replayed, Other;
    Sprite.Create(8, 8, 16);
    Sprite.Fill(CColor(255, 255, 255, 255));
    for (CFrame* p : {&Direct, &Replayed, &Other})
        p->Create(64, 64, 16);
    Draw(Direct, Sprite);

    CBatchedProxyFrame Batch(&Other);
    Batch.ResetBatch();
    Draw(Batch, Sprite);
    CRect Cleared(0, 0, 4, 4);
    Batch.ClearRect(&Cleared);
    Batch.EndBatch();
    Batch.FillRect(CRect(0, 0, 64, 64), g_OpaqueWhite); // after the ending record: never replayed
    EXPECT_FALSE(Other.HasVisiblePixels());

    // The blit type changed since the blit was recorded: the replay uses the recorded level and sets it back.
    GetBlitNormal().SetBlendLevel(0.25f);
    Batch.SetFrame(&Replayed);
    Batch.ReplayBatch();
    EXPECT_EQ(GetBlitNormal().GetBlendLevel(), 0.25f);
    GetBlitNormal().SetBlendLevel(1.0f);
    EXPECT_FALSE(Other.HasVisiblePixels());
    Direct.ClearRect(Cleared);
    EXPECT_TRUE(SamePixels(Direct, Replayed));
    // A blit at level 1.0 would have drawn something else: the check above sees the level.
    CFrame Opaque;
    Opaque.Create(64, 64, 16);
    Draw(Opaque, Sprite);
    CRect s(0, 0, 8, 8), d(20, 30, 28, 38);
    Opaque.Blit(&Sprite, &s, &d, &GetBlitNormal());
    EXPECT_FALSE(SamePixels(Opaque, Direct));

    // Replaying again draws everything again, onto whatever is wrapped now.
    Batch.SetFrame(&Other);
    Batch.ReplayBatch();
    EXPECT_TRUE(SamePixels(Other, Replayed));
}

TEST_F(BatchedProxy, RecordsInOrderAndPassesTheRestAtOnce)
{
    CCallLog Log;
    CBatchedProxyFrame Batch(&Log);
    Batch.ResetBatch();
    Batch.EndBatch();
    Batch.ReplayBatch();
    EXPECT_TRUE(Log.Log.empty()); // a batch of only the ending record draws nothing

    Batch.ResetBatch();
    Batch.SetPixel(1, 2, CColor(1, 2, 3, 40));
    Batch.Fill(g_OpaqueWhite); // acts at once
    CRect Source(0, 0, 3, 3), Dest(5, 5, 8, 8);
    CFrame Sprite;
    const u32 BlitAt = Batch.GetBatchLength();
    EXPECT_TRUE(Batch.Blit(&Sprite, &Source, &Dest, &GetBlitNormal()));
    const u32 LineAt = Batch.GetBatchLength();
    Batch.DrawLineF(1.0f, 2.0f, 3.0f, 4.0f, g_OpaqueWhite, 5.0f);
    static const u8 Table[256] = {};
    Batch.RemapRect(CRect(1, 1, 2, 2), Table);
    CRect Cleared(0, 0, 9, 9);
    Batch.ClearRect(&Cleared);
    Batch.ClearRect(CRect(0, 0, 1, 1)); // the interface's clear acts at once
    Batch.EndBatch();
    EXPECT_EQ(Log.Log, (std::vector<std::string>{"Fill a255", "ClearRect 0,0,1,1"}));
    Log.Log.clear();
    Batch.ReplayBatch();
    Batch.ReplayBatch();
    const std::vector<std::string> Once{"SetPixel 1,2 a40", "Blit 0,0,3,3 5,5,8,8 level 255", "DrawLineF 1,2,3,4 w5",
                                        "RemapRect 1,1,2,2", "ClearRect 0,0,9,9"};
    std::vector<std::string> Twice = Once;
    Twice.insert(Twice.end(), Once.begin(), Once.end());
    EXPECT_EQ(Log.Log, Twice);

    // One record alone, by where it starts; recording goes on at the end afterwards.
    Log.Log.clear();
    Batch.ReplayRecordAt(LineAt);
    Batch.ReplayRecordAt(BlitAt);
    Batch.ReplayRecordAt(Batch.GetBatchLength()); // past the end: nothing
    EXPECT_EQ(Log.Log, (std::vector<std::string>{Once[2], Once[1]}));
    Batch.ResetBatch();
    Batch.SetPixel(3, 4, g_OpaqueWhite);
    Batch.EndBatch();
    Log.Log.clear();
    Batch.ReplayBatch();
    EXPECT_EQ(Log.Log, (std::vector<std::string>{"SetPixel 3,4 a255"}));
}

// One colour drawn again is recorded alike, whatever else its bytes held: the padding of where it was made, or an
// index cached for the colour it was before. Two recordings of the same drawing compare equal byte for byte.
TEST_F(BatchedProxy, OneColourIsRecordedAlikeWhateverElseItsBytesHeld)
{
    alignas(CColor) unsigned char Zeros[sizeof(CColor)], Ones[sizeof(CColor)];
    std::memset(Zeros, 0x00, sizeof Zeros);
    std::memset(Ones, 0xFF, sizeof Ones);
    const CColor* pClean = new (Zeros) CColor(10, 20, 30, 255);
    const CColor* pPadded = new (Ones) CColor(10, 20, 30, 255);
    CColor Was;
    Was.SetFromPaletteIndex(7); // cached, then left stale by the change of colour
    Was.Set(10, 20, 30, 255);
    CFrame Frame;
    Frame.Create(8, 8, 16);
    std::vector<std::vector<u8>> Records;
    for (const CColor* p : {pClean, pPadded, static_cast<const CColor*>(&Was)})
    {
        CBatchedProxyFrame Batch(&Frame);
        Batch.ResetBatch();
        Batch.FillRect(CRect(0, 0, 4, 4), *p);
        Batch.DrawLine(0, 0, 3, 0, *p);
        Batch.DrawLineF(0.5f, 0.5f, 3.5f, 2.5f, *p, 1.0f);
        Batch.SetPixel(1, 1, *p);
        const u8* pBytes = Batch.GetBatch().GetData();
        Records.emplace_back(pBytes, pBytes + Batch.GetBatchLength());
    }
    EXPECT_EQ(Records[1], Records[0]);
    EXPECT_EQ(Records[2], Records[0]);
}

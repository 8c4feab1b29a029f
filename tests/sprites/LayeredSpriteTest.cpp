// Tests of layered sprites and their layers: fractions, drawing and recording the layers, and the sound triggers.
#include "sprites/LayeredSprite.h"

#include "foundation/Debug.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sound/WaveTestFiles.h"
#include "sprites/SpriteTestHelpers.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <limits>

TEST_F(SpriteTest, LayerFractionChoosesTheFrame)
{
    CSequence* pFour = MakeSequence("Four", 4, 1, 1, 16);
    CSpriteLayer Layer(pFour);
    const struct
    {
        float Fraction;
        u32 Frame;
    } Cases[] = {{0.0f, 0}, {0.49f, 1}, {0.99f, 3}, {1.0f, 3}, {1.5f, 3}};
    for (const auto& Case : Cases)
    {
        Layer.SetFraction(Case.Fraction);
        EXPECT_EQ(Layer.m_FrameIndex, Case.Frame) << Case.Fraction;
    }

    Layer.SetFraction(0.875f);
    Layer.AdvanceLooping(0.25f);
    EXPECT_EQ(Layer.m_Fraction, 0.125f);
    EXPECT_EQ(Layer.m_FrameIndex, 0u);
    Layer.SetFraction(0.75f);
    Layer.AdvanceLooping(0.25f); // only values above 1.0 wrap
    EXPECT_EQ(Layer.m_Fraction, 1.0f);
    EXPECT_EQ(Layer.m_FrameIndex, 3u);
    // Steps of several loops wrap to the same place as one by one; an infinite step (a sequence without frames)
    // or a huge one ends, at the start or somewhere in the loop.
    Layer.SetFraction(0.5f);
    Layer.AdvanceLooping(2.25f);
    EXPECT_EQ(Layer.m_Fraction, 0.75f);
    Layer.SetFraction(0.5f);
    Layer.AdvanceLooping(1.5f);
    EXPECT_EQ(Layer.m_Fraction, 1.0f);
    Layer.AdvanceLooping(std::numeric_limits<float>::infinity());
    EXPECT_EQ(Layer.m_Fraction, 0.0f);
    Layer.AdvanceLooping(1e30f);
    EXPECT_LE(Layer.m_Fraction, 1.0f);

    Layer.SetFrameIndex(2);
    EXPECT_EQ(Layer.m_Fraction, -1.0f);
    Layer.SetSequence(pFour);
    EXPECT_EQ(Layer.m_Fraction, 0.0f);
    EXPECT_EQ(Layer.m_FrameIndex, 0u);
}

TEST_F(SpriteTest, LayerPlayedOnceReportsTheEndFromThenOn)
{
    // 10 frames at 20 per second: 1/30 of the sequence per update.
    CSequence* pTen = MakeSequence("Ten", 10, 1, 1, 16);
    CSpriteLayer Layer(pTen);
    EXPECT_FLOAT_EQ(Layer.GetFractionPerUpdate(), 1.0f / 30.0f);
    int Updates = 0;
    while (!Layer.UpdateOnce())
        ++Updates;
    EXPECT_EQ(Updates, 29);
    EXPECT_TRUE(Layer.UpdateOnce());
    EXPECT_EQ(Layer.m_FrameIndex, 9u);
}

TEST_F(SpriteTest, LayersDrawAtTheirOffsetsAndRecordOneBlockEach)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    CSequence* pBack = MakeSequence("Back", 1, 4, 4, 16, 0x11);
    CSequence* pFront = MakeSequence("Front", 2, 2, 6, 16, 0x22);
    CLayeredSprite Sprite;
    Sprite.AddLayer(pBack);
    Sprite.GetLayer(Sprite.AddLayer(pFront))->m_Offset = CPoint(5, -3);
    Sprite.SetPosition(CFPoint(10, 10));

    CFrame Dest, Replayed;
    Dest.Create(32, 32, 16);
    Replayed.Create(32, 32, 16);
    Sprite.Draw(&Dest);
    EXPECT_EQ(Dest.GetPixel(10, 10), 0x1111u);
    EXPECT_EQ(Dest.GetPixel(15, 7), 0x2222u);
    EXPECT_EQ(Dest.GetPixel(15, 6), 0u);

    CRect Rect;
    Sprite.GetFrameRect(&Rect);
    EXPECT_EQ(Rect, CRect(0, 0, 4, 6)); // the union of both frames, offsets left out

    const u32 Length = Recorder.m_Stream.GetLength();
    ASSERT_TRUE(Recorder.PlayBack(&Replayed));
    EXPECT_EQ(0, memcmp(Dest.m_pBuffer, Replayed.m_pBuffer, Dest.GetScanWidth() * 32));

    // An invisible layer is neither drawn, recorded nor part of the rectangle, but stays the current frame.
    Recorder.m_State = CSpriteDemoRecorder::STATE_RECORDING;
    Sprite.GetLayer(0)->m_Flags &= ~SPRITE_LAYER_VISIBLE;
    Sprite.GetFrameRect(&Rect);
    EXPECT_EQ(Rect, CRect(0, 0, 2, 6));
    EXPECT_EQ(Sprite.GetCurFrame(), pBack->GetFrame(0));
    Sprite.Draw(&Dest);
    EXPECT_LT(Recorder.m_Stream.GetLength() - Length, Length);
}

namespace
{
class LayeredSoundTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        WriteFile("Data/Sounds/Bounce.wav", WaveTest::Tone(30.0, 1000));
        WriteFile("Data/Sounds/Ping.wav", WaveTest::Tone(30.0, 1000));
        ASSERT_EQ(g_SoundList.Load("Test Sounds", "Sounds", ".wav", nullptr), 2);
    }
    void TearDown() override
    {
        SetSpriteDemoRecorder(nullptr);
        CSoundDevice::GetHardwareDevice()->StopAllSounds();
        g_SoundList.UnloadAll();
        DataRootTest::TearDown();
    }
    bool IsPlaying(int Index)
    {
        CSound* pSound = g_SoundList.GetSound(Index);
        return pSound && pSound->CheckPlaying();
    }
};
} // namespace

TEST_F(LayeredSoundTest, SoundTriggerPlaysAndIsReplayedFromTheDemo)
{
    CTestRecorder Recorder;
    SetSpriteDemoRecorder(&Recorder);
    const int Ping = g_SoundList.Find("Ping.wav", -1);
    ASSERT_EQ(Ping, 1);
    CLayeredSprite::PlaySound(0); // index 0 plays and records nothing
    EXPECT_EQ(Recorder.m_Stream.GetLength(), 0u);
    CLayeredSprite::PlaySoundByName("Ping.wav");
    EXPECT_TRUE(IsPlaying(Ping));
    EXPECT_GT(Recorder.m_Stream.GetLength(), 0u);

    CSoundDevice::GetHardwareDevice()->StopAllSounds();
    EXPECT_FALSE(IsPlaying(Ping));
    ASSERT_TRUE(Recorder.PlayBack(nullptr));
    EXPECT_TRUE(IsPlaying(Ping));
}

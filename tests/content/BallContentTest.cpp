// The balls' content as the build packed it: the two ball sequences, the hit bursts and the bounce sound, loaded
// through the engine's lists from the mounted archive.
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"
#include "support/HeadlessVideo.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Fills the sequence and particle generator lists before each test and empties them afterwards.
// Both are global, so names and indices found in them hold only between SetUp and TearDown. A
// particle type refers to its picture by index into the sequence list, so the burst test needs
// both lists filled together.
class BallContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lists would be initialised after a failed mount.
        if (HasFatalFailure()) return;
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
    }
    void TearDown() override
    {
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(BallContent, BallsAreRoundSpheresCentredOnTheirPosition)
{
    const struct
    {
        const char* Name;
        int Diameter;
    } kBalls[] = {{"Ball", 18}, {"Small Ball", 8}};
    for (const auto& Ball : kBalls)
    {
        const int Index = g_SequenceList.Find(Ball.Name, -1);
        ASSERT_GE(Index, 0) << Ball.Name;
        CSequence* pSequence = g_SequenceList.GetItem(Index);
        ASSERT_NE(pSequence, nullptr) << Ball.Name;
        ASSERT_GE(pSequence->GetTotalFrames(), 1u);
        CFrame* pFrame = pSequence->GetFrame(0);
        ASSERT_NE(pFrame, nullptr);
        CRect Rect;
        pFrame->GetRect(&Rect);
        // Centred: the sprite's position is the ball's centre, which is also where it collides.
        EXPECT_LE(std::abs(Rect.left + Rect.right), 1) << Ball.Name;
        // A sum of 1 is accepted for odd sizes: 18 pixels from -9 to 9 give 0, 17 pixels from -8
        // to 9 give 1.
        EXPECT_LE(std::abs(Rect.top + Rect.bottom), 1) << Ball.Name;
        // The picture may be up to two pixels narrower than the nominal ball, so 16 to 18 passes
        // for "Ball" and 6 to 8 for "Small Ball".
        EXPECT_GE(Rect.Width(), Ball.Diameter - 2) << Ball.Name;
        EXPECT_LE(Rect.Width(), Ball.Diameter) << Ball.Name;
        // Solid at the centre, clear at the corners.
        EXPECT_TRUE(pFrame->HitTest(0, 0)) << Ball.Name;
        // The corner of the bounding rectangle lies outside the circle, so a hit here would mean a
        // square picture.
        EXPECT_FALSE(pFrame->HitTest(Rect.left, Rect.top)) << Ball.Name;
    }
}

TEST_F(BallContent, EveryHitBurstShowsTheSparkAndTheBounceSoundLoads)
{
    const int Spark = g_SequenceList.Find("Ball Spark", -1);
    ASSERT_GE(Spark, 0);
    for (const char* Name : {"Ball Hit Wall", "Ball Hit Wall Small", "Ball Hit Brick", "Ball Hit Brick Small",
                             "Ball Hit Ship", "Ball Hit Ship Small"})
    {
        const int Index = g_ParticleGeneratorInfoList.Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        CParticleGeneratorInfo* pGenerator = g_ParticleGeneratorInfoList.GetItem(Index);
        ASSERT_NE(pGenerator, nullptr) << Name;
        EXPECT_GE(pGenerator->m_NumParticles, 3u) << Name;
        ASSERT_EQ(pGenerator->m_ParticleTypes.GetNumItems(), 1u) << Name;
        // With exactly one particle type asserted above, matching its index proves that the burst
        // can show nothing but the spark.
        EXPECT_EQ(pGenerator->m_ParticleTypes[0].m_Sequence, Spark) << Name;
    }
    // OpenAL Soft reads this when it starts, so it must precede Init; the null driver needs no
    // sound hardware. The final 0 keeps a value already set in the environment.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    const int Bounce = g_SoundList.Find("Bounce.wav", -1);
    ASSERT_GE(Bounce, 0);
    g_SoundList.PreloadByName("Bounce.wav");
    EXPECT_TRUE(g_SoundList.IsItemLoaded(Bounce));
    EXPECT_GT(g_SoundList.GetItemDataSize(Bounce), 0);
}

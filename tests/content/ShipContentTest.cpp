// The ship's content as the build packed it: every look the ship finds by name, its thruster burst and the sounds of
// its catch field, loaded through the engine's lists from the mounted archive.
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
class ShipContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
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

TEST_F(ShipContent, EveryShipLookIsFoundAndTheBodiesBankOverSeveralFrames)
{
    for (const char* Name :
         {"Default Player Ship", "Number8", "Flame Player Ship", "number26", "translucent", "RS Small Shield",
          "RS Small Shield 2", "RS Normal Shield", "RS Long Shield", "RS Biggest Shield", "Player Parts/Thrust Left",
          "Player Parts/Thrust Right", "RS Small Guns", "RS Small Guns Recoil Left"})
    {
        const int Index = g_SequenceList.Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        CSequence* pSequence = g_SequenceList.GetItem(Index);
        ASSERT_NE(pSequence, nullptr) << Name;
        EXPECT_GE(pSequence->GetTotalFrames(), 1u) << Name;
        EXPECT_GT(pSequence->GetFramesPerSecond(), 0.0f) << Name;
    }
    // The body runs from banked one way through level (the middle frame) to banked the other way; level, it is solid
    // at the ship's centre, where balls land.
    CSequence* pBody = g_SequenceList.GetItem(g_SequenceList.Find("Default Player Ship", -1));
    ASSERT_GE(pBody->GetTotalFrames(), 5u);
    EXPECT_TRUE(pBody->GetFrame(pBody->GetTotalFrames() / 2)->HitTest(0, 0));
    // The normal shield's poles lie 16 pixels to each side, 16 above the centre.
    CSequence* pShield = g_SequenceList.GetItem(g_SequenceList.Find("RS Normal Shield", -1));
    CFrame* pShieldFrame = pShield->GetFrame(0);
    EXPECT_TRUE(pShieldFrame->HitTest(-16, -16));
    EXPECT_TRUE(pShieldFrame->HitTest(16, -16));
    EXPECT_FALSE(pShieldFrame->HitTest(0, 0));
}

TEST_F(ShipContent, TheThrusterBurstShowsItsSparkAndTheCatchSoundsLoad)
{
    const int Index = g_ParticleGeneratorInfoList.Find("Ship Thruster", -1);
    ASSERT_GE(Index, 0);
    CParticleGeneratorInfo* pGenerator = g_ParticleGeneratorInfoList.GetItem(Index);
    ASSERT_NE(pGenerator, nullptr);
    EXPECT_GE(pGenerator->m_NumParticles, 1u);
    ASSERT_EQ(pGenerator->m_ParticleTypes.GetNumItems(), 1u);
    EXPECT_EQ(pGenerator->m_ParticleTypes[0].m_Sequence, g_SequenceList.Find("Thruster Spark", -1));

    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    for (const char* Name : {"Electric/Can Catch.wav", "Electric/Hold.wav", "Electric/Catch.wav", "Thrust.wav"})
    {
        const int Sound = g_SoundList.Find(Name, -1);
        ASSERT_GE(Sound, 0) << Name;
        g_SoundList.PreloadByName(Name);
        EXPECT_GT(g_SoundList.GetItemDataSize(Sound), 0) << Name;
    }
}

// The power-up types as the build packed them: every type loads with its capsule and sound, the laser gun carries
// its shot, and the drop's required types are there.
#include "game/BrickStyleSheet.h"
#include "frames/Frame.h"
#include "frames/Sequence.h"
#include "game/BallPlugIn.h"
#include "game/GunBasicDual.h"
#include "game/PowerUpAddOns.h"
#include "game/PowerUpBase.h"
#include "sprites/ParticleGenerator.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Loads the power-up types with the lists they draw on, then checks the links between them. One
// test goes through the types in order, from the empty first entry to the capsule animation and
// sound of the others; the second follows the laser gun down to its shot and the spark trail to
// its ball plug-in. Sounds and sequences are referred to by list index, so those lists are filled
// before the types.
class PowerUpContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        // Must come before the device is opened, as OpenAL Soft reads it then. The null driver
        // needs no sound hardware, and the final 0 keeps a value already set in the environment.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_ParticleGeneratorInfoList.Init("Particle Generators", "Resources", 0);
        // The safety bumper names the brick it puts down.
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        CPowerUpTypeArray::Instance()->InitTypes("PowerUp", "Resources/Power Ups");
    }
    void TearDown() override
    {
        // The types go first, before the lists whose entries they refer to.
        CPowerUpTypeArray::Instance()->RemoveAll();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        g_ParticleGeneratorInfoList.RemoveAll();
        g_SequenceList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(PowerUpContent, EveryTypeLoadsWithAnAnimatedCapsuleAndASoundAndNoneComesFirst)
{
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    ASSERT_GE(pTypes->GetNumItems(), 13u);
    EXPECT_STREQ(pTypes->GetItemName(0), "!None");
    // The first entry is found as "No Power-Up" although its item name is "!None". The -1 is what
    // Find returns when nothing matches.
    EXPECT_EQ(pTypes->Find("No Power-Up", -1), 0);
    EXPECT_GE(pTypes->Find("Extra Ball", -1), 1);
    // A weighting of zero sets the empty entry apart; the loop below requires more than zero of
    // the others.
    EXPECT_EQ(pTypes->GetItem(0)->m_OccurrenceFrequencyWeighting, 0u);
    EXPECT_GE(g_SoundList.Find("Multiply 8.wav", -1), 0);
    for (int i = 1; i < static_cast<int>(pTypes->GetNumItems()); ++i)
    {
        CPowerUpBase* pType = pTypes->GetItem(i);
        ASSERT_NE(pType, nullptr) << pTypes->GetItemName(i);
        EXPECT_GT(pType->m_OccurrenceFrequencyWeighting, 0u) << pTypes->GetItemName(i);
        EXPECT_GT(pType->m_ActivationSound, 0) << pTypes->GetItemName(i);
        // Fatal, because the value is used as an index into the sequence list just below.
        ASSERT_GT(pType->m_PrimarySequence, 0) << pTypes->GetItemName(i);
        CSequence* pCapsule = g_SequenceList.GetItem(pType->m_PrimarySequence);
        ASSERT_NE(pCapsule, nullptr);
        // A single frame would be a still picture, so an animated capsule needs at least two.
        EXPECT_GT(pCapsule->GetTotalFrames(), 1u) << pTypes->GetItemName(i);
        CFrame* pFrame = pCapsule->GetFrame(0);
        ASSERT_NE(pFrame, nullptr);
        // Centred on the falling sprite, solid in the middle.
        EXPECT_TRUE(pFrame->HitTest(0, 0)) << pTypes->GetItemName(i);
    }
}

TEST_F(PowerUpContent, TheLaserGunCarriesItsShotAndTheTrailTypeItsPlugIn)
{
    CPowerUpTypeArray* pTypes = CPowerUpTypeArray::Instance();
    auto* pLaser = dynamic_cast<CPowerUpAddAccessoryToShip*>(pTypes->GetItem(pTypes->Find("Laser Gun", -1)));
    ASSERT_NE(pLaser, nullptr);
    auto* pGun = dynamic_cast<CAccessoryGunLaser*>(pLaser->m_pAccessory);
    ASSERT_NE(pGun, nullptr);
    auto* pShot = dynamic_cast<CShotGunLaser*>(pGun->m_pShotType);
    ASSERT_NE(pShot, nullptr);
    EXPECT_EQ(pShot->m_ShotSequence, g_SequenceList.Find("Laser Shot", -1));
    // Needed beside the comparison above: if the sequence were missing, both sides could be -1 and
    // still be equal.
    EXPECT_GT(pShot->m_ShotSequence, 0);
    EXPECT_EQ(pGun->m_ShotSound, g_SoundList.Find("Laser Shot.wav", -1));
    EXPECT_GT(pGun->m_LeftGunSequence, 0);
    auto* pTrail = dynamic_cast<CPowerUpAddPlugInToBall*>(pTypes->GetItem(pTypes->Find("Spark Trail", -1)));
    ASSERT_NE(pTrail, nullptr);
    EXPECT_NE(dynamic_cast<CBallPlugInType1*>(pTrail->m_pPlugIn), nullptr);
}

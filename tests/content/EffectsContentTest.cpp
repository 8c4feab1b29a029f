// The round's look as the build packed it: the background definition and its images, the score board frame,
// "Game Over", the count-down and power-up text options, the effect sparks and the spark sound.
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "frames/FontList.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "game/BallCountDownDisplayOptions.h"
#include "game/GeneralObjects.h"
#include "game/PrintPowerUpTextAI.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sprites/Background.h"
#include "support/HeadlessVideo.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace
{
// Loads the lists behind a round's look before each test: frames, sequences, fonts, background
// definitions and general objects. The last two refer to entries of the others by index, so the
// tests follow an index from a definition or option object into the matching list. TearDown
// empties the lists in reverse order, before the base class undoes its own setup.
class EffectsContent : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        // The base SetUp can fail fatally and still return here, so the lists are initialised only
        // after it succeeded.
        if (HasFatalFailure()) return;
        g_FrameList.Init("Frames", "Resources", 0);
        g_SequenceList.Init("Sequences", "Resources", 0);
        g_FontList.Init("Fonts", "Resources|Fonts", 0);
        CBackgroundDefinitionList::Instance()->Init("Background Definition", "Resources", 0);
        CGeneralObjectArray::Instance()->Init("General Objects", "Resources", 0);
    }
    void TearDown() override
    {
        CGeneralObjectArray::Instance()->RemoveAll();
        CBackgroundDefinitionList::Instance()->RemoveAll();
        g_FontList.RemoveAll();
        g_SequenceList.RemoveAll();
        g_FrameList.RemoveAll();
        MountedContent::TearDown();
    }
};
} // namespace

TEST_F(EffectsContent, TheBackgroundShowsItsBackdropAndTheScoreBoard)
{
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    ASSERT_GE(pList->GetNumItems(), 1u);
    CBackgroundDefinition* pBackground = pList->GetItem(0);
    ASSERT_NE(pBackground, nullptr);
    EXPECT_TRUE(pBackground->GetShowScoreboard());
    // Must be a fatal assertion, since the index is used on the next line; 0 or below counts as no
    // image chosen.
    ASSERT_GT(pBackground->m_BackgroundImage, 0);
    CFrame* pBackdrop = g_FrameList.GetItem(pBackground->m_BackgroundImage);
    ASSERT_NE(pBackdrop, nullptr);
    // The backdrop has to match the 800 x 600 screen exactly.
    EXPECT_EQ(pBackdrop->GetWidth(), 800u);
    EXPECT_EQ(pBackdrop->GetHeight(), 600u);
    for (const char* Name : {"Score Board Frame", "Game Over", "Count Down Badge"})
        EXPECT_NE(g_FrameList.GetItem(g_FrameList.Find(Name, -1)), nullptr) << Name;
    for (const char* Name : {"Small Gore", "UnderwaterBlueSmall", "UnderwaterBlueParticle"})
    {
        const int Index = g_SequenceList.Find(Name, -1);
        ASSERT_GE(Index, 0) << Name;
        ASSERT_NE(g_SequenceList.GetItem(Index), nullptr) << Name;
        // At least two frames are needed for the effect to be animated and not a still picture.
        EXPECT_GE(g_SequenceList.GetItem(Index)->GetTotalFrames(), 2u) << Name;
    }
}

TEST_F(EffectsContent, TheOptionObjectsNameFontsAndFramesThatExist)
{
    auto* pCountDown = FindGeneralObjectAs<CBallCountDownDisplayOptions>("Ball Count Down Display Options");
    // Fatal, because the fields of the object are read right after it.
    ASSERT_NE(pCountDown, nullptr);
    // Values above 0 show that the option names a real entry, as 0 stands for none and -1 is what
    // the tests' lookups give for a missing name.
    EXPECT_GT(pCountDown->m_Font, 0);
    EXPECT_GT(pCountDown->m_Frame, 0);
    auto* pText = FindGeneralObjectAs<CPowerUpTextDisplayOptions>("Power Up Text Display Options");
    ASSERT_NE(pText, nullptr);
    EXPECT_GT(pText->m_Font, 0);
    // The device is opened here and not in SetUp, because the background test needs no sound. The
    // null driver must be chosen before Init, and a driver already set in the environment stays in
    // force.
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    const int Spark = g_SoundList.Find("Default Spark.wav", -1);
    ASSERT_GE(Spark, 0);
    // The sound is loaded before its size is asked for, so the test covers reading the file and
    // not just finding its name.
    g_SoundList.PreloadByName("Default Spark.wav");
    EXPECT_GT(g_SoundList.GetItemDataSize(Spark), 0);
}

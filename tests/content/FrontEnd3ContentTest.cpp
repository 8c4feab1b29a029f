// The settings screens' content as the build packed it: the error sound a refused binding plays.
#include "frames/Frame.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"

#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST_F(MountedContent, ThePlayerErrorSoundLoads)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    ASSERT_TRUE(CSoundDevice::GetHardwareDevice()->Init());
    g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
    const int Sound = g_SoundList.Find("Player Error.wav", -1);
    ASSERT_GE(Sound, 0);
    g_SoundList.PreloadByName("Player Error.wav");
    EXPECT_GT(g_SoundList.GetItemDataSize(Sound), 0);
}

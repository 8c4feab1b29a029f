// The settings screens' content as the build packed it: the error sound a refused binding plays and the credits.
#include "frames/Font.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "frontend/Credits.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"

#include "MountedContent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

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

// Every line of the packed credits reads, and its picture line names a frame the list holds.
TEST_F(MountedContent, TheCreditsRollOpensWithItsPicture)
{
    g_FrameList.Init("Frames", "Resources", 0);
    LoadFontFaceList();
    CFont Font;
    Font.SetPropertiesToDefaults();
    {
        CScrollingCredits Credits("Credits.txt", &Font);
        ASSERT_GT(Credits.GetNumLines(), 5u);
        const CCreditLine& First = Credits.GetLine(0);
        ASSERT_NE(First.pFrame, nullptr) << First.Text.GetpChars();
        EXPECT_EQ(First.Height, static_cast<s32>(First.pFrame->GetHeight()));
        for (u32 i = 0; i < Credits.GetNumLines(); ++i)
            EXPECT_NE(std::strncmp(Credits.GetLine(i).Text.GetpChars(), "//", 2), 0) << i;
    }
    g_FrameList.RemoveAll();
}

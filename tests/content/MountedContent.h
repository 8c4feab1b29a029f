// The content tests' fixture: the archive the build packed, mounted as the program mounts it.
#pragma once

#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "support/HeadlessVideo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

// The archive copied into a fresh folder as "Data.ZIP" and mounted there the way the program mounts it; then, as
// the program does, the user data folder becomes the current one (the data root "Data" below it overlays the
// archive, and the caches built from the content are written there). A test's own fixture loads the lists it
// checks after this SetUp and empties them before this TearDown.
class MountedContent : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        ASSERT_TRUE(std::filesystem::exists(TAVOLIN_DATA_ZIP)) << "the build packs " << TAVOLIN_DATA_ZIP;
        std::filesystem::copy_file(TAVOLIN_DATA_ZIP, PathOf("Data.ZIP"));
        ASSERT_TRUE(StartHeadlessVideo());
        InitBlitters();
        SetGameBitDepth(16);
        InitFileSystem("Data", 0, 0, 1);
        ASSERT_TRUE(g_bZipFilesPresent);
        HalEnsureUserDataFolder();
        ASSERT_EQ(HalChangeToUserDataFolder(), 0);
    }
    void TearDown() override
    {
        g_SoundList.UnloadAll();
        // The jukebox goes with the device.
        CSoundDevice::GetHardwareDevice()->Shutdown();
        CloseZipArchives();
        SetDataRoot(".");
        TempDirTest::TearDown();
    }
};

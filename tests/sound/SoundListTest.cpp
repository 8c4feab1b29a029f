// Tests of the sound list: filling from a folder tree, look-up by name and index, playing, unloading and copies.
#include "sound/SoundList.h"

#include "foundation/Debug.h"
#include "foundation/HalClock.h"
#include "object/FileListList.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/WaveTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}

// A list over Data/Sounds with three sounds (one of them an ".ogg" name), in a folder of its own per test.
class SoundListTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        // The last argument 0 leaves a driver already chosen in the environment alone. The
        // variable must be set before Init, because OpenAL Soft picks its back end when it starts.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(Device()->Init());
        Device()->SetSoundEffectsVolume(1.f);
        // The device is shared and outlives each test, so later counts are compared with this
        // starting value, not with zero.
        m_NumLoadedBefore = Device()->GetNumSoundsLoaded();
        // Thirty seconds at 1000 samples per second: long enough that a started sound is still
        // playing when a test asks.
        const std::string Tone = WaveTest::Tone(30.0, 1000);
        WriteFile("Data/Sounds/UI/Button Action.wav", Tone);
        WriteFile("Data/Sounds/Theme.ogg", Tone); // a WAVE file under an Ogg name: the reader goes by content
        WriteFile("Data/Sounds/Bounce.wav", Tone);
        WriteFile("Data/Sounds/Readme.txt", "not a sound");
        m_pList.reset(JNEW CSoundList);
        ASSERT_EQ(m_pList->Load("Test Sounds", "Sounds", ".wav", ".ogg"), 3);
    }
    void TearDown() override
    {
        Device()->StopAllSounds();
        // The list has to go before the count is read: sounds it has loaded still count until
        // then.
        m_pList.reset();
        EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
        Device()->SetSoundEffectsVolume(0.f);
        DataRootTest::TearDown();
    }

    std::unique_ptr<CSoundList> m_pList;
    int m_NumLoadedBefore = 0;
};
} // namespace

TEST_F(SoundListTest, LoadListsTheSoundFilesOfTheTreeSortedWithoutReadingThem)
{
    CSoundList& List = *m_pList;
    // This order fixes the indices the other tests use: 0 is Bounce, 1 is Theme, 2 is the button
    // sound in UI.
    EXPECT_STREQ(List.GetItemName(0), "Bounce.wav");
    EXPECT_STREQ(List.GetItemName(1), "Theme.ogg");
    EXPECT_STREQ(List.GetItemName(2), "UI/Button Action.wav");
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FALSE(List.IsItemLoaded(i));
        EXPECT_TRUE(List.GetSound(i)->IsDelayedLoad());
    }
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
    EXPECT_NE(GetFileListList()->FindItem(&List), nullptr);
    EXPECT_NE(List.GetDirectoryTree(), nullptr);
    CJString Path;
    List.GetItemFullPath(2, &Path);
    EXPECT_STREQ(Path.GetpChars(), "Sounds/UI/Button Action.wav");
    // Path still holds the answer for item 2, so an empty string shows that an index past the end
    // clears it instead of leaving the old text.
    List.GetItemFullPath(3, &Path);
    EXPECT_TRUE(Path.IsEmpty());

    // Loading again replaces the items, sorted by name although sub-folders are listed after files; the list stays
    // registered once.
    WriteFile("Data/Sounds/New.wav", WaveTest::Tone(0.1));
    WriteFile("Data/Sounds/Alarm/Zap.wav", WaveTest::Tone(0.1));
    // Three old files and two new ones. "Alarm/Zap.wav" sorts first by its folder name, which
    // moves Bounce to 1, New to 2 and Theme to 3.
    EXPECT_EQ(List.Load("Test Sounds", "Sounds", ".wav", ".ogg"), 5);
    EXPECT_STREQ(List.GetItemName(0), "Alarm/Zap.wav");
    EXPECT_STREQ(List.GetItemName(3), "Theme.ogg");
    int Registrations = 0;
    // The comparison gives 0 or 1, so the sum is the number of entries for this list; FindItem
    // alone would not show a double entry.
    for (unsigned i = 0; i < GetFileListList()->GetNumItems(); ++i)
        Registrations += GetFileListList()->GetList(static_cast<int>(i)) == &List;
    EXPECT_EQ(Registrations, 1);

    const CSoundList* pGone = m_pList.get();
    m_pList.reset();
    EXPECT_EQ(GetFileListList()->FindItem(pGone), nullptr);
}

TEST_F(SoundListTest, NamesAreFoundInAnyCaseAndWithTheOtherSoundExtension)
{
    CSoundList& List = *m_pList;
    // Case, slash direction and a swap between the two extensions make no difference, and a bare
    // file name finds an item in a sub-folder: "Button Action.wav" gives 2. An extension is still
    // needed, so "Bounce" gives -1.
    const struct
    {
        const char* Name;
        int Index;
    } Cases[] = {
        {"Bounce.wav", 0},
        {"bounce.WAV", 0},
        {"Bounce.ogg", 0},
        {"Theme.wav", 1},
        {"THEME.OGG", 1},
        {"ui/button action.wav", 2},
        {"UI\\Button Action.ogg", 2},
        {"Button Action.wav", 2},
        {"Missing.wav", -1},
        {"Bounce", -1},
        {"", -1},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(List.Find(Case.Name, -1), Case.Index) << Case.Name;

    EXPECT_EQ(List.GetSound(-1), nullptr);
    EXPECT_EQ(List.GetSound(3), nullptr);
    EXPECT_EQ(List.GetSoundByName("Missing.wav"), nullptr);
    EXPECT_FALSE(List.PlaySound("Missing.wav"));
    EXPECT_FALSE(List.PlaySound(3));

    // The Ogg-named file plays for a request of the ".wav" name.
    EXPECT_TRUE(List.PlaySound("Theme.wav"));
    EXPECT_TRUE(List.GetSound(1)->GetPlaying());
    EXPECT_TRUE(List.IsItemLoaded(1));
    EXPECT_EQ(List.GetSound(1)->GetListIndex(), 1);
    // 30 seconds times 1000 samples times 2 bytes; the header is not counted.
    EXPECT_EQ(List.GetItemDataSize(1), 60000);

    CSoundList Empty;
    EXPECT_FALSE(Empty.PlaySound("Bounce.wav"));
    EXPECT_FALSE(Empty.PlaySound(0));
    EXPECT_EQ(Empty.GetSoundByName("Bounce.wav"), nullptr);
}

TEST_F(SoundListTest, AnUnloadedItemLoadsAgainWhenPlayed)
{
    CSoundList& List = *m_pList;
    ASSERT_TRUE(List.PlaySound(0));
    ASSERT_TRUE(List.IsItemLoaded(0));
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 1);
    List.UnloadItem(0);
    EXPECT_FALSE(List.IsItemLoaded(0));
    EXPECT_EQ(List.GetItemStats(0)->m_NumUnloads, 1u);
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
    // Sound 0 was playing when it was unloaded, so unloading must also take it off the device's
    // list of playing sounds.
    EXPECT_EQ(Device()->GetFirstPlayingSound(), nullptr);
    EXPECT_TRUE(List.PlaySound(0));
    EXPECT_TRUE(List.IsItemLoaded(0));
    EXPECT_TRUE(List.GetSound(0)->GetPlaying());
}

TEST_F(SoundListTest, PreloadingLoadsMarksAndKeeps)
{
    CSoundList& List = *m_pList;
    List.PreloadByName("theme.wav");
    EXPECT_TRUE(List.IsItemLoaded(1));
    EXPECT_EQ(List.GetItemStats(1)->m_Referenced, 1);
    List.PreloadAndKeepByName("Bounce.wav");
    EXPECT_EQ(List.IsItemLocked(0), 1);
    // Items 0 and 1 are loaded already, so this adds item 2 only and the total below rises by
    // three, not five.
    List.PreloadAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(List.IsItemLoaded(i));
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 3);
    List.DoItemAction(2);
    EXPECT_TRUE(List.GetSound(2)->GetPlaying());
}

TEST_F(SoundListTest, AcquiredCopiesPlayApartAndKeepTheirItemFromTheIdleSweep)
{
    CSoundList& List = *m_pList;
    CSound* pFirst = List.AcquireCopy(1);
    CSound* pSecond = List.AcquireCopy(1);
    ASSERT_NE(pFirst, nullptr);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pFirst, pSecond);
    EXPECT_NE(pFirst, List.GetSound(1));
    EXPECT_EQ(List.GetItemStats(1)->m_Reserved, 2u);
    EXPECT_EQ(List.AcquireCopy(3), nullptr);

    EXPECT_TRUE(pFirst->Play(0));
    EXPECT_TRUE(pSecond->Play(0));
    pFirst->Stop();
    EXPECT_TRUE(pSecond->GetPlaying());
    // The item itself was never played: playing a copy loaded the data of the item it came from.
    EXPECT_TRUE(List.IsItemLoaded(1));

    // Long unused, but a copy is still out: the sweep passes the item by until the last copy comes back.
    List.ReleaseCopy(1);
    EXPECT_EQ(List.GetItemStats(1)->m_Reserved, 1u);
    // Sets the last use back by 600000 ms, ten minutes, so that the item counts as idle without a
    // wait.
    List.GetItemStats(1)->m_LastAccessTime = HalGetMilliseconds() - 600000;
    List.UnloadUnusedAssets(1.f);
    EXPECT_TRUE(List.IsItemLoaded(1));
    List.ReleaseCopy(1);
    // The last use is still the old one, so the reserved count reaching zero is what lets this
    // sweep take the item.
    List.UnloadUnusedAssets(1.f);
    EXPECT_FALSE(List.IsItemLoaded(1));

    Device()->DeleteSound(pFirst);
    Device()->DeleteSound(pSecond);
}

TEST_F(SoundListTest, ACopyAcquiredBeforeItsItemLoadedSurvivesTheItemsUnload)
{
    CSoundList& List = *m_pList;
    // Nothing is loaded yet, so the copy is itself a delayed one that still depends on the item's
    // sound.
    CSound* pCopy = List.AcquireCopy(2);
    ASSERT_TRUE(pCopy->IsDelayedLoad());
    List.PreloadItem(2);
    // Every loaded item goes, its sound deleted; the waiting copy must not point at it any longer.
    List.DisposeAllItems();
    // Unlike the idle sweep, DisposeAllItems takes the item although a copy is still reserved.
    EXPECT_FALSE(List.IsItemLoaded(2));
    EXPECT_TRUE(pCopy->Play(0));
    EXPECT_TRUE(pCopy->GetPlaying());
    Device()->DeleteSound(pCopy);
    List.ReleaseCopy(2);
}

// Tests of the sound device and sounds over OpenAL's null back end: playing, copies, limits, stopping, delayed
// loads, shared buffers and volume maths; the wave back end shows what was mixed.
#include "sound/Sound.h"

#include "files/FileBuf.h"
#include "sound/SoundDevice.h"
#include "sound/OggTestFiles.h"
#include "sound/SoundBackEnd.h"
#include "sound/SoundOpenAL.h"
#include "sound/WaveTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}

// Waits up to a few seconds for a sound to finish.
bool WaitUntilStopped(CSound* pSound)
{
    for (int i = 0; i < 500 && pSound->GetPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !pSound->GetPlaying();
}

int ChainLength(const CSound* pSound)
{
    int Length = 0;
    for (const CSound* pCopy = pSound->GetNextCopy(); pCopy; pCopy = pCopy->GetNextCopy())
        ++Length;
    return Length;
}

// Each test has its own folder and an open device on the null back end; the device's settings are put back after.
class SoundTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // Run outside CTest as well: the null back end, unless the environment chose one.
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(Device()->Init());
        Device()->SetMaxSounds(16);
        Device()->SetMasterVolume(0);
        Device()->SetSoundEffectsVolume(1.f);
        m_NumLoadedBefore = Device()->GetNumSoundsLoaded();
    }
    void TearDown() override
    {
        for (CSound* pSound : m_Sounds)
            Device()->DeleteSound(pSound);
        EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
        EXPECT_EQ(Device()->GetFirstPlayingSound(), nullptr);
        Device()->SetSoundEffectsVolume(0.f);
        TempDirTest::TearDown();
    }

    // A sound deleted by the fixture; loaded from Name now (mode 0) or on first use (mode 1).
    CSound* MakeSound(const char* Name, const std::string& Bytes, int Mode = 0)
    {
        if (!Bytes.empty()) WriteFile(Name, Bytes);
        CSound* pSound = Device()->CreateSound();
        m_Sounds.push_back(pSound);
        pSound->LoadFromFile(Name, false, Mode, 0);
        return pSound;
    }
    CSound* MakeCopy(CSound* pFrom)
    {
        CSound* pCopy = Device()->CreateSound();
        m_Sounds.push_back(pCopy);
        pCopy->CopyFrom(pFrom);
        return pCopy;
    }

    std::vector<CSound*> m_Sounds;
    int m_NumLoadedBefore = 0;
};

// Closes the device once the program's tests are done, as the application does at its end.
class CloseDeviceAtEnd : public ::testing::Environment
{
public:
    void TearDown() override { Device()->Shutdown(); }
};
::testing::Environment* const s_pCloseDeviceAtEnd = ::testing::AddGlobalTestEnvironment(new CloseDeviceAtEnd);

const std::string& LongTone()
{
    static const std::string s_Bytes = WaveTest::Tone(30.0, 1000);
    return s_Bytes;
}
} // namespace

TEST(CSoundDevice, FinalVolumeAddsMasterClampsAndScalesTowardsSilence)
{
    CSoundDevice* pDevice = Device();
    const int OldMaster = pDevice->GetMasterVolume();
    const float OldEffects = pDevice->GetSoundEffectsVolume();
    const struct
    {
        int Volume, Master;
        float Effects;
        int Final;
    } Cases[] = {
        {0, 0, 1.f, 0},           {-1000, 0, 1.f, -1000},
        {0, -10000, 1.f, -10000}, {-5000, -6000, 1.f, -10000},
        {500, 0, 1.f, 0},         {0, 0, 0.f, -3333},
        {0, 0, 0.5f, -1666},      {-3333, 0, 0.5f, -3333},
        {-10000, 0, 0.5f, -6666}, {-2000000000, -2000000000, 1.f, -10000},
    };
    for (const auto& Case : Cases)
    {
        pDevice->SetMasterVolume(Case.Master);
        pDevice->SetSoundEffectsVolume(Case.Effects);
        EXPECT_EQ(pDevice->GetFinalVolume(Case.Volume), Case.Final)
            << Case.Volume << " " << Case.Master << " " << Case.Effects;
    }
    pDevice->SetMasterVolume(OldMaster);
    pDevice->SetSoundEffectsVolume(OldEffects);

    EXPECT_NEAR(CSoundOpenAL::GainOfVolume(0), 1.f, 1e-4f);
    EXPECT_NEAR(CSoundOpenAL::GainOfVolume(250), 1.f, 1e-4f);
    EXPECT_NEAR(CSoundOpenAL::GainOfVolume(-1666), 0.5f, 1e-3f);
    EXPECT_EQ(CSoundOpenAL::GainOfVolume(-3333), 0.f);
    EXPECT_EQ(CSoundOpenAL::GainOfVolume(-10000), 0.f);
}

TEST_F(SoundTest, PlayingAgainStartsOneCopyPerUpdateAndReusesStoppedCopies)
{
    CSound* pSound = MakeSound("Long.wav", LongTone());
    ASSERT_TRUE(pSound->IsLoaded());
    EXPECT_TRUE(pSound->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_TRUE(pSound->GetPlaying());
    EXPECT_EQ(Device()->CountPlayingSounds(), 1);

    // Already playing: a copy starts instead, and only one in this update.
    EXPECT_FALSE(pSound->Play(SOUND_PLAY_COPY_IF_PLAYING));
    ASSERT_EQ(ChainLength(pSound), 1);
    CSound* pCopy = pSound->GetNextCopy();
    EXPECT_TRUE(pCopy->GetPlaying());
    EXPECT_EQ(pCopy->GetDataSize(), 0);
    EXPECT_FALSE(pSound->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_EQ(ChainLength(pSound), 1);
    EXPECT_EQ(Device()->CountPlayingSounds(), 2);

    // The next update, once the output has mixed the two starts.
    CSoundDeviceOpenAL::WaitForNextUpdate();
    Device()->AdvanceFrame();
    pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
    EXPECT_EQ(ChainLength(pSound), 2);
    EXPECT_EQ(Device()->CountPlayingSounds(), 3);

    // A copy that is no longer playing is used again before another is made.
    pCopy->Stop();
    Device()->AdvanceFrame();
    pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
    EXPECT_EQ(ChainLength(pSound), 2);
    EXPECT_TRUE(pCopy->GetPlaying());

    // Unloading takes the whole chain and the data; the totals drop by the one sound.
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 1);
    pSound->Unload();
    EXPECT_EQ(pSound->GetNextCopy(), nullptr);
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
    EXPECT_EQ(Device()->CountPlayingSounds(), 0);
}

// A game that was held back catches up several updates at once, each asking for the ball's bounce: the output, held
// here, mixes them all in one update, where copies started together add up to the sample. Two starts are kept, so a
// double hit is still heard as two; a third and more are not started.
TEST_F(SoundTest, ASoundAskedForInManyUpdatesBeforeTheOutputMixesStartsAtMostTwice)
{
    ALCdevice* pOutput = alcGetContextsDevice(alcGetCurrentContext());
    ASSERT_TRUE(alcIsExtensionPresent(pOutput, "ALC_SOFT_pause_device"));
    auto* pPause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(pOutput, "alcDevicePauseSOFT"));
    auto* pResume = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(pOutput, "alcDeviceResumeSOFT"));
    ASSERT_TRUE(pPause && pResume);
    const struct
    {
        int Asked, Started;
    } Cases[] = {{1, 1}, {2, 2}, {5, 2}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(std::to_string(Case.Asked) + " asked for");
        CSound* pSound = MakeSound(("Long" + std::to_string(Case.Asked) + ".wav").c_str(), LongTone());
        pPause(pOutput);
        for (int Update = 0; Update < Case.Asked; ++Update)
        {
            Device()->AdvanceFrame();
            pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
        }
        EXPECT_EQ(Device()->CountPlayingSounds(), Case.Started);
        pResume(pOutput);
        // Once the output has mixed them, the sound is heard again.
        CSoundDeviceOpenAL::WaitForNextUpdate();
        Device()->AdvanceFrame();
        pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
        EXPECT_EQ(Device()->CountPlayingSounds(), Case.Started + 1);
        Device()->StopAllSounds();
    }
}

TEST_F(SoundTest, PlayingWithoutTheCopyFlagRestartsUnlessNoRestartIsSet)
{
    CSound* pSound = MakeSound("Long.wav", LongTone());
    EXPECT_TRUE(pSound->Play(0));
    EXPECT_TRUE(pSound->Play(0));
    EXPECT_EQ(ChainLength(pSound), 0);
    pSound->SetNoRestart(true);
    EXPECT_FALSE(pSound->Play(0));
    EXPECT_TRUE(pSound->GetPlaying());
    EXPECT_EQ(Device()->CountPlayingSounds(), 1);
}

TEST_F(SoundTest, StopAllSoundsStopsSoundsThatKeptPlayingThroughARefusedPlay)
{
    CSound* pCopied = MakeSound("A.wav", LongTone());
    CSound* pNoRestart = MakeSound("B.wav", LongTone());
    pNoRestart->SetNoRestart(true);
    pCopied->Play(SOUND_PLAY_COPY_IF_PLAYING);
    pNoRestart->Play(0);
    pCopied->Play(SOUND_PLAY_COPY_IF_PLAYING);
    pNoRestart->Play(0);
    ASSERT_EQ(ChainLength(pCopied), 1);
    EXPECT_TRUE(Device()->StopAllSounds());
    EXPECT_FALSE(pCopied->GetPlaying());
    EXPECT_FALSE(pCopied->GetNextCopy()->GetPlaying());
    EXPECT_FALSE(pNoRestart->GetPlaying());
    EXPECT_EQ(Device()->GetFirstPlayingSound(), nullptr);
}

TEST_F(SoundTest, TheLimitRefusesNewSoundsUntilOneHasFinished)
{
    Device()->SetMaxSounds(2);
    CSound* pLong = MakeSound("Long.wav", LongTone());
    CSound* pShort = MakeSound("Short.wav", WaveTest::Tone(0.05));
    CSound* pThird = MakeSound("Third.wav", LongTone());
    EXPECT_TRUE(pLong->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_TRUE(pShort->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_FALSE(pThird->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_FALSE(pThird->GetPlaying());
    ASSERT_TRUE(WaitUntilStopped(pShort));
    EXPECT_TRUE(pThird->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_EQ(Device()->CountPlayingSounds(), 2);

    // A copy at the limit: the sound leaves the list for its own play, so one copy still starts.
    Device()->AdvanceFrame();
    EXPECT_FALSE(pLong->Play(SOUND_PLAY_COPY_IF_PLAYING));
    EXPECT_EQ(ChainLength(pLong), 1);
    EXPECT_EQ(Device()->CountPlayingSounds(), 3);
    Device()->AdvanceFrame();
    pLong->Play(SOUND_PLAY_COPY_IF_PLAYING);
    EXPECT_EQ(ChainLength(pLong), 1);
    EXPECT_EQ(Device()->CountPlayingSounds(), 3);
}

TEST_F(SoundTest, DelayedLoadsReadOnFirstUseAndMissingFilesStaySilent)
{
    CSound* pSound = MakeSound("Delayed.wav", LongTone(), 1);
    EXPECT_TRUE(pSound->IsDelayedLoad());
    EXPECT_FALSE(pSound->IsLoaded());
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore);
    EXPECT_EQ(pSound->GetFrequency(), 22050);
    EXPECT_FALSE(pSound->IsDelayedLoad());
    EXPECT_TRUE(pSound->IsLoaded());
    EXPECT_EQ(pSound->GetNaturalFrequency(), 1000);
    EXPECT_EQ(pSound->GetDataSize(), 60000);

    CSound* pMissing = MakeSound("Missing.wav", "", 1);
    pMissing->Play(SOUND_PLAY_COPY_IF_PLAYING);
    EXPECT_FALSE(pMissing->GetPlaying());
    EXPECT_TRUE(pMissing->IsDelayedLoad());
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 1);
    // The file is looked for again at the next play.
    WriteFile("Missing.wav", LongTone());
    pMissing->Play(SOUND_PLAY_COPY_IF_PLAYING);
    EXPECT_TRUE(pMissing->GetPlaying());

    // Read into memory ahead: the later load needs the file no longer. One never loaded gives its memory back.
    CSound* pInMemory = MakeSound("InMemory.wav", LongTone(), 1);
    CSound* pNeverPlayed = MakeSound("NeverPlayed.wav", LongTone(), 1);
    pInMemory->ForceLoad(CSound::LoadFileIntoMemory);
    pNeverPlayed->ForceLoad(CSound::LoadFileIntoMemory);
    EXPECT_FALSE(pInMemory->IsLoaded());
    std::filesystem::remove(PathOf("InMemory.wav"));
    EXPECT_TRUE(pInMemory->Play(0));
    EXPECT_TRUE(pInMemory->GetPlaying());
    const CJString BufferName = pNeverPlayed->GetDelayedLoadFileName();
    ASSERT_NE(FindFileBufByName(BufferName.GetpChars()), nullptr);
    Device()->DeleteSound(pNeverPlayed);
    m_Sounds.erase(std::find(m_Sounds.begin(), m_Sounds.end(), pNeverPlayed));
    EXPECT_EQ(FindFileBufByName(BufferName.GetpChars()), nullptr);

    CSound* pDamaged = MakeSound("Damaged.wav", LongTone().substr(0, 30));
    EXPECT_FALSE(pDamaged->IsLoaded());
    EXPECT_EQ(pDamaged->GetDataSize(), 0);
}

TEST_F(SoundTest, ACopyOfADelayedSoundCompletesOnFirstUseAndOutlivesItsSource)
{
    // Completed on first use: shares the source's data, which loads once.
    CSound* pSource = MakeSound("Source.wav", LongTone(), 1);
    CSound* pCopy = MakeCopy(pSource);
    CSound* pCopyOfCopy = MakeCopy(pCopy);
    EXPECT_TRUE(pCopy->IsDelayedLoad());
    EXPECT_TRUE(pCopy->Play(0));
    EXPECT_TRUE(pCopy->GetPlaying());
    EXPECT_TRUE(pSource->IsLoaded());
    EXPECT_EQ(pCopy->GetDataSize(), 0);
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 1);
    EXPECT_TRUE(pCopyOfCopy->Play(0));
    EXPECT_TRUE(pCopyOfCopy->GetPlaying());

    // The source goes while still delayed: the copy takes over its file.
    CSound* pGone = Device()->CreateSound();
    pGone->LoadFromFile("Source.wav", false, 1, 0);
    CSound* pOrphan = MakeCopy(pGone);
    Device()->DeleteSound(pGone);
    EXPECT_TRUE(pOrphan->Play(0));
    EXPECT_TRUE(pOrphan->GetPlaying());

    // The source loads, then goes before the copy was used: the copy keeps a share of the data.
    CSound* pLoadedLater = Device()->CreateSound();
    pLoadedLater->LoadFromFile("Source.wav", false, 1, 0);
    CSound* pWaiting = MakeCopy(pLoadedLater);
    pLoadedLater->ForceLoad(CSound::LoadDataAndPrepareToPlay);
    Device()->DeleteSound(pLoadedLater);
    EXPECT_TRUE(pWaiting->Play(0));
    EXPECT_TRUE(pWaiting->GetPlaying());
    EXPECT_EQ(pWaiting->GetDataSize(), 0);
}

TEST_F(SoundTest, CopiesShareOneBufferUntilTheLastReferenceGoes)
{
    CSound* pSource = MakeSound("A.wav", LongTone());
    CSoundOpenAL* pCopy = static_cast<CSoundOpenAL*>(MakeCopy(pSource));
    const CSoundBufferRef* pShared = static_cast<CSoundOpenAL*>(pSource)->GetBuffer();
    ASSERT_NE(pShared, nullptr);
    EXPECT_EQ(pCopy->GetBuffer(), pShared);
    EXPECT_EQ(pShared->m_RefCount, 2);

    // New data for the source: a new buffer, the copy keeps the old one.
    WriteFile("B.wav", WaveTest::Tone(0.5));
    ASSERT_TRUE(pSource->LoadFromFile("B.wav", false, 0, 0));
    EXPECT_NE(static_cast<CSoundOpenAL*>(pSource)->GetBuffer(), pShared);
    EXPECT_EQ(pCopy->GetBuffer(), pShared);
    EXPECT_EQ(pShared->m_RefCount, 1);
    EXPECT_EQ(Device()->GetNumSoundsLoaded(), m_NumLoadedBefore + 1);

    // The source deleted: the copy still plays its buffer.
    Device()->DeleteSound(pSource);
    m_Sounds.erase(m_Sounds.begin());
    EXPECT_TRUE(pCopy->Play(0));
    EXPECT_TRUE(pCopy->GetPlaying());
}

TEST_F(SoundTest, FrequencyPanAndVolumeReachTheSource)
{
    CSoundOpenAL* pSound = static_cast<CSoundOpenAL*>(MakeSound("A.wav", LongTone()));
    // The playback rate is never changed: true only for the current frequency.
    EXPECT_TRUE(pSound->SetFrequency(pSound->GetFrequency()));
    EXPECT_FALSE(pSound->SetFrequency(44100));
    EXPECT_EQ(pSound->GetFrequency(), 22050);

    EXPECT_FALSE(pSound->SetPan(0));
    EXPECT_TRUE(pSound->SetPan(-5000));
    ALfloat X = 0.f, Y = 1.f, Z = 1.f;
    alGetSource3f(pSound->GetSource(), AL_POSITION, &X, &Y, &Z);
    EXPECT_FLOAT_EQ(X, -0.5f);

    ALfloat Gain = 0.f;
    Device()->SetMasterVolume(-1666);
    pSound->Play(0);
    alGetSourcef(pSound->GetSource(), AL_GAIN, &Gain);
    EXPECT_NEAR(Gain, 0.5f, 1e-3f);
    Device()->SetMasterVolume(SOUND_MUTED_VOLUME);
    pSound->Play(0);
    alGetSourcef(pSound->GetSource(), AL_GAIN, &Gain);
    EXPECT_EQ(Gain, 0.f);
}

TEST_F(SoundTest, APartialLastSampleFrameIsDropped)
{
    WaveTest::Format Stereo;
    Stereo.Channels = 2;
    CSound* pSound = MakeSound("Stereo.wav", WaveTest::Wave(Stereo, std::string(4002, '\x01')));
    EXPECT_TRUE(pSound->IsLoaded());
    EXPECT_EQ(pSound->GetDataSize(), 4000);
}

TEST_F(SoundTest, AnOggSoundHoldsWhatItDecodesWhateverLengthItsLastPageClaims)
{
    if (!OggTest::CanEncode()) GTEST_SKIP() << "libvorbisenc is not installed: no Ogg files to test with";
    const std::vector<int16_t> Samples = OggTest::Sines(1, 8000, 10.0);
    const std::string Good = OggTest::Encode(Samples, 1, 8000);
    std::string Claimed = Good;
    // About 2 GB of samples.
    OggTest::SetGranulePosition(Claimed, OggTest::PageOffsets(Claimed).back(), int64_t(1) << 30);
    CSound* pGood = MakeSound("Good.ogg", Good);
    EXPECT_EQ(pGood->GetDataSize(), static_cast<int>(2 * Samples.size()));
    CSound* pClaimed = MakeSound("Claimed.ogg", Claimed);
    EXPECT_TRUE(pClaimed->IsLoaded());
    EXPECT_GE(pClaimed->GetDataSize(), static_cast<int>(2 * Samples.size()));
    EXPECT_LE(pClaimed->GetDataSize(), static_cast<int>(2 * Samples.size()) + 8192);
}

namespace
{
// In the child: plays the tone to its end at the master volume and closes the device. The exit status names the
// step that failed.
[[noreturn]] void PlayToneAndClose(const std::string& Dir, int MasterVolume)
{
    CSoundDevice* pDevice = Device();
    if (!pDevice->Init()) _exit(2);
    pDevice->SetSoundEffectsVolume(1.f);
    pDevice->SetMasterVolume(MasterVolume);
    CSound* pSound = pDevice->CreateSound();
    if (!pSound->LoadFromFile((Dir + "/Tone.wav").c_str(), false, 0, 0)) _exit(3);
    if (!pSound->Play(SOUND_PLAY_COPY_IF_PLAYING)) _exit(4);
    if (!WaitUntilStopped(pSound)) _exit(5);
    pDevice->DeleteSound(pSound);
    pDevice->Shutdown();
    _exit(0);
}

// In the child, with no device to open: every operation is harmless and nothing plays.
[[noreturn]] void UseSoundsWithoutADevice(const std::string& Dir)
{
    CSoundDevice* pDevice = Device();
    if (pDevice->Init()) _exit(2);
    pDevice->SetSoundEffectsVolume(1.f);
    const std::string Path = Dir + "/Tone.wav";
    CSound* pLoaded = pDevice->CreateSound();
    if (pLoaded->LoadFromFile(Path.c_str(), false, 0, 0)) _exit(3);
    CSound* pDelayed = pDevice->CreateSound();
    pDelayed->LoadFromFile(Path.c_str(), true, 1, 0);
    CSound* pCopy = pDevice->CreateSound();
    pCopy->CopyFrom(pDelayed);
    for (CSound* pSound : {pLoaded, pDelayed, pCopy})
    {
        pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
        pSound->Play(0);
        pSound->ApplyVolume(-100);
        pSound->SetPan(300);
        if (pSound->GetPlaying()) _exit(4);
    }
    if (pDevice->CountPlayingSounds() != 0) _exit(5);
    pDevice->StopAllSounds();
    for (CSound* pSound : {pCopy, pDelayed, pLoaded})
        pDevice->DeleteSound(pSound);
    if (pDevice->GetNumSoundsLoaded() != 0) _exit(6);
    pDevice->Shutdown();
    _exit(0);
}
} // namespace

TEST_F(SoundBackEndTest, APlayedSoundIsMixedAtTheMasterVolume)
{
    UseWaveBackEnd();
    // The checks of the output run in the parent only; a child runs just its own statement.
    EXPECT_EXIT(PlayToneAndClose(m_Dir, 0), ::testing::ExitedWithCode(0), "");
    if (!m_bChild)
    {
        EXPECT_GT(PeakOf16BitWave(ReadBytes(m_Dir + "/Out.wav")), 3000);
        std::filesystem::remove(m_Dir + "/Out.wav");
    }

    // A muted master volume mixes silence.
    EXPECT_EXIT(PlayToneAndClose(m_Dir, SOUND_MUTED_VOLUME), ::testing::ExitedWithCode(0), "");
    if (!m_bChild)
    {
        EXPECT_EQ(PeakOf16BitWave(ReadBytes(m_Dir + "/Out.wav")), 0);
    }
}

TEST_F(SoundBackEndTest, WithoutADeviceEverySoundIsSilentAndHarmless)
{
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EXPECT_EXIT(UseSoundsWithoutADevice(m_Dir), ::testing::ExitedWithCode(0), "");
}

TEST_F(SoundTest, ALoopingSoundPlaysOnPastItsEndUntilStopped)
{
    // 30 ms of sound: the plain one has ended long before the wait is over, the looping one has not.
    CSound* pPlain = MakeSound("Plain.wav", WaveTest::Tone(0.03));
    CSound* pLooping = MakeSound("Looping.wav", WaveTest::Tone(0.03));
    pLooping->SetLooping(true);
    pPlain->Play(0);
    pLooping->Play(0);
    EXPECT_TRUE(WaitUntilStopped(pPlain));
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_TRUE(pLooping->GetPlaying());
    pLooping->Stop();
    EXPECT_FALSE(pLooping->GetPlaying());
}

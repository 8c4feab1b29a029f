// Tests of the music mixer with a clock the test drives: cross-fade levels, positions, queued switches, the mix-in,
// volumes, no music.
#include "sound/MusicMixer.h"

#include "foundation/Debug.h"
#include "sound/Jukebox.h"
#include "sound/OpenALStreamSound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundOpenAL.h"
#include "sound/WaveTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <AL/al.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace
{
CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}

// Three mixes of one piece, a song at another rate and a short mix-in below Data/Music, a fresh jukebox for the
// play list and a mixer of the test's own.
class MusicMixerTest : public DataRootTest
{
protected:
    void SetUp() override
    {
        DataRootTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(Device()->Init());
        Device()->SetMasterVolume(0);
        CJukeBox::Destroy();
    }
    void TearDown() override
    {
        m_pMixer.reset();
        CJukeBox::Destroy();
        Device()->SetMasterVolume(0);
        DataRootTest::TearDown();
    }
    void MakeMixer(bool bWithMusic = true)
    {
        if (bWithMusic)
        {
            for (const char* Name : {"Full.wav", "Med.wav", "Ambient.wav"})
                WriteFile(std::string("Data/Music/") + Name, WaveTest::Tone(3.0, 22050));
            WriteFile("Data/Music/Other.wav", WaveTest::Tone(3.0, 44100));
            WriteFile("Data/Music/Sting.wav", WaveTest::Tone(0.3, 22050));
        }
        CJukeBox::Instance()->SetBaseVolume(-1000);
        m_pMixer.reset(JNEW CMusicMixer);
    }
    int Song(const char* Name) { return CJukeBox::GetpPlayList()->Find(Name, -1); }
    std::string Playing() { return m_pMixer->GetMainStream()->GetFileName().GetpChars(); }
    // Songs of tracks 0, 1 and 2 and a cross-fade of 2 s; the ambient track plays from the next update.
    void StartAmbient()
    {
        CMusicMixerData Data;
        Data.m_SecondsToSwitch = 2.f;
        Data.m_Songs[0] = Song("Full.wav");
        Data.m_Songs[1] = Song("Med.wav");
        Data.m_Songs[2] = Song("Ambient.wav");
        m_pMixer->SetMixerData(Data);
        m_pMixer->Update(0.f);
        ASSERT_EQ(Playing(), "Music/Ambient.wav");
    }

    std::unique_ptr<CMusicMixer> m_pMixer;
};

// Where the main stream plays, in bytes of its 22050 Hz mono data, and the output's clock then: read again until no
// update was mixed between the two (or a few times, on a machine that holds the test back every time).
std::pair<int, long long> PositionAndClock(COpenALStreamSound* pStream)
{
    std::pair<int, long long> Read(0, 0);
    for (int Try = 0; Try < 20; ++Try)
    {
        const long long Before = CSoundDeviceOpenAL::MixClock();
        Read = {pStream->GetPlayPosition(), Before};
        if (CSoundDeviceOpenAL::MixClock() == Before) break;
    }
    return Read;
}
} // namespace

TEST_F(MusicMixerTest, ASwitchCrossFadesOverTheSwitchingTimeAndKeepsThePosition)
{
    MakeMixer();
    StartAmbient();
    COpenALStreamSound* pStream = m_pMixer->GetMainStream();
    EXPECT_EQ(m_pMixer->GetCurTrack(), 2);
    EXPECT_FALSE(pStream->HasQueuedReader());
    // Unchanged songs: track 0 follows the ambient mix's position.
    m_pMixer->SetTrackSong(0, Song("Full.wav"));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const auto [Position, Clock] = PositionAndClock(pStream);

    ASSERT_TRUE(m_pMixer->SwitchToTrack(0));
    EXPECT_EQ(m_pMixer->GetCurTrack(), 0);
    EXPECT_TRUE(pStream->HasQueuedReader());
    const float Levels[] = {1.f, 0.75f, 0.5f, 0.25f};
    for (float Level : Levels)
    {
        EXPECT_EQ(Playing(), "Music/Ambient.wav");
        m_pMixer->Update(0.5f);
        EXPECT_FLOAT_EQ(pStream->GetMixLevel(), Level);
    }
    // The update that reached the switching time made the new song the only one.
    EXPECT_FALSE(pStream->HasQueuedReader());
    EXPECT_EQ(Playing(), "Music/Full.wav");
    // Half a second on, the music is where the output has brought it since, in the three seconds of the loop, however
    // long the test was held: to the position's precision, a buffer (8,820 bytes), and an update of the output.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto [After, AfterClock] = PositionAndClock(pStream);
    const int Length = 3 * 44100;
    const int Reached = static_cast<int>((Position + (AfterClock - Clock) * 44100 / 1000000000) % Length);
    const int Off = std::abs(After - Reached);
    EXPECT_LE(std::min(Off, Length - Off), 10000) << "at " << After << " rather than " << Reached;

    // A new song for the playing track fades in from its beginning.
    m_pMixer->SetTrackSong(0, Song("Med.wav"));
    ASSERT_TRUE(m_pMixer->SwitchToTrack(0));
    EXPECT_TRUE(pStream->HasQueuedReader());
    for (int i = 0; i < 4; ++i)
        m_pMixer->Update(0.5f);
    EXPECT_EQ(Playing(), "Music/Med.wav");
}

TEST_F(MusicMixerTest, TheSameTrackChangesNothingAndASwitchDuringACrossFadeFollowsIt)
{
    MakeMixer();
    StartAmbient();
    COpenALStreamSound* pStream = m_pMixer->GetMainStream();
    EXPECT_FALSE(m_pMixer->SwitchToTrack(2));
    EXPECT_FALSE(pStream->HasQueuedReader());

    ASSERT_TRUE(m_pMixer->SwitchToTrack(1));
    m_pMixer->Update(1.f);
    EXPECT_TRUE(m_pMixer->SwitchToTrack(0));
    EXPECT_EQ(m_pMixer->GetCurTrack(), 1);
    EXPECT_EQ(m_pMixer->GetQueuedTrack(), 0);
    m_pMixer->Update(1.f);
    EXPECT_EQ(Playing(), "Music/Med.wav");
    EXPECT_FALSE(pStream->HasQueuedReader());
    // The first update after the cross-fade starts the next one.
    m_pMixer->Update(0.1f);
    EXPECT_EQ(m_pMixer->GetCurTrack(), 0);
    EXPECT_TRUE(pStream->HasQueuedReader());
    EXPECT_FLOAT_EQ(pStream->GetMixLevel(), 1.f);
}

// Play asks for its track every update: while the stream's thread holds the stream lock (a refill decoding), the
// updates that change nothing go on rather than wait for it.
TEST_F(MusicMixerTest, AskingForThePlayingTrackEveryUpdateNeverWaitsForARefill)
{
    MakeMixer();
    StartAmbient();
    // The streams the tests before stopped are gone: collecting them takes the lock once.
    COpenALStreamSound::EndStoppedStreams();
    std::atomic<bool> bHeld{false}, bDone{false}, bGaveUp{false};
    std::thread Refill([&] {
        CSoundStreamLock Lock;
        bHeld = true;
        // Generous: only a mixer that waits for the lock keeps it this long.
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!bDone && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bGaveUp = !bDone;
    });
    while (!bHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (int i = 0; i < 10; ++i)
    {
        m_pMixer->SwitchToTrack(2);
        m_pMixer->Update(1.f / 60);
    }
    bDone = true;
    Refill.join();
    EXPECT_FALSE(bGaveUp) << "an update that changes nothing waited for the stream lock";
}

TEST_F(MusicMixerTest, ASongOfAnotherFormatOrNoSwitchingTimeReplacesTheMusicAtOnce)
{
    MakeMixer();
    StartAmbient();
    COpenALStreamSound* pStream = m_pMixer->GetMainStream();
    m_pMixer->SetTrackSong(1, Song("Other.wav"));
    ASSERT_TRUE(m_pMixer->SwitchToTrack(1));
    EXPECT_EQ(Playing(), "Music/Other.wav");
    EXPECT_FALSE(pStream->HasQueuedReader());

    // Data made in code has no cross-fade time.
    CMusicMixerData Data;
    EXPECT_EQ(Data.m_SecondsToSwitch, 0.f);
    Data.m_Songs[0] = Song("Full.wav");
    Data.m_Songs[1] = Song("Med.wav");
    Data.m_Songs[2] = Song("Ambient.wav");
    m_pMixer->SetMixerData(Data);
    EXPECT_EQ(Playing(), "Music/Med.wav");
    ASSERT_TRUE(m_pMixer->SwitchToTrack(0));
    EXPECT_EQ(Playing(), "Music/Full.wav");
    EXPECT_FALSE(pStream->HasQueuedReader());

    Data.SetPropertiesToDefaults();
    EXPECT_EQ(Data.m_SecondsToSwitch, 5.f);
}

TEST_F(MusicMixerTest, AMixInPlaysOverTheAmbientTrackAndThenTheMusicReturns)
{
    MakeMixer();
    StartAmbient();
    for (int i = 0; i < 3; ++i)
        m_pMixer->Update(1.f);
    ASSERT_TRUE(m_pMixer->SwitchToTrack(0));
    for (int i = 0; i < 3; ++i)
        m_pMixer->Update(1.f);
    ASSERT_EQ(Playing(), "Music/Full.wav");

    m_pMixer->PlayMixIn(Song("Sting.wav"));
    EXPECT_TRUE(m_pMixer->GetMixInStream()->IsPlaying());
    EXPECT_EQ(m_pMixer->GetMixInStream()->GetVolume(), -1000);
    EXPECT_EQ(m_pMixer->GetCurTrack(), 2);
    // Asked for while the mix-in plays: remembered for afterwards.
    m_pMixer->SwitchToTrack(1);
    EXPECT_EQ(m_pMixer->GetQueuedTrack(), 2);
    const auto Start = std::chrono::steady_clock::now();
    while (m_pMixer->GetMixInStream()->IsPlaying() &&
           std::chrono::steady_clock::now() - Start < std::chrono::seconds(5))
    {
        m_pMixer->Update(0.05f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(m_pMixer->GetMixInStream()->IsPlaying());
    for (int i = 0; i < 4; ++i)
        m_pMixer->Update(1.f);
    EXPECT_EQ(m_pMixer->GetCurTrack(), 1);
    EXPECT_EQ(Playing(), "Music/Med.wav");
}

TEST_F(MusicMixerTest, TheMusicFollowsTheVolumesAndWithoutMusicNothingPlays)
{
    MakeMixer();
    StartAmbient();
    COpenALStreamSound* pStream = m_pMixer->GetMainStream();
    EXPECT_EQ(pStream->GetVolume(), -1000);
    CJukeBox::Instance()->SetBaseVolume(-2000);
    m_pMixer->Update(0.f);
    EXPECT_EQ(pStream->GetVolume(), -2000);
    m_pMixer->Update(0.f);
    // The master volume applies through the stream's gain.
    EXPECT_FALSE(pStream->IsSilent());
    Device()->SetMasterVolume(-1500);
    m_pMixer->Update(0.f);
    EXPECT_TRUE(pStream->IsSilent());

    m_pMixer.reset();
    CJukeBox::Destroy();
    std::filesystem::remove_all(PathOf("Data/Music"));
    MakeMixer(false);
    EXPECT_FALSE(m_pMixer->SwitchToTrack(0));
    m_pMixer->Update(1.f);
    m_pMixer->PlayMixIn(0);
    EXPECT_FALSE(m_pMixer->GetMainStream()->IsPlaying());
    EXPECT_FALSE(m_pMixer->GetMixInStream()->IsPlaying());
}

TEST_F(MusicMixerTest, MixerDataNamesItsSongsInTextAndReadsTheOldAmbientName)
{
    MakeMixer();
    const std::string Text = "CMusicMixerData\r\n{\r\nNum Seconds To Switch=3.5\r\nFull Mix Song=Med.wav\r\n"
                             "Ambiant Song=Ambient.ogg\r\n}\r\n";
    std::unique_ptr<CObject> pRead(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    ASSERT_TRUE(pRead);
    auto* pData = static_cast<CMusicMixerData*>(pRead.get());
    EXPECT_EQ(pData->m_SecondsToSwitch, 3.5f);
    EXPECT_EQ(pData->m_Songs[0], Song("Med.wav"));
    EXPECT_EQ(pData->m_Songs[2], Song("Ambient.wav"));

    int Length = 0;
    u8* pWritten = pData->WriteToTextBuffer(&Length);
    const std::string Written(reinterpret_cast<const char*>(pWritten), static_cast<size_t>(Length));
    delete[] pWritten;
    EXPECT_NE(Written.find("Ambient Song=Ambient.wav"), std::string::npos) << Written;
}

TEST_F(MusicMixerTest, TheMusicWaitsForTheJukeboxAndATrackWithoutASongLeavesItAsItIs)
{
    MakeMixer();
    CJukeBox* pJukeBox = CJukeBox::Instance();
    pJukeBox->Play("Sting.wav");
    pJukeBox->Apply();
    ASSERT_TRUE(pJukeBox->IsPlaying());
    m_pMixer->SetTrackSong(2, Song("Ambient.wav"));
    EXPECT_TRUE(m_pMixer->SwitchToTrack(2));
    m_pMixer->Update(0.f);
    // The song sets in as the start sound ends, on the output's time: no update of the mixer or the jukebox comes
    // between (a start-up's load may hold the main loop for seconds), and the two never sound at once.
    const auto Sounds = [](COpenALStreamSound* pStream) {
        ALint State = AL_STOPPED;
        alGetSourcei(pStream->GetSource(), AL_SOURCE_STATE, &State);
        return State == AL_PLAYING;
    };
    EXPECT_FALSE(Sounds(m_pMixer->GetMainStream())) << "two pieces at once";
    const auto Start = std::chrono::steady_clock::now();
    while (!Sounds(m_pMixer->GetMainStream()) && std::chrono::steady_clock::now() - Start < std::chrono::seconds(10))
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(Sounds(m_pMixer->GetMainStream())) << "the song waits for an update after the start sound";
    EXPECT_FALSE(Sounds(pJukeBox)) << "two pieces at once";
    pJukeBox->Update(0.01f);
    m_pMixer->Update(0.01f);
    EXPECT_FALSE(pJukeBox->IsPlaying());
    ASSERT_EQ(Playing(), "Music/Ambient.wav");

    // Tracks 0 and 1 were never given a song: asking for them changes nothing.
    for (int Track : {0, 1})
    {
        EXPECT_FALSE(m_pMixer->SwitchToTrack(Track));
        m_pMixer->Update(1.f);
        EXPECT_EQ(Playing(), "Music/Ambient.wav");
        EXPECT_EQ(m_pMixer->GetCurTrack(), 2);
    }
}

TEST_F(MusicMixerTest, ABackgroundsSongsTakeOverAndItsTracksOfTheSameSongPlayItOn)
{
    MakeMixer();
    m_pMixer->SetTrackSong(2, Song("Ambient.wav"));
    m_pMixer->SwitchToTrack(2);
    m_pMixer->Update(0.f);
    ASSERT_EQ(Playing(), "Music/Ambient.wav");
    // The first background with songs: a cross-fade time where there was none.
    struct
    {
        const char* Song;
        const char* Heard; // after a second
    } Cases[] = {{"Med.wav", "Music/Med.wav"}, {"Other.wav", "Music/Other.wav"}};
    for (const auto& Case : Cases)
    {
        CMusicMixerData Data;
        Data.m_SecondsToSwitch = 0.5f;
        for (int& Track : Data.m_Songs)
            Track = Song(Case.Song);
        m_pMixer->SetMixerData(Data);
        for (int i = 0; i < 10; ++i)
            m_pMixer->Update(0.1f);
        EXPECT_EQ(Playing(), Case.Heard);
    }
    // Every track has the song that plays: switching between them neither fades nor starts it again.
    for (int Track : {0, 1, 2})
    {
        m_pMixer->SwitchToTrack(Track);
        EXPECT_FALSE(m_pMixer->GetMainStream()->HasQueuedReader()) << Track;
        m_pMixer->Update(0.1f);
        EXPECT_EQ(Playing(), "Music/Other.wav");
    }
}

// The shared mixer goes with the device and comes back once the device starts again.
TEST_F(MusicMixerTest, TheSharedMixerGoesWithTheDeviceAndComesBackWhenItStartsAgain)
{
    ASSERT_NE(CMusicMixer::Instance(), nullptr);
    Device()->Shutdown();
    EXPECT_TRUE(Device()->IsShutDown());
    EXPECT_FALSE(CMusicMixer::Exists());
    ASSERT_TRUE(Device()->Init());
    EXPECT_FALSE(Device()->IsShutDown());
    EXPECT_NE(CMusicMixer::Instance(), nullptr);
    Device()->Shutdown();
    ASSERT_TRUE(Device()->Init());
}

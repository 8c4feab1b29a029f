// Tests of streamed sounds: playing to the real end, looping without a gap, queued readers, volumes, no device.
#include "sound/OpenALStreamSound.h"

#include "foundation/Debug.h"
#include "sound/OggTestFiles.h"
#include "sound/Sound.h"
#include "sound/SoundBackEnd.h"
#include "sound/SoundDevice.h"
#include "sound/SoundOpenAL.h"
#include "sound/WaveTestFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}

double SecondsSince(Clock::time_point Start)
{
    return std::chrono::duration<double>(Clock::now() - Start).count();
}

// Collects the stream once per 10 ms, as an owner does once per update, until it stops; the seconds that took, or
// a negative number after 10 s.
double PlayToTheEnd(COpenALStreamSound& Stream)
{
    const Clock::time_point Start = Clock::now();
    while (SecondsSince(Start) < 10.0)
    {
        Stream.ReapFinished();
        if (!Stream.IsPlaying()) return SecondsSince(Start);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1.0;
}

void Sleep(double Seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
}

// A tone of 16-bit samples at any rate and channel count.
std::string Tone(double Seconds, uint32_t Rate, uint32_t Channels, uint32_t Bits = 16)
{
    WaveTest::Format F;
    F.Rate = Rate;
    F.Channels = Channels;
    F.Bits = Bits;
    const size_t Bytes = static_cast<size_t>(Seconds * Rate) * Channels * Bits / 8;
    std::string Data(Bytes, '\0');
    for (size_t i = 0; i < Bytes; ++i)
        Data[i] = static_cast<char>((i / 100) % 2 ? 0x30 : 0xD0);
    return WaveTest::Wave(F, Data);
}

class StreamTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        setenv("ALSOFT_DRIVERS", "null", 0);
        ASSERT_TRUE(Device()->Init());
        Device()->SetMasterVolume(0);
    }
};
} // namespace

TEST_F(StreamTest, APieceStopsAfterItsRealEndAndIsThenCollected)
{
    WriteFile("Short.wav", Tone(0.4, 22050, 1)); // less than the queue holds: padded with silence
    WriteFile("Long.wav", Tone(5.0, 44100, 2));  // more than the queue holds: refilled
    if (OggTest::CanEncode()) WriteFile("Short.ogg", OggTest::Encode(OggTest::Sines(1, 22050, 0.4), 1, 22050));
    for (const char* Name : {"Short.wav", "Long.wav", "Short.ogg"})
    {
        if (!std::filesystem::exists(PathOf(Name))) continue;
        SCOPED_TRACE(Name);
        COpenALStreamSound Stream;
        ASSERT_TRUE(Stream.Start(Name, 0, false));
        const float Length = Stream.GetLengthInSeconds();
        EXPECT_GT(Length, 0.39f);
        EXPECT_EQ(Stream.GetFileName(), CJString(Name));
        const double Played = PlayToTheEnd(Stream);
        // Never before the real end; the silence that fills the queue is not waited for.
        EXPECT_GE(Played, Length - 0.02);
        EXPECT_LT(Played, Length + 1.5);
        EXPECT_TRUE(Stream.GetFileName().IsEmpty());
        EXPECT_EQ(Stream.GetLengthInSeconds(), 0.f);
    }
}

TEST_F(StreamTest, StartingAndStoppingWhateverTheState)
{
    WriteFile("Loop.wav", Tone(0.2, 22050, 1));
    COpenALStreamSound Stream;
    Stream.Stop();
    Stream.ReapFinished();
    EXPECT_FALSE(Stream.IsPlaying());
    EXPECT_FALSE(Stream.Start("Missing.wav", 0, false));
    EXPECT_FALSE(Stream.Start("", 0, false));
    EXPECT_FALSE(Stream.IsPlaying());

    ASSERT_TRUE(Stream.Start("Loop.wav", 0, true));
    Sleep(0.6);
    Stream.ReapFinished();
    EXPECT_TRUE(Stream.IsPlaying()) << "a looping stream plays on past its end";
    // Starting again while playing restarts cleanly; an offset past the end starts at the beginning.
    ASSERT_TRUE(Stream.Start("Loop.wav", 1 << 30, true));
    EXPECT_TRUE(Stream.IsPlaying());
    Stream.Stop();
    EXPECT_FALSE(Stream.IsPlaying());
    EXPECT_TRUE(Stream.GetFileName().IsEmpty());
    // A failed start after a played one leaves silence, and collecting it is harmless.
    EXPECT_FALSE(Stream.Start("Missing.wav", 0, true));
    Stream.ReapFinished();
    EXPECT_FALSE(Stream.IsPlaying());
}

TEST_F(StreamTest, OnlyAReaderOfTheSameLayoutAndRateIsQueued)
{
    WriteFile("A.wav", Tone(3.0, 22050, 2));
    WriteFile("B.wav", Tone(3.0, 22050, 2));
    WriteFile("OtherRate.wav", Tone(1.0, 44100, 2));
    WriteFile("Mono.wav", Tone(1.0, 22050, 1));
    WriteFile("A8.wav", Tone(1.0, 22050, 2, 8));
    WriteFile("B8.wav", Tone(1.0, 22050, 2, 8));
    COpenALStreamSound Stream;
    ASSERT_TRUE(Stream.Start("A.wav", 0, true));
    for (const char* Name : {"OtherRate.wav", "Mono.wav", "Missing.wav"})
    {
        EXPECT_FALSE(Stream.QueueNext(Name, 1.f, false)) << Name;
        EXPECT_FALSE(Stream.HasQueuedReader());
    }
    EXPECT_TRUE(Stream.IsPlaying());
    EXPECT_EQ(Stream.GetFileName(), CJString("A.wav"));

    ASSERT_TRUE(Stream.QueueNext("B.wav", 0.75f, false));
    EXPECT_TRUE(Stream.HasQueuedReader());
    EXPECT_EQ(Stream.GetMixLevel(), 0.75f);
    EXPECT_TRUE(Stream.SwitchToQueued());
    EXPECT_FALSE(Stream.HasQueuedReader());
    EXPECT_EQ(Stream.GetFileName(), CJString("B.wav"));
    EXPECT_FALSE(Stream.SwitchToQueued());

    // 8-bit samples are not blended.
    ASSERT_TRUE(Stream.Start("A8.wav", 0, true));
    EXPECT_FALSE(Stream.QueueNext("B8.wav", 0.5f, false));
}

TEST_F(StreamTest, AfterASwitchTheNewReaderPlaysToItsOwnEnd)
{
    // A is read far ahead of B's length at the switch; B is longer than what A had left.
    WriteFile("A.wav", Tone(1.0, 44100, 2));
    WriteFile("B.wav", Tone(1.5, 44100, 2));
    COpenALStreamSound Stream;
    ASSERT_TRUE(Stream.Start("A.wav", 0, false));
    // The thread reads on at once: by the switch it has read A to its end.
    Sleep(0.1);
    ASSERT_TRUE(Stream.QueueNext("B.wav", 0.f, true));
    ASSERT_TRUE(Stream.SwitchToQueued());
    Sleep(1.4);
    Stream.ReapFinished();
    EXPECT_TRUE(Stream.IsPlaying()) << "the stream ended with the replaced reader's count";
    EXPECT_GT(PlayToTheEnd(Stream), 0.0);
}

// Stopping never holds the main loop for the fade: the stream is idle and can start again at once, while its old
// source plays its fade at gain 0 and is freed on the stream's own thread.
TEST_F(StreamTest, StopReturnsAtOnceAndTheFadeEndsOnTheStreamsThread)
{
    WriteFile("Long.wav", Tone(3.0, 44100, 2));
    COpenALStreamSound Stream;
    Stream.SetVolume(-1112);
    ASSERT_TRUE(Stream.Start("Long.wav", 0, true));
    const ALuint Old = Stream.GetSource();
    Stream.Stop();
    // The fade lasts an update of the output (milliseconds): a stop that waited for it leaves the source stopped.
    ALint State = AL_STOPPED;
    alGetSourcei(Old, AL_SOURCE_STATE, &State);
    ALfloat Gain = -1.f;
    alGetSourcef(Old, AL_GAIN, &Gain);
    EXPECT_EQ(State, AL_PLAYING) << "the stop waited for the fade";
    EXPECT_EQ(Gain, 0.f);
    EXPECT_FALSE(Stream.IsPlaying());
    EXPECT_TRUE(Stream.GetFileName().IsEmpty());
    EXPECT_NE(Stream.GetSource(), Old);
    EXPECT_EQ(Stream.GetVolume(), -1112) << "the volume is kept";
    ASSERT_TRUE(Stream.Start("Long.wav", 0, true));
    EXPECT_TRUE(Stream.IsPlaying());
    COpenALStreamSound::EndStoppedStreams();
    EXPECT_FALSE(alIsSource(Old)) << "the stopped source was not freed";
    Stream.Stop();
    COpenALStreamSound::EndStoppedStreams();
}

// The owners collect their streams every update, while a stream's thread may hold the stream lock through a refill
// (as long as a busy machine keeps it from a processor): with nothing to collect, collecting waits for no lock. Not
// for a stream never started, one that played to its end or was stopped and has been collected, nor while a stopped
// stream's thread still fades it out.
TEST_F(StreamTest, CollectingWithNothingToCollectWaitsForNoLock)
{
    WriteFile("Short.wav", Tone(0.3, 22050, 1));
    WriteFile("Loop.wav", Tone(0.5, 22050, 1));
    COpenALStreamSound Idle, Played, Stopped, Fading;
    ASSERT_TRUE(Played.Start("Short.wav", 0, false));
    ASSERT_GT(PlayToTheEnd(Played), 0.0);
    ASSERT_TRUE(Stopped.Start("Loop.wav", 0, true));
    Stopped.Stop();
    COpenALStreamSound::EndStoppedStreams();
    // Whatever was left to collect is collected now.
    Played.ReapFinished();
    Stopped.ReapFinished();
    ASSERT_TRUE(Fading.Start("Loop.wav", 0, true));

    // Another thread takes the lock and stops Fading while it holds it: that stream's thread, which takes the lock to
    // end the fade, cannot end before the holder lets go, after the collections or, were they to wait, at a deadline.
    enum
    {
        kStarting,
        kHolding,
        kLetGo,
        kGaveUp
    };
    std::atomic<int> Stage{kStarting};
    std::thread Holder([&] {
        CSoundStreamLock Lock;
        Fading.Stop();
        Stage = kHolding;
        const Clock::time_point Start = Clock::now();
        while (Stage.load() == kHolding)
        {
            int Holding = kHolding;
            if (SecondsSince(Start) > 10.0 && Stage.compare_exchange_strong(Holding, kGaveUp)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    while (Stage.load() == kStarting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::pair<const char*, COpenALStreamSound*> Cases[] = {{"never started", &Idle},
                                                                 {"played and collected", &Played},
                                                                 {"stopped and collected", &Stopped},
                                                                 {"stopped, its fade not ended", &Fading}};
    for (const auto& [Name, pStream] : Cases)
    {
        pStream->ReapFinished();
        // Once the holder has given up, the lock is free and the cases after tell nothing.
        if (Stage.load() == kHolding) continue;
        ADD_FAILURE() << "collecting the stream " << Name << " waited for the stream lock";
        break;
    }
    int Holding = kHolding;
    Stage.compare_exchange_strong(Holding, kLetGo);
    Holder.join();
    COpenALStreamSound::EndStoppedStreams();
}

TEST_F(StreamTest, VolumeMuteAndMasterVolumeReachTheGain)
{
    COpenALStreamSound Stream;
    const auto Gain = [&Stream] {
        ALfloat Value = -1.f;
        alGetSourcef(Stream.GetSource(), AL_GAIN, &Value);
        return Value;
    };
    Stream.SetVolume(-1112);
    EXPECT_EQ(Stream.GetVolume(), -1112);
    EXPECT_NEAR(Gain(), 0.667f, 0.001f);
    EXPECT_FALSE(Stream.IsSilent());
    Stream.SetMute(true);
    EXPECT_TRUE(Stream.IsSilent());
    EXPECT_EQ(Stream.GetVolume(), -1112);
    Stream.SetMute(false);
    EXPECT_NEAR(Gain(), 0.667f, 0.001f);
    Device()->SetMasterVolume(-2221);
    Stream.SetVolume(-1112);
    EXPECT_TRUE(Stream.IsSilent());
    Device()->SetMasterVolume(0);
}

// A muted stream stays silent until it is unmuted, whatever its owner does meanwhile: a change of volume (the music
// mixer sets it at every switch of track), a new start, a cross-fade that moves the music to a fresh source, a stop.
TEST_F(StreamTest, AMutedStreamStaysSilentThroughVolumesStartsCrossFadesAndStops)
{
    WriteFile("A.wav", Tone(3.0, 22050, 2));
    WriteFile("B.wav", Tone(3.0, 22050, 2));
    COpenALStreamSound Stream;
    Stream.SetVolume(0);
    ASSERT_TRUE(Stream.Start("A.wav", 0, true));
    Stream.SetMute(true);
    Stream.SetVolume(-100);
    EXPECT_TRUE(Stream.IsSilent()) << "a change of volume unmuted it";
    ASSERT_TRUE(Stream.Start("B.wav", 0, true));
    EXPECT_TRUE(Stream.IsSilent()) << "a start unmuted it";
    ASSERT_TRUE(Stream.QueueNext("A.wav", 1.f, true, 1.f));
    // The cross-fade is carried out on the stream's thread, on a source of its own.
    for (int i = 0; i < 50 && Stream.HasQueuedReader(); ++i)
    {
        Sleep(0.02);
        EXPECT_TRUE(Stream.IsSilent()) << "the cross-fade unmuted it";
    }
    Stream.Stop();
    ASSERT_TRUE(Stream.Start("A.wav", 0, true));
    EXPECT_TRUE(Stream.IsSilent()) << "a start after a stop unmuted it";
    Stream.SetMute(false);
    EXPECT_FALSE(Stream.IsSilent());
    Stream.Stop();
    COpenALStreamSound::EndStoppedStreams();
}

// A looping piece shorter than the queue has started again more than once in what is queued: where it plays is still
// a place within the piece, going round it as it plays.
TEST_F(StreamTest, ThePositionOfALoopShorterThanTheQueueGoesRoundThePiece)
{
    WriteFile("Loop.wav", Tone(1.0, 22050, 1));
    const int Length = 22050 * 2;
    COpenALStreamSound Stream;
    ASSERT_TRUE(Stream.Start("Loop.wav", 0, true));
    // To a buffer's precision (a fifth of the piece), so the furthest is at least 0.8 s of it within a turn.
    int Furthest = 0;
    for (const Clock::time_point Start = Clock::now(); SecondsSince(Start) < 20.0 && Furthest < Length * 7 / 10;
         Sleep(0.01))
    {
        const int Position = Stream.GetPlayPosition();
        ASSERT_LT(Position, Length);
        if (Stream.GetQueuedSeconds() > 1.5f) Furthest = std::max(Furthest, Position);
    }
    EXPECT_GE(Furthest, Length * 7 / 10) << "the position does not go round the piece";
}

// Music turned all the way down costs no decoding: a silent stream reads nothing past what was queued, keeps its
// place, and goes on from there once it is heard again.
TEST_F(StreamTest, ASilentStreamDecodesNothingAndGoesOnWhereItWas)
{
    WriteFile("Long.wav", Tone(6.0, 44100, 2));
    const int Second = 44100 * 4;
    COpenALStreamSound Stream;
    Stream.SetVolume(SOUND_MUTED_VOLUME);
    ASSERT_TRUE(Stream.Start("Long.wav", 0, false));
    // Long enough for what the start queued (0.6 s) to play out and for several looks of the thread; a stream that
    // read on would have played about 1.2 s.
    Sleep(1.2);
    Stream.ReapFinished();
    EXPECT_TRUE(Stream.IsPlaying());
    const int Silent = Stream.GetPlayPosition();
    EXPECT_LE(Silent, Second * 9 / 10) << "read on while silent";
    Stream.SetVolume(0);
    Sleep(1.0);
    Stream.ReapFinished();
    EXPECT_TRUE(Stream.IsPlaying());
    EXPECT_GT(Stream.GetPlayPosition(), Silent + Second / 2) << "did not go on once audible";
}

namespace
{
// The number of samples of the captured output that are not silence, and the longest run of silence between the
// first and the last sound.
struct COutputShape
{
    int Sounding = 0;
    int LongestGap = 0;
};

COutputShape ShapeOf(const std::string& Wave)
{
    COutputShape Shape;
    const size_t Data = Wave.find("data", 12);
    if (Data == std::string::npos) return Shape;
    int Run = 0;
    bool bStarted = false;
    for (size_t i = Data + 8; i + 1 < Wave.size(); i += 2)
    {
        const int16_t Sample =
            static_cast<int16_t>(static_cast<uint8_t>(Wave[i]) | (static_cast<uint8_t>(Wave[i + 1]) << 8));
        if (Sample != 0)
        {
            if (bStarted) Shape.LongestGap = std::max(Shape.LongestGap, Run);
            bStarted = true;
            Run = 0;
            ++Shape.Sounding;
        }
        else
        {
            ++Run;
        }
    }
    return Shape;
}

// In the child: plays Name once (or looping for Seconds), closes the device and exits; the status names the step
// that failed.
[[noreturn]] void PlayStreamAndClose(const std::string& Path, bool bLoop, double Seconds)
{
    if (!Device()->Init()) _exit(2);
    Device()->SetMasterVolume(0);
    {
        COpenALStreamSound Stream;
        Stream.SetVolume(0);
        if (!Stream.Start(Path.c_str(), 0, bLoop)) _exit(3);
        if (bLoop)
            Sleep(Seconds);
        else if (PlayToTheEnd(Stream) < 0)
            _exit(4);
    }
    Device()->Shutdown();
    _exit(0);
}

// Mono 16-bit samples at 22050 Hz of a slow wave (its own steps stay below 2% of full scale): a cosine starting at
// its crest when Amplitude is 20000 or -20000, so that starting or stopping it cold leaves a step of 0.6 of full
// scale; a sine, rising from 0 as an effect does, otherwise.
std::string SlowWave(double Seconds, int Amplitude)
{
    std::vector<int16_t> Samples(static_cast<size_t>(Seconds * 22050));
    for (size_t i = 0; i < Samples.size(); ++i)
    {
        const double Phase = 2 * M_PI * 110 * static_cast<double>(i) / 22050;
        Samples[i] =
            static_cast<int16_t>(Amplitude * (std::abs(Amplitude) == 20000 ? std::cos(Phase) : std::sin(Phase)));
    }
    return WaveTest::Wave(WaveTest::Format(), WaveTest::Samples16(Samples));
}

// The largest step between neighbouring samples of the captured mono output, as a part of full scale, and where;
// the output falls silent after its last sample.
std::pair<double, double> LargestStep(const std::string& Wave)
{
    const size_t Data = Wave.find("data", 12);
    std::pair<double, double> Largest(0.0, 0.0);
    if (Data == std::string::npos) return Largest;
    int Previous = 0;
    for (size_t i = Data + 8; i + 1 < Wave.size(); i += 2)
    {
        const int Sample =
            static_cast<int16_t>(static_cast<uint8_t>(Wave[i]) | (static_cast<uint8_t>(Wave[i + 1]) << 8));
        const double Step = std::abs(Sample - Previous) / 32768.0;
        if (Step > Largest.first) Largest = {Step, static_cast<double>(i - Data - 8) / 2 / 22050};
        Previous = Sample;
    }
    if (std::abs(Previous) / 32768.0 > Largest.first)
        Largest = {std::abs(Previous) / 32768.0, static_cast<double>(Wave.size() - Data - 8) / 2 / 22050};
    return Largest;
}

// In the child: a stream starts, another piece replaces it, it stops; then it starts again beside a looping effect,
// is silenced and heard again, and the device closes under both.
[[noreturn]] void StartReplaceStopAndClose(const std::string& Dir)
{
    if (!Device()->Init()) _exit(2);
    Device()->SetMasterVolume(0);
    Device()->SetSoundEffectsVolume(1.f);
    const std::string Up = Dir + "/Up.wav", Down = Dir + "/Down.wav", Effect = Dir + "/Effect.wav";
    {
        COpenALStreamSound Stream;
        Stream.SetVolume(0);
        if (!Stream.Start(Up.c_str(), 0, true)) _exit(3);
        Sleep(0.3);
        if (!Stream.Start(Down.c_str(), 0, true)) _exit(4);
        Sleep(0.3);
        Stream.Stop();
        Sleep(0.2);
        if (!Stream.Start(Up.c_str(), 0, true)) _exit(5);
        CSound* pEffect = Device()->CreateSound();
        if (!pEffect->LoadFromFile(Effect.c_str(), false, 0, 0)) _exit(6);
        pEffect->SetLooping(true);
        pEffect->Play(0);
        Sleep(0.3);
        // Silent long enough for its queue (four seconds) to play out, then heard again mid-wave.
        Stream.SetVolume(SOUND_MUTED_VOLUME);
        Sleep(4.6);
        Stream.SetVolume(0);
        Sleep(0.3);
        Device()->Shutdown();
        Device()->DeleteSound(pEffect);
    }
    _exit(0);
}

[[noreturn]] void UseStreamsWithoutADevice(const std::string& Path)
{
    if (Device()->Init()) _exit(2);
    COpenALStreamSound Stream;
    Stream.SetVolume(-100);
    if (Stream.Start(Path.c_str(), 0, true)) _exit(3);
    if (Stream.QueueNext(Path.c_str(), 0.5f, false) || Stream.IsPlaying()) _exit(4);
    Stream.ReapFinished();
    Stream.Stop();
    if (!Stream.IsSilent()) _exit(5);
    _exit(0);
}
} // namespace

TEST_F(SoundBackEndTest, AStreamIsMixedToItsLastSampleAndLoopsWithoutAGap)
{
    UseWaveBackEnd();
    // 0.4 s of a square wave that is never 0: every sample of it shows in the output.
    const std::string Short = m_Dir + "/Short.wav";
    if (!m_bChild) WriteBytes(Short, WaveTest::Tone(0.4, 22050, 12000));
    EXPECT_EXIT(PlayStreamAndClose(Short, false, 0.0), ::testing::ExitedWithCode(0), "");
    if (!m_bChild)
    {
        const COutputShape Shape = ShapeOf(ReadBytes(m_Dir + "/Out.wav"));
        EXPECT_GE(Shape.Sounding, 8820 - 100);
        EXPECT_LE(Shape.Sounding, 8820 + 100);
        std::filesystem::remove(m_Dir + "/Out.wav");
    }

    // A 0.1 s piece looped for a second: sound throughout, no silence where it starts again.
    const std::string Loop = m_Dir + "/Loop.wav";
    if (!m_bChild) WriteBytes(Loop, WaveTest::Tone(0.1, 22050, 12000));
    EXPECT_EXIT(PlayStreamAndClose(Loop, true, 1.0), ::testing::ExitedWithCode(0), "");
    if (!m_bChild)
    {
        const COutputShape Shape = ShapeOf(ReadBytes(m_Dir + "/Out.wav"));
        EXPECT_GE(Shape.Sounding, 22050 * 8 / 10);
        EXPECT_LE(Shape.LongestGap, 4);
    }
}

// Music that starts cold from a loud first sample, is cut off or closed under clicks: a stream rises from silence
// over its first milliseconds (also when it goes on after a silence) and fades out when it stops, is replaced or the
// device closes, and so do the effects.
TEST_F(SoundBackEndTest, StreamsAndEffectsStartAndEndWithoutAStep)
{
    UseWaveBackEnd();
    if (!m_bChild)
    {
        WriteBytes(m_Dir + "/Up.wav", SlowWave(1.0, 20000));
        WriteBytes(m_Dir + "/Down.wav", SlowWave(1.0, -20000));
        WriteBytes(m_Dir + "/Effect.wav", SlowWave(1.0, 10000));
    }
    EXPECT_EXIT(StartReplaceStopAndClose(m_Dir), ::testing::ExitedWithCode(0), "");
    if (!m_bChild)
    {
        const std::string Wave = ReadBytes(m_Dir + "/Out.wav");
        EXPECT_GT(PeakOf16BitWave(Wave), 10000);
        const auto [Step, At] = LargestStep(Wave);
        EXPECT_LE(Step, 0.1) << "a step of " << Step << " of full scale at " << At << " s";
    }
}

TEST_F(SoundBackEndTest, WithoutADeviceStreamsStaySilentAndHarmless)
{
    setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
    EXPECT_EXIT(UseStreamsWithoutADevice(m_Dir + "/Tone.wav"), ::testing::ExitedWithCode(0), "");
}

namespace
{
// In the child: a looped square wave muted for longer than a refill's wait but shorter than its queue, so that it
// is still playing when the mute ends, then heard again and closed.
[[noreturn]] void MuteAndUnmuteWhilePlaying(const std::string& Path)
{
    if (!Device()->Init()) _exit(2);
    Device()->SetMasterVolume(0);
    {
        COpenALStreamSound Stream;
        Stream.SetVolume(0);
        if (!Stream.Start(Path.c_str(), 0, true)) _exit(3);
        Sleep(0.5);
        Stream.SetMute(true);
        Sleep(1.2);
        Stream.SetMute(false);
        Sleep(1.5);
    }
    Device()->Shutdown();
    _exit(0);
}
} // namespace

// Music brought back after a mute while its queue still plays goes on at its level: it does not rise from silence
// again as after a queue that ran dry, which would leave a dip a moment after the mute ends.
TEST_F(SoundBackEndTest, MusicUnmutedWhileStillPlayingGoesOnWithoutADip)
{
    UseWaveBackEnd();
    const std::string Loop = m_Dir + "/Loop.wav";
    if (!m_bChild) WriteBytes(Loop, WaveTest::Tone(0.1, 22050, 12000));
    EXPECT_EXIT(MuteAndUnmuteWhilePlaying(Loop), ::testing::ExitedWithCode(0), "");
    if (m_bChild) return;
    const std::string Wave = ReadBytes(m_Dir + "/Out.wav");
    const size_t Data = Wave.find("data", 12);
    ASSERT_NE(Data, std::string::npos);
    std::vector<int> Levels;
    for (size_t i = Data + 8; i + 1 < Wave.size(); i += 2)
        Levels.push_back(
            std::abs(static_cast<int16_t>(static_cast<uint8_t>(Wave[i]) | (static_cast<uint8_t>(Wave[i + 1]) << 8))));
    // The mute is the longest silence between sounds. From 0.1 s after it (the gain takes one mix to come back) to
    // 50 ms before the close fades the music out, every sample keeps at least half the music's level.
    size_t GapEnd = 0, LongestGap = 0, Run = 0, LastSounding = 0;
    for (size_t i = 0; i < Levels.size(); ++i)
    {
        if (Levels[i] != 0)
        {
            if (Run > LongestGap) LongestGap = Run, GapEnd = i;
            Run = 0;
            LastSounding = i;
        }
        else
            ++Run;
    }
    ASSERT_GT(LongestGap, 22050u) << "the mute is not in the recording";
    const size_t From = GapEnd + 2205, To = LastSounding > 1103 ? LastSounding - 1103 : 0;
    ASSERT_GT(To, From + 22050) << "less than a second of music after the mute";
    const int Level = *std::max_element(Levels.begin() + static_cast<std::ptrdiff_t>(From),
                                        Levels.begin() + static_cast<std::ptrdiff_t>(To));
    ASSERT_GT(Level, 3000);
    size_t Low = 0, FirstLow = 0;
    for (size_t i = From; i < To; ++i)
        if (Levels[i] < Level / 2 && Low++ == 0) FirstLow = i;
    EXPECT_EQ(Low, 0u) << "the level dips " << (static_cast<double>(FirstLow) - static_cast<double>(GapEnd)) / 22050
                       << " s after the mute";
}

namespace
{
// How long the child holds the stream back: as long as a busy machine first held it, unwarned.
constexpr double kFirstHold = 3.0;
// The least the queue is to reach after it, in tenths of a second: twice the hold less what plays between two looks of
// the thread (a tenth of a second) and of the buffer that plays (a fifth).
constexpr int kTenthsQueuedAfterTheHold = static_cast<int>((2 * kFirstHold - 0.3) * 10 + 0.5);

// What the busy machine holds back: the stream's thread, or the output, which then mixes all it owes at once while the
// stream's thread looked on time all through.
enum class EHeld
{
    TheStreamsThread,
    TheOutput,
};

// The wave writer's file: a pipe that a thread reads as fast as the writer writes, except while held. While held, the
// pipe is as small as it goes, so the writer waits a moment after the reading stops, as a writer kept from a processor
// would; once let go, the pipe takes seconds of sound, so the writer mixes all it owes at once.
class COutputPipe
{
public:
    explicit COutputPipe(const std::string& Path)
        : m_Thread([this, Path] {
              // Opened as the output opens it for writing: each waits for the other.
              const int File = open(Path.c_str(), O_RDONLY | O_CLOEXEC);
              if (File < 0) return;
              fcntl(File, F_SETPIPE_SZ, 4096);
              m_File = File;
              std::vector<char> Bytes(65536);
              for (;;)
                  if (m_bHeld.load())
                      Sleep(0.005);
                  else if (read(File, Bytes.data(), Bytes.size()) <= 0)
                      break;
          })
    {
    }
    // The child ends without closing the output: the thread goes with it.
    ~COutputPipe() { m_Thread.detach(); }
    COutputPipe(const COutputPipe&) = delete;
    COutputPipe& operator=(const COutputPipe&) = delete;
    void Hold() { m_bHeld = true; }
    void LetGo()
    {
        fcntl(m_File.load(), F_SETPIPE_SZ, 1 << 18);
        m_bHeld = false;
    }

private:
    std::atomic<bool> m_bHeld{false};
    std::atomic<int> m_File{-1};
    std::thread m_Thread;
};

// In the child: a looping stream starts and its thread fills the queue; the child then holds the stream's thread at the
// stream lock for kFirstHold seconds of the output's time, looking at the source all the while, or holds the output
// (its file is the pipe at Output) for kFirstHold seconds from its last mix. Exit status 1 (the moment on stderr) when
// the source ran dry within the hold, else the deepest queue within twenty seconds after it, in tenths of a second.
[[noreturn]] void HoldAfterTheStart(const std::string& Path, EHeld Held, const std::string& Output)
{
    std::unique_ptr<COutputPipe> pPipe;
    if (Held == EHeld::TheOutput) pPipe = std::make_unique<COutputPipe>(Output);
    if (!Device()->Init()) _exit(2);
    Device()->SetMasterVolume(0);
    COpenALStreamSound Stream;
    Stream.SetVolume(0);
    if (!Stream.Start(Path.c_str(), 0, true)) _exit(3);
    // The thread reads the queue a buffer at a time after the start: all of it but the buffer playing.
    const float Full =
        COpenALStreamSound::STREAM_QUEUE_BUFFERS * COpenALStreamSound::STREAM_BUFFER_MILLISECONDS / 1000.f - 0.3f;
    for (const Clock::time_point Start = Clock::now(); Stream.GetQueuedSeconds() < Full; Sleep(0.01))
        if (SecondsSince(Start) > 20.0)
        {
            std::fprintf(stderr, "the stream's thread did not fill the queue in 20 s\n");
            _exit(4);
        }
    const ALuint Source = Stream.GetSource();
    const auto Playing = [Source] {
        ALint State = AL_PLAYING;
        alGetSourcei(Source, AL_SOURCE_STATE, &State);
        return State == AL_PLAYING;
    };
    long long From = CSoundDeviceOpenAL::MixClock();
    if (From < 0) _exit(5);
    const auto Mixed = [&From] { return static_cast<double>(CSoundDeviceOpenAL::MixClock() - From) * 1e-9; };
    double DryAt = -1;
    if (Held == EHeld::TheStreamsThread)
    {
        CSoundStreamLock Lock;
        // By the output's clock, which a busy machine does not stretch; a stop seen only after the hold's end may be
        // the test's own lateness, and is not counted.
        for (const Clock::time_point Start = Clock::now(); Mixed() < kFirstHold && SecondsSince(Start) < 60.0;
             Sleep(0.005))
            if (!Playing() && Mixed() < kFirstHold && DryAt < 0) DryAt = Mixed();
    }
    else
    {
        // The writer fills what the pipe takes and waits: kFirstHold seconds from its last mix on, it mixes all it
        // owes at once.
        pPipe->Hold();
        for (Clock::time_point Start = Clock::now(), Last = Start; SecondsSince(Last) < kFirstHold; Sleep(0.005))
        {
            if (CSoundDeviceOpenAL::MixClock() != From) From = CSoundDeviceOpenAL::MixClock(), Last = Clock::now();
            if (SecondsSince(Start) > 60.0)
            {
                std::fprintf(stderr, "the output was not held\n");
                _exit(6);
            }
        }
        // That takes the writer milliseconds, within which the stream's thread is kept from looking: a look in the
        // middle would find the hold in two parts, each shorter than it. Nor can it start a source that ran dry
        // again, so the source is still playing after the hold only if it played all through.
        CSoundStreamLock Lock;
        pPipe->LetGo();
        for (const Clock::time_point Start = Clock::now(); Mixed() < kFirstHold && SecondsSince(Start) < 60.0;
             Sleep(0.001))
        {
        }
        if (!Playing()) DryAt = Mixed();
    }
    if (DryAt >= 0)
    {
        std::fprintf(stderr, "the source ran dry within a hold of %.1f s, seen %.2f s into it\n", kFirstHold, DryAt);
        _exit(1);
    }
    int Deepest = 0;
    for (const Clock::time_point Start = Clock::now();
         SecondsSince(Start) < 20.0 && Deepest < kTenthsQueuedAfterTheHold; Sleep(0.01))
        Deepest = std::max(Deepest, static_cast<int>(Stream.GetQueuedSeconds() * 10.f));
    std::fprintf(stderr, "the deepest queue after the hold: %d tenths of a second\n", Deepest);
    _exit(Deepest);
}
} // namespace

// The first time a busy machine holds a stream back (three seconds and more, unwarned, right after a start) the music
// plays on from its queue; a machine that held it back once may do it again for as long: every stream then keeps
// twice that queued, of which the output plays all but a fraction meanwhile. The hold is the stream's thread's, or the
// output's: a wave writer or a mixer kept from a processor, which then mixes seconds at once while the stream's thread
// looked on time.
TEST_F(SoundBackEndTest, AStreamPlaysThroughItsFirstHoldAndThenKeepsTwiceTheHoldQueued)
{
    const std::string Loop = m_Dir + "/Loop.wav", Output = m_Dir + "/Out.pipe";
    if (!m_bChild)
    {
        WriteBytes(Loop, WaveTest::Tone(1.0, 22050, 12000));
        ASSERT_EQ(mkfifo(Output.c_str(), 0600), 0);
    }
    for (const EHeld Held : {EHeld::TheStreamsThread, EHeld::TheOutput})
    {
        SCOPED_TRACE(Held == EHeld::TheOutput ? "the output held" : "the stream's thread held");
        if (Held == EHeld::TheOutput)
            UseWaveBackEnd(Output);
        else
            setenv("ALSOFT_DRIVERS", "null", 1);
        EXPECT_EXIT(
            HoldAfterTheStart(Loop, Held, Output),
            [](int Status) { return WIFEXITED(Status) && WEXITSTATUS(Status) >= kTenthsQueuedAfterTheHold; }, "");
    }
}

namespace
{
// A sine of Hertz at 22050 Hz, mono 16-bit, a whole number of cycles long.
std::string Sine(double Seconds, double Hertz, int Amplitude)
{
    std::vector<int16_t> Samples(static_cast<size_t>(Seconds * 22050));
    for (size_t i = 0; i < Samples.size(); ++i)
        Samples[i] = static_cast<int16_t>(Amplitude * std::sin(2 * M_PI * Hertz * static_cast<double>(i) / 22050));
    return WaveTest::Wave(WaveTest::Format(), WaveTest::Samples16(Samples));
}

// How long the cross-fade's stream thread is held back between the two changes of gain of its cut: an update of the
// output (1,024 samples) and a half.
constexpr double kCutHandOverHold = 0.07;

// In the child, as the music mixer does it: A plays, then B is blended in over a second, the owner setting the weight
// every 16 ms and switching to B when the second has passed; the stream's thread is held back for an update and a half
// of the output between the two changes of gain of its cut. The device's clock at the change goes to a file, and so
// does the deepest the stream's queue was while the two blend.
[[noreturn]] void CrossFadeAsTheMixerDoes(const std::string& Dir)
{
    if (!Device()->Init()) _exit(2);
    Device()->SetMasterVolume(0);
    COpenALStreamSound::SetCutHandOverHook([] { Sleep(kCutHandOverHold); });
    {
        COpenALStreamSound Stream;
        Stream.SetVolume(0);
        if (!Stream.Start((Dir + "/A.wav").c_str(), 0, true)) _exit(3);
        Sleep(1.0);
        ALCdevice* pDevice = alcGetContextsDevice(alcGetCurrentContext());
        auto pGet = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(pDevice, "alcGetInteger64vSOFT"));
        if (!pGet) _exit(4);
        ALCint64SOFT Nanoseconds = 0;
        pGet(pDevice, ALC_DEVICE_CLOCK_SOFT, 1, &Nanoseconds);
        const ALuint Unblended = Stream.GetSource();
        if (!Stream.QueueNext((Dir + "/B.wav").c_str(), 1.f, true, 1.f)) _exit(5);
        std::ofstream(Dir + "/Change.txt") << Nanoseconds;
        const Clock::time_point Change = Clock::now();
        float Deepest = 0.f;
        for (double Passed = 0; Passed < 1.0; Passed = SecondsSince(Change))
        {
            Stream.SetMixLevel(static_cast<float>(1.0 - Passed));
            // The blend's queue, once the cut has moved the music to a fresh source.
            if (Stream.GetSource() != Unblended) Deepest = std::max(Deepest, Stream.GetQueuedSeconds());
            Sleep(0.016);
        }
        std::ofstream(Dir + "/Deepest.txt") << Deepest;
        Stream.SwitchToQueued();
        // Past what was queued before the switch.
        Sleep(2.5);
    }
    Device()->Shutdown();
    _exit(0);
}
} // namespace

// A change of piece is heard as it is asked for, not after the seconds the stream has queued: the new piece's
// weight rises from the change on as the fade goes (at equal power, another piece from its start), heard as it was
// asked (the queue that has not played is read again with the blend), while the old piece's falls, with neither a
// gap nor a step where the queue is read again, also when the stream's thread is held back between the two changes of
// gain that hand the music over to the reread queue; and that queue is kept near full while the two pieces blend.
TEST_F(SoundBackEndTest, ACrossFadeIsHeardFromTheChangeOnWithoutAGapOrAStep)
{
    UseWaveBackEnd();
    if (!m_bChild)
    {
        // 550 Hz and 900 Hz: whole cycles in every 20 ms, where each is measured. One update of the output (1,024
        // samples) is 25.5 cycles of A, so that two copies of A an update apart cancel where they overlap.
        WriteBytes(m_Dir + "/A.wav", Sine(1.0, 550, 6000));
        WriteBytes(m_Dir + "/B.wav", Sine(4.0, 900, 6000));
    }
    EXPECT_EXIT(CrossFadeAsTheMixerDoes(m_Dir), ::testing::ExitedWithCode(0), "");
    if (m_bChild) return;
    const std::string Wave = ReadBytes(m_Dir + "/Out.wav");
    long long ChangeClock = -1;
    std::ifstream(m_Dir + "/Change.txt") >> ChangeClock;
    ASSERT_GT(ChangeClock, 0);
    const size_t Data = Wave.find("data", 12);
    ASSERT_NE(Data, std::string::npos);
    std::vector<double> Samples;
    for (size_t i = Data + 8; i + 1 < Wave.size(); i += 2)
        Samples.push_back(
            static_cast<int16_t>(static_cast<uint8_t>(Wave[i]) | (static_cast<uint8_t>(Wave[i + 1]) << 8)));
    // Each tone's amplitude in each 20 ms block.
    const size_t Block = 441;
    std::vector<double> A, B;
    for (size_t b = 0; (b + 1) * Block <= Samples.size(); ++b)
    {
        double Level[2] = {};
        for (int k = 0; k < 2; ++k)
        {
            double s = 0, c = 0;
            for (size_t i = 0; i < Block; ++i)
            {
                const double Phase = 2 * M_PI * (k ? 900 : 550) * static_cast<double>(i) / 22050;
                s += Samples[b * Block + i] * std::sin(Phase), c += Samples[b * Block + i] * std::cos(Phase);
            }
            Level[k] = 2.0 * std::sqrt(s * s + c * c) / Block;
        }
        A.push_back(Level[0]), B.push_back(Level[1]);
    }
    const size_t Change = static_cast<size_t>(static_cast<double>(ChangeClock) * 22050 / 1e9) / Block;
    ASSERT_GT(A.size(), Change + 175) << "the recording ends before the fade";
    const double FullA = A[Change - 10], FullB = B[Change + 170];
    ASSERT_GT(FullA, 1000);
    ASSERT_GT(FullB, 1000);
    std::ostringstream Trace;
    Trace.precision(2);
    size_t Heard = 60, Off = 0; // 60 blocks: not within the 1.2 s looked at
    double LeastSum = 1e9;
    for (size_t b = Change; b < Change + 60; ++b)
    {
        const double a = A[b] / FullA, c = B[b] / FullB, t = static_cast<double>(b - Change) * 0.02;
        Trace << "\n  " << t << " s: " << a << " + " << c;
        if (Heard == 60 && c >= 0.1) Heard = b - Change;
        LeastSum = std::min(LeastSum, a + c);
        // The fade as heard, a few blocks behind the change (the cut waits for the stream's thread and the mix) and
        // in steps of a blended piece: another piece from its start, so the powers sum to 1.
        const double Fade = std::clamp(t - 0.07, 0.0, 1.0);
        if (std::fabs(c - std::sin(Fade * M_PI / 2)) > 0.15 || std::fabs(a - std::cos(Fade * M_PI / 2)) > 0.15) ++Off;
    }
    std::printf("the new piece is heard at a tenth of its level %.2f s after the change\n", 0.02 * Heard);
    EXPECT_EQ(Off, 0u) << "the weights do not follow the fade as heard:" << Trace.str();
    // The hold keeps the old source alone a little longer.
    EXPECT_LE(0.02 * static_cast<double>(Heard), 0.2 + kCutHandOverHold) << Trace.str();
    EXPECT_GE(LeastSum, 0.9) << "the music dips in the fade" << Trace.str();
    const auto [Step, At] = LargestStep(Wave);
    EXPECT_LE(Step, 0.1) << "a step of " << Step << " of full scale at " << At << " s";
    // The cut refills the queue with the blend: near its four seconds (less a buffer playing and a look's wait) while
    // the two pieces blend, so that a thread held back then is not heard either.
    float Deepest = 0.f;
    std::ifstream(m_Dir + "/Deepest.txt") >> Deepest;
    EXPECT_GE(Deepest, 3.7f) << "the queue is not refilled while the two pieces blend";
}

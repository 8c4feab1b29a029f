// COpenALStreamSound: starting, refilling, blending, switching and collecting streams, and the stream thread.
#include "sound/OpenALStreamSound.h"

#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "foundation/Log.h"
#include "sound/SoundDevice.h"
#include "sound/SoundOpenAL.h"
#include "sound/SoundReader.h"

#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

// Everything a stream shares with its thread. The atomics may be read without the stream lock; every other member
// is touched only under it (the thread handle only by the main thread).
struct COpenALStreamState
{
    int m_Volume = 0;
    int m_Pan = 0;
    int m_bMute = 0; // silenced whatever the volume, until unmuted: a start or a change of volume keeps it
    std::atomic<int> m_bPlaying{0}; // the source was started and the stream has not stopped yet
    std::atomic<int> m_bStopThread{0};
    std::atomic<int> m_bRetiring{0}; // stopped: the thread lets the fade play, frees the source and ends
    std::atomic<int> m_bRetired{0};  // ... and has done so: its thread can be joined at once
    std::atomic<int> m_bWakeUp{0};   // the thread is to refill now rather than at its next look
    int m_bFadeOnRetire = 0;         // the stop set an audible source's gain to 0: its ramp is to play first
    std::thread m_Thread;
    std::mutex m_WakeMutex; // wakes the thread from its pause when it is asked to end, retire or refill
    std::condition_variable m_Wake;
    CSoundReader* m_pReader = nullptr;
    CSoundReader* m_pQueuedReader = nullptr;
    int m_bQueuedFromStart = 0;
    int m_bQueuedSynchronised = 0;
    std::atomic<float> m_MixLevel{1.f}; // set by the main thread every update of a cross-fade, without the lock
    float m_BlendedMixLevel = 1.f;      // the weight at the end of the last read
    // A fade of the main reader's weight from m_FadeFrom to 0 over m_FadeBytes of data, counted from the cut (what was
    // heard when it was asked for); 0 bytes: the weight follows m_MixLevel as it is read.
    int m_FadeBytes = 0;
    int m_FadeDoneBytes = 0;
    float m_FadeFrom = 1.f;
    // The thread is to drop the queue that has not played and refill it from what is heard.
    int m_bCutPending = 0;
    // While a cut takes over from the old source (see StartCut): the old source, still the one heard, and the gain
    // the fresh one, silent until then, is to take.
    ALuint m_CutFrom = 0;
    float m_CutGain = 0.f;
    int m_TotalBytes = 0;     // the main reader's data size
    int m_RemainingBytes = 0; // to be read before the end of the main reader's data
    ALuint m_Source = 0;
    ALuint m_Buffers[COpenALStreamSound::STREAM_NUM_BUFFERS] = {};
    ALuint m_SpareBuffers[COpenALStreamSound::STREAM_NUM_BUFFERS] = {};
    int m_NumSpareBuffers = 0;       // off the queue and not refilled
    int m_NumProcessedCounted = 0;   // processed buffers still queued that the tail count has taken off already
    int m_TailBytes = 0;             // after the end of the data: real sound still queued
    std::atomic<int> m_bFinished{0}; // read without the lock by the owner's collection every update
    int m_bEndOfData = 0;
    int m_bLoop = 0;
    int m_b16Bit = 0;
    int m_SampleRate = 0;
    ALenum m_ALFormat = 0;
    int m_FrameBytes = 0;
    int m_BufferBytes = 0; // one buffer's bytes: a fifth of a second of whole sample frames
    // A stream started to follow another (StartAfter) waits with its first buffers queued until the leader's sound
    // has played out; the leader's thread then starts it, so the follower needs no turn of the main loop.
    COpenALStreamState* m_pFollower = nullptr;
    COpenALStreamState* m_pLeader = nullptr; // while set, the source waits and nothing is refilled
    // The last turn of the refill since the start (m_bLooked), to tell how long the queue went without one.
    std::chrono::steady_clock::time_point m_LastLook;
    int m_bLooked = 0;
};

namespace
{
using State = COpenALStreamState;

constexpr int kNumBuffers = COpenALStreamSound::STREAM_NUM_BUFFERS;
constexpr int kQueueBuffers = COpenALStreamSound::STREAM_QUEUE_BUFFERS;
constexpr int kStartBuffers = COpenALStreamSound::STREAM_START_BUFFERS;
// The most read at once: a start's first buffers (a cut reads two, a refill one).
constexpr int kReadBytes = kStartBuffers * COpenALStreamSound::STREAM_MAX_BUFFER_BYTES;
static_assert(kStartBuffers >= 2 && kQueueBuffers <= kNumBuffers);
constexpr int kBlendPieceBytes = 4096; // at most the reader's scratch buffer
static_assert(kBlendPieceBytes <= CSoundReader::kScratchBufferSize);

// Shared by all streams for reading and blending before upload; used under the stream lock.
alignas(16) u8 s_ReadBuffer[kReadBytes];

// The longest the queues have had to last on their own, in milliseconds: the longest a stream's thread went between
// two looks, or the most sound the output played between them. One for all streams: it is the machine that holds
// them back.
std::atomic<int> s_LongestHoldMs{0};

void NoteHold(long long Milliseconds)
{
    const int Held = static_cast<int>(std::min<long long>(Milliseconds, 1000000));
    int Longest = s_LongestHoldMs.load();
    while (Held > Longest && !s_LongestHoldMs.compare_exchange_weak(Longest, Held))
    {
    }
}

// A buffer's bytes for the format: STREAM_BUFFER_MILLISECONDS of whole frames, at most STREAM_MAX_BUFFER_BYTES.
int BufferBytesOf(int SampleRate, int FrameBytes)
{
    if (FrameBytes <= 0) return 0;
    const s64 Frames = static_cast<s64>(SampleRate) * COpenALStreamSound::STREAM_BUFFER_MILLISECONDS / 1000;
    const s64 Bytes = std::clamp<s64>(Frames * FrameBytes, FrameBytes, COpenALStreamSound::STREAM_MAX_BUFFER_BYTES);
    return static_cast<int>(Bytes - Bytes % FrameBytes);
}

void DeleteReaders(State& S)
{
    delete S.m_pReader;
    S.m_pReader = nullptr;
    delete S.m_pQueuedReader;
    S.m_pQueuedReader = nullptr;
}

bool HasSource(const State& S)
{
    return S.m_Source != 0 && alIsSource(S.m_Source) == AL_TRUE;
}

// The source and buffers, made when a device is open; a stream made before the device opened gets them at its
// first start.
bool MakeALObjects(State& S)
{
    if (HasSource(S)) return true;
    S.m_Source = 0;
    alGetError();
    ALuint Source = 0;
    alGenSources(1, &Source);
    if (alGetError() != AL_NO_ERROR || Source == 0) return false;
    ALuint Buffers[kNumBuffers] = {};
    alGenBuffers(kNumBuffers, Buffers);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteSources(1, &Source);
        return false;
    }
    S.m_Source = Source;
    std::memcpy(S.m_Buffers, Buffers, sizeof Buffers);
    S.m_NumSpareBuffers = 0;
    return true;
}

// The source that is heard: while a cut takes over, the old one.
ALuint HeardSource(const State& S)
{
    return S.m_CutFrom != 0 ? S.m_CutFrom : S.m_Source;
}

void ApplyGain(State& S)
{
    if (!HasSource(S)) return;
    s64 Volume = static_cast<s64>(S.m_Volume) + CSoundDevice::GetHardwareDevice()->GetMasterVolume();
    if (Volume < SOUND_MUTED_VOLUME) Volume = SOUND_MUTED_VOLUME;
    const float Gain = S.m_bMute ? 0.f : CSoundOpenAL::GainOfVolume(static_cast<int>(Volume));
    S.m_CutGain = Gain;
    alSourcef(HeardSource(S), AL_GAIN, Gain);
}

// Reader data is little-endian; OpenAL and the blend take the machine's order.
void ToMachineOrder(u8* pData, int Bytes)
{
    if constexpr (std::endian::native == std::endian::big)
    {
        for (int i = 0; i + 1 < Bytes; i += 2)
        {
            const u8 Low = pData[i];
            pData[i] = pData[i + 1];
            pData[i + 1] = Low;
        }
    }
    else
    {
        (void)pData, (void)Bytes;
    }
}

// Every stream alive, so that the device can silence them all at once when it closes; under the stream lock.
std::vector<State*>& LiveStreams()
{
    static std::vector<State*>* s_pStreams = JNEW std::vector<State*>;
    return *s_pStreams;
}

// The states of stopped streams whose threads are fading them out, until they are joined; under the stream lock.
// The counts, of those states and of those among them whose threads have ended, let the owners' collection every
// update skip the lock until there is a thread to join: a stream's thread may hold the lock through a long refill.
std::vector<State*>& RetiredStreams()
{
    static std::vector<State*>* s_pStreams = JNEW std::vector<State*>;
    return *s_pStreams;
}
std::atomic<int> s_NumRetired{0};
std::atomic<int> s_NumRetiredEnded{0};

// Wakes the stream's thread from its pause (to end, retire or refill at once).
void WakeThread(State& S, std::atomic<int>& Flag)
{
    {
        std::lock_guard<std::mutex> Guard(S.m_WakeMutex);
        Flag = 1;
    }
    S.m_Wake.notify_all();
}

// Ends the wait of the stream that follows S: bPlay starts it (S's sound has played out), otherwise it is dropped as
// a finished stream, which its owner finds silent and starts again when it will.
void ReleaseFollower(State& S, bool bPlay)
{
    State* pFollower = S.m_pFollower;
    if (!pFollower) return;
    S.m_pFollower = nullptr;
    pFollower->m_pLeader = nullptr;
    if (!bPlay)
    {
        pFollower->m_bFinished = 1;
        return;
    }
    if (HasSource(*pFollower)) alSourcePlay(pFollower->m_Source);
    WakeThread(*pFollower, pFollower->m_bWakeUp);
}

// How often a stream whose data has ended looks whether its sound has played out, while another waits to follow it.
constexpr int kHandOverLookMs = 5;

// A stream starting from cold rises from silence over this many milliseconds: its first sample may be far from 0.
constexpr int kFadeInMilliseconds = 8;

// Ramps the first frames of freshly read data up from silence.
void FadeIn(const State& S, u8* pData, int Bytes, int Milliseconds = kFadeInMilliseconds)
{
    const int Channels = S.m_FrameBytes / (S.m_b16Bit ? 2 : 1);
    const int Frames = Bytes / S.m_FrameBytes;
    const int FadeFrames = S.m_SampleRate * Milliseconds / 1000;
    if (Channels <= 0 || FadeFrames <= 0) return;
    for (int f = 0; f < Frames && f < FadeFrames; ++f)
    {
        const float Level = static_cast<float>(f) / static_cast<float>(FadeFrames);
        for (int c = 0; c < Channels; ++c)
        {
            if (S.m_b16Bit)
            {
                short Sample;
                std::memcpy(&Sample, pData + (f * Channels + c) * 2, 2);
                Sample = static_cast<short>(std::lround(static_cast<float>(Sample) * Level));
                std::memcpy(pData + (f * Channels + c) * 2, &Sample, 2);
            }
            else
            {
                u8& Sample = pData[f * Channels + c];
                Sample = static_cast<u8>(128 + std::lround(static_cast<float>(Sample - 128) * Level));
            }
        }
    }
}

// Sets the gain of a playing, audible source to 0; OpenAL ramps the change over its next mix, so the sound fades out
// instead of stopping mid-wave. True when there was something to fade.
bool Silence(State& S)
{
    if (!S.m_bPlaying.load() || !HasSource(S)) return false;
    S.m_CutGain = 0.f;
    const ALuint Source = HeardSource(S);
    ALint SourceState = AL_STOPPED;
    alGetSourcei(Source, AL_SOURCE_STATE, &SourceState);
    ALfloat Gain = 0.f;
    alGetSourcef(Source, AL_GAIN, &Gain);
    if (SourceState != AL_PLAYING || Gain <= 0.f) return false;
    alSourcef(Source, AL_GAIN, 0.f);
    return true;
}

// The weights of the main and the queued reader in a fade counted in data, Offset bytes into the read that begins
// now. Two places of one song (its mixes, kept in step) sum as they are, so their weights sum to 1; another song,
// from its own start, sounds beside the first, so their powers sum to 1 (equal loudness all through, and the new
// song is heard at once rather than creeping in).
std::pair<float, float> FadeWeights(const State& S, int Offset)
{
    const double Done = static_cast<double>(S.m_FadeDoneBytes) + Offset;
    const double Main = Done >= S.m_FadeBytes ? 0.0 : S.m_FadeFrom * (1.0 - Done / S.m_FadeBytes);
    if (!S.m_bQueuedFromStart) return {static_cast<float>(Main), static_cast<float>(1.0 - Main)};
    return {static_cast<float>(std::sin(Main * M_PI / 2)), static_cast<float>(std::cos(Main * M_PI / 2))};
}

// Reads up to Bytes bytes of the main reader into the read buffer, blending the queued reader in. A looping stream
// goes on from the start of its data within the same read; otherwise the end of the data sets m_bEndOfData. The
// count read, whole sample frames.
int ReadStreamData(State& S, int Bytes)
{
    int Count = 0;
    bool bWrapped = false; // nothing read since the data started again
    while (Count < Bytes)
    {
        const int Want =
            Bytes - Count < S.m_RemainingBytes ? Bytes - Count : (S.m_RemainingBytes > 0 ? S.m_RemainingBytes : 0);
        int N = 0;
        if (Want > 0)
        {
            const int Position = S.m_pReader->Tell();
            N = S.m_pReader->ReadSplit(s_ReadBuffer + Count, Want, nullptr, 0);
            if (N < 0) N = 0;
            N -= N % S.m_FrameBytes;
            if (S.m_b16Bit) ToMachineOrder(s_ReadBuffer + Count, N);
            if (S.m_pQueuedReader && N > 0)
            {
                if (!S.m_bQueuedFromStart && !S.m_bQueuedSynchronised)
                {
                    S.m_bQueuedSynchronised = 1;
                    S.m_pQueuedReader->Seek(Position);
                }
                // Blended a few milliseconds at a time (the queued reader moves on by as much as the main one), the
                // weight going over the whole read from the last read's to the one set now: a refill covers a second
                // or more, and a cross-fade is then a ramp rather than a staircase of clicks.
                // A fade counted in data takes the weight of the moment each piece will be heard instead.
                const int Piece = kBlendPieceBytes - kBlendPieceBytes % S.m_FrameBytes;
                const float To = S.m_MixLevel;
                for (int Done = 0; Done < N; Done += Piece)
                {
                    const float Part = static_cast<float>(Count + Done) / static_cast<float>(Bytes);
                    const auto [Main, Queued] =
                        S.m_FadeBytes > 0
                            ? FadeWeights(S, Count + Done)
                            : std::pair<float, float>(S.m_BlendedMixLevel + (To - S.m_BlendedMixLevel) * Part, -1.f);
                    S.m_pQueuedReader->MixSplit(reinterpret_cast<short*>(s_ReadBuffer + Count + Done),
                                                std::min(N - Done, Piece), nullptr, 0, Main, Queued);
                }
            }
            S.m_RemainingBytes -= N;
            Count += N;
        }
        if (N > 0)
        {
            bWrapped = false;
            if (S.m_RemainingBytes > 0) continue;
        }
        // The end of the data (or a reader that delivers no more than this).
        if (!S.m_bLoop || bWrapped)
        {
            S.m_bEndOfData = 1;
            break;
        }
        bWrapped = true;
        S.m_RemainingBytes = S.m_TotalBytes;
        S.m_pReader->Seek(0);
        if (S.m_pQueuedReader && !S.m_bQueuedFromStart) S.m_pQueuedReader->Seek(0);
    }
    S.m_BlendedMixLevel = S.m_MixLevel;
    if (S.m_FadeBytes > 0) S.m_FadeDoneBytes = std::min(S.m_FadeBytes, S.m_FadeDoneBytes + Count);
    return Count;
}

// The milliseconds of sound a buffer holds.
int BufferMilliseconds(const State& S)
{
    const s64 BytesPerSecond = static_cast<s64>(S.m_SampleRate) * S.m_FrameBytes;
    return BytesPerSecond > 0 ? static_cast<int>(static_cast<s64>(S.m_BufferBytes) * 1000 / BytesPerSecond) : 0;
}

// The buffers to keep queued: the queue before any hold, or twice the longest hold, up to every buffer.
int QueueBuffers(const State& S)
{
    const int Milliseconds = std::max(BufferMilliseconds(S), 1);
    return std::clamp((2 * s_LongestHoldMs.load() + Milliseconds - 1) / Milliseconds, kQueueBuffers, kNumBuffers);
}

// One step of the stream's thread, under the stream lock: reads a buffer while the queue is short of its depth. True
// when the queue is still short. ReapFinished also calls it to stop a finished stream.
bool Refill(State& S)
{
    // A stopped stream's source is left to its fade.
    if (!S.m_bPlaying.load() || S.m_bRetiring.load()) return false;
    // However long the machine kept this thread from the last turn (its run queue, the lock), the queue had to last.
    const auto Now = std::chrono::steady_clock::now();
    if (S.m_bLooked) NoteHold(std::chrono::duration_cast<std::chrono::milliseconds>(Now - S.m_LastLook).count());
    S.m_LastLook = Now;
    S.m_bLooked = 1;
    ALint Processed = 0;
    alGetSourcei(S.m_Source, AL_BUFFERS_PROCESSED, &Processed);
    if (Processed < 0 || Processed > kNumBuffers - S.m_NumSpareBuffers) Processed = 0;
    // Only buffers that finished since the last turn are taken off the tail: buffers stay processed on the queue
    // until enough are free for a refill.
    const int NewlyProcessed = Processed > S.m_NumProcessedCounted ? Processed - S.m_NumProcessedCounted : 0;
    S.m_NumProcessedCounted = Processed;
    // What played since the last turn is what the queue had to hold: all of it when the output, held back, mixed what
    // it owed at once.
    NoteHold(static_cast<long long>(NewlyProcessed) * BufferMilliseconds(S));
    if (S.m_TailBytes > 0) S.m_TailBytes -= NewlyProcessed * S.m_BufferBytes;
    if (S.m_bEndOfData && !S.m_bFinished && S.m_TailBytes <= 0) S.m_bFinished = 1;
    if (S.m_bFinished)
    {
        alSourceStop(S.m_Source);
        S.m_bPlaying = 0;
        S.m_bEndOfData = 0;
        ReleaseFollower(S, true);
        return false;
    }
    if (S.m_pLeader) return false;
    // Every buffer that has played is read again at once, so that the queue stays near its depth: a busy machine may
    // hold this thread back for more than a second.
    const int NumFree = Processed + S.m_NumSpareBuffers;
    const int Depth = QueueBuffers(S);
    if (S.m_bEndOfData || NumFree < 1 || kNumBuffers - NumFree >= Depth) return false;
    // Nobody hears a source of gain 0 (music or master volume at the bottom, muted): nothing is decoded for it. Its
    // queue plays out and it stops where the music was, to go on from there once it is audible again.
    ALfloat Gain = 0.f;
    alGetSourcef(S.m_Source, AL_GAIN, &Gain);
    if (!(Gain > 0.f)) return false;
    const int N = ReadStreamData(S, S.m_BufferBytes);
    // The source played on while this read, and may have run dry meanwhile: every buffer it has finished by now comes
    // off the queue, since a source started again plays its queue from the first buffer and would repeat them.
    ALint SourceState = AL_PLAYING;
    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    ALint ProcessedNow = Processed;
    alGetSourcei(S.m_Source, AL_BUFFERS_PROCESSED, &ProcessedNow);
    if (ProcessedNow < Processed || ProcessedNow > kNumBuffers - S.m_NumSpareBuffers) ProcessedNow = Processed;
    // The queue ran dry (this thread was held back longer than it lasts, or a silence let it play out): the music
    // goes on mid-wave, so it rises from silence as at a start instead of setting in with a click.
    if (SourceState != AL_PLAYING) FadeIn(S, s_ReadBuffer, N);

    ALuint Free[kNumBuffers];
    std::memcpy(Free, S.m_SpareBuffers, sizeof(ALuint) * static_cast<size_t>(S.m_NumSpareBuffers));
    if (ProcessedNow > 0) alSourceUnqueueBuffers(S.m_Source, ProcessedNow, Free + S.m_NumSpareBuffers);
    S.m_NumProcessedCounted = 0;
    const int NumFreeNow = S.m_NumSpareBuffers + ProcessedNow;
    int Used = 0;
    for (int Done = 0; Done < N; ++Used)
    {
        const int Piece = N - Done < S.m_BufferBytes ? N - Done : S.m_BufferBytes;
        alBufferData(Free[Used], S.m_ALFormat, s_ReadBuffer + Done, Piece, S.m_SampleRate);
        Done += Piece;
    }
    if (Used > 0) alSourceQueueBuffers(S.m_Source, Used, Free);
    S.m_NumSpareBuffers = NumFreeNow - Used;
    std::memcpy(S.m_SpareBuffers, Free + Used, sizeof(ALuint) * static_cast<size_t>(S.m_NumSpareBuffers));

    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    // The queue ran dry between two turns: play on.
    if (SourceState != AL_PLAYING && N > 0) alSourcePlay(S.m_Source);
    // The data ended in this read: what is queued now is the real sound left.
    if (S.m_bEndOfData) S.m_TailBytes = (kNumBuffers - NumFreeNow) * S.m_BufferBytes + N;
    return kNumBuffers - S.m_NumSpareBuffers < Depth && S.m_NumSpareBuffers > 0 && N > 0 && !S.m_bEndOfData;
}

// The bytes of sound queued on the source, played or not: every buffer that is not spare.
int QueuedBytes(const State& S)
{
    int Bytes = 0;
    for (ALuint Buffer : S.m_Buffers)
        if (std::find(S.m_SpareBuffers, S.m_SpareBuffers + S.m_NumSpareBuffers, Buffer) ==
            S.m_SpareBuffers + S.m_NumSpareBuffers)
        {
            ALint Size = 0;
            alGetBufferi(Buffer, AL_SIZE, &Size);
            Bytes += std::max(Size, 0);
        }
    return Bytes;
}

// A cut on its way, kept by the stream's thread: the old source and its buffers (0: none), and the old one's offset
// where the fresh one's data begins, to set the two in step.
struct CCut
{
    ALuint m_Old[1 + kNumBuffers] = {};
    int m_OldStart = 0;
    int m_FreshBytes = 0;
};

// How often a cut looks again for a moment between two updates to set the fresh source in step with the old one.
constexpr int kInStepTries = 8;

// Sets Fresh, playing, as far into its data as Old has played since it was at OldStart, so that the two play the same
// sound at once: again until no update was mixed between the look at Old and the setting of Fresh, which both then
// move on together. Where that cannot be made sure (a machine that holds this thread back every time, a device
// without a clock, Old past what Fresh holds), the last setting stands.
void SetInStep(ALuint Fresh, ALuint Old, int OldStart, int FreshBytes, int FrameBytes)
{
    for (int Try = 0; Try < kInStepTries; ++Try)
    {
        const long long Before = CSoundDeviceOpenAL::MixClock();
        ALint OldNow = -1;
        alGetSourcei(Old, AL_BYTE_OFFSET, &OldNow);
        const int Moved = OldNow - OldStart;
        if (OldNow < 0 || Moved < 0 || Moved >= FreshBytes) return;
        alSourcei(Fresh, AL_BYTE_OFFSET, Moved - Moved % FrameBytes);
        if (Before < 0 || CSoundDeviceOpenAL::MixClock() == Before) return;
    }
}

// A change of the blend asked for now is heard now, not after the seconds queued: the queue that has not played
// is dropped and refilled from the position heard, on a fresh source that takes over from the old one. It starts
// silent; once the output has mixed it (FinishCut), it is set in step with the old one and the two gains change
// over in one update, which OpenAL ramps: the old one down while the fresh one comes up, the same music at the same
// place, so that the sum is the music as it was, with neither a dip nor a click, however long this thread is held
// back between its steps. True when a fresh source plays and FinishCut is to follow.
bool StartCut(State& S, CCut& Cut)
{
    S.m_bCutPending = 0;
    Cut.m_Old[0] = 0;
    if (!S.m_bPlaying.load() || !HasSource(S) || !S.m_pReader || S.m_bEndOfData || S.m_TailBytes > 0 ||
        S.m_TotalBytes <= 0)
        return false;
    ALint SourceState = AL_STOPPED;
    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    ALint ByteOffset = 0;
    alGetSourcei(S.m_Source, AL_BYTE_OFFSET, &ByteOffset);
    // A queue that ran dry has nothing to drop.
    if (SourceState != AL_PLAYING || ByteOffset < 0) return false;
    const int Unplayed = QueuedBytes(S) - ByteOffset;
    int Heard = S.m_TotalBytes - S.m_RemainingBytes - std::max(Unplayed, 0);
    if (Heard < 0) Heard = S.m_bLoop ? (Heard % S.m_TotalBytes + S.m_TotalBytes) % S.m_TotalBytes : 0;
    Heard -= Heard % S.m_FrameBytes;
    if (!S.m_pReader->Seek(Heard)) return false;
    S.m_RemainingBytes = S.m_TotalBytes - Heard;
    if (S.m_pQueuedReader && !S.m_bQueuedFromStart)
    {
        S.m_pQueuedReader->Seek(Heard);
        S.m_bQueuedSynchronised = 1;
    }
    S.m_FadeDoneBytes = 0;

    ALfloat Gain = 0.f;
    alGetSourcef(S.m_Source, AL_GAIN, &Gain);
    ALuint* const Old = Cut.m_Old;
    Old[0] = S.m_Source;
    std::memcpy(Old + 1, S.m_Buffers, sizeof S.m_Buffers);
    S.m_Source = 0;
    if (!MakeALObjects(S))
    {
        // No fresh source: the old one plays on with its queue.
        S.m_Source = Old[0];
        std::memcpy(S.m_Buffers, Old + 1, sizeof S.m_Buffers);
        Old[0] = 0;
        return false;
    }
    alSourcef(S.m_Source, AL_GAIN, 0.f);
    alSource3f(S.m_Source, AL_POSITION, static_cast<float>(S.m_Pan) * 0.0001f, 0.f, 0.f);
    // Two buffers, enough to play on while the thread reads the rest a buffer at a time.
    const int N = ReadStreamData(S, 2 * S.m_BufferBytes);
    int Used = 0;
    for (int Done = 0; Done < N; ++Used)
    {
        const int Piece = std::min(N - Done, S.m_BufferBytes);
        alBufferData(S.m_Buffers[Used], S.m_ALFormat, s_ReadBuffer + Done, Piece, S.m_SampleRate);
        Done += Piece;
    }
    if (Used > 0) alSourceQueueBuffers(S.m_Source, Used, S.m_Buffers);
    S.m_NumSpareBuffers = kNumBuffers - Used;
    std::memcpy(S.m_SpareBuffers, S.m_Buffers + Used, sizeof(ALuint) * static_cast<size_t>(S.m_NumSpareBuffers));
    S.m_NumProcessedCounted = 0;
    if (S.m_bEndOfData) S.m_TailBytes = N;
    if (Used == 0)
    {
        // Nothing left to hear from the fresh source: the old one fades out.
        alSourcef(Old[0], AL_GAIN, 0.f);
        return false;
    }
    alSourcePlay(S.m_Source);
    S.m_CutFrom = Old[0];
    S.m_CutGain = Gain;
    Cut.m_OldStart = ByteOffset;
    Cut.m_FreshBytes = N;
    return true;
}

void (*s_pCutHandOverHook)() = nullptr;

// The end of a cut, once the output has mixed the fresh source (OpenAL ramps a change of gain only on a source it has
// mixed before): the fresh one takes over. Its gain is the one the owner set meanwhile, 0 after a stop.
void FinishCut(State& S, const CCut& Cut)
{
    const ALuint Old = Cut.m_Old[0], Fresh = S.m_Source;
    SetInStep(Fresh, Old, Cut.m_OldStart, Cut.m_FreshBytes, S.m_FrameBytes);
    const float Gain = S.m_CutGain;
    CSoundDeviceOpenAL::AllAtOnce([&] {
        alSourcef(Old, AL_GAIN, 0.f);
        if (s_pCutHandOverHook) s_pCutHandOverHook();
        alSourcef(Fresh, AL_GAIN, Gain);
    });
    S.m_CutFrom = 0;
}

// Deletes a source and its buffers.
void DeleteALObjects(ALuint Source, const ALuint* pBuffers)
{
    alSourceStop(Source);
    alSourcei(Source, AL_BUFFER, 0);
    alDeleteSources(1, &Source);
    alDeleteBuffers(kNumBuffers, pBuffers);
}

// The end of a stopped stream, on its thread: the fade set by the stop plays, then the source stops and goes with
// its buffers and readers.
void Retire(State& S)
{
    if (S.m_bFadeOnRetire) CSoundDeviceOpenAL::WaitForGainRamp();
    {
        CSoundStreamLock Lock;
        if (HasSource(S))
        {
            alSourceStop(S.m_Source);
            alSourcei(S.m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &S.m_Source);
            alDeleteBuffers(kNumBuffers, S.m_Buffers);
        }
        S.m_Source = 0;
        S.m_bPlaying = 0;
        DeleteReaders(S);
    }
    S.m_bRetired = 1;
    ++s_NumRetiredEnded;
}

void ThreadBody(State* pState)
{
    MarkSoundStreamThread();
    while (!pState->m_bStopThread.load())
    {
        if (pState->m_bRetiring.load())
        {
            Retire(*pState);
            return;
        }
        pState->m_bWakeUp = 0;
        CCut Cut;
        bool bHandingOver = false;
        // A buffer at a time, the lock let go between them: a refill decodes up to seconds of sound (the whole queue
        // after a start or a cut, of two pieces in a cross-fade), which on a busy machine takes long enough to hold the
        // main loop's picture back if the main thread had to wait for all of it.
        // A change of the blend asked for meanwhile is cut at the next buffer rather than after the rest of the refill,
        // which the cut would drop; a second one waits for the first cut's old source to go.
        for (;;)
        {
            bool bCutting = false;
            {
                CSoundStreamLock Lock;
                if (pState->m_bCutPending && Cut.m_Old[0] == 0) bCutting = StartCut(*pState, Cut);
                const bool bMore = !bCutting && !pState->m_bCutPending && Refill(*pState);
                bHandingOver = pState->m_pFollower && pState->m_bEndOfData;
                if (!bMore && !bCutting) break;
            }
            if (bCutting)
            {
                // The lock is let go while the output mixes the fresh source once.
                CSoundDeviceOpenAL::WaitForNextUpdate();
                CSoundStreamLock Lock;
                FinishCut(*pState, Cut);
                continue;
            }
            if (pState->m_bStopThread.load() || pState->m_bRetiring.load()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (Cut.m_Old[0] != 0)
        {
            // The old source's ramp down plays before it goes.
            CSoundDeviceOpenAL::WaitForGainRamp();
            CSoundStreamLock Lock;
            DeleteALObjects(Cut.m_Old[0], Cut.m_Old + 1);
        }
        std::unique_lock<std::mutex> Wait(pState->m_WakeMutex);
        const int Period = bHandingOver ? kHandOverLookMs : COpenALStreamSound::STREAM_THREAD_PERIOD_MS;
        pState->m_Wake.wait_for(Wait, std::chrono::milliseconds(Period), [pState] {
            return pState->m_bStopThread.load() || pState->m_bRetiring.load() || pState->m_bWakeUp.load();
        });
    }
}

// Joins the threads of stopped streams and deletes their states: those that have ended, or all when bWait (which
// waits for their fades).
void CollectRetired(bool bWait)
{
    if (s_NumRetired.load() == 0 || (!bWait && s_NumRetiredEnded.load() == 0)) return;
    std::vector<State*> Done;
    {
        CSoundStreamLock Lock;
        std::vector<State*>& Retired = RetiredStreams();
        for (auto it = Retired.begin(); it != Retired.end();)
            if (bWait || (*it)->m_bRetired.load())
            {
                Done.push_back(*it);
                it = Retired.erase(it);
            }
            else
            {
                ++it;
            }
        s_NumRetired = static_cast<int>(Retired.size());
    }
    // Without the lock: a thread that is still fading takes it once more to free its source.
    for (State* pState : Done)
    {
        if (pState->m_Thread.joinable()) pState->m_Thread.join();
        delete pState;
    }
    // Each joined thread had counted itself as it ended.
    s_NumRetiredEnded -= static_cast<int>(Done.size());
}

// Never called with the stream lock held: the thread may be waiting for it inside a refill.
void EndThread(State& S)
{
    if (!S.m_Thread.joinable()) return;
    {
        std::lock_guard<std::mutex> Guard(S.m_WakeMutex);
        S.m_bStopThread = 1;
    }
    S.m_Wake.notify_all();
    S.m_Thread.join();
}

ALenum ALFormatOf(const CSoundFormat& Format)
{
    if (Format.Channels == 1) return Format.BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    if (Format.Channels == 2) return Format.BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    return 0;
}

CSoundReader* OpenReader(const char* FileName)
{
    SuspendFileOpenCallback();
    CSoundReader* pReader = CreateSoundReader(FileName, COpenALStreamSound::STREAM_OPEN_FLAGS);
    ResumeFileOpenCallback();
    return pReader;
}
} // namespace

COpenALStreamSound::COpenALStreamSound() : m_pState(JNEW COpenALStreamState)
{
    CSoundStreamLock Lock;
    MakeALObjects(*m_pState);
    LiveStreams().push_back(m_pState);
}

COpenALStreamSound::~COpenALStreamSound()
{
    // A playing stream fades out on its thread; the device waits for it before it closes.
    Stop();
    // A stream that finished and was not collected still has its thread.
    EndThread(*m_pState);
    {
        CSoundStreamLock Lock;
        State& S = *m_pState;
        if (HasSource(S))
        {
            alSourceStop(S.m_Source);
            alSourcei(S.m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &S.m_Source);
            alDeleteBuffers(kNumBuffers, S.m_Buffers);
        }
        DeleteReaders(S);
        std::vector<State*>& Streams = LiveStreams();
        Streams.erase(std::remove(Streams.begin(), Streams.end(), m_pState), Streams.end());
    }
    delete m_pState;
}

bool COpenALStreamSound::Start(const char* FileName, int StartOffset, bool Loop)
{
    return StartFollowing(nullptr, FileName, StartOffset, Loop);
}

bool COpenALStreamSound::StartAfter(COpenALStreamSound& Leader, const char* FileName, int StartOffset, bool Loop)
{
    return StartFollowing(&Leader == this ? nullptr : &Leader, FileName, StartOffset, Loop);
}

bool COpenALStreamSound::StartFollowing(COpenALStreamSound* pLeader, const char* FileName, int StartOffset, bool Loop)
{
    if (!FileName || !*FileName) return false;
    // What plays fades out on its own thread, beside the new start.
    Stop();
    CollectRetired(false);
    // Opened before the lock is taken, as a queued reader is.
    CSoundReader* pReader = OpenReader(FileName);
    CSoundStreamLock Lock;
    State& S = *m_pState;
    S.m_bFinished = 1;
    DeleteReaders(S);
    if (!MakeALObjects(S))
    {
        delete pReader;
        return false;
    }
    S.m_pReader = pReader;
    if (!S.m_pReader) return false;
    const CSoundFormat& Format = S.m_pReader->GetFormat();
    S.m_b16Bit = Format.BitsPerSample == 16;
    S.m_SampleRate = static_cast<int>(Format.SamplesPerSecond);
    S.m_ALFormat = ALFormatOf(Format);
    S.m_FrameBytes = Format.Channels * (S.m_b16Bit ? 2 : 1);
    S.m_BufferBytes = BufferBytesOf(S.m_SampleRate, S.m_FrameBytes);
    const int DataSize = S.m_pReader->GetDataSize();
    if (StartOffset < 0 || StartOffset > DataSize) StartOffset = 0;
    StartOffset -= StartOffset % S.m_FrameBytes;
    S.m_TotalBytes = DataSize;
    S.m_RemainingBytes = DataSize - StartOffset;
    S.m_TailBytes = 0;
    S.m_bLoop = Loop;
    S.m_bEndOfData = 0;
    S.m_bFinished = 0;
    S.m_bQueuedFromStart = 0;
    S.m_bQueuedSynchronised = 0;
    S.m_FadeBytes = 0;
    S.m_bCutPending = 0;
    S.m_bLooked = 0;

    alSourceStop(S.m_Source);
    alSourcei(S.m_Source, AL_BUFFER, 0);
    S.m_NumSpareBuffers = 0;
    S.m_NumProcessedCounted = 0;
    if (StartOffset != 0) S.m_pReader->Seek(StartOffset);
    // The first buffers only: the thread reads the rest at once, so that a start costs the main loop little.
    const int StartBytes = kStartBuffers * S.m_BufferBytes;
    const int N = ReadStreamData(S, StartBytes);
    FadeIn(S, s_ReadBuffer, N);
    if (S.m_bEndOfData)
    {
        // Shorter than the first buffers: the rest is silence, and the stream ends after the real sound.
        S.m_TailBytes = N;
        std::memset(s_ReadBuffer + N, S.m_b16Bit ? 0 : 0x80, static_cast<size_t>(StartBytes - N));
    }
    for (int i = 0; i < kStartBuffers; ++i)
        alBufferData(S.m_Buffers[i], S.m_ALFormat, s_ReadBuffer + i * S.m_BufferBytes, S.m_BufferBytes, S.m_SampleRate);
    S.m_NumSpareBuffers = kNumBuffers - kStartBuffers;
    std::memcpy(S.m_SpareBuffers, S.m_Buffers + kStartBuffers, sizeof(ALuint) * (kNumBuffers - kStartBuffers));

    if (!S.m_Thread.joinable())
    {
        S.m_bStopThread = 0;
        try
        {
            S.m_Thread = std::thread(ThreadBody, m_pState);
        }
        catch (const std::system_error&)
        {
            Log(ELogLevel::Error, "A sound stream thread could not be started: the stream stays silent.");
            return false;
        }
    }
    else
    {
        WakeThread(S, S.m_bWakeUp);
    }
    ApplyGain(S);
    alSourcei(S.m_Source, AL_BUFFER, 0);
    alSourceQueueBuffers(S.m_Source, kStartBuffers, S.m_Buffers);
    S.m_bPlaying = 1;
    State* pLead = pLeader ? pLeader->m_pState : nullptr;
    if (pLead && pLead->m_bPlaying.load() && !pLead->m_bFinished.load() && !pLead->m_bRetiring.load())
    {
        // One follower a stream: one that waited already is dropped.
        ReleaseFollower(*pLead, false);
        pLead->m_pFollower = &S;
        S.m_pLeader = pLead;
        return true;
    }
    alSourcePlay(S.m_Source);
    return true;
}

bool COpenALStreamSound::QueueNext(const char* FileName, float MixLevel, bool FromStart, float FadeSeconds)
{
    SwitchToQueued();
    if (!FileName || !*FileName) return false;
    // Opened before the lock is taken: the file's headers are read and the decoder set up while the stream's thread
    // may go on refilling, rather than the main loop waiting for a refill and then opening with the thread held.
    CSoundReader* pReader = OpenReader(FileName);
    CSoundStreamLock Lock;
    State& S = *m_pState;
    S.m_MixLevel = MixLevel;
    S.m_BlendedMixLevel = MixLevel;
    S.m_FadeBytes = 0;
    if (!pReader) return false;
    const CSoundFormat& Format = pReader->GetFormat();
    // The blend works on 16-bit samples of the same layout and rate.
    if (!S.m_pReader || !S.m_b16Bit || ALFormatOf(Format) != S.m_ALFormat ||
        static_cast<int>(Format.SamplesPerSecond) != S.m_SampleRate)
    {
        delete pReader;
        return false;
    }
    S.m_pQueuedReader = pReader;
    S.m_bQueuedFromStart = FromStart;
    S.m_bQueuedSynchronised = 0;
    if (FadeSeconds > 0.f && S.m_FrameBytes > 0)
    {
        const double Bytes = static_cast<double>(FadeSeconds) * S.m_SampleRate * S.m_FrameBytes;
        S.m_FadeBytes = static_cast<int>(std::clamp(Bytes, static_cast<double>(S.m_FrameBytes), 1e9));
        S.m_FadeDoneBytes = 0;
        S.m_FadeFrom = MixLevel;
        S.m_bCutPending = 1;
        WakeThread(S, S.m_bWakeUp);
    }
    return true;
}

bool COpenALStreamSound::SetMixLevel(float MixLevel)
{
    // Every update of a cross-fade: without the lock, which a refill may hold while it decodes.
    m_pState->m_MixLevel = MixLevel;
    return true;
}

bool COpenALStreamSound::SwitchToQueued()
{
    CSoundStreamLock Lock;
    State& S = *m_pState;
    if (!S.m_pQueuedReader) return false;
    // A follower that no refill has read yet starts where the main reader is.
    if (S.m_pReader && !S.m_bQueuedFromStart && !S.m_bQueuedSynchronised) S.m_pQueuedReader->Seek(S.m_pReader->Tell());
    delete S.m_pReader;
    S.m_pReader = S.m_pQueuedReader;
    S.m_pQueuedReader = nullptr;
    S.m_FadeBytes = 0;
    // From here the counts are the new reader's, so it ends or loops at its own end.
    S.m_TotalBytes = S.m_pReader->GetDataSize();
    const int Position = S.m_pReader->Tell();
    S.m_RemainingBytes = S.m_TotalBytes - (Position > 0 ? Position : 0);
    // The old reader may have delivered its last byte already (the thread reads ahead): the new one is read on.
    if (S.m_RemainingBytes > 0 && !S.m_bFinished)
    {
        S.m_bEndOfData = 0;
        S.m_TailBytes = 0;
    }
    return true;
}

void COpenALStreamSound::Stop()
{
    CSoundStreamLock Lock;
    State* pOld = m_pState;
    if (!pOld->m_bPlaying.load()) return;
    const bool bFading = Silence(*pOld);
    // A follower that waited for this sound is dropped with it; one that waited for another no longer does.
    ReleaseFollower(*pOld, false);
    if (pOld->m_pLeader) pOld->m_pLeader->m_pFollower = nullptr;
    pOld->m_pLeader = nullptr;
    // The stream carries on with a fresh state of its own (its volume and pan kept); the old one, with its
    // source, readers and thread, is handed to that thread, which lets the fade play and ends.
    State* pNew = JNEW COpenALStreamState;
    pNew->m_Volume = pOld->m_Volume;
    pNew->m_Pan = pOld->m_Pan;
    pNew->m_bMute = pOld->m_bMute;
    pNew->m_bFinished = 1;
    MakeALObjects(*pNew);
    if (HasSource(*pNew)) alSource3f(pNew->m_Source, AL_POSITION, static_cast<float>(pNew->m_Pan) * 0.0001f, 0.f, 0.f);
    m_pState = pNew;
    std::vector<State*>& Live = LiveStreams();
    std::replace(Live.begin(), Live.end(), pOld, pNew);
    pOld->m_bFadeOnRetire = bFading;
    RetiredStreams().push_back(pOld);
    s_NumRetired = static_cast<int>(RetiredStreams().size());
    WakeThread(*pOld, pOld->m_bRetiring);
}

void COpenALStreamSound::SilenceAll()
{
    CSoundStreamLock Lock;
    for (State* pState : LiveStreams())
        Silence(*pState);
}

void COpenALStreamSound::EndStoppedStreams()
{
    CollectRetired(true);
}

void COpenALStreamSound::SetCutHandOverHook(void (*pHook)())
{
    s_pCutHandOverHook = pHook;
}

void COpenALStreamSound::ReapFinished()
{
    CollectRetired(false);
    State& S = *m_pState;
    // Without the lock while it plays, and once it has been collected (its thread ended, which a stream's start
    // makes again): a refill in progress does not hold the main loop, and the owners call this every update.
    if (!S.m_bFinished.load() || !S.m_Thread.joinable()) return;
    {
        CSoundStreamLock Lock;
        if (!S.m_bFinished) return;
        if (S.m_pReader) Refill(S);
    }
    EndThread(S);
    CSoundStreamLock Lock;
    DeleteReaders(S);
}

void COpenALStreamSound::SetVolume(int Volume)
{
    CSoundStreamLock Lock;
    m_pState->m_Volume = Volume;
    ApplyGain(*m_pState);
}

int COpenALStreamSound::GetVolume() const
{
    return m_pState->m_Volume;
}

void COpenALStreamSound::SetMute(bool bMute)
{
    CSoundStreamLock Lock;
    m_pState->m_bMute = bMute;
    ApplyGain(*m_pState);
}

bool COpenALStreamSound::IsSilent()
{
    CSoundStreamLock Lock;
    if (!HasSource(*m_pState)) return true;
    ALfloat Gain = 0.f;
    alGetSourcef(HeardSource(*m_pState), AL_GAIN, &Gain);
    return Gain <= 1e-11f;
}

void COpenALStreamSound::SetPan(int Pan)
{
    CSoundStreamLock Lock;
    State& S = *m_pState;
    S.m_Pan = Pan;
    if (!HasSource(S)) return;
    alSource3f(S.m_Source, AL_POSITION, static_cast<float>(Pan) * 0.0001f, 0.f, 0.f);
    if (S.m_CutFrom != 0) alSource3f(S.m_CutFrom, AL_POSITION, static_cast<float>(Pan) * 0.0001f, 0.f, 0.f);
}

bool COpenALStreamSound::IsPlaying() const
{
    return m_pState->m_bPlaying.load() != 0;
}

int COpenALStreamSound::GetPlayPosition()
{
    CSoundStreamLock Lock;
    State& S = *m_pState;
    if (S.m_bFinished || !S.m_pReader) return 0;
    ALint Queued = 0;
    ALint Processed = 0;
    alGetSourcei(S.m_Source, AL_BUFFERS_QUEUED, &Queued);
    alGetSourcei(S.m_Source, AL_BUFFERS_PROCESSED, &Processed);
    // What was read, less what still waits in the queue; a looping stream may have started its data again, more than
    // once when its data is shorter than the queue.
    int Position = S.m_TotalBytes - S.m_RemainingBytes - (Queued - Processed) * S.m_BufferBytes;
    if (Position < 0 && S.m_bLoop && S.m_TotalBytes > 0)
        Position = (Position % S.m_TotalBytes + S.m_TotalBytes) % S.m_TotalBytes;
    return Position > 0 ? Position : 0;
}

float COpenALStreamSound::GetLengthInSeconds()
{
    CSoundStreamLock Lock;
    return m_pState->m_pReader ? m_pState->m_pReader->GetLengthInSeconds() : 0.f;
}

float COpenALStreamSound::GetMixLevel()
{
    return m_pState->m_MixLevel;
}

float COpenALStreamSound::GetQueuedSeconds()
{
    CSoundStreamLock Lock;
    const State& S = *m_pState;
    if (!HasSource(S) || S.m_SampleRate <= 0 || S.m_FrameBytes <= 0) return 0.f;
    // While a cut takes over, the fresh source, which plays in step with the old one.
    ALint SourceState = AL_STOPPED, Offset = 0;
    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    alGetSourcei(S.m_Source, AL_BYTE_OFFSET, &Offset);
    if (SourceState == AL_STOPPED) return 0.f;
    const int Unplayed = QueuedBytes(S) - std::max(Offset, 0);
    return static_cast<float>(std::max(Unplayed, 0)) / static_cast<float>(S.m_SampleRate * S.m_FrameBytes);
}

bool COpenALStreamSound::HasQueuedReader()
{
    CSoundStreamLock Lock;
    return m_pState->m_pQueuedReader != nullptr;
}

CJString COpenALStreamSound::GetFileName()
{
    CSoundStreamLock Lock;
    return m_pState->m_pReader ? m_pState->m_pReader->GetFileName() : CJString();
}

ALuint COpenALStreamSound::GetSource()
{
    CSoundStreamLock Lock;
    return m_pState->m_Source;
}

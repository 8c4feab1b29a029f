// COpenALStreamSound: starting, refilling, blending, switching and collecting streams, and the stream thread.
#include "sound/OpenALStreamSound.h"

#include "files/FileSystem.h"
#include "foundation/Debug.h"
#include "foundation/Log.h"
#include "sound/SoundDevice.h"
#include "sound/SoundOpenAL.h"
#include "sound/SoundReader.h"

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
#include <vector>

// Everything a stream shares with its thread. The atomics may be read without the stream lock; every other member
// is touched only under it (the thread handle only by the main thread).
struct COpenALStreamState
{
    int m_Volume = 0;
    int m_Pan = 0;
    std::atomic<int> m_bPlaying{0}; // the source was started and the stream has not stopped yet
    std::atomic<int> m_bStopThread{0};
    std::thread m_Thread;
    std::mutex m_WakeMutex; // wakes the thread from its pause when it is asked to end
    std::condition_variable m_Wake;
    CSoundReader* m_pReader = nullptr;
    CSoundReader* m_pQueuedReader = nullptr;
    int m_bQueuedFromStart = 0;
    int m_bQueuedSynchronised = 0;
    float m_MixLevel = 1.f;
    int m_TotalBytes = 0;     // the main reader's data size
    int m_RemainingBytes = 0; // to be read before the end of the main reader's data
    ALuint m_Source = 0;
    ALuint m_Buffers[COpenALStreamSound::STREAM_NUM_BUFFERS] = {};
    ALuint m_SpareBuffers[COpenALStreamSound::STREAM_NUM_BUFFERS] = {};
    int m_NumSpareBuffers = 0;     // off the queue and not refilled
    int m_NumProcessedCounted = 0; // processed buffers still queued that the tail count has taken off already
    int m_TailBytes = 0;           // after the end of the data: real sound still queued
    int m_bFinished = 0;
    int m_bEndOfData = 0;
    int m_bSkippedSilent = 0; // a refill was left out while the source was silent
    int m_bLoop = 0;
    int m_b16Bit = 0;
    int m_SampleRate = 0;
    ALenum m_ALFormat = 0;
    int m_FrameBytes = 0;
};

namespace
{
using State = COpenALStreamState;

constexpr int kNumBuffers = COpenALStreamSound::STREAM_NUM_BUFFERS;
constexpr int kBufferBytes = COpenALStreamSound::STREAM_BUFFER_BYTES;
constexpr int kReadBytes = COpenALStreamSound::STREAM_READ_BYTES;

// Shared by all streams for reading and blending before upload; used under the stream lock.
alignas(16) u8 s_ReadBuffer[kReadBytes];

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

void ApplyGain(State& S, bool bMute)
{
    if (!HasSource(S)) return;
    s64 Volume = static_cast<s64>(S.m_Volume) + CSoundDevice::GetHardwareDevice()->GetMasterVolume();
    if (Volume < SOUND_MUTED_VOLUME) Volume = SOUND_MUTED_VOLUME;
    alSourcef(S.m_Source, AL_GAIN, bMute ? 0.f : CSoundOpenAL::GainOfVolume(static_cast<int>(Volume)));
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

// A stream starting from cold rises from silence over this many milliseconds: its first sample may be far from 0.
constexpr int kFadeInMilliseconds = 8;

// Ramps the first frames of freshly read data up from silence.
void FadeIn(const State& S, u8* pData, int Bytes)
{
    const int Channels = S.m_FrameBytes / (S.m_b16Bit ? 2 : 1);
    const int Frames = Bytes / S.m_FrameBytes;
    const int FadeFrames = S.m_SampleRate * kFadeInMilliseconds / 1000;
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
    ALint SourceState = AL_STOPPED;
    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    ALfloat Gain = 0.f;
    alGetSourcef(S.m_Source, AL_GAIN, &Gain);
    if (SourceState != AL_PLAYING || Gain <= 0.f) return false;
    alSourcef(S.m_Source, AL_GAIN, 0.f);
    return true;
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
                S.m_pQueuedReader->MixSplit(reinterpret_cast<short*>(s_ReadBuffer + Count), N, nullptr, 0,
                                            S.m_MixLevel);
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
    return Count;
}

// One turn of the stream's thread, under the stream lock; ReapFinished also calls it to stop a finished stream.
void Refill(State& S)
{
    if (!S.m_bPlaying.load()) return;
    ALint Processed = 0;
    alGetSourcei(S.m_Source, AL_BUFFERS_PROCESSED, &Processed);
    if (Processed < 0 || Processed > kNumBuffers - S.m_NumSpareBuffers) Processed = 0;
    // Only buffers that finished since the last turn are taken off the tail: buffers stay processed on the queue
    // until enough are free for a refill.
    const int NewlyProcessed = Processed > S.m_NumProcessedCounted ? Processed - S.m_NumProcessedCounted : 0;
    S.m_NumProcessedCounted = Processed;
    if (S.m_TailBytes > 0) S.m_TailBytes -= NewlyProcessed * kBufferBytes;
    if (S.m_bEndOfData && !S.m_bFinished && S.m_TailBytes <= 0) S.m_bFinished = 1;
    if (S.m_bFinished)
    {
        alSourceStop(S.m_Source);
        S.m_bPlaying = 0;
        S.m_bEndOfData = 0;
        return;
    }
    const int NumFree = Processed + S.m_NumSpareBuffers;
    const int Bytes = NumFree * kBufferBytes;
    if (S.m_bEndOfData || Bytes < COpenALStreamSound::STREAM_REFILL_MIN_BYTES) return;
    // Nobody hears a source of gain 0 (music or master volume at the bottom, muted): nothing is decoded for it. Its
    // queue plays out and it stops where the music was, to go on from there once it is audible again.
    ALfloat Gain = 0.f;
    alGetSourcef(S.m_Source, AL_GAIN, &Gain);
    if (!(Gain > 0.f))
    {
        S.m_bSkippedSilent = 1;
        return;
    }
    ALint SourceState = AL_PLAYING;
    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);

    const int N = ReadStreamData(S, Bytes);
    // After a silence that let the queue run dry the music goes on mid-wave: it rises from silence as at a start.
    if (S.m_bSkippedSilent && SourceState != AL_PLAYING) FadeIn(S, s_ReadBuffer, N);
    S.m_bSkippedSilent = 0;

    ALuint Free[kNumBuffers];
    std::memcpy(Free, S.m_SpareBuffers, sizeof(ALuint) * static_cast<size_t>(S.m_NumSpareBuffers));
    if (Processed > 0) alSourceUnqueueBuffers(S.m_Source, Processed, Free + S.m_NumSpareBuffers);
    S.m_NumProcessedCounted = 0;
    int Used = 0;
    for (int Done = 0; Done < N; ++Used)
    {
        const int Piece = N - Done < kBufferBytes ? N - Done : kBufferBytes;
        alBufferData(Free[Used], S.m_ALFormat, s_ReadBuffer + Done, Piece, S.m_SampleRate);
        Done += Piece;
    }
    if (Used > 0) alSourceQueueBuffers(S.m_Source, Used, Free);
    S.m_NumSpareBuffers = NumFree - Used;
    std::memcpy(S.m_SpareBuffers, Free + Used, sizeof(ALuint) * static_cast<size_t>(S.m_NumSpareBuffers));

    alGetSourcei(S.m_Source, AL_SOURCE_STATE, &SourceState);
    // The queue ran dry between two turns: play on.
    if (SourceState != AL_PLAYING && N > 0) alSourcePlay(S.m_Source);
    // The data ended in this read: what is queued now is the real sound left.
    if (S.m_bEndOfData) S.m_TailBytes = kReadBytes - (Bytes - N);
}

void ThreadBody(State* pState)
{
    MarkSoundStreamThread();
    while (!pState->m_bStopThread.load())
    {
        {
            CSoundStreamLock Lock;
            Refill(*pState);
        }
        std::unique_lock<std::mutex> Wait(pState->m_WakeMutex);
        pState->m_Wake.wait_for(Wait, std::chrono::milliseconds(COpenALStreamSound::STREAM_THREAD_PERIOD_MS),
                                [pState] { return pState->m_bStopThread.load() != 0; });
    }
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
    if (!FileName || !*FileName) return false;
    // Before taking the lock: stopping waits for the thread.
    Stop();
    CSoundStreamLock Lock;
    State& S = *m_pState;
    S.m_bFinished = 1;
    DeleteReaders(S);
    if (!MakeALObjects(S)) return false;
    S.m_pReader = OpenReader(FileName);
    if (!S.m_pReader) return false;
    const CSoundFormat& Format = S.m_pReader->GetFormat();
    S.m_b16Bit = Format.BitsPerSample == 16;
    S.m_SampleRate = static_cast<int>(Format.SamplesPerSecond);
    S.m_ALFormat = ALFormatOf(Format);
    S.m_FrameBytes = Format.Channels * (S.m_b16Bit ? 2 : 1);
    const int DataSize = S.m_pReader->GetDataSize();
    if (StartOffset < 0 || StartOffset > DataSize) StartOffset = 0;
    StartOffset -= StartOffset % S.m_FrameBytes;
    S.m_TotalBytes = DataSize;
    S.m_RemainingBytes = DataSize - StartOffset;
    S.m_TailBytes = 0;
    S.m_bLoop = Loop;
    S.m_bEndOfData = 0;
    S.m_bFinished = 0;
    S.m_bSkippedSilent = 0;
    S.m_bQueuedFromStart = 0;
    S.m_bQueuedSynchronised = 0;

    alSourceStop(S.m_Source);
    alSourcei(S.m_Source, AL_BUFFER, 0);
    S.m_NumSpareBuffers = 0;
    S.m_NumProcessedCounted = 0;
    if (StartOffset != 0) S.m_pReader->Seek(StartOffset);
    const int N = ReadStreamData(S, kReadBytes);
    FadeIn(S, s_ReadBuffer, N);
    if (S.m_bEndOfData)
    {
        // Shorter than the queue: the rest is silence, and the stream ends after the real sound.
        S.m_TailBytes = N;
        std::memset(s_ReadBuffer + N, S.m_b16Bit ? 0 : 0x80, static_cast<size_t>(kReadBytes - N));
    }
    for (int i = 0; i < kNumBuffers; ++i)
        alBufferData(S.m_Buffers[i], S.m_ALFormat, s_ReadBuffer + i * kBufferBytes, kBufferBytes, S.m_SampleRate);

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
    ApplyGain(S, false);
    alSourcei(S.m_Source, AL_BUFFER, 0);
    alSourceQueueBuffers(S.m_Source, kNumBuffers, S.m_Buffers);
    alSourcePlay(S.m_Source);
    S.m_bPlaying = 1;
    return true;
}

bool COpenALStreamSound::QueueNext(const char* FileName, float MixLevel, bool FromStart)
{
    SwitchToQueued();
    if (!FileName || !*FileName) return false;
    CSoundStreamLock Lock;
    State& S = *m_pState;
    S.m_MixLevel = MixLevel;
    CSoundReader* pReader = OpenReader(FileName);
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
    return true;
}

bool COpenALStreamSound::SetMixLevel(float MixLevel)
{
    CSoundStreamLock Lock;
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
    // From here the counts are the new reader's, so it ends or loops at its own end.
    S.m_TotalBytes = S.m_pReader->GetDataSize();
    const int Position = S.m_pReader->Tell();
    S.m_RemainingBytes = S.m_TotalBytes - (Position > 0 ? Position : 0);
    return true;
}

void COpenALStreamSound::Stop()
{
    bool bFading = false;
    {
        CSoundStreamLock Lock;
        if (!m_pState->m_bPlaying.load()) return;
        bFading = Silence(*m_pState);
    }
    // Without the lock: the thread goes on refilling while the sound fades.
    if (bFading) CSoundDeviceOpenAL::WaitForGainRamp();
    {
        CSoundStreamLock Lock;
        m_pState->m_bFinished = 1;
    }
    // The refill inside stops the source at once.
    ReapFinished();
}

void COpenALStreamSound::SilenceAll()
{
    CSoundStreamLock Lock;
    for (State* pState : LiveStreams())
        Silence(*pState);
}

void COpenALStreamSound::ReapFinished()
{
    State& S = *m_pState;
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
    ApplyGain(*m_pState, false);
}

int COpenALStreamSound::GetVolume() const
{
    return m_pState->m_Volume;
}

void COpenALStreamSound::SetMute(bool bMute)
{
    CSoundStreamLock Lock;
    ApplyGain(*m_pState, bMute);
}

bool COpenALStreamSound::IsSilent()
{
    CSoundStreamLock Lock;
    if (!HasSource(*m_pState)) return true;
    ALfloat Gain = 0.f;
    alGetSourcef(m_pState->m_Source, AL_GAIN, &Gain);
    return Gain <= 1e-11f;
}

void COpenALStreamSound::SetPan(int Pan)
{
    CSoundStreamLock Lock;
    m_pState->m_Pan = Pan;
    if (HasSource(*m_pState)) alSource3f(m_pState->m_Source, AL_POSITION, static_cast<float>(Pan) * 0.0001f, 0.f, 0.f);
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
    // What was read, less what still waits in the queue; a looping stream may have started its data again.
    int Position = S.m_TotalBytes - S.m_RemainingBytes - (Queued - Processed) * kBufferBytes;
    if (Position < 0 && S.m_bLoop) Position += S.m_TotalBytes;
    return Position > 0 ? Position : 0;
}

float COpenALStreamSound::GetLengthInSeconds()
{
    CSoundStreamLock Lock;
    return m_pState->m_pReader ? m_pState->m_pReader->GetLengthInSeconds() : 0.f;
}

float COpenALStreamSound::GetMixLevel()
{
    CSoundStreamLock Lock;
    return m_pState->m_MixLevel;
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

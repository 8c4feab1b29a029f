// COpenALStreamSound: a sound file played as a stream of OpenAL buffers that a thread of its own keeps filled.
#pragma once

#include "foundation/JString.h"

#include <AL/al.h>

struct COpenALStreamState;

// Buffers of a fifth of a second each stay queued on the stream's source: twenty (four seconds of sound whatever the
// rate) while nothing has held the streams back, so that the first time a busy machine keeps the stream's thread from a
// processor (for three seconds and more) is not heard; while it plays, the thread looks every 100 ms and refills the
// played ones, so nearly the whole queue is there when it looks. Once a stream's thread has been held back between two
// looks, or the output has played much of a queue between them (an output held back mixes what it owes at once),
// every stream keeps twice the longest such hold queued, at least the four seconds and up to eight. A stream can loop
// and start at a byte offset, and can blend in a second reader (the queued reader) with a weight, which can then take
// over without a gap. A stream that ran dry (the thread held back longer than the queue lasts, or silence that let the
// queue play out) goes on rising from silence, as it starts. While its gain is 0 nothing is decoded: the stream pauses
// where it is once its queue has played out, and goes on from there when it is audible again. Stopping never waits:
// the sound that played fades out and ends on its own thread while the stream can start again at once. Every
// operation is for the main thread. The state shared with the thread is guarded by the sound stream lock
// (GetSoundStreamLock); no operation waits for the thread while holding it. Without an open sound device nothing
// starts.
class COpenALStreamSound
{
public:
    enum
    {
        STREAM_NUM_BUFFERS = 40,   // the deepest queue
        STREAM_QUEUE_BUFFERS = 20, // the queue before any hold
        STREAM_BUFFER_MILLISECONDS = 200,
        STREAM_MAX_BUFFER_BYTES = 38400, // a fifth of a second of 48 kHz 16-bit stereo; faster formats queue less
        STREAM_START_BUFFERS = 3,        // read at the start; the thread reads the rest at once
        STREAM_THREAD_PERIOD_MS = 100,
        STREAM_OPEN_FLAGS = 0x410, // archive entries are read through a handle of their own
    };

    COpenALStreamSound();
    // Stops the stream and ends its thread.
    virtual ~COpenALStreamSound();
    COpenALStreamSound(const COpenALStreamSound&) = delete;
    COpenALStreamSound& operator=(const COpenALStreamSound&) = delete;

    // Stops what plays (it fades out beside the new start), then plays FileName from the byte offset StartOffset
    // (rounded down to a whole sample frame), rising from silence over its first milliseconds. False, and silence,
    // when the file cannot be read or no device is open.
    bool Start(const char* FileName, int StartOffset, bool Loop);
    // The same, but while Leader plays the new sound waits, its first buffers queued, and Leader's own thread starts
    // it as Leader's sound plays out: one piece follows another without a gap however late the main loop comes.
    // Stopping Leader drops it (IsPlaying turns false at the next ReapFinished). Without Leader playing, Start.
    bool StartAfter(COpenALStreamSound& Leader, const char* FileName, int StartOffset, bool Loop);
    // Makes a reader queued earlier the main reader, then opens FileName as the queued reader, blended in with the
    // main reader's weight MixLevel. FromStart: it plays from its own beginning, else from the main reader's
    // position. With FadeSeconds, the blend is heard at once (what was queued and not yet played is read again
    // from where the music is) and the main reader's weight goes from MixLevel to 0 over FadeSeconds of the sound
    // as it is heard, whatever SetMixLevel says. False when it cannot be read or its format, channels or rate differ
    // from the stream's (8-bit streams blend nothing).
    bool QueueNext(const char* FileName, float MixLevel, bool FromStart, float FadeSeconds = 0.f);
    // The main reader's weight in the blend: 1 main reader only, 0 queued reader only; each read takes it over from
    // the last one's.
    bool SetMixLevel(float MixLevel);
    // The queued reader replaces the main reader, going on from where it is; true when there was one.
    bool SwitchToQueued();
    // Returns at once, the stream stopped: what played fades out over the output's next mix on the stream's thread,
    // which then stops its source, deletes its readers and ends; the stream itself is idle and can start again.
    void Stop();
    // Silences every playing stream (the fade of Stop); the device does it as it closes.
    static void SilenceAll();
    // Waits until every stopped stream's fade has played and its thread has ended; the device calls it before it
    // closes, since those threads still use the output.
    static void EndStoppedStreams();
    // Called on a stream's thread between the two changes of gain that hand a cut over from the old source to the
    // fresh one, with the stream lock held: a test holds the thread there, as a busy machine may. For tests; null
    // (as it starts) calls nothing.
    static void SetCutHandOverHook(void (*pHook)());
    // Collects a stream that finished (ends its thread and deletes its readers) and the threads of stopped streams
    // that have ended. Call once per update: with nothing to collect it takes no lock.
    void ReapFinished();

    // Hundredths of a decibel; the device's master volume applies on top.
    void SetVolume(int Volume);
    int GetVolume() const;
    // Silences the stream until it is unmuted, whatever its volume, starts and cross-fades do meanwhile; the
    // stored volume stays.
    void SetMute(bool bMute);
    bool IsSilent();
    // -10000 left to 10000 right.
    void SetPan(int Pan);
    // Started and not yet stopped.
    bool IsPlaying() const;
    // Bytes of the main reader's data played so far (to a buffer's precision); 0 when finished.
    int GetPlayPosition();
    // The main reader's length; 0 without one.
    float GetLengthInSeconds();

    // What the stream is doing, for the owners' tests and debug displays.
    float GetMixLevel();
    // The seconds of sound queued on the stream's source and not played yet.
    float GetQueuedSeconds();
    bool HasQueuedReader();
    // The path of the main reader's file; empty without one.
    CJString GetFileName();
    ALuint GetSource();

private:
    bool StartFollowing(COpenALStreamSound* pLeader, const char* FileName, int StartOffset, bool Loop);

    COpenALStreamState* m_pState;
};

// COpenALStreamSound: a sound file played as a stream of OpenAL buffers that a thread of its own keeps filled.
#pragma once

#include "foundation/JString.h"

#include <AL/al.h>

struct COpenALStreamState;

// Ten buffers of 10000 bytes stay queued on the stream's source; while it plays, a thread looks every 100 ms and
// refills the played ones once at least four are free (at 44.1 kHz 16-bit stereo about a quarter of a second is
// still queued when it looks): a few large refills a second rather than many small ones. A stream can loop and start at
// a byte offset, and can blend in a second reader (the queued reader) with a weight, which can then take over without a
// gap. While its gain is 0 nothing is decoded: the stream pauses where it is once its queue has played out, and goes
// on from there, rising from silence, when it is audible again. Every operation is for the main thread. The state
// shared with the thread is guarded by the sound stream lock (GetSoundStreamLock); no operation waits for the thread
// while holding it. Without an open sound device nothing starts.
class COpenALStreamSound
{
public:
    enum
    {
        STREAM_NUM_BUFFERS = 10,
        STREAM_BUFFER_BYTES = 10000,
        STREAM_READ_BYTES = STREAM_NUM_BUFFERS * STREAM_BUFFER_BYTES,
        STREAM_REFILL_MIN_BYTES = 40000, // a refill waits until at least four buffers are free
        STREAM_THREAD_PERIOD_MS = 100,
        STREAM_OPEN_FLAGS = 0x410, // archive entries are read through a handle of their own
    };

    COpenALStreamSound();
    // Stops the stream and ends its thread.
    virtual ~COpenALStreamSound();
    COpenALStreamSound(const COpenALStreamSound&) = delete;
    COpenALStreamSound& operator=(const COpenALStreamSound&) = delete;

    // Stops what plays, then plays FileName from the byte offset StartOffset (rounded down to a whole sample
    // frame), rising from silence over its first milliseconds. False, and silence, when the file cannot be read or
    // no device is open.
    bool Start(const char* FileName, int StartOffset, bool Loop);
    // Makes a reader queued earlier the main reader, then opens FileName as the queued reader, blended in with the
    // main reader's weight MixLevel. FromStart: it plays from its own beginning, else from the main reader's
    // position. False when it cannot be read or its format, channels or rate differ from the stream's (8-bit
    // streams blend nothing).
    bool QueueNext(const char* FileName, float MixLevel, bool FromStart);
    // The main reader's weight in the blend: 1 main reader only, 0 queued reader only.
    bool SetMixLevel(float MixLevel);
    // The queued reader replaces the main reader, going on from where it is; true when there was one.
    bool SwitchToQueued();
    // Fades what plays out over the output's next mix, then returns once the source is stopped, the thread has
    // ended and the readers are gone.
    void Stop();
    // Silences every playing stream (the fade of Stop, without the wait); the device does it as it closes.
    static void SilenceAll();
    // Collects a stream that finished: ends its thread and deletes its readers. Call once per update.
    void ReapFinished();

    // Hundredths of a decibel; the device's master volume applies on top.
    void SetVolume(int Volume);
    int GetVolume() const;
    // Silences the source without changing the stored volume.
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
    bool HasQueuedReader();
    // The path of the main reader's file; empty without one.
    CJString GetFileName();
    ALuint GetSource();

private:
    COpenALStreamState* m_pState;
};

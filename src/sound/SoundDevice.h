// CSoundDevice: the one sound output of the process, its playing list, limits, volumes and loaded-sound totals.
#pragma once

#include "foundation/List.h"
#include "foundation/Types.h"

class CMutex;
class CSound;

// Volumes are hundredths of a decibel: 0 is full level, at or below SOUND_MIN_PLAY_VOLUME a sound is silent.
enum
{
    SOUND_MAX_VOLUME = 0,
    SOUND_MIN_PLAY_VOLUME = -3333,
    SOUND_MUTED_VOLUME = -10000,
};

// The one recursive lock that the streaming threads and the main thread share: every stream's state, its readers
// and the readers' scratch buffers are touched only under it. Built on first use, never destroyed.
CMutex& GetSoundStreamLock();

// Holds the stream lock for a scope.
class CSoundStreamLock
{
public:
    CSoundStreamLock();
    ~CSoundStreamLock();
    CSoundStreamLock(const CSoundStreamLock&) = delete;
    CSoundStreamLock& operator=(const CSoundStreamLock&) = delete;
};

// Everything about the output that does not depend on the library behind it; the output device derives from it
// and registers itself as the hardware device before the program's entry runs. Main thread only, except for the
// stream lock. Without an open output every operation is harmless and every sound stays silent.
class CSoundDevice
{
public:
    typedef void (*ShutdownFunction)();

    CSoundDevice() = default;
    CSoundDevice(const CSoundDevice&) = delete;
    CSoundDevice& operator=(const CSoundDevice&) = delete;

    // Opens the output; the base part (called first by the derived one) empties the playing list and answers true.
    virtual bool Init() = 0;
    // Calls the registered shut-down functions in the order they were added, then forgets them. The derived part
    // then closes the output.
    virtual void Shutdown();
    virtual void AddShutdownFunction(ShutdownFunction pFunction);
    // True from Shutdown until the next Init: nothing may be started on the device in between.
    bool IsShutDown() const { return m_bShutDown; }
    virtual ~CSoundDevice();
    // A new, initialised sound of the device's kind; delete it with DeleteSound.
    virtual CSound* CreateSound() = 0;
    // Only stored; the base part answers true.
    virtual bool SetStereo(bool bStereo) = 0;

    // One registration per process.
    static void SetHardwareDevice(CSoundDevice* pDevice);
    // The registered device; it exists from static initialisation on.
    static CSoundDevice* GetHardwareDevice();

    // N must not be 0.
    bool SetMaxSounds(int N);
    // 0..1.
    bool SetSoundEffectsVolume(float VolumePercent);
    // Sounds already playing keep their volume until they are next played or their volume is next set.
    void SetMasterVolume(int Volume) { m_MasterVolume = Volume; }
    int GetMasterVolume() const { return m_MasterVolume; }
    float GetSoundEffectsVolume() const { return m_SoundEffectsVolume; }
    int GetMaxSounds() const { return m_MaxSounds; }
    bool GetStereo() const { return m_bStereo; }

    // The value handed to the output for a sound's own volume: the master volume added, clamped to -10000..0, and
    // scaled by the effects factor towards -3333.
    int GetFinalVolume(int Volume) const;

    // Unloads and destroys the sound; answers the result of its Unload. Null does nothing and answers false.
    bool DeleteSound(CSound* pSound);
    // Once per application update: each sound answers at most one copy request per update.
    void AdvanceFrame() { ++m_FrameCount; }
    u32 GetFrameCount() const { return m_FrameCount; }
    // The output's clock: it moves on each time the output has mixed an update, so two equal readings mean that
    // nothing started between them has been mixed yet. -1 without an output or a clock.
    virtual long long GetMixClock() const { return -1; }

    // The sounds still playing; finished sounds leave the list on the way.
    int CountPlayingSounds();
    // False when the list does not hold the sound.
    bool RemoveFromPlayingList(CSound* pSound);
    bool IsInPlayingList(const CSound* pSound) const;
    // Puts the sound at the head of the playing list; it must not be listed already.
    void AddToPlayingList(CSound* pSound);
    CSound* GetFirstPlayingSound() const { return m_pNextPlayingSoundRoot; }
    // Stops every listed sound, under the stream lock; answers true.
    bool StopAllSounds();

    // Loaded-data totals; copies never count.
    void NoteSoundLoaded(int DataSize);
    void NoteSoundUnloaded(int DataSize);
    int GetNumSoundsLoaded() const { return m_NumSoundsLoaded; }
    int GetSizeSoundsLoaded() const { return m_SizeSoundsLoaded; }
    int GetPeakNumSoundsLoaded() const { return m_PeakNumSoundsLoaded; }
    int GetPeakSizeSoundsLoaded() const { return m_PeakSizeSoundsLoaded; }

protected:
    int m_MaxSounds = 16;
    u32 m_FrameCount = 1;
    int m_PeakNumSoundsLoaded = 0;
    int m_PeakSizeSoundsLoaded = 0;
    CSound* m_pNextPlayingSoundRoot = nullptr;
    int m_NumSoundsLoaded = 0;
    float m_SoundEffectsVolume = 0.f; // silent until the sound options set it
    int m_MasterVolume = 0;
    int m_SizeSoundsLoaded = 0;
    bool m_bStereo = false;
    bool m_bShutDown = false;
    CList<ShutdownFunction> m_ShutdownFunctions;

    static CSoundDevice* s_pHardwareDevice;
};

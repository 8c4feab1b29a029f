// The sound layer over OpenAL: the device with its context, and sounds on one source each sharing a buffer.
#pragma once

#include "sound/Sound.h"
#include "sound/SoundDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

// One OpenAL buffer and the number of sounds whose source uses it.
struct CSoundBufferRef
{
    ALuint m_BufferID = 0;
    int m_RefCount = 0;
};

// The default OpenAL device. Made and registered as the hardware device by this file's static initialiser, opened
// by Init at start-up. Without a device (no sound hardware, no back end) every sound stays silent and harmless.
class CSoundDeviceOpenAL : public CSoundDevice
{
public:
    // Makes the one device and registers it; called once, by the static initialiser.
    static CSoundDeviceOpenAL* Instance();

    // Opens the default device and makes a context current; false (and nothing open) when either fails. A device
    // already open stays as it is.
    bool Init() override;
    // Everything that sounds fades out together, every sound stops, then the shut-down functions run and the
    // context and the device close.
    void Shutdown() override;
    ~CSoundDeviceOpenAL() override;
    CSound* CreateSound() override;
    bool SetStereo(bool bStereo) override;
    long long GetMixClock() const override { return MixClock(); }

    bool IsOpen() const { return m_pContext != nullptr; }
    // Returns once the output has mixed two whole updates since the call, so that every gain changed before it has
    // reached its new level (OpenAL ramps a change over one update); at once without an open output. Never called
    // with the stream lock held.
    static void WaitForGainRamp();
    // Returns once the output has mixed an update begun after the call, so that a source started before it has been
    // mixed once; as WaitForGainRamp otherwise.
    static void WaitForNextUpdate();
    // The output's clock in nanoseconds: it moves on by one update each time the output has mixed one, so two equal
    // readings mean that no update was mixed between them. -1 without an open output or a clock.
    static long long MixClock();
    // Runs Change with the context's updates held back, so that every change of gain it makes is taken up in the
    // same update.
    template <class F> static void AllAtOnce(F&& Change)
    {
        HoldUpdates(true);
        Change();
        HoldUpdates(false);
    }

private:
    CSoundDeviceOpenAL() = default;
    static void HoldUpdates(bool bHold);
    // Returns once the output's clock has moved on by more than Updates updates from the call (each update mixed
    // moves it on by one), or after a bounded wait.
    static void WaitForUpdates(double Updates);

    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
};

// A sound on one OpenAL source; its samples live in a buffer shared by reference count with its copies.
class CSoundOpenAL : public CSound
{
public:
    CSoundOpenAL() = default;

    bool Init() override;
    bool CopyFrom(CSound* pFrom) override;
    bool Play(int PlayFlags) override;
    bool SetVolume(int Final) override;
    // True exactly when Hz is the current frequency: the playback rate is never changed.
    bool SetFrequency(int Hz) override;
    bool SetPan(int Pan) override;
    bool Stop() override;
    bool Unload() override;
    ~CSoundOpenAL() override;
    bool GetPlaying() override;
    bool LoadSoundData(const char* FileName, int OpenFlags) override;

    ALuint GetSource() const { return m_Source; }
    const CSoundBufferRef* GetBuffer() const { return m_pBuffer; }
    // The gain for a final volume: 0 at or below -3333, 1 at 0 and above, linear between.
    static float GainOfVolume(int Final);

private:
    bool HasSource() const;
    void ReleaseBuffer();

    ALuint m_Source = 0;
    CSoundBufferRef* m_pBuffer = nullptr;
};

// CSoundDevice: the registry of the one device, the playing list, limits, volumes and loaded-sound totals.
#include "sound/SoundDevice.h"

#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"
#include "platform/Mutex.h"
#include "sound/Sound.h"

namespace
{
// Holds the state shared by the sounds of the output: which are playing, how loud they may be and
// how much data is loaded. The playing list is threaded through the sounds' own link fields, so
// adding one allocates nothing and a sound can be listed once at most. Sounds enter at the head
// and leave through RemoveFromPlayingList, also when a check finds them finished. Volume settings
// are just stored, and GetFinalVolume combines them on request. The loaded totals rely on paired
// calls with equal sizes.
CPerformanceMonitor s_RemoveFromPlayingListMonitor("Sound_RemoveFromPlayingList", 0, 0.f);
CPerformanceMonitor s_StopAllSoundsMonitor("Sound_StopAllSounds", 0, 0.f);
} // namespace

CSoundDevice* CSoundDevice::s_pHardwareDevice = nullptr;

CMutex& GetSoundStreamLock()
{
    // Never destroyed: streams and static owners may still take it while the program ends.
    static CMutex* s_pLock = JNEW CMutex;
    return *s_pLock;
}

CSoundStreamLock::CSoundStreamLock()
{
    GetSoundStreamLock().Lock();
}

CSoundStreamLock::~CSoundStreamLock()
{
    GetSoundStreamLock().Unlock();
}

CSoundDevice::~CSoundDevice()
{
    // Each NoteSoundLoaded must have been matched by a NoteSoundUnloaded before the device goes.
    JASSERT(m_NumSoundsLoaded == 0);
    // Destroying a device that was not the registered one leaves the registration alone.
    if (s_pHardwareDevice == this) s_pHardwareDevice = nullptr;
}

bool CSoundDevice::Init()
{
    m_pNextPlayingSoundRoot = nullptr;
    m_bShutDown = false;
    return true;
}

void CSoundDevice::Shutdown()
{
    // A function may register another while it runs; those run too, in order.
    for (u32 i = 0; i < m_ShutdownFunctions.GetNumItems(); ++i)
        m_ShutdownFunctions[i]();
    m_ShutdownFunctions.Empty();
    // Set after the functions have run, so during a first shut-down they still see the device as
    // open.
    m_bShutDown = true;
}

void CSoundDevice::AddShutdownFunction(ShutdownFunction pFunction)
{
    m_ShutdownFunctions.Add(pFunction);
}

bool CSoundDevice::SetStereo(bool bStereo)
{
    m_bStereo = bStereo;
    return true;
}

void CSoundDevice::SetHardwareDevice(CSoundDevice* pDevice)
{
    JASSERT(!s_pHardwareDevice);
    s_pHardwareDevice = pDevice;
}

CSoundDevice* CSoundDevice::GetHardwareDevice()
{
    JASSERT(s_pHardwareDevice);
    return s_pHardwareDevice;
}

bool CSoundDevice::SetMaxSounds(int MaxSounds)
{
    JASSERT(MaxSounds);
    m_MaxSounds = MaxSounds;
    return true;
}

bool CSoundDevice::SetSoundEffectsVolume(float VolumePercent)
{
    JASSERT(VolumePercent >= 0.f && VolumePercent <= 1.f);
    m_SoundEffectsVolume = VolumePercent;
    return true;
}

int CSoundDevice::GetFinalVolume(int Volume) const
{
    // In 64 bits: a caller's volume far below the range must not wrap when the master volume is added.
    s64 Sum = static_cast<s64>(Volume) + m_MasterVolume;
    if (Sum < SOUND_MUTED_VOLUME) Sum = SOUND_MUTED_VOLUME;
    if (Sum > SOUND_MAX_VOLUME) Sum = SOUND_MAX_VOLUME;
    // Scaling works on the distance from -3333, not on the volume itself. With volume -500, master
    // 0 and factor 0.5, 2833 becomes 1416.5 and the result is -1916. Factor 0 gives -3333 for
    // every input, which is silent.
    const float Scaled = static_cast<float>(Sum - SOUND_MIN_PLAY_VOLUME) * m_SoundEffectsVolume;
    return static_cast<int>(Scaled + static_cast<float>(SOUND_MIN_PLAY_VOLUME));
}

bool CSoundDevice::DeleteSound(CSound* pSound)
{
    if (!pSound) return false;
    // Unload needs the complete object, so it precedes the delete, and its answer is saved because
    // the sound is gone afterwards.
    const bool bResult = pSound->Unload();
    delete pSound;
    return bResult;
}

int CSoundDevice::CountPlayingSounds()
{
    int Count = 0;
    CSound* pSound = m_pNextPlayingSoundRoot;
    while (pSound)
    {
        // A sound that fails this check has been unlinked and its next link cleared, so the walk
        // cannot go on from it. Each restart follows a removal, so the loop ends. With A playing,
        // B finished and C playing, the count goes 1, back to 0, then 2.
        if (pSound->CheckPlaying())
        {
            ++Count;
            pSound = pSound->m_pNextPlayingSound;
        }
        else
        {
            // The finished sound has left the list: start again from the head.
            Count = 0;
            pSound = m_pNextPlayingSoundRoot;
        }
    }
    return Count;
}

bool CSoundDevice::RemoveFromPlayingList(CSound* pSound)
{
    CPerformanceMonitorScope Timer(s_RemoveFromPlayingListMonitor);
    if (!m_pNextPlayingSoundRoot || !pSound) return false;
    if (m_pNextPlayingSoundRoot == pSound)
    {
        m_pNextPlayingSoundRoot = pSound->m_pNextPlayingSound;
        pSound->m_pNextPlayingSound = nullptr;
        return true;
    }
    // The links run one way, so the search looks for the sound's predecessor, whose link must be
    // redirected.
    for (CSound* pPrevious = m_pNextPlayingSoundRoot; pPrevious->m_pNextPlayingSound;
         pPrevious = pPrevious->m_pNextPlayingSound)
    {
        JASSERT(pPrevious != pPrevious->GetNextPlayingSound());
        if (pPrevious->m_pNextPlayingSound == pSound)
        {
            pPrevious->m_pNextPlayingSound = pSound->m_pNextPlayingSound;
            pSound->m_pNextPlayingSound = nullptr;
            return true;
        }
    }
    return false;
}

bool CSoundDevice::IsInPlayingList(const CSound* pSound) const
{
    for (const CSound* pListed = m_pNextPlayingSoundRoot; pListed; pListed = pListed->m_pNextPlayingSound)
        if (pListed == pSound) return true;
    return false;
}

void CSoundDevice::AddToPlayingList(CSound* pSound)
{
    // Adding a listed sound again would overwrite its link and close a ring: with A before B,
    // adding B gives B, A, B and so on.
    JASSERT(!IsInPlayingList(pSound));
    pSound->m_pNextPlayingSound = m_pNextPlayingSoundRoot;
    m_pNextPlayingSoundRoot = pSound;
}

bool CSoundDevice::StopAllSounds()
{
    CPerformanceMonitorScope Timer(s_StopAllSoundsMonitor);
    // Held over the whole loop, so the streaming threads cannot touch stream state between two
    // stops.
    CSoundStreamLock Lock;
    while (CSound* pSound = m_pNextPlayingSoundRoot)
    {
        // A sound that finished meanwhile leaves the list through the check inside Stop.
        pSound->Stop();
        // The loop takes the head afresh each time, so a sound that stayed there after Stop would
        // keep it running for ever.
        JASSERT(m_pNextPlayingSoundRoot != pSound);
    }
    return true;
}

void CSoundDevice::NoteSoundLoaded(int DataSize)
{
    ++m_NumSoundsLoaded;
    m_SizeSoundsLoaded += DataSize;
    if (m_NumSoundsLoaded > m_PeakNumSoundsLoaded) m_PeakNumSoundsLoaded = m_NumSoundsLoaded;
    if (m_SizeSoundsLoaded > m_PeakSizeSoundsLoaded) m_PeakSizeSoundsLoaded = m_SizeSoundsLoaded;
}

void CSoundDevice::NoteSoundUnloaded(int DataSize)
{
    --m_NumSoundsLoaded;
    // DataSize must be the value given to NoteSoundLoaded, otherwise the total drifts. The peaks
    // stay as they are.
    m_SizeSoundsLoaded -= DataSize;
    JASSERT(m_NumSoundsLoaded >= 0);
    JASSERT(m_SizeSoundsLoaded >= 0);
}

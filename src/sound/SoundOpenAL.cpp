// The OpenAL device and sounds: opening the default device, sources, shared buffers and uploading sample data.
#include "sound/SoundOpenAL.h"

#include "foundation/Debug.h"
#include "sound/OpenALStreamSound.h"
#include "sound/SoundReader.h"

#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// Sound files are read in steps that start here and double.
constexpr int kFirstReadBytes = 1 << 20;

// The whole mix sits 6 dB down: an effect may peak near full scale on its own, a ball's bounce, the brick it breaks
// and the sparks of the hit sound together over the music, and a machine that falls behind catches up several
// updates at once, starting their sounds in the same few milliseconds.
constexpr float kMixGain = 0.5f;

// The device exists before the program's entry runs.
CSoundDeviceOpenAL* const s_pDevice = CSoundDeviceOpenAL::Instance();
} // namespace

CSoundDeviceOpenAL* CSoundDeviceOpenAL::Instance()
{
    // Never destroyed: sound lists and other static owners still delete their sounds through the device while the
    // program ends, in whatever order the static objects go.
    static CSoundDeviceOpenAL* s_pInstance = JNEW CSoundDeviceOpenAL;
    SetHardwareDevice(s_pInstance);
    return s_pInstance;
}

CSoundDeviceOpenAL::~CSoundDeviceOpenAL()
{
    if (m_pContext || m_pDevice) CSoundDeviceOpenAL::Shutdown();
}

bool CSoundDeviceOpenAL::Init()
{
    CSoundDevice::Init();
    if (m_pContext) return true;
    m_pDevice = alcOpenDevice(nullptr);
    if (!m_pDevice) return false;
    // The device's own output limiter runs a compressor over every sample it mixes, even in silence: with the mix
    // 6 dB down it has nothing to do, and it is most of the mixing thread's work. Left to the library, it stays on
    // where the output is whole numbers clamped at full scale and goes where the output takes floating-point samples.
    const ALCint LimiterAttributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_DONT_CARE_SOFT, 0};
    const bool HasLimiterChoice = alcIsExtensionPresent(m_pDevice, "ALC_SOFT_output_limiter");
    m_pContext = alcCreateContext(m_pDevice, HasLimiterChoice ? LimiterAttributes : nullptr);
    if (!m_pContext)
    {
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
        return false;
    }
    alcMakeContextCurrent(m_pContext);
    alcProcessContext(m_pContext);
    alListenerf(AL_GAIN, kMixGain);
    return true;
}

long long CSoundDeviceOpenAL::MixClock()
{
    ALCcontext* pContext = alcGetCurrentContext();
    ALCdevice* pDevice = pContext ? alcGetContextsDevice(pContext) : nullptr;
    if (!pDevice || !alcIsExtensionPresent(pDevice, "ALC_SOFT_device_clock")) return -1;
    auto pGetInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(pDevice, "alcGetInteger64vSOFT"));
    if (!pGetInteger64) return -1;
    ALCint64SOFT Nanoseconds = -1;
    pGetInteger64(pDevice, ALC_DEVICE_CLOCK_SOFT, 1, &Nanoseconds);
    return Nanoseconds;
}

void CSoundDeviceOpenAL::HoldUpdates(bool bHold)
{
    if (!alcGetCurrentContext() || !alIsExtensionPresent("AL_SOFT_deferred_updates")) return;
    auto pChange = reinterpret_cast<void(AL_APIENTRY*)()>(
        alGetProcAddress(bHold ? "alDeferUpdatesSOFT" : "alProcessUpdatesSOFT"));
    if (pChange) pChange();
}

void CSoundDeviceOpenAL::WaitForUpdates(double Updates)
{
    ALCcontext* pContext = alcGetCurrentContext();
    ALCdevice* pDevice = pContext ? alcGetContextsDevice(pContext) : nullptr;
    if (!pDevice) return;
    ALCint Refresh = 0;
    alcGetIntegerv(pDevice, ALC_REFRESH, 1, &Refresh);
    if (Refresh <= 0 || Refresh > 1000) Refresh = 50;
    // ALC_REFRESH is the update rate rounded down, so an update lasts at most this long.
    const long long Update = 1000000000 / Refresh;
    const long long Start = MixClock();
    if (Start < 0)
    {
        std::this_thread::sleep_for(std::chrono::nanoseconds(2 * Update));
        return;
    }
    for (int Waited = 0; Waited < 4 * Update / 1000000 + 20; ++Waited)
    {
        if (static_cast<double>(MixClock() - Start) > Updates * static_cast<double>(Update)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void CSoundDeviceOpenAL::WaitForGainRamp()
{
    // The update in progress at the call may have begun before the change, the one after it has not.
    WaitForUpdates(1.5);
}

void CSoundDeviceOpenAL::WaitForNextUpdate()
{
    // The clock is read between two updates, so the first one it counts began after the call.
    WaitForUpdates(0.0);
}

void CSoundDeviceOpenAL::Shutdown()
{
    if (m_pContext)
    {
        // One fade for all: the effects that play and every stream fall silent over the next mix, then stop.
        {
            CSoundStreamLock Lock;
            for (CSound* pSound = GetFirstPlayingSound(); pSound; pSound = pSound->GetNextPlayingSound())
                if (auto* pOpenAL = dynamic_cast<CSoundOpenAL*>(pSound); pOpenAL && alIsSource(pOpenAL->GetSource()))
                    alSourcef(pOpenAL->GetSource(), AL_GAIN, 0.f);
        }
        COpenALStreamSound::SilenceAll();
        WaitForGainRamp();
        StopAllSounds();
    }
    CSoundDevice::Shutdown();
    // The shut-down functions stopped the music: its fades end on the streams' threads, which still use the output.
    COpenALStreamSound::EndStoppedStreams();
    if (m_pContext)
    {
        alcSuspendContext(m_pContext);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pDevice)
    {
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
    }
}

CSound* CSoundDeviceOpenAL::CreateSound()
{
    CSoundOpenAL* pSound = JNEW CSoundOpenAL;
    pSound->Init();
    return pSound;
}

bool CSoundDeviceOpenAL::SetStereo(bool bStereo)
{
    CSoundDevice::SetStereo(bStereo);
    return true;
}

float CSoundOpenAL::GainOfVolume(int Final)
{
    if (Final <= SOUND_MIN_PLAY_VOLUME) return 0.f;
    if (Final > 0) Final = 0;
    return static_cast<float>(Final - SOUND_MIN_PLAY_VOLUME) * 0.00030003f;
}

bool CSoundOpenAL::HasSource() const
{
    // Without a current context every name fails, so a sound made with no device open stays silent.
    return m_Source != 0 && alIsSource(m_Source) == AL_TRUE;
}

void CSoundOpenAL::ReleaseBuffer()
{
    if (!m_pBuffer) return;
    if (--m_pBuffer->m_RefCount <= 0)
    {
        alDeleteBuffers(1, &m_pBuffer->m_BufferID);
        delete m_pBuffer;
    }
    m_pBuffer = nullptr;
}

CSoundOpenAL::~CSoundOpenAL()
{
    ReleaseWaitingCopies();
    // Normally gone already (DeleteSound unloads first).
    if (HasSource()) alDeleteSources(1, &m_Source);
    ReleaseBuffer();
}

bool CSoundOpenAL::Init()
{
    if (!CSound::Init()) return false;
    // Loading runs Init again on a sound that has its source: one source per sound, not one per load.
    if (!HasSource())
    {
        m_Source = 0;
        alGenSources(1, &m_Source);
    }
    return true;
}

bool CSoundOpenAL::CopyFrom(CSound* pFrom)
{
    if (!CSound::CopyFrom(pFrom)) return false;
    ReleaseBuffer();
    CSoundOpenAL* pSource = static_cast<CSoundOpenAL*>(pFrom);
    m_pBuffer = pSource->m_pBuffer;
    if (m_pBuffer) ++m_pBuffer->m_RefCount;
    ALfloat Position[3] = {0.f, 0.f, 0.f};
    ALfloat Gain = 1.f;
    if (pSource->HasSource())
    {
        alGetSourcefv(pSource->m_Source, AL_POSITION, Position);
        alGetSourcefv(pSource->m_Source, AL_GAIN, &Gain);
    }
    if (HasSource())
    {
        alSourcei(m_Source, AL_BUFFER, m_pBuffer ? static_cast<ALint>(m_pBuffer->m_BufferID) : 0);
        alSourcefv(m_Source, AL_POSITION, Position);
        alSourcef(m_Source, AL_GAIN, Gain);
    }
    return true;
}

bool CSoundOpenAL::Play(int PlayFlags)
{
    if (!CSound::Play(PlayFlags)) return false;
    if (HasSource())
    {
        alSourcei(m_Source, AL_LOOPING, IsLooping() ? AL_TRUE : AL_FALSE);
        alSourcePlay(m_Source);
    }
    return true;
}

bool CSoundOpenAL::SetVolume(int Final)
{
    if (!HasSource()) return false;
    alSourcef(m_Source, AL_GAIN, GainOfVolume(Final));
    return true;
}

bool CSoundOpenAL::SetFrequency(int Hz)
{
    return !CSound::SetFrequency(Hz);
}

bool CSoundOpenAL::SetPan(int Pan)
{
    if (!CSound::SetPan(Pan)) return false;
    if (HasSource()) alSource3f(m_Source, AL_POSITION, static_cast<float>(Pan) * 0.0001f, 0.f, 0.f);
    return true;
}

bool CSoundOpenAL::Stop()
{
    if (!CSound::Stop() || !HasSource()) return false;
    alSourceStop(m_Source);
    return true;
}

bool CSoundOpenAL::GetPlaying()
{
    if (!HasSource()) return false;
    ALint State = AL_STOPPED;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &State);
    return State == AL_PLAYING;
}

bool CSoundOpenAL::Unload()
{
    CSound::Unload();
    const bool bHadSource = HasSource();
    if (bHadSource)
    {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
    }
    // A copy made while no device was open holds a reference without a source: released all the same.
    ReleaseBuffer();
    if (bHadSource) alDeleteSources(1, &m_Source);
    m_Source = 0;
    return bHadSource;
}

bool CSoundOpenAL::LoadSoundData(const char* FileName, int OpenFlags)
{
    if (!HasSource()) return false;
    std::unique_ptr<CSoundReader> pReader(CreateSoundReader(FileName, OpenFlags));
    if (!pReader) return false;
    CSoundFormat Format;
    pReader->GetFormat(&Format);
    // A decoding reader takes its size from the file's own header, which a damaged file may set to anything: the
    // buffer grows with the data actually delivered, and the sound is what was delivered.
    const int ReportedSize = pReader->GetDataSize() < 0 ? 0 : pReader->GetDataSize();
    std::vector<u8> Data;
    int Size = 0;
    while (Size < ReportedSize)
    {
        const int Step = std::min(ReportedSize - Size, std::max(kFirstReadBytes, Size));
        Data.resize(static_cast<size_t>(Size) + static_cast<size_t>(Step));
        const int Count = pReader->Read(Data.data() + Size, Step);
        if (Count <= 0) break;
        Size += Count;
        if (Count < Step) break;
    }
    pReader.reset();
    u8* pData = Data.data();

    ALenum ALFormat = 0;
    if (Format.Channels == 1)
        ALFormat = Format.BitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    else if (Format.Channels == 2)
        ALFormat = Format.BitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    if (Format.BitsPerSample == 16)
    {
        // WAVE data and decoded data are little-endian.
        u8* pBytes = pData;
        for (int i = 0; i + 1 < Size; i += 2)
        {
            const u16 Sample = static_cast<u16>(pBytes[i] | (pBytes[i + 1] << 8));
            std::memcpy(pBytes + i, &Sample, 2);
        }
    }
    // OpenAL takes whole sample frames only: a partial last frame is dropped.
    const int FrameBytes = Format.Channels * (Format.BitsPerSample == 8 ? 1 : 2);
    if (FrameBytes > 0) Size -= Size % FrameBytes;
    // Nothing to play. Refused, so that every loaded sound has data and leaves the loaded totals when unloaded.
    if (Size <= 0) return false;
    const int Frequency = static_cast<int>(Format.SamplesPerSecond);

    alSourceStop(m_Source);
    alSourcei(m_Source, AL_BUFFER, 0);
    if (m_pBuffer)
    {
        --m_pBuffer->m_RefCount;
        // Copies still playing the old data keep it; this sound takes a new buffer.
        if (m_pBuffer->m_RefCount > 0) m_pBuffer = nullptr;
    }
    if (!m_pBuffer)
    {
        alGetError();
        ALuint BufferID = 0;
        alGenBuffers(1, &BufferID);
        if (alGetError() != AL_NO_ERROR) return false;
        m_pBuffer = JNEW CSoundBufferRef;
        m_pBuffer->m_BufferID = BufferID;
        m_pBuffer->m_RefCount = 0;
    }
    alGetError();
    alBufferData(m_pBuffer->m_BufferID, ALFormat, pData, Size, Frequency);
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &m_pBuffer->m_BufferID);
        delete m_pBuffer;
        m_pBuffer = nullptr;
        return false;
    }
    ++m_pBuffer->m_RefCount;
    alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(m_pBuffer->m_BufferID));
    // Set only on success: a sound that failed to load holds no data and never counts as loaded.
    m_DataSize = Size;
    m_NaturalFrequency = Frequency;
    return true;
}

// CSound: loading now or on first use, copies for overlapping play, the playing list and the volume.
#include "sound/Sound.h"

#include "files/File.h"
#include "files/FileBuf.h"
#include "files/MemFileBuf.h"
#include "foundation/Assert.h"
#include "foundation/PerformanceMonitor.h"
#include "sound/SoundDevice.h"

namespace
{
CPerformanceMonitor s_CopyMonitor("Sound_Copy", 0, 0.f);
CPerformanceMonitor s_LoadingMonitor("LoadingSoundAndDecompressing", 0, 0.f);
CPerformanceMonitor s_ReadingMonitor("ReadingSoundData", 0, 0.f);
CPerformanceMonitor s_GetCopyMonitor("Sound_GetAnAvailableCopy", 1, 0.f);
CPerformanceMonitor s_PlayMonitor("PlaySound", 1, 0.f);
CPerformanceMonitor s_PlayCopyMonitor("PlaySoundCopy", 0, 0.f);

CSoundDevice* Device()
{
    return CSoundDevice::GetHardwareDevice();
}
} // namespace

CSound::~CSound()
{
    JASSERT(m_DelayedLoadFileName.IsEmpty());
    JASSERT(!m_pDelayedLoadOriginalSound);
    ReleaseWaitingCopies();
    // A sound deleted without DeleteSound must not stay reachable from the playing list.
    Device()->RemoveFromPlayingList(this);
}

bool CSound::Init()
{
    m_Frequency = 22050;
    m_NaturalFrequency = 22050;
    m_Volume = 0;
    m_DataSize = 0;
    m_Pan = 0;
    m_pNextCopy = nullptr;
    m_LastCopyFrame = 0;
    m_LastStartClock = -1;
    m_StartsAtClock = 0;
    m_pNextPlayingSound = nullptr;
    m_Flags &= ~static_cast<u32>(SOUND_NO_RESTART | SOUND_LOADED);
    return true;
}

void CSound::SetNoRestart(bool bNoRestart)
{
    if (bNoRestart)
        m_Flags |= SOUND_NO_RESTART;
    else
        m_Flags &= ~static_cast<u32>(SOUND_NO_RESTART);
}

void CSound::SetLoaded(bool bLoaded)
{
    if (bLoaded)
        m_Flags |= SOUND_LOADED;
    else
        m_Flags &= ~static_cast<u32>(SOUND_LOADED);
}

bool CSound::LoadFromFile(const char* FileName, bool bNoRestart, int Mode, int OpenFlags)
{
    // Copied first: the name may be this sound's own delayed name, which the steps below replace.
    const CJString Name(FileName);
    Stop();
    // Data already loaded leaves the totals before Init forgets its size.
    if (m_DataSize != 0) Device()->NoteSoundUnloaded(m_DataSize);
    DeleteCopies();
    Init();
    if (Mode == 1)
    {
        m_DelayedLoadFileName = Name;
        SetNoRestart(bNoRestart);
        return true;
    }
    {
        CPerformanceMonitorScope Timer(s_ReadingMonitor);
        if (!LoadSoundData(Name.GetpChars(), OpenFlags)) return false;
    }
    SetLoaded(true);
    SetNoRestart(bNoRestart);
    Device()->NoteSoundLoaded(m_DataSize);
    m_DelayedLoadFileName.Empty();
    SetDelayedOriginal(nullptr);
    ApplyVolume(0);
    SetPan(0);
    SetFrequency(GetNaturalFrequency());
    return true;
}

void CSound::ForceLoad(int Option)
{
    if (Option == LoadFileIntoMemory)
    {
        PreloadFileIntoMemory();
        return;
    }
    JASSERT(Option == LoadDataAndPrepareToPlay);
    ResolveDelayedLoad();
}

void CSound::ResolveDelayedLoad()
{
    if (m_DelayedLoadFileName.IsNotEmpty())
    {
        CPerformanceMonitorScope Timer(s_LoadingMonitor);
        const CJString Name = m_DelayedLoadFileName;
        LoadFromFile(Name.GetpChars(), IsNoRestart(), 0, 0);
    }
    if (CSound* pSource = m_pDelayedLoadOriginalSound)
    {
        pSource->ResolveDelayedLoad();
        // A source that could not load stays delayed: the copy keeps waiting instead of asking again and again.
        if (pSource->IsDelayedLoad()) return;
        CompleteCopyFrom(pSource);
    }
}

void CSound::CompleteCopyFrom(CSound* pSource)
{
    // Copies made from this one while it waited become copies of the source itself.
    while (m_pFirstWaitingCopy)
        m_pFirstWaitingCopy->SetDelayedOriginal(pSource);
    SetDelayedOriginal(nullptr);
    const bool bNoRestart = IsNoRestart();
    const int Volume = m_Volume;
    const int Pan = m_Pan;
    CopyFrom(pSource);
    SetNoRestart(bNoRestart);
    ApplyVolume(Volume);
    SetPan(Pan);
}

void CSound::PreloadFileIntoMemory()
{
    if (m_DelayedLoadFileName.IsEmpty() || FindFileBufByName(m_DelayedLoadFileName.GetpChars())) return;
    CMemFileBuf* pBuffer = CMemFileBuf::CreateFromFile(m_DelayedLoadFileName.GetpChars(), CFile::modeRead);
    if (!pBuffer) return;
    CJString BufferName;
    MakeFileBufName(pBuffer, &BufferName, m_DelayedLoadFileName.GetpChars());
    m_DelayedLoadFileName = BufferName;
}

void CSound::SetDelayedOriginal(CSound* pOriginal)
{
    if (CSound* pOld = m_pDelayedLoadOriginalSound)
    {
        for (CSound** ppLink = &pOld->m_pFirstWaitingCopy; *ppLink; ppLink = &(*ppLink)->m_pNextWaitingCopy)
            if (*ppLink == this)
            {
                *ppLink = m_pNextWaitingCopy;
                break;
            }
        m_pNextWaitingCopy = nullptr;
    }
    m_pDelayedLoadOriginalSound = pOriginal;
    if (pOriginal)
    {
        m_pNextWaitingCopy = pOriginal->m_pFirstWaitingCopy;
        pOriginal->m_pFirstWaitingCopy = this;
    }
}

void CSound::ReleaseWaitingCopies()
{
    while (CSound* pCopy = m_pFirstWaitingCopy)
    {
        if (IsLoaded() && m_DataSize != 0)
            // The data is here: the copy takes its share of it now.
            pCopy->CompleteCopyFrom(this);
        else if (m_pDelayedLoadOriginalSound)
            pCopy->SetDelayedOriginal(m_pDelayedLoadOriginalSound);
        else
        {
            pCopy->SetDelayedOriginal(nullptr);
            // A file still to be read becomes the copy's own delayed load (a memory buffer, used up by one open,
            // stays with this sound, and the copy then loads nothing).
            if (m_DelayedLoadFileName.IsNotEmpty() && !FindFileBufByName(m_DelayedLoadFileName.GetpChars()))
                pCopy->m_DelayedLoadFileName = m_DelayedLoadFileName;
        }
    }
}

bool CSound::CopyFrom(CSound* pFrom)
{
    CPerformanceMonitorScope Timer(s_CopyMonitor);
    JASSERT(this != pFrom);
    JASSERT(pFrom);
    if (pFrom->IsDelayedLoad())
    {
        SetDelayedOriginal(pFrom);
        return false;
    }
    Unload();
    Init();
    m_Pan = pFrom->m_Pan;
    m_ListIndex = pFrom->m_ListIndex;
    m_Flags = pFrom->m_Flags;
    m_Frequency = pFrom->m_Frequency;
    m_NaturalFrequency = pFrom->m_NaturalFrequency;
    m_Volume = pFrom->m_Volume;
    m_LastCopyFrame = 0;
    m_DataSize = 0;
    m_pNextCopy = nullptr;
    m_pNextPlayingSound = nullptr;
    SetNoRestart(false);
    ApplyVolume(m_Volume);
    SetPan(0);
    SetFrequency(GetNaturalFrequency());
    return true;
}

CSound* CSound::GetAnAvailableCopy()
{
    CPerformanceMonitorScope Timer(s_GetCopyMonitor);
    CSoundDevice* pDevice = Device();
    if (m_LastCopyFrame >= pDevice->GetFrameCount()) return nullptr;
    m_LastCopyFrame = pDevice->GetFrameCount();
    if (static_cast<unsigned>(pDevice->CountPlayingSounds()) >= static_cast<unsigned>(pDevice->GetMaxSounds()))
        return this;
    if (!CheckPlaying()) return this;
    if (!m_pNextCopy)
    {
        m_pNextCopy = pDevice->CreateSound();
        if (!m_pNextCopy) return this;
        if (!m_pNextCopy->CopyFrom(this))
        {
            pDevice->DeleteSound(m_pNextCopy);
            m_pNextCopy = nullptr;
            return this;
        }
        JASSERT(!m_pNextCopy->GetPlaying());
    }
    return m_pNextCopy->GetAnAvailableCopy();
}

bool CSound::Play(int PlayFlags)
{
    CPerformanceMonitorScope Timer(s_PlayMonitor);
    CSoundDevice* pDevice = Device();
    // A sound does not count against the limit for its own restart. One that keeps playing through a refused or
    // copied Play goes back into the list below, so StopAllSounds still reaches it.
    const bool bWasListed = pDevice->RemoveFromPlayingList(this);
    bool bStart = false;
    if (static_cast<unsigned>(pDevice->CountPlayingSounds()) < static_cast<unsigned>(pDevice->GetMaxSounds()))
    {
        ResolveDelayedLoad();
        // The output starts every sound at the beginning of an update, so the starts of one sound before it has
        // mixed again sound together to the sample and add up: a game that catches up several updates at once asks
        // for a bounce in each of them. The mix's headroom covers two.
        const long long Clock = pDevice->GetMixClock();
        const bool bStartsLeft = Clock < 0 || Clock != m_LastStartClock || m_StartsAtClock < kMostStartsPerMix;
        if ((PlayFlags & SOUND_PLAY_COPY_IF_PLAYING) && CheckPlaying())
        {
            CPerformanceMonitorScope CopyTimer(s_PlayCopyMonitor);
            if (bStartsLeft)
                if (CSound* pCopy = GetAnAvailableCopy(); pCopy && pCopy->Play(PlayFlags)) NoteStart(Clock);
        }
        else if (!(IsNoRestart() && CheckPlaying()))
        {
            ApplyVolume(m_Volume);
            pDevice->AddToPlayingList(this);
            bStart = true;
            NoteStart(Clock);
        }
    }
    if (!bStart && bWasListed && !pDevice->IsInPlayingList(this) && GetPlaying()) pDevice->AddToPlayingList(this);
    return bStart;
}

void CSound::NoteStart(long long Clock)
{
    m_StartsAtClock = Clock == m_LastStartClock ? m_StartsAtClock + 1 : 1;
    m_LastStartClock = Clock;
}

bool CSound::SetFrequency(int Hz)
{
    ResolveDelayedLoad();
    if (Hz == m_Frequency) return false;
    JASSERT(Hz >= 100 && Hz <= 100000);
    return true;
}

bool CSound::SetPan(int Pan)
{
    ResolveDelayedLoad();
    if (Pan == m_Pan) return false;
    m_Pan = Pan;
    return true;
}

bool CSound::Stop()
{
    if (!CheckPlaying()) return false;
    Device()->RemoveFromPlayingList(this);
    return true;
}

bool CSound::Unload()
{
    Stop();
    // Copies waiting for this sound take what they need before it goes.
    ReleaseWaitingCopies();
    if (m_DataSize != 0) Device()->NoteSoundUnloaded(m_DataSize);
    m_DataSize = 0;
    SetLoaded(false);
    if (m_DelayedLoadFileName.IsNotEmpty()) DeleteFileBufByName(m_DelayedLoadFileName.GetpChars());
    m_DelayedLoadFileName.Empty();
    SetDelayedOriginal(nullptr);
    DeleteCopies();
    return true;
}

void CSound::DeleteCopies()
{
    if (!m_pNextCopy) return;
    JASSERT(m_pNextCopy->m_DataSize == 0);
    // The copy's Unload deletes the rest of the chain.
    m_pNextCopy->Unload();
    delete m_pNextCopy;
    m_pNextCopy = nullptr;
}

bool CSound::CheckPlaying()
{
    if (GetPlaying()) return true;
    Device()->RemoveFromPlayingList(this);
    return false;
}

void CSound::ApplyVolume(int Volume)
{
    // The delayed load comes first: loading starts the sound afresh, which would forget a volume stored before.
    ResolveDelayedLoad();
    m_Volume = Volume;
    SetVolume(Device()->GetFinalVolume(Volume));
}

int CSound::GetFrequency()
{
    ResolveDelayedLoad();
    return m_Frequency;
}

int CSound::GetNaturalFrequency()
{
    ResolveDelayedLoad();
    return m_NaturalFrequency;
}

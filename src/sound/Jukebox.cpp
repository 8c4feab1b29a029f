// CJukeBox: the singleton, starting pieces, fades and the play list's look-up by either sound extension.
#include "sound/Jukebox.h"

#include "foundation/Debug.h"
#include "foundation/StringUtil.h"
#include "foundation/HalPath.h"
#include "sound/MusicMixer.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"

#include <cmath>

CSoundFileList g_MusicPlayList;

namespace
{
CJukeBox* s_pJukeBox = nullptr;

// The music files: ".wav" and ".ogg" below "Music/".
CFileEnumInputs MusicFiles()
{
    CFileEnumInputs Music;
    Music.SetFiles("Music/", "wav");
    Music.AddExtension("ogg");
    return Music;
}
} // namespace

int CSoundFileList::Find(const char* Name, int Hint)
{
    if (!Name) return -1;
    const int Index = CFileList::Find(Name, Hint);
    if (Index != -1) return Index;
    CJString Swapped;
    return SwapSoundExtension(Name, &Swapped) ? CFileList::Find(Swapped, -1) : -1;
}

int CSoundFileList::Find(const CJString& Name, int Hint)
{
    if (Name.IsUnicode()) return CFileList::Find(Name, Hint);
    return Find(Name.GetpChars(), Hint);
}

const char* CSoundFileList::GetPlayableFilePath(int Index)
{
    const char* pName = GetItemName(Index);
    return pName && HalIsSafeRelativePath(pName) ? MakeFullPath(pName) : nullptr;
}

CJukeBox* CJukeBox::Instance()
{
    if (s_pJukeBox) return s_pJukeBox;
    s_pJukeBox = JNEW CJukeBox(MusicFiles());
    // Before the device closes, so that the stream's source goes while the context exists.
    CSoundDevice::GetHardwareDevice()->AddShutdownFunction(&CJukeBox::Destroy);
    return s_pJukeBox;
}

void CJukeBox::Destroy()
{
    delete s_pJukeBox;
    s_pJukeBox = nullptr;
}

CSoundFileList* CJukeBox::GetpPlayList()
{
    return &g_MusicPlayList;
}

CJukeBox::CJukeBox(const CFileEnumInputs& Music)
{
    g_MusicPlayList.Refresh(Music, CFileList::kOrderShuffled, nullptr, 0);
}

void CJukeBox::Play(const char* Name)
{
    m_CurrentName = Name ? Name : "";
    m_bMusicOn = 1;
    m_bFading = 0;
    m_FadeDuration = 0.f;
    m_FadeElapsed = 0.f;
}

void CJukeBox::Play(int Index)
{
    Play(g_MusicPlayList.GetItemName(Index));
}

void CJukeBox::FadeTo(const char* Name, float Seconds)
{
    m_NextName = Name ? Name : "";
    m_bFading = 1;
    m_bMusicOn = 1;
    m_FadeDuration = Seconds;
    m_FadeElapsed = 0.f;
    Apply();
}

void CJukeBox::FadeTo(int Index, float Seconds)
{
    FadeTo(g_MusicPlayList.GetItemName(Index), Seconds);
}

void CJukeBox::Apply()
{
    // A piece that ended is collected, so that IsPlaying turns false.
    ReapFinished();
    int Volume = m_BaseVolume;
    if (m_FadeDuration != 0.f)
        Volume +=
            static_cast<int>(std::lround(m_FadeElapsed / m_FadeDuration * static_cast<float>(SOUND_MIN_PLAY_VOLUME)));
    if (m_bMusicOn && Volume > SOUND_MIN_PLAY_VOLUME)
    {
        if (!IsPlaying() && m_CurrentName.IsEmpty() && CMusicMixer::Exists())
        {
            // The music mixer plays the game's music: the jukebox plays a piece asked for by name (the start sound)
            // but never goes on with its own play order, so that one music stream plays at a time. The mixer's
            // music begins as the start sound ends.
            CMusicMixer::StartIfSilent();
        }
        else if (!IsPlaying())
        {
            SetVolume(Volume);
            StartFile(m_CurrentName.IsEmpty() ? nullptr : m_CurrentName.GetpChars());
            m_CurrentName.Empty();
            // Nothing to play, or a piece that cannot be played: silent until the music volume is set again.
            if (!IsPlaying()) m_BaseVolume = SOUND_MIN_PLAY_VOLUME;
        }
        else if (!m_CurrentName.IsEmpty())
        {
            StartFile(m_CurrentName.GetpChars());
            m_CurrentName.Empty();
        }
        if (GetVolume() != Volume) SetVolume(Volume);
    }
    else if (IsPlaying())
    {
        Stop();
    }
}

void CJukeBox::Update(float Seconds)
{
    if (m_bFading)
    {
        m_FadeElapsed += Seconds;
        if (m_FadeElapsed >= m_FadeDuration)
        {
            SetVolume(m_BaseVolume);
            m_CurrentName = m_NextName;
            m_bFading = 0;
            m_FadeDuration = 0.f;
            m_FadeElapsed = 0.f;
            m_bMusicOn = 1;
        }
    }
    Apply();
}

int CJukeBox::StartFile(const char* Name)
{
    if (Name && IsPlaying())
    {
        // The piece that plays goes on undisturbed; any other name, known or not, stops it.
        const int Index = g_MusicPlayList.Find(Name, -1);
        const char* pCurrent = g_MusicPlayList.GetCurrentFileName();
        if (Index != -1 && pCurrent && StrICmp(g_MusicPlayList.GetFileName(Index), pCurrent) == 0) return 1;
        Stop();
    }
    if (IsPlaying()) return 1;
    if (g_MusicPlayList.GetNumItems() == 0) return 0;
    const char* pName = g_MusicPlayList.GetNextFileName(Name);
    const char* pPath = pName ? g_MusicPlayList.GetPlayableFilePath(g_MusicPlayList.Find(pName, -1)) : nullptr;
    return pPath && Start(pPath, 0, false) ? 1 : 0;
}

// CMusicMixer: switching tracks with cross-fades, the mix-in, volumes, and the class records of the mixer's data.
#include "sound/MusicMixer.h"

#include "foundation/Assert.h"
#include "properties/ObjectProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sound/Jukebox.h"
#include "sound/OpenALStreamSound.h"
#include "sound/SoundDevice.h"

namespace
{
CMusicMixer* s_pMixer = nullptr;

// The music volume of the sound options.
int MusicVolume()
{
    return CJukeBox::Instance()->GetBaseVolume();
}

// The full path of a song of the play list; null for an index outside it.
const char* SongPath(int Song)
{
    return CJukeBox::GetpPlayList()->GetPlayableFilePath(Song);
}
} // namespace

IMPLEMENT_CLASS_INFO(CMusicMixerData, CObject, 0.0f)
IMPLEMENT_CLASS_INFO(CMusicMixer, CObject, 0.0f)

int CMusicMixer::s_DefaultTrack = 2;
int CMusicMixer::s_NumMixers = 0;

CProperty* CMusicMixerSongListProperty::Clone() const
{
    JASSERT(!"CMusicMixerSongListProperty::Clone");
    return nullptr;
}

CVirtualArray* CMusicMixerSongListProperty::GetList(const CObject*) const
{
    CJukeBox::Instance();
    return CJukeBox::GetpPlayList();
}

void CMusicMixerData::DeclareProperties()
{
    ADD_PROPERTY(CMusicMixerData,
                 JNEW CFloatProperty("Num Seconds To Switch", JMEMBER_OFFSET(CMusicMixerData, m_SecondsToSwitch),
                                     JMEMBER_SIZE(CMusicMixerData, m_SecondsToSwitch), 0, EDIT_MODE_EDITABLE, 5.0f));
    static const char* const s_SongNames[3] = {"Full Mix Song", "Med Mix Song", "Ambient Song"};
    for (int i = 0; i < 3; ++i)
        ADD_PROPERTY(CMusicMixerData,
                     JNEW CMusicMixerSongListProperty(s_SongNames[i], JMEMBER_OFFSET(CMusicMixerData, m_Songs) + 4 * i,
                                                      4, 0, EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    SGetClassInfo()->GetLastProperty()->SetAlternativeName("Ambiant Song");
}

CMusicMixerData::CMusicMixerData()
{
    InitializeProperties();
    m_SecondsToSwitch = 0.f;
    for (int& Song : m_Songs)
        Song = 0;
}

CMusicMixerData::~CMusicMixerData()
{
    DestroyProperties();
}

void CMusicMixer::DeclareProperties()
{
    ADD_PROPERTY(CMusicMixer, JNEW CObjectProperty("Mixer Data", JMEMBER_OFFSET(CMusicMixer, m_Data),
                                                   JMEMBER_SIZE(CMusicMixer, m_Data), 0,
                                                   CMusicMixerData::SGetClassInfo(), EDIT_MODE_EDITABLE));
    ADD_PROPERTY(CMusicMixer, JNEW CUintProperty("Debug/Cur Song Index", JMEMBER_OFFSET(CMusicMixer, m_CurTrack),
                                                 JMEMBER_SIZE(CMusicMixer, m_CurTrack), 0, EDIT_MODE_READ_ONLY, 2));
    ADD_PROPERTY(CMusicMixer, JNEW CUintProperty("Debug/Qued Song Index", JMEMBER_OFFSET(CMusicMixer, m_QueuedTrack),
                                                 JMEMBER_SIZE(CMusicMixer, m_QueuedTrack), 0, EDIT_MODE_READ_ONLY, 2));
}

CMusicMixer::CMusicMixer()
    : m_CurTrack(s_DefaultTrack), m_QueuedTrack(s_DefaultTrack), m_pMainStream(JNEW COpenALStreamSound),
      m_pMixInStream(JNEW COpenALStreamSound)
{
    InitializeProperties();
    // No song until one is set: a track that nobody gave a song must not play whatever the play list holds first.
    for (int& Song : m_Data.m_Songs)
        Song = -1;
    ++s_NumMixers;
}

CMusicMixer::~CMusicMixer()
{
    --s_NumMixers;
    delete m_pMainStream;
    delete m_pMixInStream;
    DestroyProperties();
}

CMusicMixer* CMusicMixer::Instance()
{
    // A mixer made after the device shut down would stream into nothing and outlive its clean-up.
    JASSERT(!CSoundDevice::GetHardwareDevice()->IsShutDown());
    if (!s_pMixer)
    {
        s_pMixer = JNEW CMusicMixer;
        CSoundDevice::GetHardwareDevice()->AddShutdownFunction(&CMusicMixer::Destroy);
    }
    return s_pMixer;
}

void CMusicMixer::Destroy()
{
    delete s_pMixer;
    s_pMixer = nullptr;
}

bool CMusicMixer::Exists()
{
    return s_NumMixers > 0;
}

void CMusicMixer::SetDefaultTrack(int TrackNum)
{
    s_DefaultTrack = TrackNum;
    CMusicMixer* pMixer = Instance();
    for (int& bChanged : pMixer->m_TrackChanged)
        bChanged = 0;
}

void CMusicMixer::StartIfSilent()
{
    if (!s_pMixer || s_pMixer->m_pMainStream->IsPlaying() || CJukeBox::GetpPlayList()->GetNumItems() == 0) return;
    s_pMixer->m_pMainStream->ReapFinished();
    s_pMixer->m_SecondsPassed = s_pMixer->m_Data.m_SecondsToSwitch;
    s_pMixer->SwitchToTrack(s_pMixer->m_CurTrack);
}

void CMusicMixer::SetTrackSong(int TrackNum, int Song)
{
    JASSERT(TrackNum >= 0 && TrackNum < kNumTracks);
    if (Song != m_Data.m_Songs[TrackNum])
    {
        m_Data.m_Songs[TrackNum] = Song;
        m_TrackChanged[TrackNum] = 1;
    }
    else
    {
        m_TrackChanged[TrackNum] = 0;
    }
}

int CMusicMixer::GetTrackSong(int TrackNum) const
{
    JASSERT(TrackNum >= 0 && TrackNum < kNumTracks);
    return m_Data.m_Songs[TrackNum];
}

void CMusicMixer::SetMixerData(const CMusicMixerData& Data)
{
    for (int i = 0; i < kNumTracks; ++i)
        SetTrackSong(i, Data.m_Songs[i]);
    // A longer switching time must not pass for a cross-fade in progress: the switch below would only be queued.
    const bool bCrossFading = IsCrossFading();
    m_Data.m_SecondsToSwitch = Data.m_SecondsToSwitch;
    if (!bCrossFading) m_SecondsPassed = m_Data.m_SecondsToSwitch;
    SwitchToTrack(m_CurTrack);
}

void CMusicMixer::StartTrackSong(int TrackNum, int Song)
{
    // One music stream at a time: while the jukebox plays (the start sound) the song waits for it to end, and starts
    // as it ends on the stream's own time, however long the main loop is held up then (a load at start-up).
    m_pMainStream->StartAfter(*CJukeBox::Instance(), SongPath(Song), 0, true);
    m_PlayingSong = Song;
    // Started from its beginning: the song counts as played since it was changed.
    m_TrackChanged[TrackNum] = 0;
    m_SecondsPassed = m_Data.m_SecondsToSwitch;
}

bool CMusicMixer::SwitchToTrack(int TrackNum)
{
    if (CJukeBox::GetpPlayList()->GetNumItems() == 0) return false;
    // The ambient track plays under a mix-in; the track asked for follows it.
    if (m_pMixInStream->IsPlaying() && TrackNum != 2)
    {
        m_ReturnTrack = TrackNum;
        TrackNum = 2;
    }
    if (IsCrossFading())
    {
        m_QueuedTrack = TrackNum;
        return true;
    }
    JASSERT(TrackNum >= 0 && TrackNum < kNumTracks);
    const int Song = GetTrackSong(TrackNum);
    if (Song < 0)
    {
        m_QueuedTrack = m_CurTrack;
        return false;
    }
    // Play asks for its track every update: the stream's lock, which a refill holds while it decodes, is taken only
    // for a change of volume.
    if (m_pMainStream->GetVolume() != MusicVolume()) m_pMainStream->SetVolume(MusicVolume());
    if (!m_pMainStream->IsPlaying())
    {
        StartTrackSong(TrackNum, Song);
    }
    else if (Song == m_PlayingSong)
    {
        // The song plays already (a track whose song was just set to it included): nothing to fade, nothing to
        // start again; m_CurTrack stays when another track has the same song.
        m_TrackChanged[TrackNum] = 0;
        if (m_QueuedTrack == m_CurTrack) return false;
    }
    else if (m_pMainStream->QueueNext(SongPath(Song), 1.f, m_TrackChanged[TrackNum] != 0, m_Data.m_SecondsToSwitch))
    {
        m_PlayingSong = Song;
        m_TrackChanged[TrackNum] = 0;
        m_SecondsPassed = 0.f;
        // Without a cross-fade time no update would ever bring the new song in: it takes over at once.
        if (!(m_Data.m_SecondsToSwitch > 0.f)) m_pMainStream->SwitchToQueued();
    }
    else
    {
        // Missing, or another format or rate: the new song replaces the music at once.
        m_pMainStream->Stop();
        StartTrackSong(TrackNum, Song);
    }
    m_CurTrack = TrackNum;
    m_QueuedTrack = TrackNum;
    return true;
}

void CMusicMixer::Update(float Seconds)
{
    m_pMainStream->ReapFinished();
    m_pMixInStream->ReapFinished();
    if (m_ReturnTrack >= 0 && m_ReturnTrack < kNumTracks && !m_pMixInStream->IsPlaying())
    {
        // The mix-in has ended: back to the track that played before it.
        const int Track = m_ReturnTrack;
        m_ReturnTrack = kNoTrack;
        SwitchToTrack(Track);
    }
    if (CJukeBox::GetpPlayList()->GetNumItems() == 0) return;

    const float Before = m_SecondsPassed;
    m_SecondsPassed += Seconds;
    if (Before < m_Data.m_SecondsToSwitch)
    {
        m_pMainStream->SetMixLevel(1.f - Before / m_Data.m_SecondsToSwitch);
        if (m_SecondsPassed >= m_Data.m_SecondsToSwitch) m_pMainStream->SwitchToQueued();
    }
    else if (m_QueuedTrack != m_CurTrack)
    {
        SwitchToTrack(m_QueuedTrack);
    }
    if (!m_pMainStream->IsPlaying())
    {
        // Starts the music, or tries again after a failure.
        m_SecondsPassed = m_Data.m_SecondsToSwitch;
        SwitchToTrack(m_CurTrack);
    }

    // The streams follow changes of the music volume and of the master volume.
    const int Volume = MusicVolume();
    const int Master = CSoundDevice::GetHardwareDevice()->GetMasterVolume();
    if (!m_bHasMasterVolume)
    {
        m_bHasMasterVolume = true;
        m_LastMasterVolume = Master;
    }
    if (Volume != m_pMainStream->GetVolume() || Master != m_LastMasterVolume)
    {
        m_LastMasterVolume = Master;
        m_pMainStream->SetVolume(Volume);
        m_pMixInStream->SetVolume(Volume);
    }
}

void CMusicMixer::PlayMixIn(int Song)
{
    if (Song == m_MixInSong && m_pMixInStream->IsPlaying()) return;
    m_ReturnTrack = m_QueuedTrack;
    SwitchToTrack(2);
    // The volume first, so that the first samples play at the music volume.
    m_pMixInStream->SetVolume(MusicVolume());
    m_pMixInStream->Start(SongPath(Song), 0, false);
    m_MixInSong = Song;
}

void CMusicMixer::StopMainStream()
{
    m_pMainStream->SwitchToQueued();
    m_pMainStream->Stop();
}

CJString CMusicMixer::GetDebugInfo()
{
    CSoundFileList* pList = CJukeBox::GetpPlayList();
    CJString Info("Music Mixer\n");
    auto SongLine = [&](const char* Label, int TrackNum) {
        const char* pName = pList->GetItemName(GetTrackSong(TrackNum));
        Info += CJString(Label) + (pName ? pName : "") + "\n";
    };
    SongLine("Full: ", 0);
    SongLine("Medium: ", 1);
    SongLine("Ambient: ", 2);
    CJString Text;
    Text.Format("Cur Track Index: %d\nQued Track Index: %d\nSeconds To Switch: %f\nSeconds Passed: %f\n", m_CurTrack,
                m_QueuedTrack, static_cast<double>(m_Data.m_SecondsToSwitch), static_cast<double>(m_SecondsPassed));
    return Info + Text;
}

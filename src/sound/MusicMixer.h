// CMusicMixer: the game's music as three cross-faded tracks and a mix-in; CMusicMixerData, a background's songs.
#pragma once

#include "object/Object.h"
#include "properties/ChoiceProperty.h"

class COpenALStreamSound;

// The songs of the three tracks (indexes in the jukebox's play list) and the length of a cross-fade. Made in code
// it holds 0 seconds and song 0 everywhere; restoring the defaults gives 5 seconds.
class CMusicMixerData : public CObject
{
    DECLARE_CLASS_INFO(CMusicMixerData)
    static void DeclareProperties();
    CMusicMixerData();
    ~CMusicMixerData() override;

    float m_SecondsToSwitch;
    int m_Songs[3]; // full, medium, ambient
};

// A choice of the jukebox's play list (made on first use).
class CMusicMixerSongListProperty : public CListPropertyABC
{
public:
    using CListPropertyABC::CListPropertyABC;
    // Cloning is a programming error: nothing derives from the classes that declare this kind.
    CProperty* Clone() const override;
    CVirtualArray* GetList(const CObject* pObject) const override;
};

// Track 0 plays the full mix, 1 the medium mix, 2 the ambient mix. A track without a song (-1, as each is until a
// song is set) leaves the music as it is. Switching to another track cross-fades to its
// song over the data's switching time, heard from the switch on (not after the music the stream has queued), keeping
// the musical position unless the song was changed since it last played; a switch asked for during a cross-fade follows
// when it ends. The mix-in plays a song once over the ambient track, then the music returns to the track that played
// before. Both streams play at the jukebox's base volume. While the jukebox plays (its start sound), the music waits,
// queued, for it to end. Main thread only.
class CMusicMixer : public CObject
{
    DECLARE_CLASS_INFO(CMusicMixer)
    static void DeclareProperties();
    CMusicMixer();
    ~CMusicMixer() override;

    enum
    {
        kNumTracks = 3,
        kNoTrack = 3,
    };

    // Made on first use; the sound device's shut-down destroys it, and none may be made after that.
    static CMusicMixer* Instance();
    static void Destroy();
    // Whether a mixer exists, the game's or another: the game's music then belongs to it, not to the jukebox.
    static bool Exists();
    // The track a new mixer starts on (2 unless changed); also forgets which songs were changed.
    static void SetDefaultTrack(int TrackNum);
    // When the game's mixer is made and plays nothing, starts its current track's song (no cross-fade): the music
    // follows the jukebox's start sound as soon as it ends, also while the program is still starting up.
    static void StartIfSilent();

    void SetTrackSong(int TrackNum, int Song);
    int GetTrackSong(int TrackNum) const;
    void SetMixerData(const CMusicMixerData& Data);
    // False with an empty play list, or when the track's song already plays unchanged.
    bool SwitchToTrack(int TrackNum);
    // Once per game update with its length in seconds.
    void Update(float Seconds);
    void PlayMixIn(int Song);
    void StopMainStream();
    // The mixer's state as text for a developer's overlay, one line each (each ending in a line feed).
    CJString GetDebugInfo();

    int GetCurTrack() const { return m_CurTrack; }
    int GetQueuedTrack() const { return m_QueuedTrack; }
    float GetSecondsPassed() const { return m_SecondsPassed; }
    const CMusicMixerData& GetMixerData() const { return m_Data; }
    COpenALStreamSound* GetMainStream() const { return m_pMainStream; }
    COpenALStreamSound* GetMixInStream() const { return m_pMixInStream; }

private:
    bool IsCrossFading() const { return m_SecondsPassed < m_Data.m_SecondsToSwitch; }
    // Starts the song from its beginning, looping, with no cross-fade.
    void StartTrackSong(int TrackNum, int Song);

    float m_SecondsPassed = 0.f;
    CMusicMixerData m_Data;
    int m_CurTrack;
    int m_QueuedTrack;
    int m_ReturnTrack = kNoTrack;
    int m_TrackChanged[kNumTracks] = {};
    COpenALStreamSound* m_pMainStream;
    int m_PlayingSong = -1; // the song the main stream plays, or fades in
    int m_MixInSong = -1;
    COpenALStreamSound* m_pMixInStream;
    bool m_bHasMasterVolume = false; // m_LastMasterVolume was taken
    int m_LastMasterVolume = 0;

    static int s_DefaultTrack;
    static int s_NumMixers;
};

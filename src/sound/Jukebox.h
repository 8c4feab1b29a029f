// CJukeBox: background music from the folder "Music/" in shuffled order on one stream, with fades; its play list.
#pragma once

#include "foundation/JString.h"
#include "object/FileList.h"
#include "sound/OpenALStreamSound.h"

// The music play list. A name that is not found is looked up again with ".wav" and ".ogg" swapped, so a piece can
// be asked for by either name.
class CSoundFileList : public CFileList
{
public:
    using CFileList::Find;
    int Find(const char* Name, int Hint) override;
    int Find(const CJString& Name, int Hint) override;
    // The full path of the file at Index; null outside the list or for a name (from an archive) that would lead
    // out of the music folder.
    const char* GetPlayableFilePath(int Index);
};

// The play list of the jukebox and the music mixer, filled when the jukebox is created.
extern CSoundFileList g_MusicPlayList;

// Plays the named piece, or else the next of the shuffled play order, and goes on with the next when a piece ends
// for as long as music is on; while a music mixer exists, a piece that ends is followed by silence. Volumes are
// hundredths of a decibel; at or below -3333 the jukebox is silent. The fade lowers the volume linearly to 33.33 dB
// below the base volume, then switches to the next name. Main thread only.
class CJukeBox : public COpenALStreamSound
{
public:
    enum
    {
        kDefaultMusicVolume = -1112,
    };

    // Made on first use over the files of "Music/" ending ".wav" or ".ogg"; the sound device's shut-down
    // destroys it.
    static CJukeBox* Instance();
    // The shut-down function: destroys the jukebox (its music stops); the next Instance makes a new one.
    static void Destroy();
    // Never null.
    static CSoundFileList* GetpPlayList();

    // The piece to start at the next Apply (null or empty: the next of the play order); music on, no fade.
    void Play(const char* Name);
    // The same with the play list's file at Index; -1 (or an index outside the list) names none.
    void Play(int Index);
    // Fades the playing piece out over Seconds, then switches to Name (null or empty: the playing piece goes on at
    // the base volume).
    void FadeTo(const char* Name, float Seconds);
    void FadeTo(int Index, float Seconds);
    // Starts, stops or changes the music and sets its volume as the state asks.
    void Apply();
    // Advances the fade by Seconds, then applies; once per game update.
    void Update(float Seconds);
    // Starts Name (null: the next of the play order) unless it is the piece already playing; 1 when music plays.
    int StartFile(const char* Name);

    // The music volume of the sound options; a failed start sets it to -3333.
    void SetBaseVolume(int Volume) { m_BaseVolume = Volume; }
    int GetBaseVolume() const { return m_BaseVolume; }
    bool IsMusicOn() const { return m_bMusicOn != 0; }
    bool IsFading() const { return m_bFading != 0; }

private:
    explicit CJukeBox(const CFileEnumInputs& Music);
    ~CJukeBox() override = default;

    int m_BaseVolume = kDefaultMusicVolume;
    CJString m_CurrentName; // the piece to start at the next Apply
    CJString m_NextName;    // the piece to switch to when the fade ends
    int m_bFading = 0;
    int m_bMusicOn = 0;
    float m_FadeDuration = 0.f; // 0 when no fade is set
    float m_FadeElapsed = 0.f;
};

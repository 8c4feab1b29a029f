// CSound: one sound effect of the device, loaded at once or on first use, played in copies when it overlaps itself.
#pragma once

#include "foundation/JString.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"

enum
{
    SOUND_NO_RESTART = 0x08, // Play does nothing while the sound is already playing
    SOUND_LOADED = 0x10,     // the sample data has been loaded
};

// Play flag: a sound that is already playing starts an overlapping copy instead of restarting.
enum
{
    SOUND_PLAY_COPY_IF_PLAYING = 1,
};

// The base of the output's sounds. The derived class supplies the output behind GetPlaying, SetVolume and
// LoadSoundData and calls the base part of every other operation first. A sound owns its chain of copies; copies
// share the output data of their source and never count as loaded. A sound is unloaded before it is deleted
// (CSoundDevice::DeleteSound does both). Main thread only.
class CSound : public CPooledClassBase
{
public:
    enum EForceLoadOption
    {
        LoadFileIntoMemory = 0,       // read the file into memory now, decode it on first use
        LoadDataAndPrepareToPlay = 1, // load the sample data now
    };

    CSound() = default;
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Frequency 22050, volume and pan 0, no copies, not loaded, not in the playing list.
    virtual bool Init();
    // Makes this sound a copy of pFrom sharing its data. While pFrom has not loaded yet, only remembers it (the
    // copy completes on first use) and answers false.
    virtual bool CopyFrom(CSound* pFrom);
    // True when this sound itself is to be started (the derived part then starts its output). With
    // SOUND_PLAY_COPY_IF_PLAYING a sound that is playing starts an available copy instead, unless the sound and its
    // copies started twice since the output last mixed.
    virtual bool Play(int PlayFlags);
    // Applies an already computed final volume to the output; callers use ApplyVolume.
    virtual bool SetVolume(int Final) = 0;
    // False when Hz is the current frequency; otherwise Hz must be 100..100000. The frequency never changes.
    virtual bool SetFrequency(int Hz);
    // False when Pan (-10000 left .. 10000 right) is the current pan; otherwise stores it.
    virtual bool SetPan(int Pan);
    // True when the sound was playing and has left the playing list (the derived part then stops its output).
    virtual bool Stop();
    // Back to the unloaded state: stopped, data released, delayed load forgotten, copies deleted.
    virtual bool Unload();
    virtual ~CSound();
    virtual bool GetPlaying() = 0;
    // Reads the file's samples into the output; sets m_DataSize and m_NaturalFrequency.
    virtual bool LoadSoundData(const char* FileName, int OpenFlags) = 0;

    // Mode 1 only records the file for a load on first use; mode 0 loads now.
    bool LoadFromFile(const char* FileName, bool bNoRestart, int Mode, int OpenFlags);
    void ForceLoad(int Option);
    // Performs a pending delayed load (a file, or the completion of a copy).
    void ResolveDelayedLoad();
    // Reads a delayed file into memory now, so the later load decodes from memory.
    void PreloadFileIntoMemory();
    // A sound of this chain that may be started now (see Play); null when this sound already answered in this update.
    CSound* GetAnAvailableCopy();
    // GetPlaying; a sound found not playing also leaves the playing list.
    bool CheckPlaying();
    // Stores the sound's own volume and applies its final value.
    void ApplyVolume(int Volume);
    int GetFrequency();
    int GetNaturalFrequency();
    int GetVolume() const { return m_Volume; }
    int GetPan() const { return m_Pan; }
    int GetDataSize() const { return m_DataSize; }
    bool IsDelayedLoad() const { return m_DelayedLoadFileName.IsNotEmpty() || m_pDelayedLoadOriginalSound; }
    const CJString& GetDelayedLoadFileName() const { return m_DelayedLoadFileName; }
    bool IsLoaded() const { return (m_Flags & SOUND_LOADED) != 0; }
    bool IsNoRestart() const { return (m_Flags & SOUND_NO_RESTART) != 0; }
    void SetNoRestart(bool bNoRestart);
    void SetLoaded(bool bLoaded);
    // A looping sound starts again at its end until it is stopped; kept through copies completed later.
    void SetLooping(bool bLooping) { m_bLooping = bLooping; }
    bool IsLooping() const { return m_bLooping; }
    void SetListIndex(int Index) { m_ListIndex = Index; }
    int GetListIndex() const { return m_ListIndex; }
    CSound* GetNextPlayingSound() const { return m_pNextPlayingSound; }
    CSound* GetNextCopy() const { return m_pNextCopy; }

protected:
    int m_DataSize = 0;
    CJString m_DelayedLoadFileName; // empty: no file waits to be loaded
    CSound* m_pDelayedLoadOriginalSound = nullptr;
    u32 m_Flags = 0;
    int m_Frequency = 22050;
    u32 m_LastCopyFrame = 0;
    // Starts of this sound and of the copies it started at the output's clock m_LastStartClock.
    long long m_LastStartClock = -1;
    int m_StartsAtClock = 0;
    CSound* m_pNextCopy = nullptr; // owned
    CSound* m_pNextPlayingSound = nullptr;
    int m_NaturalFrequency = 22050;
    int m_Pan = 0;
    int m_ListIndex = -1;
    int m_Volume = 0;
    bool m_bLooping = false;

    // The copies made while this sound was delayed and not yet completed wait in a list through
    // m_pNextWaitingCopy. Before this sound is unloaded or deleted each is handed what it needs (a share of the
    // loaded data, the file, or this sound's own source), so none keeps a pointer to it. A derived destructor calls
    // this while its own part still exists.
    void ReleaseWaitingCopies();

private:
    friend class CSoundDevice;

    enum
    {
        kMostStartsPerMix = 2,
    };

    void SetDelayedOriginal(CSound* pOriginal);
    void NoteStart(long long Clock);
    void DeleteCopies();
    // Completes a copy from pSource, keeping the no-restart flag, volume and pan set on this sound meanwhile.
    void CompleteCopyFrom(CSound* pSource);

    CSound* m_pFirstWaitingCopy = nullptr;
    CSound* m_pNextWaitingCopy = nullptr;
};

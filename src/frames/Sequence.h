// CSequence: an animation, a list of frames shown at a rate; g_SequenceList, the sequences found by index.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"
#include "object/VirtualArray.h"

// STAND-IN: the frames layer is not built yet. This holds what the mouse cursor and the dissolve blit ask of a
// sequence (its frame count, rate and frames); blit types, building and loading come with the real class.
class CFrame;

class CSequence
{
public:
    CSequence() = default;
    ~CSequence();
    CSequence(const CSequence&) = delete;
    CSequence& operator=(const CSequence&) = delete;

    int GetNumFrames() const { return m_NumFrames; }
    u32 GetTotalFrames() const { return static_cast<u32>(m_NumFrames); }
    float GetFramesPerSecond() const { return m_FramesPerSecond; }
    void SetFramesPerSecond(float FramesPerSecond) { m_FramesPerSecond = FramesPerSecond; }
    // Appends a frame (which may be null) and owns it; the flags are not used here.
    void AddFrame(CFrame* pFrame, bool CropColor0, bool CenterHotSpot);
    // The frame at Index (taken as unsigned); null past the frames held.
    CFrame* GetFrame(int Index) const
    {
        return static_cast<u32>(Index) < m_Frames.GetNumItems() ? m_Frames[static_cast<u32>(Index)] : nullptr;
    }

    int m_NumFrames = 0;
    float m_FramesPerSecond = 0.0f;
    CArrayPOD<CFrame*> m_Frames;
};

// STAND-IN: the sequence list of the data folders (found by name, loaded on first use) comes with the sequences;
// this holds sequences made in memory, by index and name, as a named list (demo streams refer to its items).
class CSequenceList : public CSimpleVirtualArray
{
public:
    ~CSequenceList() override { RemoveAll(); }
    // A new empty sequence; answers its index.
    int AddNewItem(const CJString& Name) override;
    int AddNewItem(const char* Name) override { return AddNewItem(CJString(Name)); }
    // The sequence at Index; null outside the list.
    CSequence* GetItem(int Index)
    {
        return static_cast<u32>(Index) < m_pObjects.GetNumItems() ? m_pObjects[static_cast<u32>(Index)] : nullptr;
    }
    // The index of a sequence of the list; -1 when absent.
    int FindIndexOfObject(const CSequence* pSequence) const;
    unsigned GetNumItems() override { return m_pObjects.GetNumItems(); }
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    void RemoveAll() override;

    CArrayPOD<CSequence*> m_pObjects;
    CList<CJString> m_Names;
};
extern CSequenceList g_SequenceList;

// CSoundList: every sound file of one folder tree, loaded on first use and played by name or index; g_SoundList.
#pragma once

#include "files/FileEnum.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "object/ObjectFileArray.h"

#include <string>
#include <unordered_set>

class CDirectoryTree;
class CSound;

// One file of the list. The first member is the name: the records are sorted by it.
struct CSoundListItem
{
    CJString m_Name;            // relative to the list's folder, with its extension ("Electric/Hold.wav")
    CSound* m_pSound = nullptr; // owned; null only while the list is filled or when the device made none
    CObjectFileArrayItemStats m_Stats{};
};

// Each item's sound is created at once with a delayed load and read on first play, by PreloadAll or through the
// list interface. The statistics' m_Reserved word counts the private copies handed out by AcquireCopy (the sweep
// that unloads idle assets passes such items by), m_Referenced is the preloaded flag and m_Locked keeps an item
// loaded. Main thread only.
class CSoundList : public CObjectFileArray
{
public:
    CSoundList() = default;
    CSoundList(const char* ListName, const char* Folder, const char* Extension);
    ~CSoundList() override;

    // Registers the list under ListName, then replaces its items by the files below Folder whose extension is
    // Extension1 or Extension2 (may be null); reads no sound data. Answers the item count.
    int Load(const char* ListName, const char* Folder, const char* Extension1, const char* Extension2);
    // Deletes every sound and item.
    void UnloadAll();

    // Plays the named sound (a copy overlaps it when it is already playing); false when there is no such sound.
    bool PlaySound(const char* Name);
    bool PlaySound(int Index);
    // The item's sound, not loaded by this; null for an index outside the list or an item without a sound.
    CSound* GetSound(int Index);
    CSound* GetSoundByName(const char* Name);
    // A new sound of the caller's, sharing the item's data; counts as in use until ReleaseCopy. The caller deletes
    // it with the device's DeleteSound.
    CSound* AcquireCopy(int Index);
    void ReleaseCopy(int Index);
    void PreloadAll();
    void PreloadByName(const char* Name);
    // Preloads and keeps the item loaded for good.
    void PreloadAndKeepByName(const char* Name);
    // The folder path and the item's name; empty for an index outside the list.
    void GetItemFullPath(int Index, CJString* pOut);
    void GetFullPathByName(const char* Name, CJString* pOut);
    // The item's sample bytes; 0 without a sound.
    int GetItemDataSize(int Index);

    // CVirtualArray and CObjectFileArray.
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override;
    // The sorted look-up; then the same name with ".wav" and ".ogg" swapped; then the linear search. -1 when none.
    int Find(const char* Name, int Hint) override;
    int Find(const CJString& Name, int Hint) override;
    CJString GetListName() override { return CJString("Sound List"); }
    const char* GetFolderName() override { return m_FolderName.GetpChars(); }
    bool IsItemLoaded(int Index) override;
    CDirectoryTree* GetDirectoryTree() override { return m_pDirectoryTree; }
    void PreloadItem(int Index) override;
    bool HasItemAction() override { return true; }
    const char* GetItemActionName() override { return "Play"; }
    void DoItemAction(int Index) override;
    void DoItemDefaultAction(int Index) override { DoItemAction(Index); }
    unsigned GetNumItems() override { return m_Items.GetNumItems(); }
    CObjectFileArrayItemStats* GetItemStats(int Index) override;
    void LoadItem(int Index) override;
    // Replaces a loaded item's sound by a fresh one that loads on first use.
    void UnloadItem(int Index) override;

    // The enumeration's questions (CEnumerateFilesCallbackTemplate).
    int GetNumFound() { return static_cast<int>(m_Items.GetNumItems()); }
    void AddFile(const char* Name, const u32* Info);
    bool IsKnown(const char* Name);

private:
    CSoundListItem* Item(int Index)
    {
        return static_cast<u32>(Index) < m_Items.GetNumItems() ? m_Items[static_cast<u32>(Index)] : nullptr;
    }
    // The item's sound with a delayed load of its file.
    CSound* CreateItemSound(const CJString& Name);

    CJString m_FolderPath; // the folder with a trailing separator
    CArrayPOD<CSoundListItem*> m_Items;
    CDirectoryTree* m_pDirectoryTree = nullptr;
    CJString m_FolderName; // the folder as given
    // Lower-case names taken by the enumeration in progress, so that a name met again is known at once.
    std::unordered_set<std::string> m_KnownNames;
};

// Name with the extension ".wav" and ".ogg" swapped (letter case ignored); false when it ends with neither.
bool SwapSoundExtension(const char* Name, CJString* pOut);

// The game's sounds, filled from the folder "Sounds" at start-up.
extern CSoundList g_SoundList;

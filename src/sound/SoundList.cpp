// CSoundList: filling the list from a folder tree, look-up by name with the extension swap, playing and copies.
#include "sound/SoundList.h"

#include "files/DirectoryTree.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/HalPath.h"
#include "foundation/PerformanceMonitor.h"
#include "foundation/StringUtil.h"
#include "object/FileListList.h"
#include "object/ObjectArray.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"

#include <cctype>
#include <cstring>

// Turns the files of a folder into sorted items, each owning a sound that knows its path and reads
// its data later. Load drives this: the enumeration calls back into IsKnown and AddFile, then the
// names are trimmed, checked, given sounds and sorted. Callers go from a name to an index through
// Find and from the index to the sound through GetSound. Indexes hold until the next Load or
// UnloadAll. Sounds are made and deleted by the hardware device, which must therefore exist
// whenever a list is filled or a filled list is emptied.
CSoundList g_SoundList;

namespace
{
CPerformanceMonitor s_ReFindingMonitor("SoundReFinding", 0, 0.f);
CPerformanceMonitor s_NeverFoundMonitor("SoundReFinding_NeverFound", 0, 0.f);

// Null counts as an empty name. The cast to unsigned char matters because tolower is undefined for
// negative values other than EOF, which bytes above 127 can become.
std::string LowerCase(const char* Name)
{
    std::string Result(Name ? Name : "");
    for (char& Char : Result)
        Char = static_cast<char>(std::tolower(static_cast<unsigned char>(Char)));
    return Result;
}

// The part of an extension text that the enumeration matches: after its first '.' ("wav" of ".wav").
const char* EnumeratedExtension(const char* Extension)
{
    const char* pDot = std::strchr(Extension, '.');
    return pDot ? pDot + 1 : Extension;
}
} // namespace

bool SwapSoundExtension(const char* Name, CJString* pOut)
{
    const char* pExtension = HalGetFileExtension(Name);
    const char* pOther = nullptr;
    if (StrICmp(pExtension, ".wav") == 0)
        pOther = ".ogg";
    else if (StrICmp(pExtension, ".ogg") == 0)
        pOther = ".wav";
    if (!pOther) return false;
    // pExtension points into Name, so the difference is the length of the stem: "Hold.wav" keeps 4
    // characters and becomes "Hold.ogg". When the answer is false, pOut is left untouched.
    pOut->Set(Name, static_cast<int>(pExtension - Name));
    pOut->Append(pOther);
    return true;
}

CSoundList::CSoundList(const char* ListName, const char* Folder, const char* Extension)
{
    Load(ListName, Folder, Extension, nullptr);
}

CSoundList::~CSoundList()
{
    UnloadAll();
}

int CSoundList::Load(const char* ListName, const char* Folder, const char* Extension1, const char* Extension2)
{
    m_FolderName = Folder ? Folder : "";
    // A list loaded a second time keeps its first registration, and the new ListName is then not
    // used.
    if (!GetFileListList()->FindItem(this)) GetFileListList()->AddList(ListName, nullptr, this, nullptr, 0);
    m_FolderPath.MakePath(m_FolderName.GetpChars(), "");
    // The old items must go first, because the enumeration appends to the same array.
    UnloadAll();

    CFileEnumInputs Inputs;
    Inputs.SetFiles(m_FolderPath.GetpChars(), EnumeratedExtension(Extension1 ? Extension1 : ""));
    if (Extension2) Inputs.AddExtension(EnumeratedExtension(Extension2));
    CEnumerateFilesCallbackTemplate<CSoundList> Callback(this);
    EnumerateFiles(&Callback, Inputs, 0);
    // UnloadAll does not clear this set. Names left in it would make IsKnown answer true for the
    // files of the next Load.
    m_KnownNames.clear();

    // The index moves on only past a kept item, since after a deletion another item may occupy the
    // same slot. Sounds are created after the name check, so a dropped item has none to delete.
    for (u32 i = 0; i < m_Items.GetNumItems();)
    {
        CSoundListItem* pItem = m_Items[i];
        pItem->m_Name.RemovePrefixNoCase(m_FolderPath);
        // Names from archives are outside input: one that would lead out of the folder is dropped.
        if (!HalIsSafeRelativePath(pItem->m_Name.GetpChars()))
        {
            m_Items.DeleteItem(i);
            continue;
        }
        pItem->m_pSound = CreateItemSound(pItem->m_Name);
        ++i;
    }
    // FindSorted depends on this order, and the sort must follow the prefix removal because that
    // changes the names.
    m_Items.Sort(CompareItemRecordNames);
    m_UseFastFind = 1;
    // Built last, since the tree refers to items by index and sorting moves them.
    m_pDirectoryTree = JNEW CDirectoryTree(this);
    return static_cast<int>(m_Items.GetNumItems());
}

CSound* CSoundList::CreateItemSound(const CJString& Name)
{
    CSound* pSound = CSoundDevice::GetHardwareDevice()->CreateSound();
    // The item then stays in the list without a sound, which is why the other methods test
    // m_pSound.
    if (!pSound) return nullptr;
    CJString Path;
    Path.MakePath(m_FolderName.GetpChars(), Name.GetpChars());
    pSound->LoadFromFile(Path.GetpChars(), false, 1, 0);
    return pSound;
}

void CSoundList::UnloadAll()
{
    for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
    {
        CSoundListItem* pItem = m_Items[i];
        // The item has no destructor that releases its sound, so this must happen before the items
        // are deleted.
        if (pItem->m_pSound) CSoundDevice::GetHardwareDevice()->DeleteSound(pItem->m_pSound);
        pItem->m_pSound = nullptr;
    }
    m_Items.DeleteAll();
    m_Items.FreeAll();
    // The tree files item indexes that no longer exist.
    delete m_pDirectoryTree;
    m_pDirectoryTree = nullptr;
}

void CSoundList::AddFile(const char* Name, const u32*)
{
    CSoundListItem* pItem = JNEW CSoundListItem;
    pItem->m_Name = Name;
    pItem->m_Stats.Clear();
    m_Items.Add(pItem);
    m_KnownNames.insert(LowerCase(Name));
    // Appending breaks the sort order, so Find does without the sorted look-up until Load has
    // sorted again.
    m_UseFastFind = 0;
}

bool CSoundList::IsKnown(const char* Name)
{
    return m_KnownNames.count(LowerCase(Name)) != 0;
}

bool CSoundList::PlaySound(const char* Name)
{
    if (m_Items.GetNumItems() == 0) return false;
    // An unknown name gives index -1, which Item converts to 4294967295, beyond the item count, so
    // GetSound answers null.
    CSound* pSound = GetSound(Find(Name, -1));
    if (!pSound) return false;
    // Play's answer is dropped: true from this method means that the sound exists, not that it was
    // started.
    pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
    return true;
}

bool CSoundList::PlaySound(int Index)
{
    CSound* pSound = GetSound(Index);
    if (!pSound) return false;
    pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
    return true;
}

CSound* CSoundList::GetSound(int Index)
{
    CSoundListItem* pItem = Item(Index);
    if (!pItem) return nullptr;
    pItem->m_Stats.NoteAccess();
    // Refreshed on each access, because a sound recreated by UnloadItem starts with index -1.
    if (pItem->m_pSound) pItem->m_pSound->SetListIndex(Index);
    return pItem->m_pSound;
}

CSound* CSoundList::GetSoundByName(const char* Name)
{
    if (m_Items.GetNumItems() == 0) return nullptr;
    return GetSound(Find(Name, -1));
}

CSound* CSoundList::AcquireCopy(int Index)
{
    CSound* pSource = GetSound(Index);
    if (!pSource) return nullptr;
    CSound* pCopy = CSoundDevice::GetHardwareDevice()->CreateSound();
    if (!pCopy) return nullptr;
    // A source not loaded yet is copied on the copy's first use.
    pCopy->CopyFrom(pSource);
    // Counted once the copy exists, so a null answer needs no ReleaseCopy. The index needs no
    // further check, as GetSound has already found a sound there.
    ++m_Items[static_cast<u32>(Index)]->m_Stats.m_Reserved;
    return pCopy;
}

void CSoundList::ReleaseCopy(int Index)
{
    CSoundListItem* pItem = Item(Index);
    JASSERT(pItem);
    JASSERT(pItem->m_Stats.m_Reserved > 0);
    // Lowers the count and nothing else; the copy itself is deleted separately. Call it once per
    // successful AcquireCopy, with the same index.
    --pItem->m_Stats.m_Reserved;
}

void CSoundList::PreloadAll()
{
    // Unlike PreloadItem, this neither sets m_Referenced nor stores the list index in the sound.
    for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
        if (CSound* pSound = m_Items[i]->m_pSound) pSound->ForceLoad(CSound::LoadDataAndPrepareToPlay);
}

void CSoundList::PreloadByName(const char* Name)
{
    const int Index = Find(Name, -1);
    if (Index != -1) PreloadItem(Index);
}

void CSoundList::PreloadAndKeepByName(const char* Name)
{
    const int Index = Find(Name, -1);
    if (Index == -1) return;
    PreloadItem(Index);
    SetItemLocked(Index, 1);
}

void CSoundList::GetItemFullPath(int Index, CJString* pOut)
{
    CSoundListItem* pItem = Item(Index);
    if (!pItem)
    {
        // Clears whatever the caller's string held, so an old path cannot be taken for the answer.
        pOut->Empty();
        return;
    }
    *pOut = m_FolderPath;
    pOut->Append(pItem->m_Name);
}

void CSoundList::GetFullPathByName(const char* Name, CJString* pOut)
{
    GetItemFullPath(Find(Name, -1), pOut);
}

int CSoundList::GetItemDataSize(int Index)
{
    CSoundListItem* pItem = Item(Index);
    return pItem && pItem->m_pSound ? pItem->m_pSound->GetDataSize() : 0;
}

const char* CSoundList::GetItemName(int Index)
{
    CSoundListItem* pItem = Item(Index);
    return pItem ? pItem->m_Name.GetpChars() : nullptr;
}

CJString CSoundList::GetItemNameString(int Index)
{
    CSoundListItem* pItem = Item(Index);
    return pItem ? pItem->m_Name : CJString();
}

int CSoundList::Find(const char* Name, int Hint)
{
    if (!Name) return -1;
    // The unsigned comparison rejects negative hints as well as those past the end.
    if (static_cast<u32>(Hint) >= m_Items.GetNumItems()) Hint = -1;
    if (m_UseFastFind)
    {
        const int Index = FindSorted(Name, Hint);
        if (Index != -1) return Index;
    }
    {
        CPerformanceMonitorScope Timer(s_ReFindingMonitor);
        CJString Swapped;
        if (SwapSoundExtension(Name, &Swapped))
        {
            // The base version is named explicitly: calling this override would swap ".ogg" back
            // to ".wav" and recurse without end when neither exists.
            const int Index = CObjectFileArray::Find(Swapped, -1);
            if (Index != -1) return Index;
        }
        CJString Normalised(Name);
        // Item names use forward slashes, as in "Electric/Hold.wav", so a name written with
        // backslashes is converted before the linear search.
        Normalised.ReplaceChar('\\', '/');
        const int Index = FindLinear(Normalised, Hint);
        if (Index != -1) return Index;
    }
    // Nothing runs between the two calls, so the monitor marks a failed look-up and times no work.
    s_NeverFoundMonitor.Start();
    s_NeverFoundMonitor.Stop();
    return -1;
}

int CSoundList::Find(const CJString& Name, int Hint)
{
    // Item names are 8-bit; a 16-bit name is compared by the linear search.
    if (Name.IsUnicode()) return FindLinear(Name, Hint);
    return Find(Name.GetpChars(), Hint);
}

bool CSoundList::IsItemLoaded(int Index)
{
    CSoundListItem* pItem = Item(Index);
    return pItem && pItem->m_pSound && pItem->m_pSound->IsLoaded();
}

void CSoundList::PreloadItem(int Index)
{
    CSoundListItem* pItem = Item(Index);
    if (!pItem || !pItem->m_pSound) return;
    pItem->m_pSound->ForceLoad(CSound::LoadDataAndPrepareToPlay);
    pItem->m_Stats.m_Referenced = 1;
    pItem->m_pSound->SetListIndex(Index);
}

void CSoundList::DoItemAction(int Index)
{
    CSoundListItem* pItem = Item(Index);
    JASSERT(pItem);
    // Plays without going through GetSound, so the access is not noted in the statistics.
    if (pItem->m_pSound) pItem->m_pSound->Play(SOUND_PLAY_COPY_IF_PLAYING);
}

CObjectFileArrayItemStats* CSoundList::GetItemStats(int Index)
{
    CSoundListItem* pItem = Item(Index);
    JASSERT(pItem);
    // Points into the item itself, so it must not be kept beyond the next Load or UnloadAll.
    return &pItem->m_Stats;
}

void CSoundList::LoadItem(int Index)
{
    CSoundListItem* pItem = Item(Index);
    if (pItem && pItem->m_pSound) pItem->m_pSound->ForceLoad(CSound::LoadDataAndPrepareToPlay);
}

void CSoundList::UnloadItem(int Index)
{
    CSoundListItem* pItem = Item(Index);
    if (!pItem || !pItem->m_pSound || !pItem->m_pSound->IsLoaded()) return;
    pItem->m_Stats.NoteUnloaded();
    // Pointers obtained earlier from GetSound for this item are invalid from here on.
    CSoundDevice::GetHardwareDevice()->DeleteSound(pItem->m_pSound);
    // The item keeps its name and slot, so the sort order, the directory tree and callers' indexes
    // remain valid.
    pItem->m_pSound = CreateItemSound(pItem->m_Name);
}

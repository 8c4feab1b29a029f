// File-backed object arrays: a named list of the object files of one type below a data folder, each read on demand.
#pragma once

#include "files/DirectoryTree.h"
#include "files/File.h"
#include "files/FileEnum.h"
#include "files/FileSystem.h"
#include "files/LoadingProgress.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Assert.h"
#include "foundation/HalPath.h"
#include "foundation/JString.h"
#include "object/FileListList.h"
#include "object/NewFileOptions.h"
#include "object/Object.h"
#include "object/ObjectFileArray.h"
#include "object/Translator.h"

#include <vector>

// One item: its name, its object while loaded (owned) and its usage record.
struct CObjectFileArrayItem
{
    CObjectFileArrayItem() { Stats.Clear(); }
    ~CObjectFileArrayItem() { delete pObject; }
    CObjectFileArrayItem(const CObjectFileArrayItem&) = delete;
    CObjectFileArrayItem& operator=(const CObjectFileArrayItem&) = delete;

    CJString Name; // first: the records are sorted by it (CompareItemRecordNames)
    // The file the item was found as, extension included, when that file is the item's own object file; empty for
    // items made in memory and for lists whose item files are not the files found (frames, sequences). Loading and
    // saving use it, since the name alone may not lead back to the file (a leading '-' dropped, a cache file).
    CJString FilePath;
    CObject* pObject = nullptr;
    u32 Loading = 0; // set while the item's file is read
    CObjectFileArrayItemStats Stats;
};

// A case-insensitive hash index over a list's item names: each name, and the last path component of each name,
// leads to the lowest index holding it, so finding a name costs the same whatever the item count. The slots keep
// indexes and hashes; the names are read from the item table the index is given.
class CObjectFileArrayNameIndex
{
public:
    void Clear();
    // Indexes every record of Items.
    void Build(const CArrayPOD<CObjectFileArrayItem*>& Items);
    // Indexes the record at Index, the table's last (a name already indexed keeps its lower index).
    void Add(const CArrayPOD<CObjectFileArrayItem*>& Items, u32 Index);
    // The answer of the list search: Hint when its item has the name, else the lowest index with the name, else the
    // lowest index whose last path component equals Name's; -1 when none. Names compare ignoring case.
    int Find(const CArrayPOD<CObjectFileArrayItem*>& Items, const char* Name, int Hint) const;

private:
    struct SSlot
    {
        u32 Hash;
        s32 Index; // -1: empty
    };
    // Open addressing with linear probing; the slot count is a power of two and at most half of it is used.
    struct STable
    {
        std::vector<SSlot> Slots;
        u32 NumKeys = 0;
        bool bFileNames = false; // keyed by the last path component of each name
    };
    static const char* KeyOf(const STable& Table, const CObjectFileArrayItem* pItem);
    static void Insert(STable& Table, const CArrayPOD<CObjectFileArrayItem*>& Items, u32 Index);
    static int Lookup(const STable& Table, const CArrayPOD<CObjectFileArrayItem*>& Items, const char* Key);
    static void Resize(STable& Table, u32 NumSlots);

    STable m_Names;
    STable m_FileNames{{}, 0, true};
};

// Helpers shared by every instance of the template.
namespace ObjectArrayDetail
{
// "." + each piece of a comma-separated extension text ("Object.txt" gives ".Object.txt"); Out is emptied first.
void ParseExtensionText(const char* Text, CArrayPOD<CJString>& Out);
// Names beginning with '.', '/' or '\\' are paths of their own, not below the data folder.
bool IsPathOfItsOwn(const CJString& Name);
// Removes Folder from the start (ignoring case), each extension from the end in order, and a leading "-" from the
// file-name part.
void CleanDataFolderName(CJString& Name, const CJString& FolderWithSlash, const CArrayPOD<CJString>& Extensions);
// Whether Name ends with Extension (".Object.txt"), ignoring case.
bool HasExtension(const char* Name, const CJString& Extension);
// What the enumeration matches of an extension: the part after its last '.' ("txt" of ".Object.txt").
const char* GetMatchedPart(const CJString& Extension);
// Removes each extension from the end, in order.
void RemoveExtensions(CJString& Name, const CArrayPOD<CJString>& Extensions);
// The loading of ItemName led back to itself: reported, and the read in progress fails.
void ReportLoadLoop(const CJString& ItemName);
void ReportLoadFailure(const CJString& Path, const char* ListName);
void ReportWrongClass(const CJString& Path, const CObject* pObject, const CClassInfo* pWanted);
// Why a name found cannot be an item's: "holds control characters" or "leads outside its folder".
const char* GetRefusedNameReason(const char* Name);
void ReportRefusedName(const char* Name, const char* ListName);
// Writes a loaded object back to its file when the text would change, in the form the file was opened with
// (OpenFlags, the list's open flags: a compressed file stays compressed); only files on disk that no mounted archive
// holds are written.
void SaveBack(CObject* pObject, const CJString& Path, int OpenFlags);
} // namespace ObjectArrayDetail

// Why a file holding pObject is refused where a pWanted was expected, in a designer's words: "The file holds a brick
// layout where a round set was expected."
CJString DescribeWrongClass(const CObject* pObject, const CClassInfo* pWanted);

// The array of the objects of class T found below a data folder. TExt supplies the file conventions as static
// functions:
// - `const char* GetFileExtension()`: the source extensions, comma-separated and without dots ("TGA,RLA"), each
//   enumerated and stripped from the names found; may be empty.
// - `const char* GetCacheExtension()`: the extension enumerated below the cache folder when the folder yields
//   nothing; empty for none.
// - optional `const char* GetItemFileExtension()`: the extension of an item's own object file when that is not the
//   file found ("txt": the frame Sky found as Sky.TGA keeps its properties in Sky.txt beside it). Without it the
//   files found are the items' own files, and the first source extension names the file of a new item.
// - optional `bool ItemsAreFolders()`: true when the items are folders named "-" + item name holding their
//   "Properties.txt" (sequences) rather than files.
// An item is named by its path below the folder without its extension and without the '-' of its last level; the
// loading hook CreateObjectFromFile is given the folder part of the item's path and that bare last level. The
// folder is enumerated on the first access after Init, not at Init. Main thread only.
template <class T, class TExt> class CObjectArrayBaseTemplate : public CObjectFileArray
{
public:
    CObjectArrayBaseTemplate() = default;
    // Registers at once; the folder is kept in the list of lists, whose InitAllLists hands it to Init.
    CObjectArrayBaseTemplate(const char* ListName, const char* Folder) { Register(ListName, Folder); }
    ~CObjectArrayBaseTemplate() override
    {
        CObjectArrayBaseTemplate::ClearItems();
        m_pObjects.FreeAll();
        delete m_pDirectoryTree;
    }

    using CObjectFileArray::GetItemClassInfo;
    using CObjectFileArray::LoadAllItems;

    // CVirtualArray
    const char* GetItemName(int Index) override
    {
        BuildListIfNeeded();
        if (static_cast<u32>(Index) >= m_pObjects.GetNumItems()) return nullptr;
        return m_pObjects[static_cast<u32>(Index)]->Name.GetpChars();
    }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    // The name index answers as the sorted or linear search would, then the remap list of old names.
    int Find(const char* Name, int Hint) override
    {
        BuildListIfNeeded();
        const int Index = m_NameIndex.Find(m_pObjects, Name, Hint);
        return Index != -1 ? Index : m_RemapList.Find(Name ? Name : "");
    }
    int Find(const CJString& Name, int Hint) override
    {
        BuildListIfNeeded();
        // Item names are 8-bit; a 16-bit name is compared by the general search.
        if (Name.IsUnicode()) return CObjectFileArray::Find(Name, Hint);
        return Find(Name.GetpChars(), Hint);
    }
    CJString GetListName() override { return CJString(m_pListName); }
    const char* GetFolderName() override { return m_Folder.GetpChars(); }
    bool IsFileBacked() override { return true; }
    CObject* GetItemObject(int Index) override { return GetItem(Index); }
    CClassInfo* GetItemClassInfo(int Index) override
    {
        CObject* pObject = GetItemObject(Index);
        return pObject ? pObject->GetClassInfo() : nullptr;
    }
    bool IsItemLoaded(int Index) override
    {
        CObjectFileArrayItem* pItem = Record(Index);
        return pItem && pItem->pObject;
    }
    int GetItemLoadingFlag(int Index) override
    {
        CObjectFileArrayItem* pItem = Record(Index);
        return pItem ? static_cast<int>(pItem->Loading) : 0;
    }
    CDirectoryTree* GetDirectoryTree() override
    {
        BuildListIfNeeded();
        return m_pDirectoryTree;
    }
    // Marks the item referenced, loads it, and the first time after each load preloads what its object references
    // (the mark is set first, so references that lead back here stop).
    void PreloadItem(int Index) override
    {
        BuildListIfNeeded();
        CObjectFileArrayItem* pItem = Record(Index);
        if (!pItem) return;
        pItem->Stats.m_Referenced = 1;
        T* pObject = GetItem(Index);
        if (!pObject || pItem->Stats.m_ReferencesPreloaded) return;
        pItem->Stats.m_ReferencesPreloaded = 1;
        pObject->PreloadReferencedItems();
    }
    void RemoveAll() override { ClearItems(); }
    // A new object of class T with default values, saved as Name (its extension may be given) below the folder.
    int AddNewItem(const CJString& Name) override { return AddNewObject(Name, T::SGetClassInfo(), false); }
    CNewFileOptions* CreateNewFileOptions() override
    {
        CJString Extension;
        GetDefaultExtension(&Extension);
        if (Extension.GetLen() < 2) return nullptr;
        CNewFileOptionsCObject* pOptions = JNEW CNewFileOptionsCObject;
        pOptions->Folder = m_Folder;
        pOptions->Extension = Extension;
        pOptions->pBaseClass = T::SGetClassInfo();
        pOptions->pClassToCreate = T::SGetClassInfo();
        pOptions->TypeName = T::SGetClassInfo()->GetNameWithoutPrefix();
        return pOptions;
    }
    int AddNewItemFromOptions(CNewFileOptions* pOptions) override
    {
        if (!pOptions) return -1;
        return AddNewObject(pOptions->FileName, pOptions->pClassToCreate, true);
    }
    unsigned GetNumItems() override
    {
        BuildListIfNeeded();
        return m_pObjects.GetNumItems();
    }

    // CObjectFileArray
    CObjectFileArrayItemStats* GetItemStats(int Index) override { return &m_pObjects[static_cast<u32>(Index)]->Stats; }
    void LoadItem(int Index) override
    {
        BuildListIfNeeded();
        GetItem(Index);
    }
    void UnloadItem(int Index) override
    {
        CObjectFileArrayItem* pItem = Record(Index);
        if (!pItem || !pItem->pObject) return;
        delete pItem->pObject;
        pItem->pObject = nullptr;
        pItem->Stats.NoteUnloaded();
        pItem->Loading = 0;
    }
    CClassInfo* GetItemClassInfo() override { return T::SGetClassInfo(); }
    bool GetObjectFilePath(const CObject* pObject, CJString* pPath) override
    {
        if (m_BuildPending || !pObject) return false;
        const int Index = FindIndexOfObject(pObject);
        if (Index == -1) return false;
        GetItemFilePath(Index, pPath);
        return true;
    }
    int FindIndexOfObject(const CObject* pObject) override
    {
        if (m_BuildPending || !pObject) return -1;
        for (u32 i = 0; i < m_pObjects.GetNumItems(); ++i)
            if (m_pObjects[i]->pObject == pObject) return static_cast<int>(i);
        return -1;
    }
    bool CanDisposeItems() override { return !m_BuildPending; }
    int Init(const char* ListName, const char* Folder, int Flags) override
    {
        m_PendingFolder = Folder;
        m_PendingFlags = Flags;
        m_BuildPending = 1;
        if (!ListName) return 0;
        m_pListName = ListName;
        return GetFileListList()->AddList(ListName, nullptr, this, GetListFunction(), 0);
    }
    int Register(const char* ListName, const char* Folder) override
    {
        m_pListName = ListName;
        return GetFileListList()->AddList(ListName, Folder, this, GetListFunction(), 0);
    }

    // Operations each list may answer differently.
    // The loading hook: the object of the item whose path is Folder/Name, Name being the bare last level of the item
    // name (no leading '-', no extension) and Folder the data folder with the rest of the name ("Resources/Sub" and
    // "Tree" for the item Sub/Tree of "Resources"). The template reads the item's own object file; lists whose items
    // are built from other files override it. Null (reported) when no T can be read. *ppSlot holds the object while
    // it is read, so that references met meanwhile resolve to it.
    virtual CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
    {
        CJString Path;
        GetItemFilePathOf(Folder, Name, &Path);
        return ReadItemObject(Path, ppSlot);
    }
    // The asset browser's item maker for the engine's own lists; null here.
    virtual FileListFunction GetListFunction() { return nullptr; }
    // Loads the item when it is not loaded or being read: its path (the data folder joined with its name, or the
    // name itself when that is a path of its own) split at its last separator goes to the loading hook.
    virtual void LoadItemObject(int Index)
    {
        CObjectFileArrayItem* pItem = Record(Index);
        if (!pItem || pItem->pObject || pItem->Loading) return;
        pItem->Loading = 1;
        CJString Folder;
        CJString Name;
        SplitItemPath(pItem->Name, &Folder, &Name);
        CObject* pObject = CreateObjectFromFile(Folder.GetpChars(), Name.GetpChars(), &pItem->pObject);
        pItem->pObject = pObject;
        pItem->Loading = 0;
        if (pObject) pItem->Stats.NoteLoaded();
    }
    virtual CObjectFileArray* GetFileArray() { return this; }
    // The item's own object file (where it is saved): the file it was found as when that is its object file;
    // otherwise its path with the default extension, or for folder items the folder's "Properties.txt".
    virtual void GetItemFilePath(int Index, CJString* pPath)
    {
        BuildListIfNeeded();
        const CObjectFileArrayItem* pItem = m_pObjects[static_cast<u32>(Index)];
        if (pItem->FilePath.IsNotEmpty())
        {
            *pPath = pItem->FilePath;
            return;
        }
        CJString Folder;
        CJString Name;
        SplitItemPath(pItem->Name, &Folder, &Name);
        MakeItemFilePath(Folder.GetpChars(), Name.GetpChars(), pPath);
    }
    // Passed to CObject::CreateFromFile: non-zero keeps references.
    virtual int GetLoadMode() { return 0; }
    // A second folder to enumerate (not below the data root), or null.
    virtual const char* GetExtraFolder() { return nullptr; }
    // Extra CFile open flags for the item files.
    virtual int GetOpenFlags() { return 0; }
    // A name found that cannot be an item's (it could lead outside the data, or holds control characters): it is
    // left out, with a line on stderr.
    virtual void RefuseName(const char* Name) { ObjectArrayDetail::ReportRefusedName(Name, m_pListName); }
    // Deletes every record and its object, the last first.
    virtual void ClearItems()
    {
        m_pObjects.DeleteAll();
        m_NameIndex.Clear();
    }

    // The item's object, read on first use; null when the list is empty, for index -1 and when the file yields no
    // T. Indexes past the end are programming errors.
    T* GetItem(int ObjectIndex)
    {
        BuildListIfNeeded();
        if (m_pObjects.GetNumItems() == 0 || ObjectIndex < 0) return nullptr;
        JASSERT(static_cast<u32>(ObjectIndex) < m_pObjects.GetNumItems());
        CObjectFileArrayItem* pItem = m_pObjects[static_cast<u32>(ObjectIndex)];
        if (pItem->Loading)
        {
            ObjectArrayDetail::ReportLoadLoop(pItem->Name);
            return nullptr;
        }
        if (!pItem->pObject)
        {
            JASSERT(!g_UnloadedEverything);
            LoadItemObject(ObjectIndex);
            if (!pItem->pObject) return nullptr;
        }
        pItem->Stats.NoteAccess();
        return static_cast<T*>(pItem->pObject);
    }
    // A missing name is FindNoFail's report.
    T* GetItemByName(const char* Name) { return GetItem(FindNoFail(Name, -1)); }
    T* GetItemByName(const CJString& Name) { return GetItem(FindNoFail(Name, -1)); }
    int FindOrFirst(const char* Name)
    {
        const int Index = Find(Name, -1);
        return Index == -1 ? 0 : Index;
    }
    // Loads the item; null when the list is empty.
    CObjectFileArrayItem* GetItemRecord(int Index)
    {
        BuildListIfNeeded();
        if (m_pObjects.GetNumItems() == 0) return nullptr;
        GetItem(Index);
        return m_pObjects[static_cast<u32>(Index)];
    }
    void LoadAllItems()
    {
        const int NumItems = static_cast<int>(GetNumItems());
        for (int i = 0; i < NumItems; ++i)
            GetItem(i);
    }
    void PreloadAllItems()
    {
        const int NumItems = static_cast<int>(GetNumItems());
        for (int i = 0; i < NumItems; ++i)
            PreloadItem(i);
    }
    // Appends an item holding pObject (owned from now on); answers its index.
    int AddItem(CObject* pObject, const char* Name)
    {
        BuildListIfNeeded();
        CObjectFileArrayItem* pItem = JNEW CObjectFileArrayItem;
        pItem->Name = Name;
        pItem->pObject = pObject;
        const int Index = static_cast<int>(m_pObjects.Add(pItem));
        m_NameIndex.Add(m_pObjects, static_cast<u32>(Index));
        m_UseFastFind = 0;
        if (m_pDirectoryTree)
            m_pDirectoryTree->Build(this);
        else
            m_pDirectoryTree = JNEW CDirectoryTree(this);
        return Index;
    }
    // A name from the enumeration; names that could lead outside the data are refused.
    void AddFoundFile(const char* Name)
    {
        if (!HalIsSafeRelativePath(Name))
        {
            RefuseName(Name);
            return;
        }
        CObjectFileArrayItem* pItem = JNEW CObjectFileArrayItem;
        pItem->Name = Name;
        if (FoundFilesAreItemFiles()) pItem->FilePath = Name;
        m_NameIndex.Add(m_pObjects, m_pObjects.Add(pItem));
        m_UseFastFind = 0;
    }

    // The enumeration callback's questions (CEnumerateFilesCallbackTemplate).
    int GetNumFound() { return static_cast<int>(m_pObjects.GetNumItems()); }
    void AddFile(const char* Name, const u32*)
    {
        if (ObjectArrayDetail::HasExtension(Name, m_EnumeratedExtension)) AddFoundFile(Name);
    }
    bool IsKnown(const char*) { return false; }

    void BuildListIfNeeded()
    {
        if (!m_BuildPending) return;
        m_BuildPending = 0;
        BuildList(m_PendingFolder.GetpChars(), m_PendingFlags);
    }
    // Enumerates the folder (its first '|' limits the enumeration to the sub-folder after it while names stay
    // relative to the part before), the cache folder when that finds nothing, and the extra folder; then sorts the
    // items by name and keeps one of each name.
    void BuildList(const char* Folder, int Flags)
    {
        CJString DisplayName(m_pListName);
        if (!m_pListName)
            if (CFileListListItem* pEntry = GetFileListList()->FindItem(this)) DisplayName = pEntry->Name;
        CJString Message("Enumerating ");
        Message += DisplayName;
        Message += "...";
        CLoadingProgress::Instance().ShowMessage(Message.GetpChars(), 1, 0);
        m_ListHasBeenBuilt = 1;
        CArrayPOD<CJString> Extensions;
        ParseExtensions(Extensions);
        ClearItems();
        m_Folder = Folder;
        m_LookInFolder = Folder;
        const int Bar = m_Folder.FindChar('|');
        if (Bar >= 0)
        {
            m_LookInFolder.SetChar(Bar, '/');
            m_Folder = m_Folder.Mid(0, Bar);
        }
        CJString LookInFolderWithSlash;
        LookInFolderWithSlash.MakePath(m_LookInFolder.GetpChars(), "");
        CJString FolderWithSlash;
        FolderWithSlash.MakePath(m_Folder.GetpChars(), "");
        CEnumerateFilesCallbackTemplate<CObjectArrayBaseTemplate> Callback(this);
        if (ItemsAreFolders())
            EnumerateItemFolders(&Callback, LookInFolderWithSlash.GetpChars(), Flags);
        else
            for (u32 i = 0; i < Extensions.GetNumItems(); ++i)
                EnumerateExtension(&Callback, LookInFolderWithSlash.GetpChars(), Extensions[i], Flags);
        if (m_pObjects.GetNumItems() == 0)
        {
            CJString CacheFolder;
            CacheFolder.MakePath(GetCacheFolderName(), m_LookInFolder.GetpChars());
            LookInFolderWithSlash.MakePath(CacheFolder.GetpChars(), "");
            CacheFolder.MakePath(GetCacheFolderName(), FolderWithSlash.GetpChars());
            FolderWithSlash.MakePath(CacheFolder.GetpChars(), "");
            const char* pCacheExtension = TExt::GetCacheExtension();
            if (pCacheExtension && pCacheExtension[0])
            {
                CJString CacheExtension(".");
                CacheExtension += pCacheExtension;
                Extensions.Add(CacheExtension);
                EnumerateExtension(&Callback, LookInFolderWithSlash.GetpChars(), CacheExtension, Flags);
            }
        }
        for (u32 i = 0; i < m_pObjects.GetNumItems();)
        {
            CJString& Name = m_pObjects[i]->Name;
            ObjectArrayDetail::CleanDataFolderName(Name, FolderWithSlash, Extensions);
            // A name that would be read as a path of its own does not lead below the data folder: refused.
            if (Name.IsEmpty() || ObjectArrayDetail::IsPathOfItsOwn(Name))
            {
                RefuseName(Name.GetpChars());
                m_pObjects.DeleteItem(i);
                continue;
            }
            ++i;
        }
        if (const char* pExtraFolder = GetExtraFolder())
        {
            const u32 First = m_pObjects.GetNumItems();
            CArrayPOD<CJString> ExtraExtensions;
            ParseExtensions(ExtraExtensions);
            for (u32 i = 0; i < ExtraExtensions.GetNumItems(); ++i)
                EnumerateExtension(&Callback, pExtraFolder, ExtraExtensions[i], Flags | CFile::modeAbsolutePath);
            for (u32 i = First; i < m_pObjects.GetNumItems(); ++i)
                ObjectArrayDetail::RemoveExtensions(m_pObjects[i]->Name, ExtraExtensions);
        }
        if (m_pObjects.GetNumItems() > 0)
        {
            m_pObjects.Sort(CompareItemRecordNames);
            m_UseFastFind = 1;
            RemoveDuplicateNames();
        }
        // Made over the final names: cleaning and removing duplicates above changed them.
        m_NameIndex.Build(m_pObjects);
        delete m_pDirectoryTree;
        m_pDirectoryTree = JNEW CDirectoryTree(this);
    }
    // The source extensions: what is enumerated and stripped from the names found.
    void ParseExtensions(CArrayPOD<CJString>& Out)
    {
        ObjectArrayDetail::ParseExtensionText(TExt::GetFileExtension(), Out);
    }
    // The extension of the items' own files: the item-file extension, else the first source extension, else ".".
    void GetDefaultExtension(CJString* pOut)
    {
        BuildListIfNeeded();
        const char* pItemExtension = ItemFileExtension();
        if (pItemExtension && pItemExtension[0])
        {
            *pOut = ".";
            *pOut += pItemExtension;
            return;
        }
        CArrayPOD<CJString> Extensions;
        ParseExtensions(Extensions);
        *pOut = Extensions.GetNumItems() ? Extensions[0] : CJString(".");
    }
    // TExt's optional conventions.
    static const char* ItemFileExtension()
    {
        if constexpr (requires { TExt::GetItemFileExtension(); })
            return TExt::GetItemFileExtension();
        else
            return nullptr;
    }
    static bool ItemsAreFolders()
    {
        if constexpr (requires { TExt::ItemsAreFolders(); })
            return TExt::ItemsAreFolders();
        else
            return false;
    }
    // Whether each file found is the object file of its item.
    static bool FoundFilesAreItemFiles()
    {
        const char* pItemExtension = ItemFileExtension();
        return !ItemsAreFolders() && !(pItemExtension && pItemExtension[0]);
    }
    // On a sorted table: one record of each name, ignoring case.
    void RemoveDuplicateNames()
    {
        for (u32 i = m_pObjects.GetNumItems(); i-- > 1;)
            if (m_pObjects[i]->Name.CompareNoCase(m_pObjects[i - 1]->Name) == 0) m_pObjects.DeleteItem(i);
    }
    void* CallListFunction(int Argument)
    {
        BuildListIfNeeded();
        const FileListFunction pFunction = GetListFunction();
        return (pFunction && m_pDirectoryTree) ? pFunction(m_pDirectoryTree, Argument) : nullptr;
    }

    bool HasListBeenBuilt() const { return m_ListHasBeenBuilt != 0; }
    bool IsBuildPending() const { return m_BuildPending != 0; }

protected:
    // Reads the object file at Path as a T (saved back when its text would change); null, reported, otherwise.
    // *ppSlot holds the object while it is read. A file holding another kind of object sets *pWhy (when given) to
    // what it holds, in plain words.
    CObject* ReadItemObject(const CJString& Path, CObject** ppSlot, CJString* pWhy = nullptr)
    {
        CObject* pObject = CObject::CreateFromFile(Path, GetOpenFlags(), false, ppSlot, GetLoadMode() != 0);
        if (ppSlot) *ppSlot = nullptr;
        if (!pObject)
        {
            ObjectArrayDetail::ReportLoadFailure(Path, m_pListName);
            return nullptr;
        }
        if (!pObject->IsA(T::SGetClassInfo()))
        {
            ObjectArrayDetail::ReportWrongClass(Path, pObject, T::SGetClassInfo());
            if (pWhy) *pWhy = DescribeWrongClass(pObject, T::SGetClassInfo());
            delete pObject;
            return nullptr;
        }
        ObjectArrayDetail::SaveBack(pObject, Path, GetOpenFlags());
        return pObject;
    }
    // The item's path (the data folder joined with Name, or Name when it is a path of its own) split at its last
    // separator: the folder part (empty when there is none) and the bare last level.
    void SplitItemPath(const CJString& ItemName, CJString* pFolder, CJString* pName)
    {
        CJString Path;
        if (ObjectArrayDetail::IsPathOfItsOwn(ItemName))
            Path = ItemName;
        else
            Path.MakePath(GetFolderName(), ItemName.GetpChars());
        const int Separator = LastSeparator(Path);
        if (Separator < 0)
        {
            pFolder->Empty();
            *pName = Path;
            return;
        }
        *pFolder = Path.Mid(0, Separator);
        *pName = Path.Mid(Separator + 1);
    }
    // The own file of the item at Folder/Name by the list's conventions: Folder/-Name/Properties.txt for folder
    // items, else Folder/Name with the default extension.
    void MakeItemFilePath(const char* Folder, const char* Name, CJString* pPath)
    {
        if (ItemsAreFolders())
        {
            CJString Dashed("-");
            Dashed += Name;
            CJString ItemFolder;
            ItemFolder.MakePath(Folder, Dashed.GetpChars());
            pPath->MakePath(ItemFolder.GetpChars(), "Properties.txt");
            return;
        }
        CJString Extension;
        GetDefaultExtension(&Extension);
        pPath->MakePath(Folder, Name, Extension.GetpChars());
    }
    // The own file of the item at Folder/Name: the file it was found as when that is its object file, else by the
    // conventions.
    void GetItemFilePathOf(const char* Folder, const char* Name, CJString* pPath)
    {
        BuildListIfNeeded();
        CJString Path;
        Path.MakePath(Folder, Name);
        CJString FolderWithSlash;
        FolderWithSlash.MakePath(GetFolderName(), "");
        CJString ItemName(Path);
        if (!ObjectArrayDetail::IsPathOfItsOwn(Path)) ItemName.RemovePrefixNoCase(FolderWithSlash);
        const int Index = m_NameIndex.Find(m_pObjects, ItemName.GetpChars(), -1);
        if (Index != -1)
        {
            const CObjectFileArrayItem* pItem = m_pObjects[static_cast<u32>(Index)];
            if (pItem->FilePath.IsNotEmpty() && pItem->Name.CompareNoCase(ItemName) == 0)
            {
                *pPath = pItem->FilePath;
                return;
            }
        }
        MakeItemFilePath(Folder, Name, pPath);
    }
    // Every folder below Folder whose name begins with '-' (not inside another such folder) becomes an item.
    void EnumerateItemFolders(CEnumerateFilesCallback* pCallback, const char* Folder, int Flags)
    {
        m_EnumeratedExtension = CJString();
        CFileEnumInputs Inputs;
        Inputs.SetFolders(Folder, true);
        EnumerateFiles(pCallback, Inputs, Flags);
    }
    // The enumeration matches only the part after the last '.', so names with more dots are checked here.
    void EnumerateExtension(CEnumerateFilesCallback* pCallback, const char* Folder, const CJString& Extension,
                            int Flags)
    {
        m_EnumeratedExtension = Extension;
        CFileEnumInputs Inputs;
        Inputs.SetFiles(Folder, ObjectArrayDetail::GetMatchedPart(Extension));
        EnumerateFiles(pCallback, Inputs, Flags);
        m_EnumeratedExtension = CJString();
    }
    CObjectFileArrayItem* Record(int Index)
    {
        BuildListIfNeeded();
        return static_cast<u32>(Index) < m_pObjects.GetNumItems() ? m_pObjects[static_cast<u32>(Index)] : nullptr;
    }
    static int LastSeparator(const CJString& Path)
    {
        const char* pChars = Path.GetpChars();
        int Last = -1;
        for (int i = 0; pChars[i]; ++i)
            if (pChars[i] == '/' || pChars[i] == '\\') Last = i;
        return Last;
    }
    // Creates an object of pClass (a T), adds it under Name without the default extension and saves it.
    int AddNewObject(const CJString& Name, CClassInfo* pClass, bool bAnnounce)
    {
        BuildListIfNeeded();
        if (!pClass || !pClass->IsDerivedFrom(T::SGetClassInfo()) || pClass->IsAbstract()) return -1;
        CJString FileName(Name);
        CJString Extension;
        GetDefaultExtension(&Extension);
        FileName.RemoveSuffixNoCase(Extension);
        if (!HalIsSafeRelativePath(FileName.GetpChars()) || ObjectArrayDetail::IsPathOfItsOwn(FileName)) return -1;
        CObject* pObject = pClass->CreateObject(__FILE__, __LINE__);
        if (!pObject) return -1;
        pObject->SetPropertiesToDefaults();
        const int Index = AddItem(pObject, FileName.GetpChars());
        SaveObject(pObject);
        if (bAnnounce) SendItemAddedToVirtualArrayMessage(this, Index);
        return Index;
    }

    CArrayPOD<CObjectFileArrayItem*> m_pObjects;
    CJString m_Folder;
    CJString m_LookInFolder;
    const char* m_pListName = nullptr;
    CDirectoryTree* m_pDirectoryTree = nullptr;
    u32 m_ListHasBeenBuilt = 0;
    u32 m_BuildPending = 0;
    CJString m_PendingFolder;
    int m_PendingFlags = 0;
    CJString m_EnumeratedExtension;
    // Kept in step with m_pObjects: made by every build, extended by every append, emptied with the items.
    CObjectFileArrayNameIndex m_NameIndex;
};

// The typed layer every concrete list derives from.
template <class T, class TExt> class CObjectArrayTemplate : public CObjectArrayBaseTemplate<T, TExt>
{
public:
    CObjectArrayTemplate() = default;
    CObjectArrayTemplate(const char* ListName, const char* Folder) : CObjectArrayBaseTemplate<T, TExt>(ListName, Folder)
    {
    }
};

// The extension of general object files.
class CObjectFileExtension
{
public:
    static const char* GetFileExtension() { return "Object.txt"; }
    static const char* GetCacheExtension() { return "property"; }
};

// Objects of any class kept one per file as "<name>.Object.txt" below its folder (the game sets it to "Resources").
class CGeneralObjectArray : public CObjectArrayTemplate<CObject, CObjectFileExtension>
{
public:
    // Built on first use, not initialised: the game calls Init("General Objects", "Resources", 0).
    static CGeneralObjectArray* Instance();
};

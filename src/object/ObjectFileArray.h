// CObjectFileArray: the base of every asset list whose items live one per file; usage records and bulk operations.
#pragma once

#include "foundation/JString.h"
#include "foundation/Types.h"
#include "foundation/VirtualArray.h"
#include "object/RemapList.h"

class CClassInfo;
class CDirectoryTree;
class CObject;

// What the asset browser's item maker looks like: applied to a list's directory tree and an argument.
typedef void* (*FileListFunction)(CDirectoryTree* pTree, int Argument);

// The usage record of one item, kept in the derived list's item record.
struct CObjectFileArrayItemStats
{
    u32 m_LastAccessTime;      // millisecond clock at the last access
    u32 m_AccessesSinceLoad;   // accesses since the item was last loaded
    u32 m_TotalAccesses;       // accesses since the record was cleared
    u32 m_NumLoads;            // times the item was loaded
    u32 m_NumUnloads;          // times the item was unloaded
    u32 m_Reserved;            // nothing sets it; the unused-asset sweep leaves the item alone while it is not 0
    s32 m_Locked;              // the keep-loaded flag: never unloaded by the sweeps
    s32 m_Referenced;          // preload requested: asked for as referenced content since the marks were cleared
    s32 m_ReferencesPreloaded; // the items this item's object references were preloaded since it was loaded

    void Clear();
    void NoteAccess();
    void NoteLoaded();
    // The loaded data was freed: also drops the lock and both marks.
    void NoteUnloaded();
};

// A named list whose items are loaded on demand and unloaded again. The base holds no item table: the derived list
// owns its items, folder and list name and reaches them through the virtual operations. Main thread only.
class CObjectFileArray : public CSimpleVirtualArray
{
public:
    CObjectFileArray() = default;
    // Leaves the list of lists, whatever registered it there.
    ~CObjectFileArray() override;

    using CSimpleVirtualArray::Find;
    using CVirtualArray::GetItemClassInfo;
    // The list's own find, then the remap list of old names (the hint is not used there).
    int Find(const char* Name, int Hint) override;
    int Find(const CJString& Name, int Hint) override;
    bool IsItemLoaded(int Index) override = 0;

    // Never null for a valid index.
    virtual CObjectFileArrayItemStats* GetItemStats(int Index) = 0;
    // Makes the item loaded (reads its file when it is not in memory).
    virtual void LoadItem(int Index) = 0;
    // Frees a loaded item's data and notes the unload; the item stays in the list, loadable again.
    virtual void UnloadItem(int Index) = 0;
    virtual void ClearReferenceMarks();
    virtual int IsItemReferenced(int Index);
    virtual int IsItemLocked(int Index);
    virtual void SetItemLocked(int Index, int Locked);
    // The class of the list's items; null for lists that do not hold objects.
    virtual CClassInfo* GetItemClassInfo() { return nullptr; }
    // For one of the list's loaded objects, the path of its file.
    virtual bool GetObjectFilePath(const CObject*, CJString*) { return false; }
    virtual int FindIndexOfObject(const CObject*) { return -1; }
    // False keeps DisposeAllItems away.
    virtual bool CanDisposeItems() { return true; }
    // Derived lists take the folder and flags for a later enumeration and, given a list name, register themselves.
    virtual int Init(const char*, const char*, int) { return 0; }
    virtual int Register(const char*, const char*) { return 0; }

    // OldName finds the item now called NewName; NewName must be in the list (FindNoFail).
    void AddRemap(const char* OldName, const char* NewName);
    void LockLoadedItems();
    void DisposeAllItems();
    void LoadAllItems(bool bWithReferencedItems);
    // Loads every item not yet recorded in the data-build log, once per build, and leaves the loaded set as it was.
    void BuildAllItems(bool bWithReferencedItems);
    void UnloadUnreferencedItems();
    // Unloads what has not been used for Seconds (180 when not positive), except item 0 and locked or reserved
    // items; shows and answers the text naming them ("" when none).
    CJString UnloadUnusedAssets(float Seconds);

protected:
    CRemapList m_RemapList;
};

// CFileListList: the program-wide register of the file-backed lists and the operations over all of them.
#pragma once

#include "foundation/JString.h"
#include "foundation/List.h"
#include "foundation/VirtualArray.h"
#include "object/ObjectFileArray.h"

class CObject;

struct CFileListListItem
{
    CJString Name;   // the list's display name
    CJString Folder; // the folder given at registration; empty when registered by Init
    CObjectFileArray* pArray = nullptr;
    FileListFunction pListFunction = nullptr;
    u32 AutoUnload = 0; // takes part in UnloadUnusedItems
};

// Set by CFileListList::DisposeAllItems; loading an item afterwards is a programming error.
extern u32 g_UnloadedEverything;

// Every file-backed list registers itself here under its display name; the register finds the file of any loaded
// object for the object saver and runs the bulk operations over all lists. A record without a list only reserves
// its index and is skipped by every operation. Main thread only.
class CFileListList : public CSimpleVirtualArray
{
public:
    // The first call registers the saver's file-name hook. Names are not checked for duplicates.
    int AddList(const char* Name, const char* Folder, CObjectFileArray* pArray, FileListFunction pFunction,
                int AutoUnload);
    // Forgets every record of a list being destroyed.
    void RemoveList(const CObjectFileArray* pArray);
    CFileListListItem* FindItem(const CObjectFileArray* pArray);
    int FindIndex(const CObjectFileArray* pArray);
    bool FindObject(const CObject* pObject, int* pListIndex, int* pItemIndex);
    // Init(null, Folder, 0) on every list registered with a folder.
    void InitAllLists();
    static bool GetObjectFileNameHook(const CObject* pObject, CJString* pPath);
    void LoadAllLists(bool bAndReferenced);
    // Skips up to three lists (null skips nothing).
    void BuildAllLists(bool bAndReferenced, CObjectFileArray* pSkip1, CObjectFileArray* pSkip2,
                       CObjectFileArray* pSkip3);
    // Unloads every list, the last registered first; loads after it are programming errors.
    void DisposeAllItems();
    void ClearAllPreloadFlags();
    void UnloadUnusedItems(float Seconds);
    void FlagLoadedItems();

    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override;
    unsigned GetNumItems() override { return m_Lists.GetNumItems(); }

    CObjectFileArray* GetList(int Index) { return m_Lists[static_cast<u32>(Index)].pArray; }

private:
    CList<CFileListListItem> m_Lists;
    u32 m_bItemsFlagged = 0;
};

// The one register, built on first use and never destroyed: lists that are static objects of other files still
// ask it while the program ends.
CFileListList* GetFileListList();

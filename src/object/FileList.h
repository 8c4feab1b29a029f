// CFileList: the files of one folder handed out in play order.
#pragma once

#include "files/FileEnum.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/List.h"
#include "foundation/VirtualArray.h"

class CDirectoryTree;

struct CFileListItem
{
    CJString Name; // the file's path with the request folder removed from its start
    u32 Info;      // the first information word of the enumeration (the size)
};

// Refilled by Refresh; hands out its files one after another in the order found, shuffled without repeats, or
// sorted, and starts again at the end. Main thread only.
class CFileList : public CSimpleVirtualArray
{
public:
    enum
    {
        kOrderFound = 0,
        kOrderShuffled = 1,
        kOrderByName = 2,    // by name without regard to case
        kOrderByCompare = 3, // by the caller's compare function over two item indexes
    };

    CFileList() = default;
    ~CFileList() override;

    // Replaces the items with what the request finds; answers their number. An unknown Mode is the order found.
    int Refresh(const CFileEnumInputs& Info, int Mode, int (*Compare)(const void*, const void*), int Flags);
    // The next file of the play order (PreferredName first, when it is in the list); null when the list is empty.
    const char* GetNextFileName(const char* PreferredName);
    // The same as a full path, in the shared buffer of MakeFullPath.
    const char* GetNextFilePath(const char* PreferredName);
    // The file handed out last; null before one was handed out.
    const char* GetCurrentFileName();
    const char* GetFileName(int Index);
    const char* GetFilePath(int Index) { return MakeFullPath(GetFileName(Index)); }
    // The refresh folder joined with Name, in one buffer that the next call overwrites.
    const char* MakeFullPath(const char* Name);
    void AddFile(const char* Name, u32 Info);

    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override;
    CDirectoryTree* GetDirectoryTree() override { return m_pDirectoryTree; }
    unsigned GetNumItems() override { return m_Items.GetNumItems(); }

    // The play order (item indexes) and the next position in it; -1 until an order is made or first used.
    const CArrayPOD<int>& GetOrder() const { return m_Order; }
    int GetNextPos() const { return m_NextPos; }

private:
    void Shuffle();
    void SortOrder(int (*Compare)(const void*, const void*));
    static int CompareNames(const void* pA, const void* pB);
    void DeleteItems();

    CJString m_Folder;
    CList<CFileListItem*> m_Items;
    CArrayPOD<int> m_Order;
    int m_NextPos = -1;
    int m_Current = -1;
    int m_Mode = kOrderFound;
    CDirectoryTree* m_pDirectoryTree = nullptr;

    static CJString s_FullPath;
    static CFileList* s_pSortingList;
};

// Takes the names of an enumeration into a CFileList.
class CFileListEnumerateCallback : public CEnumerateFilesCallback
{
public:
    explicit CFileListEnumerateCallback(CFileList* pList) : m_pList(pList) {}
    int GetNumFound() override { return static_cast<int>(m_pList->GetNumItems()); }
    void OnFile(const char* Name, const u32* pInfo) override { m_pList->AddFile(Name, pInfo ? pInfo[0] : 0); }
    bool IsKnown(const char* Name) override;

private:
    CFileList* m_pList;
};

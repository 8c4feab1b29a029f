// The registry of class records: registration by name, look-up, creation by class name, the class tree and dump.
#pragma once

#include "foundation/VirtualTree.h"
#include "object/ClassInfo.h"

#include <string>
#include <unordered_map>

// As a virtual array, the items are the class records by class name. Look-ups by name go through a hash index,
// so their cost does not grow with the number of classes.
class CClassInfoList : public CSimpleVirtualArray
{
public:
    static CClassInfoList* Instance();
    ~CClassInfoList() override;

    // Adds pRecord unless a record answering its name has an equal or higher version (which it then replaces).
    // 1 when added.
    int Add(CClassInfo* pRecord);
    // Sorts by class name without regard to case.
    void Sort();
    // By class name, then alternative names, then with a "C" put in front of a name that lacks it.
    CClassInfo* FindClass(const char* Name, int* pIndex = nullptr) const;
    CClassInfo* FindClassOrReport(const char* Name, int* pIndex = nullptr) const { return FindClass(Name, pIndex); }
    int FindClassIndex(const CClassInfo* pRecord) const;
    CClassInfo* GetClassInfo(int Index) const;
    const char* GetClassName(int Index) const;
    void GetClassDisplayName(int Index, CJString* pName, const char* Strip) const;
    // Creates an object of the named class. An unknown or abstract name is reported with the source being read;
    // while outside input is read that read fails and null is answered, otherwise the process ends.
    CObject* CreateObject(const char* Name, const char* File, int Line);
    CObject* CreateObjectAt(int Index, const char* File, int Line);
    // The first (next after pAfter) record in list order that derives from pBase and is not pBase; null at the end.
    CClassInfo* GetFirstDerivedClass(const CClassInfo* pBase, int* pIndex) const;
    CClassInfo* GetNextDerivedClass(const CClassInfo* pBase, const CClassInfo* pAfter, int* pIndex) const;
    int GetNumExtraClasses() const { return 0; }
    // Writes the class hierarchy to "Class List.txt".
    void WriteClassList();

    u32 GetNumClasses() const { return m_NumClassInfos; }
    bool IsSorted() const { return m_bSorted != 0; }

    const char* GetItemName(int Index) override { return GetClassName(Index); }
    CJString GetItemNameString(int Index) override { return CJString(GetClassName(Index)); }
    unsigned GetNumItems() override { return m_NumClassInfos; }
    // Closes the gap; the record is not deleted.
    void RemoveItem(int Index) override;

private:
    CClassInfoList() = default;
    int FindIndex(const char* Name) const;
    void RebuildIndex();
    void IndexRecord(u32 Index);

    CClassInfo** m_ppClassInfos = nullptr;
    u32 m_NumClassInfos = 0;
    int m_bSorted = 0;

    // Lower-case name to the last index that answers it; primary names and alternative names apart, since a
    // primary name wins over every alternative name.
    std::unordered_map<std::string, u32> m_NameIndex;
    std::unordered_map<std::string, u32> m_AlternativeIndex;
};

// Registers the record that pGetter builds; static initialisers call it once per class. 1 when added.
int RegisterClassInfo(CClassInfo* (*pGetter)());

// Calls a function when destroyed (once).
class CCallOnDestruction
{
public:
    explicit CCallOnDestruction(void (*pFunction)()) : m_pFunction(pFunction) {}
    ~CCallOnDestruction()
    {
        if (m_pFunction) m_pFunction();
        m_pFunction = nullptr;
    }
    CCallOnDestruction(const CCallOnDestruction&) = delete;
    CCallOnDestruction& operator=(const CCallOnDestruction&) = delete;

private:
    void (*m_pFunction)();
};

// The class hierarchy as a tree for list boxes: node handles are records, the root (null) is "All Classes".
class CClassInfoTree : public CVirtualTree
{
public:
    explicit CClassInfoTree(CClassInfoList* pClassList, CClassInfo* pRoot = nullptr)
        : m_pClassList(pClassList), m_RootNode(pRoot)
    {
    }
    intptr_t GetRoot() override { return reinterpret_cast<intptr_t>(m_RootNode); }
    intptr_t GetParent(intptr_t Node) override;
    CJString GetNodeName(intptr_t Node) override;
    unsigned GetNumChildren(intptr_t Node) override;
    intptr_t GetChild(intptr_t Node, int Index) override;

private:
    CClassInfoList* m_pClassList;
    CClassInfo* m_RootNode;
};

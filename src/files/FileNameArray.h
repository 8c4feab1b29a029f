// CFileNameArray: the names one enumeration finds, with the file information of each, as a named list.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"
#include "foundation/VirtualArray.h"

class CFileEnumInputs;

struct CFileNameArrayItem
{
    CJString Name; // as the enumeration reported it
    u32 Info;      // the size
    u64 InfoData;  // the two time words that followed, as they came
};

class CFileNameArray : public CSimpleVirtualArray
{
public:
    CFileNameArray() = default;
    ~CFileNameArray() override { Clear(); }

    // Replaces the contents with what EnumerateFiles finds; answers the number found.
    int Fill(const CFileEnumInputs& Inputs, int Flags);
    // Removes the request's folder from the start of every name, ignoring case.
    void RemoveFolder(const CFileEnumInputs& Inputs);
    // Removes "." + each of the request's extensions from the end of every name, ignoring case.
    void RemoveExtensions(const CFileEnumInputs& Inputs);
    // Sorts the names ignoring case.
    void SortNoCase();
    CJString GetNameString(int Index) const { return m_Items[static_cast<u32>(Index)]->Name; }
    const CFileNameArrayItem& GetItem(int Index) const { return *m_Items[static_cast<u32>(Index)]; }
    void Clear() { m_Items.DeleteAll(); }

    const char* GetItemName(int Index) override { return m_Items[static_cast<u32>(Index)]->Name.GetpChars(); }
    CJString GetItemNameString(int Index) override { return GetNameString(Index); }
    unsigned GetNumItems() override { return m_Items.GetNumItems(); }
    virtual int GetNumFiles() { return static_cast<int>(m_Items.GetNumItems()); }
    virtual int GetNumFound() { return static_cast<int>(m_Items.GetNumItems()); }
    // Appends a record: the first info word and the 8 bytes after it.
    virtual void AddFile(const char* Name, const u32* pInfo);
    virtual bool IsKnown(const char* Name);

private:
    CArrayPOD<CFileNameArrayItem*> m_Items;
};

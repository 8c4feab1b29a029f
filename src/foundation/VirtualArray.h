// Virtual arrays: the one interface to named lists addressed by index; static code tables and dynamic lists.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/List.h"
#include "foundation/Message.h"
#include "foundation/PooledClassBase.h"

class CObject;
class CClassInfo;
class CDirectoryTree;
class CNewFileOptions;

// Names the file or other source being read, for the reports of data errors. "Program.EXE" when nothing is read.
extern CJString g_ReferencingSource;

// Names another source in g_ReferencingSource for the length of a scope, then puts the previous text back.
class CReferencingSourceScope
{
public:
    explicit CReferencingSourceScope(const CJString& Source) : m_Saved(g_ReferencingSource)
    {
        g_ReferencingSource = Source;
    }
    ~CReferencingSourceScope() { g_ReferencingSource = m_Saved; }
    CReferencingSourceScope(const CReferencingSourceScope&) = delete;
    CReferencingSourceScope& operator=(const CReferencingSourceScope&) = delete;

    // The current source extended with ":" and a property name, for nested look-ups and reads.
    static CJString WithSuffix(const CJString& Name) { return g_ReferencingSource + ":" + Name; }

private:
    CJString m_Saved;
};

// Marks the reading of outside input (an object file, the clipboard, a demo) for its duration: names the source in
// g_ReferencingSource and makes data errors found meanwhile fail this read instead of ending the process.
// Scopes nest; each restores the source and the failure state of the read around it.
class CDataReadScope
{
public:
    explicit CDataReadScope(const char* Source);
    explicit CDataReadScope(const CJString& Source);
    ~CDataReadScope();
    CDataReadScope(const CDataReadScope&) = delete;
    CDataReadScope& operator=(const CDataReadScope&) = delete;

    // Whether a data error was reported since this scope began.
    bool HasFailed() const { return s_bFailed; }
    static bool IsReading() { return s_Depth > 0; }
    static void MarkFailed() { s_bFailed = true; }
    // Whether the innermost read in progress has met a data error.
    static bool HasCurrentReadFailed() { return s_Depth > 0 && s_bFailed; }
    // Marks the innermost read failed, and Why (escaped already) its reason unless it has one.
    static void MarkFailed(const CJString& Why);
    // The first data error reported (escaped, cut) since this scope began, nested reads included; empty when none.
    // A caller that wants to say why its file did not read holds the scope round the whole read, opening included.
    const CJString& GetFirstFailure() const { return m_FirstFailure; }

private:
    CJString m_PreviousSource;
    bool m_bPreviousFailed;
    CJString m_FirstFailure;
    CDataReadScope* m_pOuter;
    static CDataReadScope* s_pInnermost;
    static int s_Depth;
    static bool s_bFailed;
};

// Reports bad data under Title on stderr (Log). While outside input is read (CDataReadScope) nothing is fatal (a
// "Fatal" title reads "Error"), what does not print is escaped and the text cut, the current read is marked failed
// and the call returns; otherwise the data is the program's own and the process ends with status -1.
void ReportDataError(const char* Title, const char* Text);

// A list of named items addressed by index. Every operation has a default, so a list supplies its count and its
// names and overrides what it really has. Names are compared without regard to case; -1 means none.
class CVirtualArray : public CPooledClassBase
{
public:
    CVirtualArray() = default;
    CVirtualArray(const CVirtualArray&) = delete;
    CVirtualArray& operator=(const CVirtualArray&) = delete;
    // Releases the list ID.
    ~CVirtualArray() override;

    virtual const char* GetItemName(int Index) = 0;
    virtual CJString GetItemNameString(int Index) = 0;
    virtual const CJString& GetItemDescription(int Index);
    virtual CJString GetItemDisplayName(int Index) { return GetItemNameString(Index); }
    virtual void SetItemDescription(int, const CJString&) {}
    virtual int Find(const char* Name, int Hint) = 0;
    virtual int Find(const CJString& Name, int Hint) = 0;
    // Find, with a report when the item is missing (as ReportDataError does, but each distinct report once): answers
    // -1 only while outside input is read, after marking that read failed.
    virtual int FindNoFail(const char* Name, int Hint);
    virtual int FindNoFail(const CJString& Name, int Hint);
    virtual CJString GetListName() { return CJString(); }
    virtual const char* GetFolderName() { return nullptr; }
    virtual bool IsFileBacked() { return false; }
    virtual CObject* GetItemObject(int) { return nullptr; }
    virtual CClassInfo* GetItemClassInfo(int) { return nullptr; }
    virtual bool IsItemLoaded(int) { return false; }
    virtual int GetItemLoadingFlag(int) { return 0; }
    virtual void* GetItemLoader() { return nullptr; }
    virtual void PreloadItem(int) {}
    virtual bool HasItemAction() { return false; }
    virtual const char* GetItemActionName() { return ""; }
    virtual void DoItemAction(int) {}
    virtual void DoItemDefaultAction(int) {}
    virtual void RemoveAll() {}
    virtual int AddNewItem(const char*) { return -1; }
    virtual int AddNewItem(const CJString&) { return -1; }
    // The items by folder, for lists whose names are paths; null otherwise.
    virtual CDirectoryTree* GetDirectoryTree() { return nullptr; }
    // A new record for the new-file dialog (owned by the caller), null when the list cannot create files.
    virtual CNewFileOptions* CreateNewFileOptions() { return nullptr; }
    // Creates, saves and announces the item the dialog described; its index, -1 when none was made.
    virtual int AddNewItemFromOptions(CNewFileOptions*) { return -1; }
    virtual void RemoveItem(int) {}
    virtual void SwapItems(int, int) {}
    virtual unsigned GetNumItems() = 0;
    virtual bool IsItemSelectable(int) { return true; }
    virtual void SetItemSelectable(int, bool) {}
    virtual bool IsItemShown(int) { return true; }
    // Binary search of a list sorted by name; a name beginning with "!" is probed at index 0 first.
    // A hint other than -1 must be a valid index.
    virtual int FindSorted(const char* Name, int Hint);
    virtual int FindSorted(const CJString& Name, int Hint);
    // FindSorted, then FindIndexByName.
    virtual int FindFast(const char* Name, int Hint);
    virtual int FindFast(const CJString& Name, int Hint);
    // The first item whose last path component equals Name's last path component.
    virtual int FindIndexByName(const char* Name);
    virtual int FindIndexByName(const CJString& Name);

    // A small non-negative number unique among live lists, assigned on first use.
    int GetListID();

protected:
    // Linear search with hint, then FindIndexByName.
    int FindLinear(const CJString& Name, int Hint);

private:
    int MissingItem(const char* Name);

    s32 m_ListID = -1;
};

// The base of the registry, the file lists and the file-backed arrays: a linear Find, or FindFast when enabled.
class CSimpleVirtualArray : public CVirtualArray
{
public:
    using CVirtualArray::Find;
    int Find(const char* Name, int Hint) override;
    int Find(const CJString& Name, int Hint) override;

    u32 m_UseFastFind = 0;
};

// Items of a source array picked by an index table.
class CIndexLookupVirtualArray : public CSimpleVirtualArray
{
public:
    CIndexLookupVirtualArray(CVirtualArray* pSource = nullptr, CList<unsigned int>* pTable = nullptr)
        : m_pSource(pSource), m_pTable(pTable)
    {
    }
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override;
    unsigned GetNumItems() override;

    CVirtualArray* m_pSource;
    CList<unsigned int>* m_pTable;
};

// A list over rows of constant data: a name column, an optional alternative-name column and a stride.
// The item count is the number of rows before the first null name.
class CStaticContentsList : public CVirtualArray
{
public:
    CStaticContentsList(const char* const* pNames, unsigned RowBytes, const void* pThirdColumn,
                        const char* const* pAlternativeNames);
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override;
    int Find(const char* Name, int Hint) override;
    // Same search as the const char* form.
    int Find(const CJString& Name, int Hint) override { return Find(Name.GetpChars(), Hint); }
    unsigned GetNumItems() override { return m_NumItems; }

protected:
    const char* const* Row(const char* const* pColumn, unsigned Index) const
    {
        return reinterpret_cast<const char* const*>(reinterpret_cast<const u8*>(pColumn) + Index * m_RowBytes);
    }

    const char* const* m_pNames;
    const char* const* m_pAlternativeNames;
    const void* m_pThirdColumn;
    unsigned m_RowBytes;
    unsigned m_NumItems;
};

// One row of a code table; a table ends with a row whose name is null.
struct SCodeTableRow
{
    u32 Code;
    const char* pName;
    const char* pAlternativeName;
};

// A static list over a code table whose codes equal the row indexes.
class CCodeTableList : public CStaticContentsList
{
public:
    explicit CCodeTableList(const SCodeTableRow* pTable)
        : CStaticContentsList(&pTable->pName, sizeof(SCodeTableRow), &pTable->Code, &pTable->pAlternativeName)
    {
    }
};

// A static list over a code table whose codes need not equal the row indexes.
class CCodeTableListNotOrdered : public CStaticContentsList
{
public:
    explicit CCodeTableListNotOrdered(const SCodeTableRow* pTable)
        : CStaticContentsList(&pTable->pName, sizeof(SCodeTableRow), nullptr, nullptr), m_pTable(pTable)
    {
    }
    // The index of the first row with Code, -1 when none.
    int FindCode(u32 Code) const;

private:
    const SCodeTableRow* m_pTable;
};

// One item of a dynamic list; the list owns it.
template <class T> struct CTypedDynamicListItem
{
    CJString m_Name;
    CJString m_Description;
    u32 m_bSelectable = 1;
    T m_Value{};

    static void* operator new(std::size_t Size, const char* File, int Line)
    {
        return CMemoryPoolArray::Instance()->Allocate(static_cast<u32>(Size), File, Line);
    }
    static void operator delete(void* Block, std::size_t Size)
    {
        CMemoryPoolArray::Instance()->Free(Block, static_cast<u32>(Size));
    }
};

// A growable named list of values.
template <class T> class CTypedDynamicList : public CVirtualArray
{
public:
    typedef CTypedDynamicListItem<T> Item;

    CTypedDynamicList() = default;
    // Copies the names and values, not the descriptions and flags.
    CTypedDynamicList(const CTypedDynamicList& Other) : CVirtualArray()
    {
        m_Items.Reserve(Other.m_Items.GetNumItems());
        for (u32 i = 0; i < Other.m_Items.GetNumItems(); ++i)
            Add(Other.m_Items[i]->m_Name, Other.m_Items[i]->m_Value);
    }
    ~CTypedDynamicList() override { DeleteItems(); }

    int Add(const char* Name, T Value) { return Add(CJString(Name), Value); }
    int Add(const CJString& Name, T Value)
    {
        Item* pItem = JNEW Item;
        pItem->m_Name = Name;
        pItem->m_Value = Value;
        return static_cast<int>(m_Items.Add(pItem));
    }
    T GetValue(int Index) { return m_Items[static_cast<u32>(Index)]->m_Value; }

    const char* GetItemName(int Index) override
    {
        if (static_cast<u32>(Index) >= m_Items.GetNumItems()) return nullptr;
        return m_Items[static_cast<u32>(Index)]->m_Name.GetpChars();
    }
    CJString GetItemNameString(int Index) override { return m_Items[static_cast<u32>(Index)]->m_Name; }
    const CJString& GetItemDescription(int Index) override { return m_Items[static_cast<u32>(Index)]->m_Description; }
    void SetItemDescription(int Index, const CJString& Text) override
    {
        m_Items[static_cast<u32>(Index)]->m_Description = Text;
    }
    int Find(const char* Name, int Hint) override { return Find(CJString(Name), Hint); }
    int Find(const CJString& Name, int Hint) override
    {
        if (static_cast<u32>(Hint) < m_Items.GetNumItems() &&
            m_Items[static_cast<u32>(Hint)]->m_Name.CompareNoCase(Name) == 0)
            return Hint;
        for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
            if (m_Items[i]->m_Name.CompareNoCase(Name) == 0) return static_cast<int>(i);
        return FindIndexByName(Name);
    }
    void RemoveAll() override { DeleteItems(); }
    int AddNewItem(const char* Name) override { return Add(Name, T()); }
    int AddNewItem(const CJString& Name) override { return Add(Name, T()); }
    void RemoveItem(int Index) override { m_Items.DeleteItem(static_cast<u32>(Index)); }
    void SwapItems(int A, int B) override
    {
        Item* pA = m_Items[static_cast<u32>(A)];
        m_Items[static_cast<u32>(A)] = m_Items[static_cast<u32>(B)];
        m_Items[static_cast<u32>(B)] = pA;
    }
    unsigned GetNumItems() override { return m_Items.GetNumItems(); }
    bool IsItemSelectable(int Index) override { return m_Items[static_cast<u32>(Index)]->m_bSelectable != 0; }
    void SetItemSelectable(int Index, bool bSelectable) override
    {
        m_Items[static_cast<u32>(Index)]->m_bSelectable = bSelectable ? 1 : 0;
    }

    virtual Item* GetItem(int Index) { return m_Items[static_cast<u32>(Index)]; }
    // The first index whose value equals Value exactly, -1 when none.
    virtual int FindValue(T Value)
    {
        for (u32 i = 0; i < m_Items.GetNumItems(); ++i)
            if (m_Items[i]->m_Value == Value) return static_cast<int>(i);
        return -1;
    }

private:
    void DeleteItems()
    {
        m_Items.DeleteAll();
        m_Items.FreeAll();
    }

    CArrayPOD<Item*> m_Items;
};

class CDynamicList : public CTypedDynamicList<unsigned int>
{
};

// Announces an item added to a list to every game plug-in.
class CItemAddedToVirtualArrayMessage : public CMessage
{
public:
    CItemAddedToVirtualArrayMessage(CVirtualArray* pList, int Index) : CMessage(s_Type), m_pList(pList), m_Index(Index)
    {
    }
    static unsigned s_Type;
    CVirtualArray* m_pList;
    int m_Index;
};

void SendItemAddedToVirtualArrayMessage(CVirtualArray* pList, int Index);

// qsort comparison of pointers to item records whose first member is their CJString name, without regard to case.
int CompareItemRecordNames(const void* pA, const void* pB);

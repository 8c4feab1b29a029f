// Choice-list properties: a member holding the index of one item of a named list, stored in files by item name.
#pragma once

#include "properties/Property.h"

#include "object/ListFilter.h"
class CVirtualArray;

// The source that reports name while a declaration's own default is applied or compared.
extern const char* const g_BuiltInDefaultSource;

// While one exists, a text name that its list no longer holds reads as item 0 (none) with one log line naming the
// source, the property and the name, instead of failing the read: readers of content that outlives the lists it
// names (round files) open one around the read. Scopes nest.
class CMissingChoicesReadAsNone
{
public:
    CMissingChoicesReadAsNone() { ++s_Depth; }
    ~CMissingChoicesReadAsNone() { --s_Depth; }
    CMissingChoicesReadAsNone(const CMissingChoicesReadAsNone&) = delete;
    CMissingChoicesReadAsNone& operator=(const CMissingChoicesReadAsNone&) = delete;
    static bool IsOn() { return s_Depth > 0; }

private:
    static int s_Depth;
};

// The member is a 32-bit index into the list; -1 stands for no item (a binary name the list no longer holds).
// Its editor (CListPropertyEditor) is a choice with Edit, the list's item action, New and Browse.
class CListPropertyABC : public CProperty
{
public:
    // A setter of the owning class; writes that go through the setter call it instead of storing the member.
    typedef void (CObject::*SetFunction)(int);

    CListPropertyABC(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode, const char* DefaultName,
                     SetFunction pSetFunction, int ComboOption);

    virtual CVirtualArray* GetList(const CObject* pObject) const = 0;
    virtual CListFilter* GetListFilter() const { return m_pListFilter; }
    void SetListFilter(CListFilter* pFilter) { m_pListFilter = pFilter; }
    void SetUnknownGivesDefault(int bUnknownGivesDefault) { m_bUnknownGivesDefault = bUnknownGivesDefault; }
    void SetShowEditButton(int bShow) { m_bShowEditButton = bShow; }
    void SetShowCreateButton(int bShow) { m_bShowCreateButton = bShow; }

    // Selects the item named Text (empty or blank text: item 0). An unknown name is reported through the list's
    // FindNoFail, naming the source being read and this property, unless unknown names give the default.
    void SetFromName(CObject* pObject, const char* Text);
    // The index of the default name, or 0 without one; -1 when the list does not hold it.
    int GetDefaultIndex(const CObject* pObject) const;
    int GetDynamicValue(const CObject* pObject) const;
    void SetDynamicValue(CObject* pObject, int Index);

    bool IsSimpleValue() const override { return true; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override
    {
        return Member<s32>(pA) == pPropertyB->Member<s32>(pB);
    }
    void SetToDefault(CObject* pObject) override;
    void GetAsString(const CObject* pObject, CJString* pText) const override;
    void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    bool ShouldWrite(const CObject* pObject) const override;
    bool IsDefault(const CObject* pObject) const override;
    void WriteBinary(const CObject* pObject, CFile* pFile) const override;
    bool ReadBinary(CObject* pObject, CFile* pFile) override;
    // A list-item reference of the stream: the reader maps it to its own list by the item's name.
    void WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                              const CObject* pReference) const override;
    void ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream) override;
    void PreloadReferencedItems(const CObject* pObject) override;
    void SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack) override;
    void CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty, const char* Label) override;

    const char* m_DefaultName;
    s32 m_ComboOption;
    s32 m_bUnknownGivesDefault = 0;
    s32 m_bShowEditButton = 1;
    s32 m_bShowCreateButton = 1;
    SetFunction m_pSetFunction;
    CListFilter* m_pListFilter = nullptr;

private:
    void StoreIndex(CObject* pObject, int Index);
};

// The list is one long-lived list given at declaration (not owned).
class CListProperty : public CListPropertyABC
{
public:
    CListProperty(const char* Name, int Offset, int Size, int OffsetAgain, CVirtualArray* pList, int EditMode,
                  const char* DefaultName, SetFunction pSetFunction, int ComboOption)
        : CListPropertyABC(Name, Offset, Size, OffsetAgain, EditMode, DefaultName, pSetFunction, ComboOption),
          m_pList(pList)
    {
    }
    CProperty* Clone() const override { return JNEW CListProperty(*this); }
    CVirtualArray* GetList(const CObject*) const override { return m_pList; }

    CVirtualArray* m_pList;
};

// The list is a virtual array held by value inside the object, at ListMemberOffset.
class CMemberListProperty : public CListPropertyABC
{
public:
    CMemberListProperty(const char* Name, int Offset, int Size, int OffsetAgain, int ListMemberOffset, int, int,
                        int EditMode, const char* DefaultName, SetFunction pSetFunction, int ComboOption)
        : CListPropertyABC(Name, Offset, Size, OffsetAgain, EditMode, DefaultName, pSetFunction, ComboOption),
          m_ListMemberOffset(ListMemberOffset)
    {
    }
    CProperty* Clone() const override { return JNEW CMemberListProperty(*this); }
    CVirtualArray* GetList(const CObject* pObject) const override;

    s32 m_ListMemberOffset;
};

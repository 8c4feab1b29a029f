// Class records: the name, parent, property table, creation functions and version of every reflected class.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/VirtualArray.h"

class CObject;
class CProperty;
class CDynamicPropertyRegistry;

// As a virtual array, the items of a class record are its properties.
class CClassInfo : public CSimpleVirtualArray
{
public:
    // Parent: a record, or null for a root class.
    CClassInfo(const char* Name, CClassInfo* pParent, u32 ObjectSize, float BaseVersion);
    ~CClassInfo() override;

    const char* GetName() const { return m_pName; }
    // The name without its leading "C" when a capital follows it: CBallAI gives BallAI.
    const char* GetNameWithoutPrefix() const;
    // The display name, or the class name without prefix with a blank before each capital; Strip removed.
    void GetDisplayName(CJString* pName, const char* Strip) const;
    // The display name in lower case with its article, for a sentence a player or designer reads: "a brick layout"
    // for CBrickLayout.
    CJString GetKindInWords() const;
    void SetDisplayName(const char* Name) { m_DisplayName = Name; }
    void SetHelpText(const char* Text) { m_HelpText = Text; }
    const CJString& GetHelpText() const { return m_HelpText; }
    float GetVersion() const { return m_Version; }
    CClassInfo* GetParent() const { return m_pParent; }
    // Sets the category and copies it to the category path.
    void SetCategory(const char* Category);
    void SetCategory(const CJString& Category) { m_Category = Category; }
    void AppendCategory(const char* Category);
    const CJString& GetCategory() const { return m_Category; }
    const CJString& GetCategoryPath() const { return m_CategoryPath; }
    void SetCategoryPath(const CJString& Path) { m_CategoryPath = Path; }
    void BuildCategoryPath(const char* Sub);
    void BuildCategoryPath(const CJString& Sub) { BuildCategoryPath(Sub.GetpChars()); }

    // Takes ownership of pProperty and records where it was declared.
    void AddProperty(CProperty* pProperty, const char* File, int Line);
    CProperty* GetLastProperty() const { return m_NumProperties ? m_ppProperties[m_NumProperties - 1] : nullptr; }
    CProperty* GetProperty(u32 Index) const { return Index < m_NumProperties ? m_ppProperties[Index] : nullptr; }
    u32 GetNumProperties() const { return m_NumProperties; }
    u32 GetFirstOwnProperty() const { return m_FirstOwnProperty; }
    // By name without regard to case (the index after the previous hit is tried first), then by alternative name.
    // pIndex may be null; it receives -1 when nothing is found.
    CProperty* FindProperty(const char* Name, int* pIndex = nullptr) const;
    CProperty* FindPropertyByPattern(const char* Name) const;
    CProperty* FindPropertyByOffset(int Offset) const;

    void AddAlternativeName(const char* Name) { m_AlternativeNames.Add(Name); }
    bool HasAlternativeName(const char* Name) const;
    u32 GetNumAlternativeNames() const { return m_AlternativeNames.GetNumItems(); }
    const char* GetAlternativeName(u32 Index) const { return m_AlternativeNames[Index]; }
    void AddObsoletePropertyName(const char* Name) { m_ObsoletePropertyNames.Add(Name); }
    // Looks in this record and every ancestor.
    bool IsObsoletePropertyName(const char* Name) const;
    bool AreUnknownPropertiesFatal() const { return m_bUnknownPropertiesAreFatal != 0; }

    // True when this record or an ancestor is pBase; a null pBase gives true.
    bool IsDerivedFrom(const CClassInfo* pBase) const;
    bool IsAbstract() const { return m_bAbstract != 0; }
    u32 GetObjectSize() const { return m_ObjectSize; }
    // The alignment the class needs; it decides where an array of the class keeps its count.
    void SetObjectAlignment(u32 Alignment) { m_ObjectAlignment = Alignment; }
    int GetIndexInClassList() const;
    const CArrayPOD<CClassInfo*>& GetChildren() const { return m_Children; }

    // Marks pProperty dynamic and adds it, with Flag, to this record and every record below it.
    void AddDynamicProperty(CProperty* pProperty, int Flag);
    CDynamicPropertyRegistry* GetDynamicPropertyRegistry() const { return m_pDynamicPropertyRegistry; }

    int CountConcreteDescendants() const;
    // Depth first, each child before its own descendants.
    void CollectConcreteDescendants(CArrayPOD<CClassInfo*>& Classes) const;
    // No two properties share a name; none overlap, except bit properties on one word with disjoint masks.
    bool ValidatePropertyTable() const;

    // Virtual-array view: the properties by name.
    const char* GetItemName(int Index) override;
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return m_NumProperties; }

    // Every object made has every property at its default.
    virtual CObject* CreateObject(const char* File, int Line) = 0;
    virtual CObject* CreateObjectArray(int Count, const char* File, int Line) = 0;
    // Destroys, last to first, the objects of an array that CreateObjectArray of this class made, and frees it.
    void DestroyObjectArray(CObject* pArray) const;

protected:
    void AddChildClass(CClassInfo* pChild);
    // Copies the parent's properties, runs the declaration function and applies the version rule.
    void BuildPropertyTable(void (*pDeclare)());

    CProperty** m_ppProperties = nullptr;
    const char* m_pName;
    CJString m_DisplayName;
    float m_Version;
    CJString m_HelpText;
    CJString m_Category;
    CJString m_CategoryPath;
    int m_bUnknownPropertiesAreFatal = 0;
    CClassInfo* m_pParent;
    CArrayPOD<CClassInfo*> m_Children;
    CDynamicPropertyRegistry* m_pDynamicPropertyRegistry;
    u32 m_NumProperties = 0;
    u32 m_FirstOwnProperty = 0;
    int m_bAbstract = 0;
    u32 m_ObjectSize;
    u32 m_ObjectAlignment = sizeof(void*);
    CArrayPOD<const char*> m_AlternativeNames;
    CArrayPOD<const char*> m_ObsoletePropertyNames;

    // One hint for the whole process: readers meet properties in table order.
    static u32 s_FindPropertyHint;
};

// The record of a class with its creation functions.
class CNormalClassInfo : public CClassInfo
{
public:
    typedef CObject* (*CreateFunction)(const char* File, int Line);
    typedef CObject* (*CreateArrayFunction)(int Count, const char* File, int Line);
    // pParent is null for a root class (CObject passes its own record to its subclasses' records).
    // Stores itself in *ppStatic before the declaration function runs, so that SGetClassInfo reaches it.
    CNormalClassInfo(CClassInfo** ppStatic, const char* Name, CClassInfo* pParent, u32 ObjectSize, int bAbstract,
                     CreateFunction pCreate, CreateArrayFunction pCreateArray, void (*pDeclare)(), float BaseVersion);

    CObject* CreateObject(const char* File, int Line) override;
    CObject* CreateObjectArray(int Count, const char* File, int Line) override;

    CreateFunction m_pCreateFunction;
    CreateArrayFunction m_pCreateArrayFunction;
};

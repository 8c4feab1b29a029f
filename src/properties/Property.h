// CProperty: the description of one named, typed member of a reflected class, reached by its byte offset.
#pragma once

#include "foundation/Debug.h"
#include "foundation/JString.h"
#include "foundation/Types.h"

#include <cstddef>
#include <new>

class CClassInfo;
class CFile;
class CObject;
class CObjectEditor;
class CObjectStream;
class CNetworkMessageStream;
class CPropertyTreeSearchCallBack;

enum
{
    EDIT_MODE_HIDDEN = 0,    // no editor, not in descriptions; still written and read
    EDIT_MODE_EDITABLE = 1,  //
    EDIT_MODE_READ_ONLY = 3, // shown, editor disabled
};

// A descriptor reads and writes its member at m_MemberOffset from the base address it is handed: an object, a
// dynamic-property value block or one element of a property array. The CObject* arguments below are such base
// addresses. The class record that holds a descriptor owns it; subclass records hold clones.
class CProperty
{
public:
    // Name is "Category/Name" or "Name"; only the first "/" splits.
    CProperty(const char* Name, const char* Units, int Offset, int Size, int EditMode);
    CProperty();
    CProperty(const CProperty& Other) = default;
    CProperty& operator=(const CProperty&) = delete;
    virtual ~CProperty() = default;

    // Setters used by declarations right after AddProperty.
    void SetHelpText(const char* Text) { m_HelpText = Text; }
    void SetHelpText(const CJString& Text) { m_HelpText = Text; }
    const CJString& GetHelpText() const { return m_HelpText; }
    void SetAlwaysWrite(int bAlwaysWrite) { m_bAlwaysWrite = bAlwaysWrite; }
    void SetWriteOnlyWhenChanged(int bOnlyWhenChanged) { m_bWriteOnlyWhenChanged = bOnlyWhenChanged; }
    void SetAlternativeName(const char* Name) { m_AlternativeName = Name; }
    void SetDynamic() { m_bDynamic = 1; }
    bool IsDynamic() const { return m_bDynamic != 0; }
    void SetCategory(const char* Category) { m_Category = Category; }
    void SetName(const char* Name) { m_Name = Name; }
    void SetUnits(const char* Units) { m_Units = Units; }
    void SetSourceLocation(const char* File, int Line)
    {
        m_pSourceFile = File;
        m_SourceLine = Line;
    }

    const char* GetName() const { return m_Name.GetpChars(); }
    const CJString& GetNameString() const { return m_Name; }
    const char* GetCategory() const { return m_Category.GetpChars(); }
    const char* GetUnits() const { return m_Units.GetpChars(); }
    const char* GetAlternativeName() const { return m_AlternativeName.GetpChars(); }
    int GetEditMode() const { return m_EditMode; }
    bool IsShown() const { return m_EditMode != EDIT_MODE_HIDDEN; }
    bool IsReadOnly() const { return m_EditMode == EDIT_MODE_READ_ONLY; }
    int GetMemberOffset() const { return m_MemberOffset; }
    int GetMemberSize() const { return m_MemberSize; }

    // The member inside the base address pObject.
    void* GetMember(CObject* pObject) const { return reinterpret_cast<u8*>(pObject) + m_MemberOffset; }
    const void* GetMember(const CObject* pObject) const
    {
        return reinterpret_cast<const u8*>(pObject) + m_MemberOffset;
    }
    template <class T> T& Member(CObject* pObject) const { return *static_cast<T*>(GetMember(pObject)); }
    template <class T> const T& Member(const CObject* pObject) const
    {
        return *static_cast<const T*>(GetMember(pObject));
    }

    // Marks the descriptor dynamic and registers it with pClass and its subclasses.
    void AddAsDynamicPropertyOf(CClassInfo* pClass, int Flag);
    bool HasDynamicData(const CObject* pObject);
    void* AddDynamicData(CObject* pObject);
    void* AddDynamicDataWithDefault(CObject* pObject);
    bool RemoveDynamicData(CObject* pObject);

    // A new copy of the descriptor of the same kind.
    virtual CProperty* Clone() const = 0;
    // True for a self-contained scalar, string, choice or pointer.
    virtual bool IsSimpleValue() const = 0;
    virtual void CreateEditor(CObjectEditor*, CObject*, CProperty*, const char*) {}
    virtual void TraverseSubObjects(void*, CObject*) {}
    // The source member is found through pSourceProperty's offset.
    virtual void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) = 0;
    virtual bool IsEqual(const CObject*, const CObject*, const CProperty*) const { return true; }
    // Prepares raw storage when an object is built; releases what the member owns when it is destroyed.
    // A member declared in a class is also constructed and destroyed by the language, and a dynamic value block is
    // raw storage: InitializeMember must suit both (a freshly constructed member holds nothing to lose), and
    // DestroyMember must leave a member that its class can still destroy (emptied, not destructed).
    virtual void InitializeMember(CObject*) {}
    virtual void DestroyMember(CObject*) {}
    virtual void SetToDefault(CObject* pObject) = 0;
    virtual void PostLoad(CObject*, bool) {}
    virtual void GetAsString(const CObject* pObject, CJString* pText) const = 0;
    // pStream, when given, is the stream the text came from: multi-line kinds read further lines from it.
    virtual void SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream) = 0;
    // Name is the name the line carried; LinePosition the stream position where the line began.
    virtual void SetFromString(CObject* pObject, const char* Name, const char* Text, CObjectStream* pStream,
                               int LinePosition);
    virtual bool ShouldWrite(const CObject*) const { return true; }
    virtual bool IsDefault(const CObject*) const { return false; }
    // The name and "=", without a line end.
    virtual void WriteName(const CObject* pObject, CFile* pFile) const;
    // The value text and the line end.
    virtual void WriteValueText(const CObject* pObject, CFile* pFile) const;
    // Open tag, value and close tag on one line.
    virtual void WriteTagged(const CObject* pObject, CFile* pFile) const;
    virtual void WriteTaggedValue(const CObject* pObject, CFile* pFile) const;
    virtual void WriteBinary(const CObject* pObject, CFile* pFile) const = 0;
    // False when the data cannot be this property's value: the object read stops.
    virtual bool ReadBinary(CObject* pObject, CFile* pFile) = 0;
    virtual void WriteToNetworkStream(const CObject*, CNetworkMessageStream*, const CObject*) const {}
    virtual void ReadFromNetworkStream(CObject*, CNetworkMessageStream*) {}
    // Bit properties answer their mask.
    virtual u32 GetBitMask() const { return 0; }
    virtual bool SharesMember() const { return false; }
    // Kinds that answer for names other than their own.
    virtual bool MatchesPropertyName(const char*) const { return false; }
    virtual void PreloadReferencedItems(const CObject*) {}
    virtual void SearchPropertyTree(const CObject*, CPropertyTreeSearchCallBack*) {}
    virtual void* AllocateValue(const char* File, int Line);
    virtual void FreeValue(void* pValue);
    virtual void* AllocateArray(int Count, const char* File, int Line);
    virtual void FreeArray(void* pArray);
    // Moves m_ValueSize bytes; the areas may overlap.
    virtual void CopyRawValue(void* pDest, const void* pSource) const;
    virtual bool Validate(const CObject*) const { return true; }
    virtual bool HasValidation() const { return false; }

    s32 m_bAlwaysWrite = 1;
    s32 m_bWriteOnlyWhenChanged = 0;
    CJString m_Name;
    CJString m_HelpText;
    CJString m_Category;
    s32 m_MemberOffset = 0;
    s32 m_MemberSize = 0;
    s32 m_bWriteText = 1;
    s32 m_bWriteBinary = 1;
    s32 m_bWriteToFiles = 1;
    s32 m_bWriteToMemory = 1;
    s32 m_WholeMemberOffset = 0;
    s32 m_ValueSize = 0;
    CJString m_SourceName;
    const char* m_pSourceFile = nullptr;
    s32 m_SourceLine = 0;
    s32 m_EditMode = 0;
    CJString m_AlternativeName;
    CJString m_Units;
    s32 m_bDynamic = 0;
    s32 m_bNoNameLabel = 0;
};

// Registers a dynamic property from a static initialiser, with an optional help text.
class CDynamicPropertyRegistration
{
public:
    CDynamicPropertyRegistration(CProperty* pProperty, CClassInfo* pClass, int Flag, const char* HelpText);
};

// The byte offset of a member in a reflected class. Reflected classes have virtual functions, where offsetof is only
// conditionally supported; GCC lays out single, non-virtual inheritance predictably (the object model checks its own
// layout with static_assert), so the warning is silenced here and nowhere else.
// clang-format off
#define JMEMBER_OFFSET(Class, Member)                                                                                  \
    ([]() {                                                                                                            \
        _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                       \
        constexpr int Offset = static_cast<int>(offsetof(Class, Member));                                              \
        _Pragma("GCC diagnostic pop") return Offset;                                                                   \
    }())
// clang-format on
#define JMEMBER_SIZE(Class, Member) static_cast<int>(sizeof(static_cast<Class*>(nullptr)->Member))

// CObject: the root of every reflected, persistent object; generic operations walk the class's property table.
#pragma once

#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/JString.h"
#include "foundation/MemoryPool.h"
#include "object/ClassInfo.h"
#include "object/ClassInfoList.h"
#include "object/Subscriber.h"

class CDynamicPropertyManager;
class CFileBuf;
class CNetworkMessageStream;
class CObjectEditor;
class CObjectStream;
class CProperty;
class CGenericTypedCObjectPointer;

// Receives the objects and values found by CObject::SearchPropertyTree.
class CPropertyTreeSearchCallBack
{
public:
    virtual ~CPropertyTreeSearchCallBack() = default;
    virtual void FoundObject(const CObject* pObject) = 0;
    // A choice-list member of pObject selecting item Index of its list.
    virtual void FoundListItem(int Index, const CProperty* pProperty, const CObject* pObject)
    {
        (void)Index, (void)pProperty, (void)pObject;
    }
    const CObject* m_pCurrentOwner = nullptr;
};

// Flags of SaveToFile beyond the CFile open flags.
enum
{
    kSaveSkipWritableCheck = 0x100, // do not ask CanWriteFile first
    kSaveDirect = 0x10000,          // write straight into the file, without comparing (beyond every CFile flag)
};

class CObject : public CSubscriber
{
public:
    CObject();
    ~CObject() override;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Objects come from the memory pools; the class-level delete gets the size of the deleted object's class.
    static void* operator new(std::size_t Size, const char* File, int Line)
    {
        return CMemoryPoolArray::Instance()->Allocate(static_cast<u32>(Size), File, Line);
    }
    static void operator delete(void* Block, std::size_t Size)
    {
        CMemoryPoolArray::Instance()->Free(Block, static_cast<u32>(Size));
    }

    static CClassInfo* SGetClassInfo();
    static void DeclareProperties();

    virtual CClassInfo* GetClassInfo() const { return SGetClassInfo(); }
    virtual void AddCustomEditors(CObjectEditor*) {}
    virtual void TraverseSubObjects(void*) {}
    virtual void PreloadReferencedItems();
    virtual void SearchPropertyTree(CPropertyTreeSearchCallBack* pCallBack);
    // Flags OR-ed into every SaveToFile.
    virtual int GetSaveFlags() { return 0; }
    // Extra lines after the properties in the text form.
    virtual void WriteCustomProperties(CObjectStream*) {}
    virtual bool IndentWhenSaving() { return true; }
    virtual bool SaveWithoutCompare() { return false; }
    virtual bool SkipDefaultValuesWhenSaving() { return false; }
    // A name=value line that no property claims. Overrides handle their legacy names and pass the rest on.
    virtual void ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream);
    virtual void WriteCustomTagged(CObjectStream*) {}
    virtual void WriteCustomBinary(CObjectStream*) {}
    virtual bool ReadCustomBinary(CObjectStream*) { return true; }
    virtual void WriteToNetworkStream(CNetworkMessageStream* pStream, const CObject* pReference);
    virtual void ReadFromNetworkStream(CNetworkMessageStream* pStream);
    // Before a text read resets the object.
    virtual void PreLoad(CObjectStream*) {}
    // After a successful text read; pSlot is null when the stream kept references.
    virtual void PostLoad(CGenericTypedCObjectPointer*) {}
    virtual void SetPropertiesToDefaults();
    virtual bool Validate();
    // An assertion that the object is of the class that provides the override.
    virtual void AssertClass() const = 0;
    // Copies every property both classes share; the destination's other properties are set to their defaults.
    virtual void CopyFrom(const CObject* pSource);
    virtual u32 GetMemoryUsage() const { return GetClassInfo()->GetObjectSize(); }
    // The class display name, then the values of the first two shown properties, each followed by a blank.
    virtual void GetDescription(CJString* pText, const char* Strip);

    // A null class gives true.
    bool IsA(const CClassInfo* pClass) const { return GetClassInfo()->IsDerivedFrom(pClass); }
    int GetClassIndex() const;
    bool IsEqual(const CObject* pOther) const;

    CObject* CreateNewOfSameClass(const char* File, int Line) const;
    CObject* Clone(const char* File, int Line) const;

    // Reads an object file: the class named on its first line is created and read. Null when the file cannot be
    // opened or its object cannot be read (bad data is reported naming the file). *ppCreated receives the object
    // before it is read.
    static CObject* CreateFromFile(const CJString& Path, int Flags, bool bResave, CObject** ppCreated,
                                   bool bKeepReferences);
    static CObject* CreateFromBuffer(CFileBuf* pBuffer, int Flags, CObject** ppCreated, bool bKeepReferences);
    static CObject* CreateFromStream(CObjectStream* pStream);
    // An object from its text form in memory (the clipboard's form); references are kept.
    static CObject* CreateFromText(const void* pData, int Length);
    static CClassInfo* GetClassInfoOfText(const void* pData, int Length);

    // Leaves the file untouched when its text would not change.
    bool SaveToFile(const char* Path, int Flags);
    bool LoadFromFile(const char* Path, int Flags);
    // Resets to defaults, then reads the text form.
    bool ReadFromStream(CObjectStream* pStream);

    // Text form: the class-name line and braces only WithClassName.
    void WriteAscii(CObjectStream* pStream, bool bWithClassName);
    bool ReadAsciiNoReset(CObjectStream* pStream, bool bNoBraces);
    void WriteTagged(CObjectStream* pStream);
    // Binary form: the marker 27.0, the identity words when the stream keeps references, the class version, then
    // the values of the binary properties in table order and the custom data. No names and no lengths: only the
    // same class version reads it back. A failed read leaves the object partly read; a caller that deletes it
    // first rolls the stream's patcher back to before the read (CReferencePatcher::RollBack).
    void WriteBinary(CObjectStream* pStream);
    bool ReadBinary(CObjectStream* pStream);
    bool SaveTaggedToFile(const char* Path, int Flags);
    // The text form in a new block (array delete) of *pLength bytes; references kept.
    u8* WriteToTextBuffer(int* pLength);
    bool IsTextEqual(const CObject* pOther);
    bool IsTextDifferent(const CObject* pOther) { return !IsTextEqual(pOther); }

    void SetPropertyFromString(const char* Name, const char* Value, CObjectStream* pStream);
    void GetPropertyValueText(CProperty* pProperty, CJString* pText, bool bAppend) const;
    u32 GetNumProperties() const { return GetClassInfo()->GetNumProperties(); }
    int GetNumEditableProperties() const;
    bool AreAllPropertiesDefault() const;
    CDynamicPropertyRegistry* GetClassDynamicPropertyRegistry() const
    {
        return GetClassInfo()->GetDynamicPropertyRegistry();
    }

    void* GetDynamicPropertyData(const CProperty* pProperty) const;
    bool HasDynamicPropertyData(const CProperty* pProperty) const { return GetDynamicPropertyData(pProperty); }
    void* GetOrCreateDynamicPropertyData(const CProperty* pProperty);
    void* AddDynamicPropertyData(const CProperty* pProperty);
    void* AddDynamicPropertyDataWithDefault(const CProperty* pProperty);
    bool RemoveDynamicPropertyData(const CProperty* pProperty);

    CDynamicPropertyManager* m_pDynamicPropertyData = nullptr;

protected:
    // Each class level initialises and destroys the properties it declared; constructors and destructors call these.
    void InitializeProperties();
    void DestroyProperties();

private:
    static CClassInfo* s_pClassInfo;
};

// The object as a T when it is one (CObject::IsA), else null; null gives null.
template <class T> T* DynamicCast(CObject* pObject)
{
    return pObject && pObject->IsA(T::SGetClassInfo()) ? static_cast<T*>(pObject) : nullptr;
}
template <class T> const T* DynamicCast(const CObject* pObject)
{
    return pObject && pObject->IsA(T::SGetClassInfo()) ? static_cast<const T*>(pObject) : nullptr;
}

// Declares the class-record members of a reflected class, inside its body. The class defines
// `static void DeclareProperties()` itself (empty when it has no own properties).
#define DECLARE_CLASS_INFO(Class)                                                                                      \
public:                                                                                                                \
    static CClassInfo* SGetClassInfo();                                                                                \
    CClassInfo* GetClassInfo() const override                                                                          \
    {                                                                                                                  \
        return SGetClassInfo();                                                                                        \
    }                                                                                                                  \
    static CObject* CreateInstance(const char* File, int Line);                                                        \
    static CObject* CreateInstanceArray(int Count, const char* File, int Line);                                        \
    void AssertClass() const override;                                                                                 \
                                                                                                                       \
private:                                                                                                               \
    static CClassInfo* s_pClassInfo;                                                                                   \
                                                                                                                       \
public:

// Defines the record of a concrete class (in its source file) and registers it before the program's entry runs.
#define IMPLEMENT_CLASS_INFO(Class, Parent, BaseVersion)                                                               \
    IMPLEMENT_CLASS_INFO_BODY(Class, Parent, BaseVersion, 0, Class::CreateInstance, Class::CreateInstanceArray)        \
    CObject* Class::CreateInstance(const char* File, int Line)                                                         \
    {                                                                                                                  \
        CObject* pObject = new (__FILE__, __LINE__) Class;                                                             \
        DebugSetAllocationSite(pObject, File, Line);                                                                   \
        return pObject;                                                                                                \
    }                                                                                                                  \
    CObject* Class::CreateInstanceArray(int Count, const char* File, int Line)                                         \
    {                                                                                                                  \
        Class* pArray = new (__FILE__, __LINE__) Class[static_cast<std::size_t>(Count)];                               \
        DebugSetAllocationSite(pArray, File, Line);                                                                    \
        return pArray;                                                                                                 \
    }

// The same for an abstract class: no creation functions.
#define IMPLEMENT_ABSTRACT_CLASS_INFO(Class, Parent, BaseVersion)                                                      \
    IMPLEMENT_CLASS_INFO_BODY(Class, Parent, BaseVersion, 1, nullptr, nullptr)                                         \
    CObject* Class::CreateInstance(const char*, int)                                                                   \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }                                                                                                                  \
    CObject* Class::CreateInstanceArray(int, const char*, int)                                                         \
    {                                                                                                                  \
        return nullptr;                                                                                                \
    }

#define IMPLEMENT_CLASS_INFO_BODY(Class, Parent, BaseVersion, Abstract, Create, CreateArray)                           \
    CClassInfo* Class::s_pClassInfo = nullptr;                                                                         \
    CClassInfo* Class::SGetClassInfo()                                                                                 \
    {                                                                                                                  \
        if (!s_pClassInfo)                                                                                             \
        {                                                                                                              \
            new (__FILE__, __LINE__)                                                                                   \
                CNormalClassInfo(&s_pClassInfo, #Class, Parent::SGetClassInfo(), static_cast<u32>(sizeof(Class)),      \
                                 Abstract, Create, CreateArray, &Class::DeclareProperties, BaseVersion);               \
            s_pClassInfo->SetObjectAlignment(static_cast<u32>(alignof(Class)));                                        \
        }                                                                                                              \
        return s_pClassInfo;                                                                                           \
    }                                                                                                                  \
    void Class::AssertClass() const                                                                                    \
    {                                                                                                                  \
        JASSERT(this->IsA(Class::SGetClassInfo()));                                                                    \
    }                                                                                                                  \
    static const int s_Register##Class = RegisterClassInfo(Class::SGetClassInfo);

// Declares one property in a DeclareProperties function: JNEW the descriptor, then hand it to the record.
#define ADD_PROPERTY(Class, pProperty) Class::SGetClassInfo()->AddProperty(pProperty, __FILE__, __LINE__)

// An abstract class that nothing derives from: a CTypedCObjectPointer over it accepts no object.
class CClassThatCanNotBeConstructedOrDerivedFrom : public CObject
{
    DECLARE_CLASS_INFO(CClassThatCanNotBeConstructedOrDerivedFrom)
    static void DeclareProperties() {}
};

// Called without arguments before every object read; installed by the application while it initialises.
extern void (*g_pObjectReadHook)();
void SetObjectReadHook(void (*pHook)());
// Called first thing in every object's destructor when set, so that tools holding plain pointers (the object editor
// and its history) drop them; this layer cannot know those tools.
extern void (*g_pObjectDestroyedHook)(const CObject* pObject);

// A slot storing one object pointer elsewhere, filtered by class.
class CGenericTypedCObjectPointer
{
public:
    explicit CGenericTypedCObjectPointer(CObject** ppStorage) : m_ppStorage(ppStorage) {}
    virtual ~CGenericTypedCObjectPointer() = default;
    virtual void Set(CObject* pObject) = 0;
    virtual CObject* Get() { return *m_ppStorage; }
    virtual CClassInfo* GetClassInfo() = 0;

protected:
    CObject** m_ppStorage;
};

// Stores an object only when it is of class T.
template <class T> class CTypedCObjectPointer : public CGenericTypedCObjectPointer
{
public:
    using CGenericTypedCObjectPointer::CGenericTypedCObjectPointer;
    void Set(CObject* pObject) override
    {
        *m_ppStorage = (pObject && pObject->IsA(T::SGetClassInfo())) ? pObject : nullptr;
    }
    CClassInfo* GetClassInfo() override { return T::SGetClassInfo(); }
};

// Stores an object (or null) when its class derives from the filter class given at construction.
class CUntypedCObjectPointer : public CGenericTypedCObjectPointer
{
public:
    CUntypedCObjectPointer(CObject** ppStorage, CClassInfo* pFilter)
        : CGenericTypedCObjectPointer(ppStorage), m_pFilter(pFilter)
    {
    }
    void Set(CObject* pObject) override
    {
        *m_ppStorage = (!pObject || pObject->GetClassInfo()->IsDerivedFrom(m_pFilter)) ? pObject : nullptr;
    }
    CClassInfo* GetClassInfo() override { return m_pFilter; }

private:
    CClassInfo* m_pFilter;
};

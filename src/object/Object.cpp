// CObject: construction of property members, defaults, copies, comparisons, descriptions, files and streams.
#include "object/Object.h"

#include "files/File.h"
#include "files/FileSystem.h"
#include "files/MemFileBuf.h"
#include "foundation/PerformanceMonitor.h"
#include "object/NetworkMessageStream.h"
#include "object/ObjectStream.h"
#include "object/ReferencePatcher.h"
#include "properties/DynamicProperty.h"
#include "properties/JStringProperty.h"
#include "properties/Property.h"

#include <cstring>

// Property members are reached by offset from the object's start; the layout this relies on: the virtual table
// pointer first, then CObject's one member, and derived members after the CObject part.
static_assert(sizeof(CObject) == 2 * sizeof(void*), "CObject is a virtual table pointer and one member");

void (*g_pObjectReadHook)() = nullptr;
// Null means no hook. The destructor of CObject calls it when the derived parts are already gone,
// so a hook may use the address but no derived member or override.
void (*g_pObjectDestroyedHook)(const CObject* pObject) = nullptr;

// Keeps one hook at a time: a second call replaces the first, and null removes it.
void SetObjectReadHook(void (*pHook)())
{
    g_pObjectReadHook = pHook;
}

// Null before any dynamic initialiser runs, so SGetClassInfo works even when another static
// initialiser asks for the class first.
CClassInfo* CObject::s_pClassInfo = nullptr;

CClassInfo* CObject::SGetClassInfo()
{
    // The new class info is not assigned here. It receives the address of s_pClassInfo, and the
    // return below relies on the pointer having been stored through it. Later calls skip the
    // creation.
    if (!s_pClassInfo)
        JNEW CNormalClassInfo(&s_pClassInfo, "CObject", nullptr, static_cast<u32>(sizeof(CObject)), 1, nullptr, nullptr,
                              &CObject::DeclareProperties, 0.0f);
    return s_pClassInfo;
}

void CObject::DeclareProperties()
{
    ADD_PROPERTY(CObject,
                 JNEW CDynamicPropertyProperty("Dynamic Properties", JMEMBER_OFFSET(CObject, m_pDynamicPropertyData),
                                               JMEMBER_SIZE(CObject, m_pDynamicPropertyData), 0, 1));
}

CObject::CObject()
{
    InitializeProperties();
}

CObject::~CObject()
{
    if (g_pObjectDestroyedHook) g_pObjectDestroyedHook(this);
    // Deleted and set to null before DestroyProperties, because the property declared in
    // DeclareProperties covers this same member and must not meet a dangling pointer.
    delete m_pDynamicPropertyData;
    m_pDynamicPropertyData = nullptr;
    DestroyProperties();
}

// Called from each class level's constructor and destructor: GetClassInfo then answers for the level being built or
// torn down, not the most derived class, which is what makes each level handle only the properties it declared.
void CObject::InitializeProperties()
{
    const CClassInfo* pClass = GetClassInfo(); // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall)
    // Inherited properties come first in the list. With 1 inherited and 3 own properties the loop
    // handles indices 1 to 3; index 0 was done by the parent's constructor.
    for (u32 i = pClass->GetFirstOwnProperty(); i < pClass->GetNumProperties(); ++i)
        pClass->GetProperty(i)->InitializeMember(this);
}

void CObject::DestroyProperties()
{
    const CClassInfo* pClass = GetClassInfo(); // NOLINT(clang-analyzer-optin.cplusplus.VirtualCall)
    // A stream still being read must neither find this object nor patch a reference into it once it is gone (the
    // most derived level comes first and covers the whole object).
    if (CReferencePatcher::IsAnyStreamReading()) CReferencePatcher::ForgetObject(this, pClass->GetObjectSize());
    for (u32 i = pClass->GetFirstOwnProperty(); i < pClass->GetNumProperties(); ++i)
        pClass->GetProperty(i)->DestroyMember(this);
}

int CObject::GetClassIndex() const
{
    return GetClassInfo()->GetIndexInClassList();
}

// Starts at index 0, unlike InitializeProperties, so on a fully built object it resets inherited
// properties as well as those of the most derived class.
void CObject::SetPropertiesToDefaults()
{
    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        pClass->GetProperty(i)->SetToDefault(this);
}

bool CObject::Validate()
{
    AssertClass();
    const CClassInfo* pClass = GetClassInfo();
    bool bValid = true;
    // The property's Validate stands left of the &&, so every property is validated even after one
    // has failed. Swapping the operands would stop the work at the first failure.
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        bValid = pClass->GetProperty(i)->Validate(this) && bValid;
    return bValid;
}

// Copies between objects of different classes by climbing from the source's class until it is
// related to this one. Example: this class has 5 properties, a sibling source has 7 and their
// common parent has 3. The climb ends at the parent, indices 0 to 2 are copied, and 3 and 4 get
// their defaults.
void CObject::CopyFrom(const CObject* pSource)
{
    const CClassInfo* pDest = GetClassInfo();
    const CClassInfo* pSourceClass = pSource->GetClassInfo();
    while (pSourceClass && !pDest->IsDerivedFrom(pSourceClass) && !pSourceClass->IsDerivedFrom(pDest))
        pSourceClass = pSourceClass->GetParent();
    // Without any related class this object stays as it was; not even the defaults are set.
    if (!pSourceClass) return;
    // One index means the same property in both classes because one derives from the other and
    // inherited properties come first. That is why the destination's property can serve for both
    // sides of the copy.
    const u32 NumShared = std::min(pDest->GetNumProperties(), pSourceClass->GetNumProperties());
    for (u32 i = 0; i < NumShared; ++i)
        pDest->GetProperty(i)->CopyValue(this, pSource, pDest->GetProperty(i));
    // Properties the source lacks are reset, so no value from before the copy survives in them.
    for (u32 i = NumShared; i < pDest->GetNumProperties(); ++i)
        pDest->GetProperty(i)->SetToDefault(this);
}

bool CObject::IsEqual(const CObject* pOther) const
{
    const CClassInfo* pClass = GetClassInfo();
    // Requires the very same class: an object of a derived class is never equal to one of its
    // parent class, even if all shared values match.
    if (pClass != pOther->GetClassInfo()) return false;
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (!pClass->GetProperty(i)->IsEqual(this, pOther, pClass->GetProperty(i))) return false;
    return true;
}

void CObject::PreloadReferencedItems()
{
    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        pClass->GetProperty(i)->PreloadReferencedItems(this);
}

void CObject::SearchPropertyTree(CPropertyTreeSearchCallBack* pCallBack)
{
    // Called before m_pCurrentOwner changes, so the callback still sees the object that contains
    // this one as the owner.
    pCallBack->FoundObject(this);
    const CObject* pPreviousOwner = pCallBack->m_pCurrentOwner;
    pCallBack->m_pCurrentOwner = this;
    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        pClass->GetProperty(i)->SearchPropertyTree(this, pCallBack);
    // Restores the owner for the caller's loop, since the search can come back into this method
    // for objects held by properties.
    pCallBack->m_pCurrentOwner = pPreviousOwner;
}

// A null reference marks every property as changed, which writes the full object. With three
// properties of which only the second differs, the stream gets bit 1, bit 0, the second value, bit
// 1. The reference needs the same property layout as this object, as both are read through the
// same properties.
void CObject::WriteToNetworkStream(CNetworkMessageStream* pStream, const CObject* pReference)
{
    // One bit per property says whether it equals the reference object's value; only changed values follow.
    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        const CProperty* pProperty = pClass->GetProperty(i);
        const bool bSame = pReference && pProperty->IsEqual(this, pReference, pProperty);
        pStream->WriteBool(bSame);
        if (!bSame) pProperty->WriteToNetworkStream(this, pStream, pReference);
    }
}

void CObject::ReadFromNetworkStream(CNetworkMessageStream* pStream)
{
    // A property marked the same keeps its value: the reader copies the reference object in first.
    const CClassInfo* pClass = GetClassInfo();
    // The loop must meet the properties in the writer's order, so both sides need the same class.
    // Past the end, ReadBool delivers bits of 0xCF, lowest first 1, 1, 1, 1, 0, 0, 1, 1, so some
    // properties would still count as changed. Nothing is returned here; the stream's
    // HasReadPastEnd tells of short data.
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (pStream->ReadBool(nullptr) == 0) pClass->GetProperty(i)->ReadFromNetworkStream(this, pStream);
}

// Joins the display name and the first two shown properties, each followed by a space. A display
// name "Door" with the values 3 and red gives "Door 3 red ", trailing space included.
void CObject::GetDescription(CJString* pText, const char* Strip)
{
    GetClassInfo()->GetDisplayName(pText, Strip);
    *pText += " ";
    const CClassInfo* pClass = GetClassInfo();
    int NumShown = 0;
    for (u32 i = 0; i < pClass->GetNumProperties() && NumShown < 2; ++i)
    {
        const CProperty* pProperty = pClass->GetProperty(i);
        // Hidden properties are passed over without using up one of the two places.
        if (!pProperty->IsShown()) continue;
        CJString Value;
        pProperty->GetAsString(this, &Value);
        *pText += Value;
        *pText += " ";
        ++NumShown;
    }
}

CObject* CObject::CreateNewOfSameClass(const char* File, int Line) const
{
    return GetClassInfo()->CreateObject(File, Line);
}

// Both objects have the same class, so CopyFrom copies every property and defaults none. Null when
// the class could not create an object; otherwise the caller owns the copy.
CObject* CObject::Clone(const char* File, int Line) const
{
    CObject* pNew = CreateNewOfSameClass(File, Line);
    if (pNew) pNew->CopyFrom(this);
    return pNew;
}

void CObject::SetPropertyFromString(const char* Name, const char* Value, CObjectStream* pStream)
{
    // A name the class does not know is ignored without a report.
    if (CProperty* pProperty = GetClassInfo()->FindProperty(Name)) pProperty->SetFromString(this, Value, pStream);
}

void CObject::GetPropertyValueText(CProperty* pProperty, CJString* pText, bool bAppend) const
{
    if (!bAppend)
    {
        pProperty->GetAsString(this, pText);
        return;
    }
    // The value goes through a local string so that the text already in pText is kept.
    CJString Value;
    pProperty->GetAsString(this, &Value);
    *pText += Value;
}

int CObject::GetNumEditableProperties() const
{
    const CClassInfo* pClass = GetClassInfo();
    int Count = 0;
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (pClass->GetProperty(i)->GetEditMode() == EDIT_MODE_EDITABLE) ++Count;
    return Count;
}

bool CObject::AreAllPropertiesDefault() const
{
    const CClassInfo* pClass = GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (!pClass->GetProperty(i)->IsDefault(this)) return false;
    return true;
}

void* CObject::GetDynamicPropertyData(const CProperty* pProperty) const
{
    // Looks up only and never creates the manager, so an object without dynamic data answers null.
    return m_pDynamicPropertyData ? m_pDynamicPropertyData->Find(pProperty) : nullptr;
}

void* CObject::GetOrCreateDynamicPropertyData(const CProperty* pProperty)
{
    // The manager is made on first use; until then an object pays only for a null pointer.
    if (!m_pDynamicPropertyData) m_pDynamicPropertyData = JNEW CDynamicPropertyManager;
    return m_pDynamicPropertyData->GetOrCreate(this, pProperty);
}

void* CObject::AddDynamicPropertyData(const CProperty* pProperty)
{
    if (!m_pDynamicPropertyData) m_pDynamicPropertyData = JNEW CDynamicPropertyManager;
    return m_pDynamicPropertyData->Add(this, pProperty);
}

void* CObject::AddDynamicPropertyDataWithDefault(const CProperty* pProperty)
{
    if (!m_pDynamicPropertyData) m_pDynamicPropertyData = JNEW CDynamicPropertyManager;
    return m_pDynamicPropertyData->AddWithDefault(this, pProperty);
}

bool CObject::RemoveDynamicPropertyData(const CProperty* pProperty)
{
    return m_pDynamicPropertyData ? m_pDynamicPropertyData->RemoveByProperty(pProperty) : false;
}

bool CObject::ReadFromStream(CObjectStream* pStream)
{
    PreLoad(pStream);
    // Defaults are set before parsing, so a property absent from the text ends with its default
    // and not with an earlier value.
    SetPropertiesToDefaults();
    // A failed read skips PostLoad and leaves the object partly filled; the creating methods
    // delete such an object.
    if (!ReadAsciiNoReset(pStream, false)) return false;
    if (pStream->KeepsReferences())
    {
        PostLoad(nullptr);
    }
    else
    {
        // Nothing can be stored through this slot: whatever PostLoad stores is ignored.
        CObject* pIgnored = nullptr;
        // The slot points at a local variable, so PostLoad must not keep it beyond the call.
        CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> Slot(&pIgnored);
        PostLoad(&Slot);
    }
    return true;
}

bool CObject::SaveToFile(const char* Path, int Flags)
{
    Flags |= GetSaveFlags();
    // Tested before anything is opened, so a refused save leaves the target untouched.
    if (!(Flags & kSaveSkipWritableCheck) && !CanWriteFile(Path, Flags)) return false;
    const int FileFlags = Flags & ~kSaveDirect;
    // The direct way streams straight into the target, without a memory copy and without comparing
    // against the old file.
    if (Flags & kSaveDirect)
    {
        CObjectStream Stream;
        if (!Stream.Open(Path, FileFlags | CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeDrop))
            return false;
        if (!IndentWhenSaving()) Stream.DisableIndentation();
        WriteAscii(&Stream, true);
        return Stream.Close();
    }
    // The text is built in memory first. pMemory is still read at the end of the method, so Memory
    // must stay open until then.
    CMemFileBuf* pMemory = JNEW CMemFileBuf;
    CObjectStream Memory;
    Memory.Attach(pMemory, FileFlags | CFile::modeCreate | CFile::modeWrite,
                  SaveWithoutCompare() ? CReferencePatcher::kModeKeep : CReferencePatcher::kModeDrop);
    if (!IndentWhenSaving()) Memory.DisableIndentation();
    WriteAscii(&Memory, true);
    // Has to come before the comparison and the final write, which both take the text as complete.
    Memory.FinishReferences();
    if (!SaveWithoutCompare())
    {
        CFile Old;
        // Identical content counts as a successful save and the file is not rewritten. If the old
        // file cannot be opened, the save goes on to write a new one.
        if (Old.Open(Path, FileFlags | CFile::modeRead) && Old.CompareContents(&Memory)) return true;
    }
    CFile File;
    if (!File.Open(Path, FileFlags | CFile::modeCreate | CFile::modeWrite)) return false;
    // One write: the destination (a compressed file's memory buffer) grows once, to the exact size.
    const int Length = static_cast<int>(pMemory->GetLengthU32());
    if (File.Write(pMemory->GetData(), Length) != Length) return false;
    return File.Close();
}

bool CObject::LoadFromFile(const char* Path, int Flags)
{
    CObjectStream Stream;
    if (!Stream.Open(Path, Flags | CFile::modeRead, CReferencePatcher::kModeDrop))
    {
        // A file that cannot be opened still leaves the object in a defined state, with all
        // defaults, though the answer is false.
        SetPropertiesToDefaults();
        return false;
    }
    CDataReadScope Scope(Path);
    const bool bRead = ReadFromStream(&Stream);
    Stream.Close();
    // Both tests are needed: the parser may finish while bad data was reported to the scope along
    // the way.
    return bRead && !Scope.HasFailed();
}

CObject* CObject::CreateFromStream(CObjectStream* pStream)
{
    CJString ClassName;
    if (!pStream->ReadNonBlankLine(ClassName)) return nullptr;
    ClassName.TrimLeft();
    ClassName.TrimRight();
    CObject* pObject = CClassInfoList::Instance()->CreateObject(ClassName.GetpChars(), __FILE__, __LINE__);
    if (!pObject) return nullptr;
    // Marks the patcher's state before this object is read, so a rollback drops only what was
    // recorded since and keeps the entries of objects read earlier from the same stream.
    const CReferencePatcher::SMark Mark = pStream->GetReferencePatcher()->GetMark();
    if (!pObject->ReadFromStream(pStream))
    {
        // Nothing may be patched into the object or its sub-objects, nor found in them, after they are gone.
        pStream->GetReferencePatcher()->RollBack(Mark);
        delete pObject;
        return nullptr;
    }
    return pObject;
}

namespace
{
// Reads one object from an open stream under a read scope; deletes it when the read or its data fails.
CObject* ReadObjectFromOpenStream(CObjectStream& Stream, CObject** ppCreated)
{
    CJString ClassName;
    if (!Stream.ReadNonBlankLine(ClassName)) return nullptr;
    ClassName.TrimLeft();
    ClassName.TrimRight();
    CObject* pObject = CClassInfoList::Instance()->CreateObject(ClassName.GetpChars(), __FILE__, __LINE__);
    if (!pObject) return nullptr;
    // Stored before the read so that code running during it can already reach the object. Callers
    // must go by the return value to know whether the object survived.
    if (ppCreated) *ppCreated = pObject;
    const CReferencePatcher::SMark Mark = Stream.GetReferencePatcher()->GetMark();
    // Asks the current read scope, so the caller must have opened a CDataReadScope before coming
    // here.
    const bool bRead = pObject->ReadFromStream(&Stream) && !CDataReadScope::HasCurrentReadFailed();
    if (!bRead) Stream.GetReferencePatcher()->RollBack(Mark);
    Stream.Close();
    // The scope is asked again because closing the stream can still turn the read into a failure.
    if (bRead && !CDataReadScope::HasCurrentReadFailed()) return pObject;
    delete pObject;
    return nullptr;
}
} // namespace

CObject* CObject::CreateFromFile(const CJString& Path, int Flags, bool bResave, CObject** ppCreated,
                                 bool bKeepReferences)
{
    CObjectStream Stream;
    if (!Stream.Open(Path.GetpChars(), Flags | CFile::modeInMemory | CFile::modeRead,
                     bKeepReferences ? CReferencePatcher::kModeKeep : CReferencePatcher::kModeDrop))
        return nullptr;
    CObject* pObject;
    {
        CDataReadScope Scope(Path);
        pObject = ReadObjectFromOpenStream(Stream, ppCreated);
    }
    // Runs after the scope above has ended and the stream is closed, as the same path is now
    // written. The result is not checked: a failed resave still returns the object.
    if (pObject && bResave) pObject->SaveToFile(Path.GetpChars(), 0);
    return pObject;
}

CObject* CObject::CreateFromBuffer(CFileBuf* pBuffer, int Flags, CObject** ppCreated, bool bKeepReferences)
{
    CObjectStream Stream;
    if (!Stream.Attach(pBuffer, Flags | CFile::modeRead,
                       bKeepReferences ? CReferencePatcher::kModeKeep : CReferencePatcher::kModeDrop))
        return nullptr;
    CDataReadScope Scope(g_ReferencingSource);
    return ReadObjectFromOpenStream(Stream, ppCreated);
}

CObject* CObject::CreateFromText(const void* pData, int Length)
{
    // A length of 0 passes this test, but then no class name line is found and the result is null.
    if (!pData || Length < 0) return nullptr;
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf(const_cast<void*>(pData), static_cast<unsigned>(Length), 0), CFile::modeRead,
                  CReferencePatcher::kModeKeep);
    CDataReadScope Scope(g_ReferencingSource);
    return ReadObjectFromOpenStream(Stream, nullptr);
}

CClassInfo* CObject::GetClassInfoOfText(const void* pData, int Length)
{
    // Builds the whole object just to learn its class, so the answer is null also when the class
    // is known but the body cannot be read.
    CObject* pObject = CreateFromText(pData, Length);
    if (!pObject) return nullptr;
    CClassInfo* pClass = pObject->GetClassInfo();
    delete pObject;
    return pClass;
}

u8* CObject::WriteToTextBuffer(int* pLength)
{
    CObjectStream Stream;
    Stream.Attach(JNEW CMemFileBuf, CFile::modeCreate | CFile::modeWrite, CReferencePatcher::kModeKeep);
    WriteAscii(&Stream, true);
    Stream.FinishReferences();
    *pLength = Stream.GetLength();
    // Detached before Close so that the block outlives the stream. The caller owns it and frees it
    // with delete[], as IsTextEqual does.
    u8* pBlock = static_cast<u8*>(Stream.DetachBuffer());
    Stream.Close();
    return pBlock;
}

// Compares the written text and not the members, so a difference that WriteAscii does not write
// goes unnoticed.
bool CObject::IsTextEqual(const CObject* pOther)
{
    int LengthA = 0;
    int LengthB = 0;
    u8* pA = WriteToTextBuffer(&LengthA);
    u8* pB = const_cast<CObject*>(pOther)->WriteToTextBuffer(&LengthB);
    // The lengths are compared first, so memcmp never runs past the shorter block, and two empty
    // texts are equal without touching the pointers.
    const bool bEqual = LengthA == LengthB && (LengthA == 0 || std::memcmp(pA, pB, static_cast<size_t>(LengthA)) == 0);
    delete[] pA;
    delete[] pB;
    return bEqual;
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CClassThatCanNotBeConstructedOrDerivedFrom, CObject, 0.0f)

namespace
{
void RegisterCObjectClassInfo(void*)
{
    CClassInfoList::Instance()->Add(CObject::SGetClassInfo());
    // Every object can carry a comment in its dynamic data.
    CObject::SGetClassInfo()->AddDynamicProperty(
        JNEW CJStringProperty("Comment", 0, sizeof(CJString), 0, EDIT_MODE_EDITABLE, ""), 0);
}
// The comma operator drops the call's result and initialises the constant with 0; the constant
// exists only to make the registration run during static initialisation.
const int s_RegisterCObject = (CallStaticFunction(nullptr, RegisterCObjectClassInfo), 0);
} // namespace

// Owned sub-object and class-record properties: creation by class name with the base-class check, nested text
// blocks and inline sub-property lines, copies by cloning, binary names.
#include "properties/PObjectProperty.h"

#include "files/File.h"
#include "foundation/Log.h"
#include "foundation/StringUtil.h"
#include "object/ClassInfoList.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

#include <cstring>

namespace
{
// Skips a value nobody takes: a brace block right after the current line; anything else is left for the owner.
void SkipBlock(CObjectStream* pStream)
{
    // Remembered so that a line which opens no block can be handed back unread.
    const int Position = pStream->GetPos();
    CJString Line;
    if (!pStream->ReadNonBlankLine(Line)) return;
    const char* pLine = SkipWhiteSpace(Line.GetpChars());
    if (pLine[0] != '{')
    {
        pStream->Seek(Position);
        return;
    }
    // The opening brace just read counts as level 1, so lines starting "{", "}", "}" move it to 2,
    // 1 and 0. Only the first character after white space is looked at, so a brace inside a value
    // does not count. Running out of lines also ends the loop.
    int Level = 1;
    while (Level > 0 && pStream->ReadNonBlankLine(Line))
    {
        pLine = SkipWhiteSpace(Line.GetpChars());
        if (pLine[0] == '{')
            ++Level;
        else if (pLine[0] == '}')
            --Level;
    }
}

void ReportInvalidClass(const CJString& Text)
{
    ReportDataError("Invalid class type", Text.GetpChars());
}
} // namespace

// Called by SetObject with the object about to be deleted, while it is still intact. Null means
// nobody is told.
void (*g_pOwnedObjectReplacedHook)(const CObject* pObject) = nullptr;

CPObjectProperty::CPObjectProperty(const char* Name, int Offset, int Size, int, CClassInfo* pBaseClass, int EditMode,
                                   CClassInfo* pDefaultClass)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pBaseClass(pBaseClass), m_pDefaultClass(pDefaultClass)
{
}

// Takes ownership of pNew and deletes the object held before. The new pointer is stored first, so
// the hook and the old object's destructor already find the owner in its new state. Setting the
// object already held must return early, or it would be deleted while still in use.
void CPObjectProperty::SetObject(CObject* pOwner, CObject* pNew)
{
    CObject*& pHeld = Member<CObject*>(pOwner);
    if (pHeld == pNew) return;
    CObject* pOld = pHeld;
    pHeld = pNew;
    if (pOld)
    {
        if (g_pOwnedObjectReplacedHook) g_pOwnedObjectReplacedHook(pOld);
        delete pOld;
    }
}

CObject* CPObjectProperty::GetDynamicObject(const CObject* pOwner) const
{
    const void* pBlock = pOwner->GetDynamicPropertyData(this);
    return pBlock ? Member<CObject*>(static_cast<const CObject*>(pBlock)) : nullptr;
}

void CPObjectProperty::SetDynamicObject(CObject* pOwner, CObject* pNew)
{
    // The dynamic block plays the owner's part, so a replaced dynamic object goes through the same
    // hook and deletion as a member.
    SetObject(static_cast<CObject*>(pOwner->GetOrCreateDynamicPropertyData(this)), pNew);
}

// Passes ownership to the caller: the slot is emptied without the hook or a delete, so a later
// SetDynamicObject cannot destroy the detached object.
CObject* CPObjectProperty::DetachDynamicObject(CObject* pOwner)
{
    void* pBlock = pOwner->GetDynamicPropertyData(this);
    if (!pBlock) return nullptr;
    CObject*& pHeld = Member<CObject*>(static_cast<CObject*>(pBlock));
    CObject* pObject = pHeld;
    pHeld = nullptr;
    return pObject;
}

void CPObjectProperty::TraverseSubObjects(void* pContext, CObject* pOwner)
{
    // With m_bTraverse off, the held object and everything below it are left out of the walk.
    CObject* pHeld = m_bTraverse ? GetObject(pOwner) : nullptr;
    if (!pHeld) return;
    pHeld->TraverseSubObjects(pContext);
    const CClassInfo* pClass = pHeld->GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (pClass->GetProperty(i)->GetEditMode() != EDIT_MODE_HIDDEN)
            pClass->GetProperty(i)->TraverseSubObjects(pContext, pHeld);
}

void CPObjectProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    const CObject* pSourceObject = pSourceProperty->Member<CObject*>(pSource);
    if (pSourceObject == GetObject(pDest)) return; // the same member: nothing to copy
    // The old object goes first, and a null source leaves the member null. Otherwise the
    // destination gets its own clone, since sharing the pointer would have two owners delete one
    // object.
    SetObject(pDest, nullptr);
    if (pSourceObject) Member<CObject*>(pDest) = pSourceObject->Clone(__FILE__, __LINE__);
}

bool CPObjectProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const CObject* pObjectA = GetObject(pA);
    const CObject* pObjectB = pPropertyB->Member<CObject*>(pB);
    // Two nulls are equal, null and an object are not. Two objects are compared by content, not by
    // address.
    if (!pObjectA || !pObjectB) return pObjectA == pObjectB;
    return pObjectA->IsEqual(pObjectB);
}

void CPObjectProperty::DestroyMember(CObject* pOwner)
{
    SetObject(pOwner, nullptr);
}

// Without a default class the default is null. With one, a fresh object replaces the held one even
// if that already has the default class.
void CPObjectProperty::SetToDefault(CObject* pOwner)
{
    if (!m_pDefaultClass)
    {
        SetObject(pOwner, nullptr);
        return;
    }
    CObject* pNew = m_pDefaultClass->CreateObject(m_pSourceFile, m_SourceLine);
    SetObject(pOwner, pNew);
    if (pNew) pNew->SetPropertiesToDefaults();
}

void CPObjectProperty::PostLoad(CObject* pOwner, bool bWithSlot)
{
    CObject* pHeld = GetObject(pOwner);
    if (!pHeld) return;
    // The slot refers to the owner's real pointer and carries the base class, so PostLoad can
    // reach the member itself; without bWithSlot the object gets no such access.
    CUntypedCObjectPointer Slot(&Member<CObject*>(pOwner), m_pBaseClass);
    pHeld->PostLoad(bWithSlot ? &Slot : nullptr);
}

void CPObjectProperty::GetAsString(const CObject* pOwner, CJString* pText) const
{
    const CObject* pHeld = GetObject(pOwner);
    if (pHeld)
        *pText = pHeld->GetClassInfo()->GetName();
    else
        pText->Empty();
}

void CPObjectProperty::SetFromString(CObject* pOwner, const char* Value, CObjectStream* pStream)
{
    // The null name marks this as a line of the property itself, not an inline one, and -1 says
    // that no line position is known.
    SetFromString(pOwner, nullptr, Value, pStream, -1);
}

void CPObjectProperty::SetFromString(CObject* pOwner, const char* Name, const char* Value, CObjectStream* pStream,
                                     int LinePosition)
{
    // A line is inline when its name is neither this property's name nor its alternative name, and
    // so belongs to the held object. For a property "Shape", "Shape=CCircle" names the class to
    // hold, while "Radius=5" is a value inside it. A null or empty name is not inline.
    const bool bInline = Name && Name[0] && StrICmp(Name, m_Name.GetpChars()) != 0 &&
                         (m_AlternativeName.IsEmpty() || StrICmp(Name, m_AlternativeName.GetpChars()) != 0);
    // An empty value means no object only on the property's own line; on an inline line it may be
    // a valid value of the sub-property.
    if (!bInline && (!Value || !Value[0]))
    {
        SetObject(pOwner, nullptr);
        return;
    }
    if (bInline)
    {
        // An inline line names no class, so the base class is used when nothing is held. An object
        // already held is kept, whatever its class.
        if (!GetObject(pOwner) && m_pBaseClass)
        {
            CObject* pNew = m_pBaseClass->CreateObject(m_pSourceFile, m_SourceLine);
            Member<CObject*>(pOwner) = pNew;
            if (pNew) pNew->SetPropertiesToDefaults();
        }
    }
    else
    {
        CObject* pHeld = GetObject(pOwner);
        // An object of the named class is reused rather than rebuilt; if a stream follows,
        // ReadHeldObject resets its properties.
        if (!pHeld || StrICmp(pHeld->GetClassInfo()->GetName(), Value) != 0)
        {
            // Cleared before the check, so a refused class leaves null and its block is skipped
            // below.
            SetObject(pOwner, nullptr);
            CClassInfo* pClass = CClassInfoList::Instance()->FindClass(Value);
            if (CheckClass(pClass, Value)) Member<CObject*>(pOwner) = pClass->CreateObject(m_pSourceFile, m_SourceLine);
        }
    }
    // Without a stream the text only settles which class is held; a reused object keeps its
    // values.
    if (!pStream) return;
    if (!GetObject(pOwner))
    {
        // The block of an object that could not be made must still be consumed, or the owner would
        // take its lines for its own properties.
        SkipBlock(pStream);
        return;
    }
    ReadHeldObject(pOwner, pStream, bInline, LinePosition);
}

// Tests in order for an unknown, an unfitting and an abstract class; the order matters because the
// later tests dereference pClass. Value appears only in the message for an unknown class. A
// refusal is reported here, so callers just stop using the class.
bool CPObjectProperty::CheckClass(const CClassInfo* pClass, const char* Value) const
{
    const CJString Expected = m_pBaseClass ? m_pBaseClass->GetKindInWords() : CJString("an object");
    // In a designer's words: the box that tells of a damaged file shows this text.
    CJString Text;
    if (!pClass)
        Text.Format("The \"%s\" names the unknown class \"%s\" where %s was expected.", m_Name.GetpChars(), Value,
                    Expected.GetpChars());
    else if (!pClass->IsDerivedFrom(m_pBaseClass))
        Text.Format("The \"%s\" holds %s where %s was expected.", m_Name.GetpChars(),
                    pClass->GetKindInWords().GetpChars(), Expected.GetpChars());
    else if (pClass->IsAbstract())
        Text.Format("The \"%s\" names the class \"%s\", of which no object can be made (%s was expected).",
                    m_Name.GetpChars(), pClass->GetName(), Expected.GetpChars());
    else
        return true;
    // Where the read was, for a developer: first, as the report ends the program when the data is its own.
    Log(ELogLevel::Info, "While reading \"%s\" (a \"%s\" takes a %s):",
        EscapeForReport(g_ReferencingSource.GetpChars(), 300).GetpChars(), m_Name.GetpChars(),
        m_pBaseClass ? m_pBaseClass->GetName() : "CObject");
    ReportInvalidClass(Text);
    return false;
}

// Needs a held object. The order is PreLoad, defaults, values, PostLoad: properties missing from
// the stream thus end at their defaults instead of keeping the values of a reused object, and
// PostLoad sees the finished state.
void CPObjectProperty::ReadHeldObject(CObject* pOwner, CObjectStream* pStream, bool bInline, int LinePosition)
{
    CObject* pHeld = GetObject(pOwner);
    pHeld->PreLoad(pStream);
    pHeld->SetPropertiesToDefaults();
    {
        // Extends the source name used in reports with this property's name. The braces end the
        // scope before PostLoad runs.
        CReferencingSourceScope Suffix(CReferencingSourceScope::WithSuffix(m_Name));
        if (bInline && LinePosition >= 0)
        {
            // The inline line has already been taken by the caller, so the stream goes back to its
            // start for the held object to read it itself.
            pStream->Seek(LinePosition);
            pHeld->ReadAsciiNoReset(pStream, true);
        }
        else if (!pHeld->ReadAsciiNoReset(pStream, false))
        {
            CJString Text;
            Text.Format("The \"%s\" object of a \"%s\" could not be read from \"%s\".",
                        pHeld->GetClassInfo()->GetName(), m_Name.GetpChars(), g_ReferencingSource.GetpChars());
            ReportDataError("Fatal Error", Text.GetpChars());
        }
    }
    // The object gets a slot on the owner's pointer only when the stream does not keep references.
    // As PostLoad can then reach that pointer, pHeld is not used after this call.
    PostLoad(pOwner, !pStream->KeepsReferences());
}

void CPObjectProperty::WriteValueText(const CObject* pOwner, CFile* pFile) const
{
    CObject* pHeld = GetObject(pOwner);
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    // A file that is no CObjectStream cannot take a nested block and gets just the class name;
    // null gives an empty line.
    if (!pHeld || !pStream)
    {
        pFile->WriteLine(pHeld ? pHeld->GetClassInfo()->GetName() : "");
        return;
    }
    pHeld->WriteAscii(pStream, true);
}

void CPObjectProperty::WriteTaggedValue(const CObject* pOwner, CFile* pFile) const
{
    CObject* pHeld = GetObject(pOwner);
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    if (pHeld && pStream) pHeld->WriteTagged(pStream);
}

// Writes the class name, then the object's body. An empty name stands for no object and has no
// body after it, which is also why a plain file gets the empty name even when an object is held.
void CPObjectProperty::WriteBinary(const CObject* pOwner, CFile* pFile) const
{
    CObject* pHeld = GetObject(pOwner);
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    *pFile << (pHeld && pStream ? pHeld->GetClassInfo()->GetName() : "");
    if (pHeld && pStream) pHeld->WriteBinary(pStream);
}

bool CPObjectProperty::ReadBinary(CObject* pOwner, CFile* pFile)
{
    // Released before reading, so a bad name or an unfitting class leaves the member null.
    SetObject(pOwner, nullptr);
    char Name[256];
    if (!pFile->ReadString(Name, sizeof Name)) return false;
    if (!Name[0]) return true;
    auto* pStream = dynamic_cast<CObjectStream*>(pFile);
    // The stored class must fit the member: no object of another class is ever built here.
    CClassInfo* pClass = CClassInfoList::Instance()->FindClass(Name);
    if (!pStream || !pClass || !pClass->IsDerivedFrom(m_pBaseClass) || pClass->IsAbstract()) return false;
    CObject* pNew = pClass->CreateObject(m_pSourceFile, m_SourceLine);
    if (!pNew) return false;
    // Stored before its body is read, so the owner already owns the object if ReadBinary fails
    // part way.
    Member<CObject*>(pOwner) = pNew;
    CReferencingSourceScope Suffix(CReferencingSourceScope::WithSuffix(m_Name));
    return pNew->ReadBinary(pStream);
}

// Writes up to three flags: an object is held, it has the class of the reference's object, it has
// exactly the base class. The class index follows only if the last two are both false. A
// base-class object without a reference gives true, false, true and then its body; null gives a
// single false. ReadFromNetworkStream must take the same items in the same order.
void CPObjectProperty::WriteToNetworkStream(const CObject* pOwner, CNetworkMessageStream* pStream,
                                            const CObject* pReference) const
{
    CObject* pHeld = GetObject(pOwner);
    pStream->WriteBool(pHeld != nullptr);
    if (!pHeld) return;
    CClassInfo* pClass = pHeld->GetClassInfo();
    const CObject* pReferenceHeld = pReference ? GetObject(pReference) : nullptr;
    const bool bSameClass = pReferenceHeld && pReferenceHeld->GetClassInfo() == pClass;
    pStream->WriteBool(bSameClass);
    if (!bSameClass)
    {
        const bool bBaseClass = pClass == m_pBaseClass;
        pStream->WriteBool(bBaseClass);
        if (!bBaseClass)
        {
            CClassInfoList* pClasses = CClassInfoList::Instance();
            pStream->WriteListItemReference(pClasses->FindClassIndex(pClass), pClasses);
        }
        // An object of another class is no basis for comparison, so the body is written without a
        // reference.
        pReferenceHeld = nullptr;
    }
    pHeld->WriteToNetworkStream(pStream, pReferenceHeld);
}

void CPObjectProperty::ReadFromNetworkStream(CObject* pOwner, CNetworkMessageStream* pStream)
{
    if (!pStream->ReadBool(nullptr))
    {
        SetObject(pOwner, nullptr);
        return;
    }
    // Owned objects nest inside their owner's form: a recording nested deeper than any file may be is damaged,
    // and following it would only exhaust the stack.
    static int s_Depth = 0;
    // The static counter is shared by all descriptors of this type, so it measures the nesting of
    // the whole read, not that of one property.
    if (s_Depth >= kMaxObjectReadDepth)
    {
        ReportDataError("Improperly formatted network message", "Objects are nested too deep in a recording.");
        return;
    }
    CObject* pHeld = GetObject(pOwner);
    if (pStream->ReadBool(nullptr))
    {
        // The reader copied the reference object in first, so the object of the same class is already held.
        if (!pHeld)
        {
            ReportDataError("Improperly formatted network message",
                            "A recorded object keeps the class of an object that is not there.");
            return;
        }
    }
    else
    {
        CClassInfo* pClass = m_pBaseClass;
        if (!pStream->ReadBool(nullptr))
        {
            CClassInfoList* pClasses = CClassInfoList::Instance();
            const int Index = pStream->ReadListItemReference(pClasses);
            // A negative index ends the read with the held object unchanged.
            if (Index < 0) return;
            pClass = pClasses->GetClassInfo(Index);
        }
        // The recorded class must fit the member as in a file: no object of another class is ever built here.
        if (!CheckClass(pClass, "")) return;
        SetObject(pOwner, nullptr);
        pHeld = pClass->CreateObject(m_pSourceFile, m_SourceLine);
        if (!pHeld) return;
        Member<CObject*>(pOwner) = pHeld;
    }
    // Counted only around the nested read, so the returns above need no matching decrement.
    ++s_Depth;
    pHeld->ReadFromNetworkStream(pStream);
    --s_Depth;
}

// Compares with one name only, that of the base class's property at index 1. A base class with
// fewer than two properties matches nothing.
bool CPObjectProperty::MatchesPropertyName(const char* Name) const
{
    if (!m_pBaseClass || m_pBaseClass->GetNumProperties() < 2) return false;
    return StrICmp(Name, m_pBaseClass->GetProperty(1)->GetName()) == 0;
}

void CPObjectProperty::PreloadReferencedItems(const CObject* pOwner)
{
    if (CObject* pHeld = GetObject(pOwner)) pHeld->PreloadReferencedItems();
}

void CPObjectProperty::SearchPropertyTree(const CObject* pOwner, CPropertyTreeSearchCallBack* pCallBack)
{
    if (CObject* pHeld = GetObject(pOwner)) pHeld->SearchPropertyTree(pCallBack);
}

// Unlike CPObjectProperty, the member points at a class record that this property neither creates
// nor deletes, so values are replaced and copied as plain pointers.
CPClassInfoProperty::CPClassInfoProperty(const char* Name, int Offset, int Size, int, CClassInfo* pBaseClass,
                                         int EditMode, CClassInfo* pDefaultClass)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pBaseClass(pBaseClass), m_pDefaultClass(pDefaultClass)
{
}

CClassInfo* CPClassInfoProperty::GetDynamicClassInfo(const CObject* pOwner) const
{
    const void* pBlock = pOwner->GetDynamicPropertyData(this);
    // The default class answers only while the owner has no block for this descriptor. Once a
    // block exists its value counts, even when it is null.
    return pBlock ? Member<CClassInfo*>(static_cast<const CObject*>(pBlock)) : m_pDefaultClass;
}

void CPClassInfoProperty::SetDynamicClassInfo(CObject* pOwner, CClassInfo* pClass)
{
    Member<CClassInfo*>(static_cast<CObject*>(pOwner->GetOrCreateDynamicPropertyData(this))) = pClass;
}

void CPClassInfoProperty::GetAsString(const CObject* pOwner, CJString* pText) const
{
    const CClassInfo* pClass = Member<CClassInfo*>(pOwner);
    if (pClass)
        *pText = pClass->GetName();
    else
        pText->Empty();
}

void CPClassInfoProperty::SetFromString(CObject* pOwner, const char* Value, CObjectStream*)
{
    // Null and empty text both mean no class and skip the lookup.
    CClassInfo* pClass = (Value && Value[0]) ? CClassInfoList::Instance()->FindClass(Value) : nullptr;
    // A class outside the base reads as no class, like an unknown name: whoever creates objects from the value
    // never meets a class of the wrong kind.
    if (pClass && m_pBaseClass && !pClass->IsDerivedFrom(m_pBaseClass)) pClass = nullptr;
    Member<CClassInfo*>(pOwner) = pClass;
}

void CPClassInfoProperty::WriteBinary(const CObject* pOwner, CFile* pFile) const
{
    // No class is written as an empty name, which SetFromString turns back into null on reading.
    const CClassInfo* pClass = Member<CClassInfo*>(pOwner);
    *pFile << (pClass ? pClass->GetName() : "");
}

bool CPClassInfoProperty::ReadBinary(CObject* pOwner, CFile* pFile)
{
    char Name[256];
    // A name too long for any class reads as no class, like an unknown one.
    pFile->ReadString(Name, sizeof Name);
    // Sharing the text path gives binary names the same base-class check.
    SetFromString(pOwner, Name, nullptr);
    return true;
}

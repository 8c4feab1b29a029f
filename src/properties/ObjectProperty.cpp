// The embedded object property: nested text and binary forms, copies, comparisons and arrays of objects.
#include "properties/ObjectProperty.h"

#include "foundation/Assert.h"
#include "foundation/VirtualArray.h"
#include "object/Object.h"
#include "object/ObjectStream.h"

// Treats the object embedded at the member offset as an owner of its own. Copy, comparison,
// defaults, persistence, preloading and searching each find its address with GetObject and pass
// the work to it, so nesting recurses through the embedded object's own properties. Text and
// binary bodies need a CObjectStream, found by dynamic_cast from the CFile handed in. Nothing here
// creates or deletes the member; the array functions alone allocate, through m_pObjectClass.
CObjectProperty::CObjectProperty(const char* Name, int Offset, int Size, int, CClassInfo* pObjectClass, int EditMode)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pObjectClass(pObjectClass)
{
}

CObjectProperty::CObjectProperty(const char* Name, int Offset, int Size, int OffsetAgain, int EditMode)
    : CObjectProperty(Name, Offset, Size, OffsetAgain, nullptr, EditMode)
{
}

// The member traverses its own sub-objects first, then each of its shown properties does so with
// the member as owner, which carries the walk to any depth.
void CObjectProperty::TraverseSubObjects(void* pContext, CObject* pObject)
{
    CObject* pMember = GetObject(pObject);
    pMember->TraverseSubObjects(pContext);
    const CClassInfo* pClass = pMember->GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
        if (pClass->GetProperty(i)->IsShown()) pClass->GetProperty(i)->TraverseSubObjects(pContext, pMember);
}

void CObjectProperty::CreateEditor(CObjectEditor* pEditor, CObject* pObject, CProperty* pOwnerProperty,
                                   const char* Label)
{
    CObject* pMember = GetObject(pObject);
    if (!pMember) return;
    const CClassInfo* pClass = pMember->GetClassInfo();
    for (u32 i = 0; i < pClass->GetNumProperties(); ++i)
    {
        CProperty* pProperty = pClass->GetProperty(i);
        if (!pProperty->IsShown()) continue;
        // A null Label counts as empty. With Label "Size" and a property "Width" the sub-editor is
        // labelled "Size Width"; that text becomes the Label one level deeper, so nested names
        // accumulate.
        CJString SubLabel(Label ? Label : "");
        SubLabel.AppendWithSeparator(" ", pProperty->GetName());
        pProperty->CreateEditor(pEditor, pMember, pOwnerProperty, SubLabel.GetpChars());
    }
}

void CObjectProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    // The source address comes from pSourceProperty, because the two descriptors may place the
    // member at different offsets.
    GetObject(pDest)->CopyFrom(static_cast<const CObject*>(pSourceProperty->GetMember(pSource)));
}

bool CObjectProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return GetObject(pA)->IsEqual(static_cast<const CObject*>(pPropertyB->GetMember(pB)));
}

void CObjectProperty::SetToDefault(CObject* pObject)
{
    GetObject(pObject)->SetPropertiesToDefaults();
}

void CObjectProperty::PostLoad(CObject* pObject, bool bWithSlot)
{
    if (!bWithSlot)
    {
        GetObject(pObject)->PostLoad(nullptr);
        return;
    }
    // An embedded object has no pointer in its owner that could be redirected, so the slot is
    // bound to a local null pointer and the owner's memory is not exposed through it.
    CObject* pIgnored = nullptr;
    CTypedCObjectPointer<CClassThatCanNotBeConstructedOrDerivedFrom> Slot(&pIgnored);
    GetObject(pObject)->PostLoad(&Slot);
}

void CObjectProperty::SetFromString(CObject* pObject, const char*, CObjectStream* pStream)
{
    // Without a stream there is no block to read, and the member keeps its values.
    if (!pStream) return;
    // A nested block that does not read leaves the stream inside it: the whole read has failed.
    if (!GetObject(pObject)->ReadFromStream(pStream) && CDataReadScope::IsReading()) CDataReadScope::MarkFailed();
}

bool CObjectProperty::IsDefault(const CObject* pObject) const
{
    return GetObject(pObject)->AreAllPropertiesDefault();
}

void CObjectProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    CObjectStream* pStream = dynamic_cast<CObjectStream*>(pFile);
    JASSERT(pStream);
    const_cast<CObject*>(GetObject(pObject))->WriteAscii(pStream, true);
}

void CObjectProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    CObjectStream* pStream = dynamic_cast<CObjectStream*>(pFile);
    JASSERT(pStream);
    const_cast<CObject*>(GetObject(pObject))->WriteBinary(pStream);
}

bool CObjectProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    CObjectStream* pStream = dynamic_cast<CObjectStream*>(pFile);
    // A plain CFile fails the cast and gives false before anything is read.
    return pStream && GetObject(pObject)->ReadBinary(pStream);
}

void CObjectProperty::PreloadReferencedItems(const CObject* pObject)
{
    const_cast<CObject*>(GetObject(pObject))->PreloadReferencedItems();
}

void CObjectProperty::SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack)
{
    const_cast<CObject*>(GetObject(pObject))->SearchPropertyTree(pCallBack);
}

void* CObjectProperty::AllocateArray(int Count, const char* File, int Line)
{
    // The constructor without a class leaves m_pObjectClass null, so a descriptor built that way
    // cannot make arrays.
    JASSERT(m_pObjectClass);
    return m_pObjectClass->CreateObjectArray(Count, File, Line);
}

void CObjectProperty::FreeArray(void* pArray)
{
    if (pArray) m_pObjectClass->DestroyObjectArray(static_cast<CObject*>(pArray));
}

// The property descriptor's shared behaviour: name split, text and tagged writing, raw value storage.
#include "properties/Property.h"

#include "files/File.h"
#include "foundation/Debug.h"
#include "object/ClassInfo.h"
#include "object/Object.h"
#include "object/Translator.h"

#include <cstring>

// Supplies the behaviour that property kinds inherit unless they override it. Both text forms, the
// plain line and the tagged one, get their value from the virtual GetAsString, so a kind that
// implements only that can be written either way. Dynamic data calls are forwarded to the object
// with this descriptor as the key. The allocation functions return storage sized from
// m_MemberSize, and each must be matched by its own free function.
CProperty::CProperty(const char* Name, const char* Units, int Offset, int Size, int EditMode)
    : m_MemberOffset(Offset), m_MemberSize(Size), m_WholeMemberOffset(Offset), m_ValueSize(Size), m_EditMode(EditMode)
{
    // "Display/Colour/Red" gives category "Display" and name "Colour/Red"; without a slash the
    // category stays empty.
    const char* pSlash = Name ? std::strchr(Name, '/') : nullptr;
    if (pSlash)
    {
        m_Category.Set(Name, static_cast<int>(pSlash - Name));
        m_Name = pSlash + 1;
    }
    else
    {
        m_Name = Name;
    }
    // Keeps the declared name, which a later SetName does not change.
    m_SourceName = m_Name;
    m_Units = Units;
}

CProperty::CProperty() = default;

void CProperty::AddAsDynamicPropertyOf(CClassInfo* pClass, int Flag)
{
    pClass->AddDynamicProperty(this, Flag);
}

bool CProperty::HasDynamicData(const CObject* pObject)
{
    return pObject->HasDynamicPropertyData(this);
}

void* CProperty::AddDynamicData(CObject* pObject)
{
    return pObject->AddDynamicPropertyData(this);
}

void* CProperty::AddDynamicDataWithDefault(CObject* pObject)
{
    return pObject->AddDynamicPropertyDataWithDefault(this);
}

bool CProperty::RemoveDynamicData(CObject* pObject)
{
    return pObject->RemoveDynamicPropertyData(this);
}

void CProperty::SetFromString(CObject* pObject, const char*, const char* Text, CObjectStream* pStream, int)
{
    // Kinds that need neither the line's name nor its position implement only the three-argument
    // form and are reached from here.
    SetFromString(pObject, Text, pStream);
}

void CProperty::WriteName(const CObject*, CFile* pFile) const
{
    pFile->WriteString(m_Name);
    pFile->WriteChar('=');
}

void CProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    CJString Text;
    GetAsString(pObject, &Text);
    pFile->WriteLine(Text);
}

void CProperty::WriteTagged(const CObject* pObject, CFile* pFile) const
{
    // One tag name serves both the open and the close tag, so the two match.
    const CJString TagName = MakeTagName(m_Name);
    CJString Tag;
    MakeOpenTag(Tag, TagName);
    pFile->WriteString(Tag);
    WriteTaggedValue(pObject, pFile);
    MakeCloseTag(Tag, TagName);
    pFile->WriteLine(Tag);
}

void CProperty::WriteTaggedValue(const CObject* pObject, CFile* pFile) const
{
    CJString Text;
    GetAsString(pObject, &Text);
    // No line end here, because WriteTagged puts the close tag on the same line.
    pFile->WriteString(Text);
}

void* CProperty::AllocateValue(const char* File, int Line)
{
    return DebugAllocWithKind(static_cast<std::size_t>(m_MemberSize), File, Line, kDebugAllocObject);
}

void CProperty::FreeValue(void* pValue)
{
    DebugFree(pValue, kDebugAllocObject);
}

void* CProperty::AllocateArray(int Count, const char* File, int Line)
{
    // No element constructors are run here; a kind whose elements need them overrides this
    // together with FreeArray, as the polygon property does.
    return DebugAllocArrayOfCount(static_cast<std::size_t>(Count), static_cast<std::size_t>(m_MemberSize), File, Line);
}

void CProperty::FreeArray(void* pArray)
{
    if (pArray) DebugFree(pArray, kDebugAllocMemoryPool);
}

void CProperty::CopyRawValue(void* pDest, const void* pSource) const
{
    // Copies bytes only, so a pointer in the value ends up shared by both places.
    std::memmove(pDest, pSource, static_cast<std::size_t>(m_ValueSize));
}

CDynamicPropertyRegistration::CDynamicPropertyRegistration(CProperty* pProperty, CClassInfo* pClass, int Flag,
                                                           const char* HelpText)
{
    pClass->AddDynamicProperty(pProperty, Flag);
    if (HelpText) pProperty->SetHelpText(HelpText);
}

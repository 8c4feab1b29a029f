// Choice-list properties: item names in text and binary forms, defaults by name, setters.
#include "properties/ChoiceProperty.h"

#include "files/File.h"
#include "foundation/Log.h"
#include "foundation/VirtualArray.h"
#include "object/NetworkMessageStream.h"
#include "object/Object.h"

#include <cctype>

const char* const g_BuiltInDefaultSource = "the program's built-in default value";

int CMissingChoicesReadAsNone::s_Depth = 0;

namespace
{
bool IsBlank(const char* Text)
{
    for (; *Text; ++Text)
        if (!std::isspace(static_cast<unsigned char>(*Text))) return false;
    return true;
}
} // namespace

CListPropertyABC::CListPropertyABC(const char* Name, int Offset, int Size, int, int EditMode, const char* DefaultName,
                                   SetFunction pSetFunction, int ComboOption)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_DefaultName(DefaultName), m_ComboOption(ComboOption),
      m_pSetFunction(pSetFunction)
{
}

void CListPropertyABC::StoreIndex(CObject* pObject, int Index)
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(Index);
    else
        Member<s32>(pObject) = Index;
}

void CListPropertyABC::SetFromName(CObject* pObject, const char* Text)
{
    int Index = 0;
    if (Text && !IsBlank(Text))
    {
        CReferencingSourceScope Suffix(CReferencingSourceScope::WithSuffix(m_Name));
        CVirtualArray* pList = GetList(pObject);
        Index = pList->Find(Text, -1);
        if (Index == -1 && m_bUnknownGivesDefault)
            Index = (m_DefaultName && m_DefaultName[0]) ? pList->FindNoFail(m_DefaultName, -1) : 0;
        if (Index == -1 && CMissingChoicesReadAsNone::IsOn())
        {
            // The source already ends with ":" and the property's name. A file read again names it again: one line.
            LogOnce(ELogLevel::Warning, "%s: \"%s\" is missing from its list: it reads as none",
                    g_ReferencingSource.GetpChars(), Text);
            Index = 0;
        }
        if (Index == -1) Index = pList->FindNoFail(Text, -1);
    }
    StoreIndex(pObject, Index);
}

int CListPropertyABC::GetDefaultIndex(const CObject* pObject) const
{
    if (!m_DefaultName || !m_DefaultName[0]) return 0;
    return GetList(pObject)->Find(m_DefaultName, -1);
}

int CListPropertyABC::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    if (!pBlock) return GetDefaultIndex(pObject);
    return Member<s32>(static_cast<const CObject*>(pBlock));
}

void CListPropertyABC::SetDynamicValue(CObject* pObject, int Index)
{
    void* pBlock = pObject->GetOrCreateDynamicPropertyData(this);
    Member<s32>(static_cast<CObject*>(pBlock)) = Index;
}

void CListPropertyABC::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    StoreIndex(pDest, pSourceProperty->Member<s32>(pSource));
}

void CListPropertyABC::SetToDefault(CObject* pObject)
{
    if (!m_DefaultName)
    {
        Member<s32>(pObject) = 0;
        return;
    }
    CReferencingSourceScope Source(g_BuiltInDefaultSource);
    SetFromName(pObject, m_DefaultName);
}

void CListPropertyABC::GetAsString(const CObject* pObject, CJString* pText) const
{
    CVirtualArray* pList = GetList(pObject);
    const u32 Index = static_cast<u32>(Member<s32>(pObject));
    if (!pList || Index >= pList->GetNumItems())
    {
        pText->Empty();
        return;
    }
    *pText = pList->GetItemName(static_cast<int>(Index));
}

void CListPropertyABC::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    SetFromName(pObject, Text);
}

bool CListPropertyABC::ShouldWrite(const CObject* pObject) const
{
    return m_bAlwaysWrite || Member<s32>(pObject) != GetDefaultIndex(pObject);
}

bool CListPropertyABC::IsDefault(const CObject* pObject) const
{
    int Default = 0;
    // An empty default name stands for item 0, as SetToDefault and ShouldWrite take it.
    if (m_DefaultName && m_DefaultName[0])
    {
        CReferencingSourceScope Source(g_BuiltInDefaultSource);
        Default = GetList(pObject)->FindNoFail(m_DefaultName, -1);
    }
    return Member<s32>(pObject) == Default;
}

void CListPropertyABC::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    CJString Name;
    GetAsString(pObject, &Name);
    *pFile << Name.GetpChars();
}

bool CListPropertyABC::ReadBinary(CObject* pObject, CFile* pFile)
{
    char Name[256];
    // A name that does not fit (or runs past the end of the file) cannot be this property's value.
    if (!pFile->ReadString(Name, sizeof Name)) return false;
    CReferencingSourceScope Suffix(CReferencingSourceScope::WithSuffix(m_Name));
    Member<s32>(pObject) = GetList(pObject)->Find(Name, -1);
    return true;
}

void CListPropertyABC::WriteToNetworkStream(const CObject* pObject, CNetworkMessageStream* pStream,
                                            const CObject*) const
{
    CVirtualArray* pList = GetList(pObject);
    const u32 Index = static_cast<u32>(Member<s32>(pObject));
    // A reference names an item of the list. An index outside it (a binary name the list no longer holds) has
    // the empty text form, which reads back as item 0: it travels as item 0 too.
    pStream->WriteListItemReference(Index < pList->GetNumItems() ? static_cast<int>(Index) : 0, pList);
}

void CListPropertyABC::ReadFromNetworkStream(CObject* pObject, CNetworkMessageStream* pStream)
{
    // An unknown or malformed reference fails the read and leaves the member as it was.
    pStream->ReadListItemReference(&Member<s32>(pObject), GetList(pObject));
}

void CListPropertyABC::PreloadReferencedItems(const CObject* pObject)
{
    CVirtualArray* pList = GetList(pObject);
    const u32 Index = static_cast<u32>(Member<s32>(pObject));
    if (pList && Index < pList->GetNumItems()) pList->PreloadItem(static_cast<int>(Index));
}

void CListPropertyABC::SearchPropertyTree(const CObject* pObject, CPropertyTreeSearchCallBack* pCallBack)
{
    pCallBack->FoundListItem(Member<s32>(pObject), this, pObject);
}

CVirtualArray* CMemberListProperty::GetList(const CObject* pObject) const
{
    return reinterpret_cast<CVirtualArray*>(const_cast<u8*>(reinterpret_cast<const u8*>(pObject)) + m_ListMemberOffset);
}

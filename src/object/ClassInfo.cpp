// Class records: building, the inherited property table, the version rule, look-ups and display names.
#include "object/ClassInfo.h"

#include "foundation/StringUtil.h"
#include "object/ClassInfoList.h"
#include "object/Object.h"
#include "properties/DynamicProperty.h"
#include "properties/Property.h"

#include <algorithm>
#include <cstring>
#include <new>

// Builds class records in two steps: the base constructor links a record under its parent and
// takes over the parent's category path and dynamic properties, then BuildPropertyTable clones the
// parent's properties, lets the class declare its own and derives the version. A parent's record
// must therefore be complete before a child's is constructed. Table properties belong to one class
// each, while a dynamic property is one object shared by a whole subtree. Look-ups scan the table
// in order, and CNormalClassInfo creates objects and sets them to their defaults.
u32 CClassInfo::s_FindPropertyHint = 0;

CClassInfo::CClassInfo(const char* Name, CClassInfo* pParent, u32 ObjectSize, float BaseVersion)
    : m_pName(Name), m_Version(BaseVersion), m_pParent(pParent),
      m_pDynamicPropertyRegistry(JNEW CDynamicPropertyRegistry(false)), m_ObjectSize(ObjectSize)
{
    if (m_pParent)
    {
        m_pParent->AddChildClass(this);
        m_Category = m_pParent->m_CategoryPath;
        m_CategoryPath = m_pParent->m_CategoryPath;
    }
    else
    {
        m_Category = "Miscellaneous";
        BuildCategoryPath("");
    }
}

CClassInfo::~CClassInfo()
{
    for (u32 i = 0; i < m_NumProperties; ++i)
        delete m_ppProperties[i];
    delete[] m_ppProperties;
    delete m_pDynamicPropertyRegistry;
}

// Hands the new child the dynamic properties registered so far; later ones reach it through
// AddDynamicProperty.
void CClassInfo::AddChildClass(CClassInfo* pChild)
{
    m_Children.Add(pChild);
    for (unsigned i = 0; i < m_pDynamicPropertyRegistry->GetNumItems(); ++i)
        pChild->AddDynamicProperty(m_pDynamicPropertyRegistry->GetPropertyAt(static_cast<int>(i)),
                                   m_pDynamicPropertyRegistry->GetFlagAt(static_cast<int>(i)));
}

void CClassInfo::BuildPropertyTable(void (*pDeclare)())
{
    if (m_pParent)
    {
        m_FirstOwnProperty = m_NumProperties = m_pParent->m_NumProperties;
        if (m_NumProperties)
        {
            m_ppProperties = JNEW CProperty* [m_NumProperties];
            // Clones, not shared pointers: each class's destructor deletes every entry of its own
            // table.
            for (u32 i = 0; i < m_NumProperties; ++i)
                m_ppProperties[i] = m_pParent->m_ppProperties[i]->Clone();
        }
    }
    if (pDeclare) pDeclare();
    // Own properties weigh 7 each and the parent's version counts three times, so a change in any
    // ancestor alters the version too. Base version 1 with 2 own properties gives 15; under a
    // parent of version 10 the result is 3 * 10 + 15 = 45.
    m_Version += 7.0f * static_cast<float>(m_NumProperties - m_FirstOwnProperty);
    if (m_pParent) m_Version = 3.0f * m_pParent->m_Version + m_Version;
}

const char* CClassInfo::GetNameWithoutPrefix() const
{
    // The capital after the C tells a prefix from a plain word: "CBrick" gives "Brick", "Camera"
    // stays whole.
    if (m_pName[0] == 'C' && m_pName[1] >= 'A' && m_pName[1] <= 'Z') return m_pName + 1;
    return m_pName;
}

void CClassInfo::GetDisplayName(CJString* pName, const char* Strip) const
{
    bool bDerived = false;
    *pName = m_DisplayName;
    if (pName->IsEmpty())
    {
        *pName = GetNameWithoutPrefix();
        bDerived = true;
    }
    // A name equal to Strip is kept, as stripping would leave nothing. Otherwise Strip goes from
    // the end, or failing that at its first occurrence.
    if (Strip && Strip[0] && pName->Compare(Strip) != 0)
    {
        if (!pName->RemoveSuffixNoCase(Strip)) pName->ReplaceFirst(Strip, "", 0);
    }
    // Only names derived from the class name get spaces: "FireBall" becomes "Fire Ball", and
    // "HUDText" becomes "H U D Text". A display name that was set keeps its own spacing.
    if (!bDerived) return;
    CJString Spaced;
    const int Length = pName->GetLen();
    for (int i = 0; i < Length; ++i)
    {
        const int Char = pName->GetAt(i);
        if (i > 0 && Char >= 'A' && Char <= 'Z') Spaced += ' ';
        Spaced += static_cast<char>(Char);
    }
    *pName = Spaced;
}

CJString CClassInfo::GetKindInWords() const
{
    CJString Name;
    GetDisplayName(&Name, nullptr);
    Name.MakeLower();
    // The empty test matters because strchr also finds the terminating zero, which would give "an
    // " for an empty name. Lower-casing comes first since only small vowels are listed.
    CJString Words(Name.IsNotEmpty() && std::strchr("aeiou", Name[0]) ? "an " : "a ");
    Words += Name;
    return Words;
}

void CClassInfo::SetCategory(const char* Category)
{
    m_Category = Category;
    m_CategoryPath = m_Category;
}

void CClassInfo::AppendCategory(const char* Category)
{
    m_Category.AppendWithSeparator("/", Category);
    m_CategoryPath = m_Category;
}

// Changes only the path, which children constructed later take as their category; this class's own
// category stays. With category "Effects" and Sub "Fire", such children fall under "Effects/Fire".
void CClassInfo::BuildCategoryPath(const char* Sub)
{
    m_CategoryPath = m_Category;
    m_CategoryPath.AppendWithSeparator("/", Sub);
}

// Takes ownership of pProperty: the destructor deletes it.
void CClassInfo::AddProperty(CProperty* pProperty, const char* File, int Line)
{
    pProperty->SetSourceLocation(File, Line);
    // The table grows by one slot per property: declarations run once per class.
    CProperty** ppNew = JNEW CProperty * [m_NumProperties + 1];
    if (m_NumProperties) std::memcpy(ppNew, m_ppProperties, m_NumProperties * sizeof(CProperty*));
    ppNew[m_NumProperties] = pProperty;
    delete[] m_ppProperties;
    m_ppProperties = ppNew;
    ++m_NumProperties;
}

CProperty* CClassInfo::FindProperty(const char* Name, int* pIndex) const
{
    if (pIndex) *pIndex = -1;
    if (m_NumProperties == 0) return nullptr;
    // The hint is shared by all classes, so one left by a longer table, or by a hit on the last
    // entry, may lie past this table's end.
    if (s_FindPropertyHint >= m_NumProperties) s_FindPropertyHint = 0;
    u32 Found = s_FindPropertyHint;
    if (StrICmp(m_ppProperties[Found]->GetName(), Name) != 0)
    {
        for (Found = 0; Found < m_NumProperties; ++Found)
            if (StrICmp(m_ppProperties[Found]->GetName(), Name) == 0) break;
    }
    if (Found < m_NumProperties)
    {
        // Callers asking for names in table order then match at the first comparison. A wrong hint
        // costs only a full scan, since the name is checked first.
        s_FindPropertyHint = Found + 1;
        if (pIndex) *pIndex = static_cast<int>(Found);
        return m_ppProperties[Found];
    }
    // Alternative names are tried only after every main name has failed, so a main name wins
    // wherever it stands in the table.
    for (u32 i = 0; i < m_NumProperties; ++i)
    {
        const char* pAlternative = m_ppProperties[i]->GetAlternativeName();
        if (pAlternative[0] && StrICmp(pAlternative, Name) == 0)
        {
            if (pIndex) *pIndex = static_cast<int>(i);
            return m_ppProperties[i];
        }
    }
    return nullptr;
}

CProperty* CClassInfo::FindPropertyByPattern(const char* Name) const
{
    for (u32 i = 0; i < m_NumProperties; ++i)
        if (m_ppProperties[i]->MatchesPropertyName(Name)) return m_ppProperties[i];
    return nullptr;
}

CProperty* CClassInfo::FindPropertyByOffset(int Offset) const
{
    for (u32 i = 0; i < m_NumProperties; ++i)
        if (m_ppProperties[i]->GetMemberOffset() == Offset) return m_ppProperties[i];
    return nullptr;
}

bool CClassInfo::HasAlternativeName(const char* Name) const
{
    for (u32 i = 0; i < m_AlternativeNames.GetNumItems(); ++i)
        if (StrICmp(m_AlternativeNames[i], Name) == 0) return true;
    return false;
}

// Walks up the parents, unlike HasAlternativeName, so a name retired in a base class is obsolete
// in its descendants too.
bool CClassInfo::IsObsoletePropertyName(const char* Name) const
{
    for (const CClassInfo* pClass = this; pClass; pClass = pClass->m_pParent)
        for (u32 i = 0; i < pClass->m_ObsoletePropertyNames.GetNumItems(); ++i)
            if (StrICmp(pClass->m_ObsoletePropertyNames[i], Name) == 0) return true;
    return false;
}

// A class counts as derived from itself, and a null pBase accepts every class.
bool CClassInfo::IsDerivedFrom(const CClassInfo* pBase) const
{
    if (!pBase) return true;
    for (const CClassInfo* pClass = this; pClass; pClass = pClass->m_pParent)
        if (pClass == pBase) return true;
    return false;
}

int CClassInfo::GetIndexInClassList() const
{
    return CClassInfoList::Instance()->FindClassIndex(this);
}

// Passes the same pointer, not a clone, to all descendants.
void CClassInfo::AddDynamicProperty(CProperty* pProperty, int Flag)
{
    pProperty->SetDynamic();
    m_pDynamicPropertyRegistry->Add(pProperty, Flag);
    for (u32 i = 0; i < m_Children.GetNumItems(); ++i)
        m_Children[i]->AddDynamicProperty(pProperty, Flag);
}

int CClassInfo::CountConcreteDescendants() const
{
    int Count = 0;
    // Abstract children add nothing themselves but are still descended into: an abstract child
    // with two concrete leaves gives 2.
    for (u32 i = 0; i < m_Children.GetNumItems(); ++i)
        Count += (m_Children[i]->IsAbstract() ? 0 : 1) + m_Children[i]->CountConcreteDescendants();
    return Count;
}

// Appends to Classes without emptying it, each class before its own descendants.
void CClassInfo::CollectConcreteDescendants(CArrayPOD<CClassInfo*>& Classes) const
{
    for (u32 i = 0; i < m_Children.GetNumItems(); ++i)
    {
        if (!m_Children[i]->IsAbstract()) Classes.Add(m_Children[i]);
        m_Children[i]->CollectConcreteDescendants(Classes);
    }
}

bool CClassInfo::ValidatePropertyTable() const
{
    for (u32 i = 0; i < m_NumProperties; ++i)
    {
        const CProperty* pA = m_ppProperties[i];
        for (u32 j = i + 1; j < m_NumProperties; ++j)
        {
            const CProperty* pB = m_ppProperties[j];
            if (pB->GetName()[0] && StrICmp(pA->GetName(), pB->GetName()) == 0) return false;
            // Two properties may sit at one offset when their bit masks are both non-zero and
            // disjoint: 0x1 with 0x2 passes, 0x3 with 0x2 fails, and a zero mask fails against
            // anything.
            if (pA->GetMemberOffset() == pB->GetMemberOffset() && !pA->SharesMember())
            {
                const u32 MaskA = pA->GetBitMask();
                const u32 MaskB = pB->GetBitMask();
                if (!(MaskA && MaskB && (MaskA & MaskB) == 0)) return false;
            }
        }
    }
    return true;
}

const char* CClassInfo::GetItemName(int Index)
{
    // The cast turns a negative index into a huge one, so a single comparison rejects both ends.
    if (static_cast<u32>(Index) >= m_NumProperties) return nullptr;
    return m_ppProperties[Index]->GetName();
}

CNormalClassInfo::CNormalClassInfo(CClassInfo** ppStatic, const char* Name, CClassInfo* pParent, u32 ObjectSize,
                                   int bAbstract, CreateFunction pCreate, CreateArrayFunction pCreateArray,
                                   void (*pDeclare)(), float BaseVersion)
    : CClassInfo(Name, pParent, ObjectSize, BaseVersion), m_pCreateFunction(pCreate),
      m_pCreateArrayFunction(pCreateArray)
{
    *ppStatic = this;
    m_bAbstract = bAbstract;
    // The declaration function receives no argument, so the static pointer is set before it runs.
    BuildPropertyTable(pDeclare);
}

// Construction only prepares the members that own storage; scalars would hold whatever the pool block held before,
// so everything created by class name is set to its defaults here.
CObject* CNormalClassInfo::CreateObject(const char* File, int Line)
{
    CObject* pObject = m_pCreateFunction ? m_pCreateFunction(File, Line) : nullptr;
    if (pObject) pObject->SetPropertiesToDefaults();
    return pObject;
}

void CClassInfo::DestroyObjectArray(CObject* pArray) const
{
    if (!pArray) return;
    // The array comes from an array new of the class: the count lies in the word before the first object, at the
    // end of a cookie as large as the class's alignment (at least one word), and the block starts at the cookie.
    u8* pFirst = reinterpret_cast<u8*>(pArray);
    const std::size_t Count = reinterpret_cast<const std::size_t*>(pFirst)[-1];
    // Last to first, as delete[] does. The stride is m_ObjectSize because CObject pointer
    // arithmetic would step by the base size: 3 objects of 48 bytes are destroyed at offsets 96,
    // 48 and 0.
    for (std::size_t i = Count; i-- > 0;)
        reinterpret_cast<CObject*>(pFirst + i * m_ObjectSize)->~CObject();
    const std::size_t Cookie = std::max<std::size_t>(sizeof(std::size_t), m_ObjectAlignment);
    // Storage from the aligned operator new[] must go back through the aligned delete, with the
    // same alignment.
    if (m_ObjectAlignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__)
        ::operator delete[](pFirst - Cookie, std::align_val_t(m_ObjectAlignment));
    else
        ::operator delete[](pFirst - Cookie);
}

CObject* CNormalClassInfo::CreateObjectArray(int Count, const char* File, int Line)
{
    CObject* pArray = m_pCreateArrayFunction ? m_pCreateArrayFunction(Count, File, Line) : nullptr;
    u8* pFirst = reinterpret_cast<u8*>(pArray);
    // Steps by m_ObjectSize like DestroyObjectArray; a null array skips the loop and is returned
    // as it is.
    for (int i = 0; pArray && i < Count; ++i)
        reinterpret_cast<CObject*>(pFirst + static_cast<std::size_t>(i) * m_ObjectSize)->SetPropertiesToDefaults();
    return pArray;
}

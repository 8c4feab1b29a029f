// List choices of brick files that read a missing item as none.
#include "bricks/BrickChoiceProperty.h"

#include "foundation/VirtualArray.h"

#include <cstdio>

namespace
{
// Makes a list property store index 0 when the named item, or the default, is not in the list, so
// one missing item does not stop a load.
int DefaultIndexOrNone(const CListPropertyABC* pProperty, const CObject* pObject)
{
    const int Index = pProperty->GetDefaultIndex(pObject);
    return Index < 0 ? 0 : Index;
}
} // namespace

void CBrickChoiceProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream* pStream)
{
    const char* p = Text ? Text : "";
    while (*p == ' ' || *p == '\t')
        ++p;
    // Blank text skips this check and goes to the base class. The blanks are skipped only for this
    // test: the search itself gets the text untrimmed.
    if (*p && GetList(pObject)->Find(Text, -1) == -1)
    {
        std::fprintf(stderr, "%s: \"%s\" names \"%s\", which is missing from its list: it reads as none\n",
                     g_ReferencingSource.GetpChars(), GetName(), Text);
        Member<s32>(pObject) = 0;
        return;
    }
    CListProperty::SetFromString(pObject, Text, pStream);
}

void CBrickChoiceProperty::SetToDefault(CObject* pObject)
{
    Member<s32>(pObject) = DefaultIndexOrNone(this, pObject);
}

bool CBrickChoiceProperty::IsDefault(const CObject* pObject) const
{
    return Member<s32>(pObject) == DefaultIndexOrNone(this, pObject);
}

// Checked look-ups of the general objects, each content error reported once.
#include "game/GeneralObjects.h"

#include "foundation/JString.h"
#include "object/ObjectArray.h"

#include <cstdio>

namespace
{
// Names already reported, so that a look-up repeated every round logs once.
bool ReportOnce(const char* Name, const char* Text)
{
    // Each reported name between line feeds.
    static CJString s_Reported("\n");
    CJString Key(Name);
    Key += "\n";
    CJString Marked("\n");
    Marked += Key;
    if (s_Reported.FindStringNoCase(Marked) >= 0) return false;
    s_Reported += Key;
    std::fprintf(stderr, "Content error: the general object \"%s\" %s.\n", Name, Text);
    return true;
}

CObject* Find(const char* Name, CClassInfo* pClass, bool bReportMissing)
{
    CGeneralObjectArray* pList = CGeneralObjectArray::Instance();
    const int Index = pList->Find(Name, -1);
    CObject* pObject = Index >= 0 ? pList->GetItem(Index) : nullptr;
    if (!pObject)
    {
        if (bReportMissing) ReportOnce(Name, "is missing");
        return nullptr;
    }
    if (pClass && !pObject->IsA(pClass))
    {
        ReportOnce(Name, "is not of the class the game needs");
        return nullptr;
    }
    return pObject;
}
} // namespace

CObject* FindGeneralObject(const char* Name, CClassInfo* pClass)
{
    return Find(Name, pClass, true);
}

CObject* FindOptionalGeneralObject(const char* Name, CClassInfo* pClass)
{
    return Find(Name, pClass, false);
}

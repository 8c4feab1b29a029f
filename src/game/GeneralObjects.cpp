// Checked look-ups of the general objects, each content error reported once.
#include "game/GeneralObjects.h"

#include "foundation/Log.h"
#include "object/ObjectArray.h"

namespace
{
// A look-up repeated every round logs once.
void ReportOnce(const char* Name, const char* Text)
{
    LogOnce(ELogLevel::Warning, "The general object \"%s\" %s: the game goes on without it.", Name, Text);
}

// A missing object and one of the wrong class both give null, but bReportMissing silences only the
// first, so a wrong class is logged even for an optional object. A null pClass skips the class
// check.
CObject* Find(const char* Name, CClassInfo* pClass, bool bReportMissing)
{
    CGeneralObjectArray* pList = CGeneralObjectArray::Instance();
    const int Index = pList->Find(Name, -1);
    // -1 is the answer asked for when the name is unknown; a slot that holds null takes the same
    // missing path.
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

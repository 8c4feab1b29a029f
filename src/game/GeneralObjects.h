// Look-ups of the game's named general objects with a class check.
#pragma once

#include "object/Object.h"

// The general object Name when it exists and is a Class (or derives from it); null otherwise. A missing object
// or one of another class is a content error: it is logged once per name, and the caller carries on without it.
CObject* FindGeneralObject(const char* Name, CClassInfo* pClass);
template <class T> T* FindGeneralObjectAs(const char* Name)
{
    return static_cast<T*>(FindGeneralObject(Name, T::SGetClassInfo()));
}
// The same without a log line for a missing object (one that is optional); a wrong class is still reported.
CObject* FindOptionalGeneralObject(const char* Name, CClassInfo* pClass);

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

// The one policy for a general object the game cannot do without: the object Name as a T or, when it is missing or
// of another class (logged once, as above), the program's own T with every property at its default, made once and
// kept for the run, so that the game goes on.
template <class T> T* GetGeneralObjectOrDefaults(const char* Name)
{
    if (T* pObject = FindGeneralObjectAs<T>(Name)) return pObject;
    // Never deleted: its properties may name list items that are gone by the time statics are destroyed.
    static T* s_pDefaults = [] {
        T* pDefaults = JNEW T;
        pDefaults->SetPropertiesToDefaults();
        return pDefaults;
    }();
    return s_pDefaults;
}

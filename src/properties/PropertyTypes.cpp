// The integer property: decimal text, big-endian binary.
#include "properties/PropertyTypes.h"

#include "foundation/File.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

void CIntProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    pText->Format("%d", static_cast<int>(Member<s32>(pObject)));
}

void CIntProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    // Values beyond 32 bits are clamped rather than wrapped.
    const long long Value = std::strtoll(Text, nullptr, 10);
    Member<s32>(pObject) = static_cast<s32>(Value < INT_MIN ? INT_MIN : (Value > INT_MAX ? INT_MAX : Value));
}

void CIntProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    *pFile << Member<s32>(pObject);
}

bool CIntProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    if (pFile->GetBytesLeft() < 4) return false;
    *pFile >> Member<s32>(pObject);
    return true;
}

// The one-line CJString property.
#include "properties/JStringProperty.h"

#include "foundation/File.h"

#include <new>

CJStringProperty::CJStringProperty(const char* Name, int Offset, int Size, int, int EditMode, const char* Default)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Default)
{
}

void CJStringProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    Member<CJString>(pDest) = pSourceProperty->Member<CJString>(pSource);
}

bool CJStringProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    return Member<CJString>(pA).Compare(pPropertyB->Member<CJString>(pB)) == 0;
}

void CJStringProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    CJString& Value = Member<CJString>(pObject);
    Value = Text;
    Value.DecodeUnicodeHex();
}

void CJStringProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const CJString& Value = Member<CJString>(pObject);
    const CJString Encoded = Value.EncodeUnicodeHex();
    *pFile << Encoded.GetpChars();
}

bool CJStringProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    char* pText = nullptr;
    if (!pFile->ReadAllocatedString(&pText)) return false;
    CJString& Value = Member<CJString>(pObject);
    Value = pText;
    Value.DecodeUnicodeHex();
    delete[] pText;
    return true;
}

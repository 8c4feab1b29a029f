// CBlobProperty: a block of raw bytes (a pointer member and a byte count member) carried in the text form.
#pragma once

#include "properties/Property.h"

// The text form is "<n> bytes of binary in ASCII esc" and, for n > 0, a braced block of lines in which the bytes
// that would disturb a text file are escaped with "!". There is no binary form (reading one fails the object) and
// no editor. The bytes are one array block owned by the object, null exactly when the count is 0.
class CBlobProperty : public CProperty
{
public:
    CBlobProperty(const char* Name, int Offset, int Size, int OffsetAgain, int SizeOffset, int SizeSize,
                  int SizeOffsetAgain, int EditMode);

    u8*& Bytes(CObject* pObject) const { return Member<u8*>(pObject); }
    u8* Bytes(const CObject* pObject) const { return Member<u8*>(pObject); }
    u32& Count(CObject* pObject) const
    {
        return *reinterpret_cast<u32*>(reinterpret_cast<u8*>(pObject) + m_SizeOffset);
    }
    u32 Count(const CObject* pObject) const
    {
        return *reinterpret_cast<const u32*>(reinterpret_cast<const u8*>(pObject) + m_SizeOffset);
    }
    // Replaces the bytes with a copy of Count bytes at pData.
    void SetBytes(CObject* pObject, const void* pData, u32 NumBytes);

    CProperty* Clone() const override { return JNEW CBlobProperty(*this); }
    bool IsSimpleValue() const override { return false; }
    void CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty) override;
    bool IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const override;
    void InitializeMember(CObject* pObject) override;
    // Releases the block; the count stays.
    void DestroyMember(CObject* pObject) override;
    void SetToDefault(CObject* pObject) override;
    void GetAsString(const CObject*, CJString*) const override {}
    void SetFromString(CObject* pObject, const char* Value, CObjectStream* pStream) override;
    using CProperty::SetFromString;
    void WriteValueText(const CObject* pObject, CFile* pFile) const override;
    void WriteBinary(const CObject*, CFile*) const override {}
    bool ReadBinary(CObject*, CFile*) override { return false; }

    s32 m_SizeOffset;
    s32 m_SizeSize;
};

// The colour property.
#include "frames/ColorProperty.h"

#include "files/File.h"
#include "object/Object.h"
#include "properties/PointProperty.h"

#include <algorithm>

// The unnamed int repeats the offset and is ignored. The default starts as kBlackIndexZero because
// a plain CColor would take its colour from the clock.
CColorProperty::CColorProperty(const char* Name, int Offset, int Size, int, int EditMode, const CColor* pDefault,
                               SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(CColor::kBlackIndexZero), m_pSetFunction(pSetFunction)
{
    if (pDefault)
        m_Default = *pDefault;
    else
        m_Default.SetToBlack();
}

CColorProperty::CColorProperty(const char* Name, int Offset, int Size, int, int EditMode, unsigned char Red,
                               unsigned char Green, unsigned char Blue, unsigned char Alpha, SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(Red, Green, Blue, Alpha), m_pSetFunction(pSetFunction)
{
    // The constructor above has already set the colour for the default palette; setting it again
    // moves its 8-bit match to the game palette.
    m_Default.SetForGamePalette(Red, Green, Blue, Alpha);
}

// With a set function the member is not written here, so that function must store the value.
// CopyValue and SetDynamicValue come through here; SetToDefault, SetFromString and ReadBinary
// write the member directly.
void CColorProperty::SetValue(CObject* pObject, const CColor& Value)
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(Value);
    else
        Member<CColor>(pObject) = Value;
}

// Reading creates no block: an object without one yields the address of this property's own
// default, which lives only as long as the property.
const CColor* CColorProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    return pBlock ? &Member<CColor>(static_cast<const CObject*>(pBlock)) : &m_Default;
}

void CColorProperty::SetDynamicValue(CObject* pObject, const CColor& Value)
{
    SetValue(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)), Value);
}

bool CColorProperty::IsEqual(const CObject* pA, const CObject* pB, const CProperty* pPropertyB) const
{
    const CColor& A = Member<CColor>(pA);
    // B is read through its own property, since its member may lie at another offset.
    const CColor& B = pPropertyB->Member<CColor>(pB);
    return A.m_Color32.Red == B.m_Color32.Red && A.m_Color32.Green == B.m_Color32.Green &&
           A.m_Color32.Blue == B.m_Color32.Blue;
}

void CColorProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    const CColor& Value = Member<CColor>(pObject);
    if (m_bHasAlpha)
        pText->Format("%d,%d,%d,%d", Value.m_Color32.Red, Value.m_Color32.Green, Value.m_Color32.Blue,
                      Value.m_Color32.Alpha);
    else
        pText->Format("%d,%d,%d", Value.m_Color24.Red, Value.m_Color24.Green, Value.m_Color24.Blue);
}

void CColorProperty::SetFromString(CObject* pObject, const char* Value, CObjectStream*)
{
    int Components[4] = {0, 0, 0, 255}; // red, green, blue, alpha
    // Without alpha only three numbers are asked for, so the fourth stays 255.
    ReadIntList(Value, Components, m_bHasAlpha ? 4 : 3);
    auto Clamp = [](int Component) { return static_cast<u32>(std::clamp(Component, 0, 255)); };
    // Clamping comes before Set because SetComponents asserts on anything above 255: 300,-5,40
    // becomes 255,0,40.
    Member<CColor>(pObject).Set(Clamp(Components[0]), Clamp(Components[1]), Clamp(Components[2]), Clamp(Components[3]));
}

void CColorProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const CColor& Value = Member<CColor>(pObject);
    *pFile << Value.m_Color32.Blue << Value.m_Color32.Green << Value.m_Color32.Red;
    // The record carries no mark of its length, so m_bHasAlpha must be the same when ReadBinary
    // takes it back: 4 bytes with alpha, 3 without.
    if (m_bHasAlpha) *pFile << Value.m_Color32.Alpha;
}

bool CColorProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    // A short record leaves the missing channels 0 and the colour opaque.
    u8 Bytes[4] = {0, 0, 0, 255};
    pFile->Read(Bytes, m_bHasAlpha ? 4 : 3);
    // The bytes arrive blue first, so they are passed in reverse: 30, 20, 10 in the file is red
    // 10, green 20, blue 30. Going through Set also refills the 24- and 16-bit forms.
    Member<CColor>(pObject).Set(Bytes[2], Bytes[1], Bytes[0], m_bHasAlpha ? Bytes[3] : 255);
    return true;
}

// Point and float-point properties.
#include "properties/PointProperty.h"

#include "files/File.h"
#include "object/Object.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Reads up to Count decimal numbers separated by commas into pValues, as "%d,%d" would, except that a number beyond
// the range of int saturates at that end. Values the text does not supply are left as they are.
void ReadIntList(const char* Text, int* pValues, int Count)
{
    // Null text returns before any write, so the values the caller put in pValues stand.
    if (!Text) return;
    for (int i = 0; i < Count; ++i)
    {
        if (i > 0)
        {
            // The comma must directly follow the previous number: "3 ,4" stops after 3, while "3,
            // 4" reads both because strtoll skips blanks before a number.
            if (*Text != ',') return;
            ++Text;
        }
        char* pEnd = nullptr;
        // Parsing in 64 bits lets the clamp below see the overshoot: "5000000000" is stored as
        // 2147483647. Text beyond even 64 bits is already saturated by strtoll, so it ends at the
        // same limit.
        const long long Value = std::strtoll(Text, &pEnd, 10);
        // strtoll leaves pEnd at its start when it finds no digits, so "7," sets the first value
        // and keeps the second.
        if (pEnd == Text) return;
        pValues[i] = static_cast<int>(std::clamp<long long>(Value, INT_MIN, INT_MAX));
        Text = pEnd;
    }
}

// The default is copied into the descriptor, so pDefault need only be valid during this call. The
// unnamed int is ignored; Offset alone places the member.
CPointProperty::CPointProperty(const char* Name, int Offset, int Size, int, int EditMode, const CPoint* pDefault,
                               SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(pDefault ? *pDefault : CPoint()),
      m_pSetFunction(pSetFunction)
{
}

CPointProperty::CPointProperty(const char* Name, int Offset, int Size, int, int EditMode, int DefaultX, int DefaultY,
                               SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(DefaultX, DefaultY), m_pSetFunction(pSetFunction)
{
}

// A setter replaces the direct store entirely and is called on pObject itself, without the member
// offset. CopyValue comes through here, but SetToDefault, SetFromString and ReadBinary write the
// member directly, so the setter does not run for them.
void CPointProperty::SetValue(CObject* pObject, const CPoint& Value)
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(Value);
    else
        Member<CPoint>(pObject) = Value;
}

const CPoint* CPointProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    // The cast only gives Member a base address to add the offset to; the block is not an object.
    // Without a block the result points into this descriptor, so it is shared by all such objects.
    return pBlock ? &Member<CPoint>(static_cast<const CObject*>(pBlock)) : &m_Default;
}

void CPointProperty::SetDynamicValue(CObject* pObject, const CPoint& Value)
{
    SetValue(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)), Value);
}

void CPointProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    const CPoint& Value = Member<CPoint>(pObject);
    pText->Format("%d,%d", static_cast<int>(Value.x), static_cast<int>(Value.y));
}

void CPointProperty::SetFromString(CObject* pObject, const char* Value, CObjectStream*)
{
    // Components the text does not supply are 0.
    int XY[2] = {0, 0};
    // "12" gives (12,0), and null or unreadable text gives (0,0) rather than m_Default.
    ReadIntList(Value, XY, 2);
    Member<CPoint>(pObject) = CPoint(XY[0], XY[1]);
}

void CPointProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    // The order x then y must stay the same as in ReadBinary, since nothing in the data marks
    // which is which.
    const CPoint& Value = Member<CPoint>(pObject);
    *pFile << Value.x << Value.y;
}

bool CPointProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    CPoint& Value = Member<CPoint>(pObject);
    *pFile >> Value.x >> Value.y;
    return true;
}

CFPointProperty::CFPointProperty(const char* Name, int Offset, int Size, int, int EditMode, float DefaultX,
                                 float DefaultY, SetFunction pSetFunction)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_Default(DefaultX, DefaultY), m_pSetFunction(pSetFunction)
{
}

void CFPointProperty::SetValue(CObject* pObject, const CFPoint& Value)
{
    if (m_pSetFunction)
        (pObject->*m_pSetFunction)(Value);
    else
        Member<CFPoint>(pObject) = Value;
}

const CFPoint* CFPointProperty::GetDynamicValue(const CObject* pObject) const
{
    const void* pBlock = pObject->GetDynamicPropertyData(this);
    // The result points at the live block value or at the descriptor's own default, not at a copy.
    return pBlock ? &Member<CFPoint>(static_cast<const CObject*>(pBlock)) : &m_Default;
}

void CFPointProperty::SetDynamicValue(CObject* pObject, const CFPoint& Value)
{
    SetValue(static_cast<CObject*>(pObject->GetOrCreateDynamicPropertyData(this)), Value);
}

void CFPointProperty::GetAsString(const CObject* pObject, CJString* pText) const
{
    const CFPoint& Value = Member<CFPoint>(pObject);
    // Six decimals limit what text can carry: 1.5 becomes "1.500000", and 0.0000001 becomes
    // "0.000000", which reads back as 0.
    pText->Format("%f,%f", static_cast<double>(Value.x), static_cast<double>(Value.y));
}

void CFPointProperty::SetFromString(CObject* pObject, const char* Value, CObjectStream*)
{
    float X = 0.0f, Y = 0.0f;
    // sscanf fills only what it matches, so "1.5" gives (1.5,0). The null test is needed because
    // sscanf requires a string.
    if (Value) std::sscanf(Value, "%f,%f", &X, &Y);
    Member<CFPoint>(pObject) = CFPoint(X, Y);
}

void CFPointProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    const CFPoint& Value = Member<CFPoint>(pObject);
    *pFile << Value.x << Value.y;
}

bool CFPointProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    CFPoint& Value = Member<CFPoint>(pObject);
    *pFile >> Value.x >> Value.y;
    return true;
}

// The polygon property: text of "%g" pairs, the polygon's binary form, copies and arrays of polygons.
#include "properties/Polygon2DProperty.h"

#include "files/File.h"
#include "math/Polygon2D.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

CPolygon2DProperty::CPolygon2DProperty(const char* Name, int Offset, int Size, int, int EditMode,
                                       const CPolygon2D* pDefault)
    : CProperty(Name, nullptr, Offset, Size, EditMode), m_pDefault(pDefault)
{
}

void CPolygon2DProperty::CopyValue(CObject* pDest, const CObject* pSource, const CProperty* pSourceProperty)
{
    Member<CPolygon2D>(pDest) = pSourceProperty->Member<CPolygon2D>(pSource);
}

void CPolygon2DProperty::SetToDefault(CObject* pObject)
{
    CPolygon2D& Polygon = Member<CPolygon2D>(pObject);
    Polygon.Clear();
    if (m_pDefault) Polygon = *m_pDefault;
}

void CPolygon2DProperty::SetFromString(CObject* pObject, const char* Text, CObjectStream*)
{
    CPolygon2D& Polygon = Member<CPolygon2D>(pObject);
    if (m_pDefault) Polygon.Clear();
    // One pass over the text: each pair is "x," then y, and whatever follows y up to the next comma is passed
    // over. Reading stops at the polygon's limit, where further points would be refused anyway.
    const char* p = Text;
    while (*p && Polygon.GetNumPoints() < static_cast<u32>(CPolygon2D::MAX_POINTS))
    {
        char* pEnd = nullptr;
        const float X = std::strtof(p, &pEnd);
        if (pEnd == p || *pEnd != ',') break;
        const char* pY = pEnd + 1;
        const float Y = std::strtof(pY, &pEnd);
        if (pEnd == pY) break;
        Polygon.InsertPoint(X, Y, -1);
        const char* pComma = std::strchr(pEnd, ',');
        if (!pComma) break;
        p = pComma + 1;
    }
    // A lone point from a number in exponent form is taken for a misreading of a single value.
    if (Polygon.GetNumPoints() == 1 && std::strchr(Text, 'e')) Polygon.Clear();
}

void CPolygon2DProperty::WriteValueText(const CObject* pObject, CFile* pFile) const
{
    const CPolygon2D& Polygon = Member<CPolygon2D>(pObject);
    CJString Text;
    for (u32 i = 0; i < Polygon.GetNumPoints(); ++i)
        Text.AppendFormat(i ? ", %g, %g" : "%g, %g", static_cast<double>(Polygon.GetPoint(i).x),
                          static_cast<double>(Polygon.GetPoint(i).y));
    pFile->WriteLine(Text);
}

void CPolygon2DProperty::WriteBinary(const CObject* pObject, CFile* pFile) const
{
    Member<CPolygon2D>(pObject).Write(*pFile);
}

bool CPolygon2DProperty::ReadBinary(CObject* pObject, CFile* pFile)
{
    return Member<CPolygon2D>(pObject).Read(*pFile);
}

void* CPolygon2DProperty::AllocateArray(int Count, const char* File, int Line)
{
    return new (File, Line) CPolygon2D[static_cast<std::size_t>(Count)];
}

void CPolygon2DProperty::FreeArray(void* pArray)
{
    delete[] static_cast<CPolygon2D*>(pArray);
}

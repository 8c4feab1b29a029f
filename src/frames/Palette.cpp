// CPalette: typed tables, copies and nearest-colour matching.
#include "frames/Palette.h"

#include "blit/Pixels.h"
#include "foundation/Debug.h"

#include <cstring>

CPalette::~CPalette()
{
    FreeTable();
}

u32 CPalette::GetTableSize(int Type)
{
    switch (Type)
    {
    case kTypeRGB:
        return 768;
    case kTypeRemap:
        return 256;
    case kTypeRGBA:
        return 1024;
    case kTypeMix:
        return 65536;
    case kTypeLookup555:
    case kTypeLazy555:
        return 32768;
    case kTypeLookup565:
        return 65536;
    default:
        return 0;
    }
}

void CPalette::FreeTable()
{
    delete[] m_pTable;
    m_pTable = nullptr;
}

void CPalette::SetType(int Type)
{
    if (Type != m_Type || Type == kTypeNone) FreeTable();
    m_Type = Type;
    if (m_pTable) return;
    const u32 Size = GetTableSize(Type);
    if (Size == 0) return;
    m_pTable = new (__FILE__, __LINE__) u8[Size];
    for (u32 i = 0; i < Size; ++i)
        m_pTable[i] = static_cast<u8>(i);
}

void CPalette::Copy(const CPalette& Other)
{
    if (&Other == this) return;
    FreeTable();
    m_Type = Other.m_Type;
    m_pSourcePalette = Other.m_pSourcePalette;
    const u32 Size = GetTableSize(m_Type);
    if (!Other.m_pTable || Size == 0) return;
    m_pTable = new (__FILE__, __LINE__) u8[Size];
    std::memcpy(m_pTable, Other.m_pTable, Size);
}

bool CPalette::IsDifferent(const CPalette& Other) const
{
    if (m_Type != Other.m_Type) return true;
    if (!m_pTable || !Other.m_pTable) return m_pTable != Other.m_pTable;
    return std::memcmp(m_pTable, Other.m_pTable, GetTableSize(m_Type)) != 0;
}

namespace
{
struct CSquares
{
    u32 Values[511];
    CSquares()
    {
        for (int i = -255; i <= 255; ++i)
            Values[i + 255] = static_cast<u32>(i * i);
    }
    u32 operator()(int Difference) const { return Values[Difference + 255]; }
};
const CSquares g_Squares;
} // namespace

u8 CPalette::FindClosestColor(u32 Red, u32 Green, u32 Blue, int First, int End)
{
    if (!m_pTable) return 0;
    switch (m_Type)
    {
    case kTypeRGB: {
        if (First < 0) First = 0;
        if (End > 256) End = 256;
        const int R = static_cast<int>(Red & 255), G = static_cast<int>(Green & 255), B = static_cast<int>(Blue & 255);
        u32 Best = ~0u;
        int BestIndex = First < End ? First : 0;
        for (int i = First; i < End; ++i)
        {
            const u8* pEntry = m_pTable + i * 3;
            const u32 Distance =
                30 * g_Squares(R - pEntry[2]) + 59 * g_Squares(G - pEntry[1]) + 11 * g_Squares(B - pEntry[0]);
            if (Distance < Best)
            {
                Best = Distance;
                BestIndex = i;
                if (Distance == 0) break;
            }
        }
        return static_cast<u8>(BestIndex);
    }
    case kTypeLookup555:
        return m_pTable[PackRGB555(Red, Green, Blue)];
    case kTypeLazy555: {
        u8& Slot = m_pTable[PackRGB555(Red, Green, Blue)];
        if (Slot == 0 && m_pSourcePalette && m_pSourcePalette != this)
            Slot = m_pSourcePalette->FindClosestColor(Red, Green, Blue, 1, 255);
        return Slot;
    }
    case kTypeLookup565:
        return m_pTable[PackRGB565(Red, Green, Blue)];
    default:
        return 0;
    }
}

void CPalette::SetColor(int Index, u8 Red, u8 Green, u8 Blue)
{
    if (m_Type != kTypeRGB || !m_pTable || Index < 0 || Index > 255) return;
    u8* pEntry = m_pTable + Index * 3;
    pEntry[0] = Blue;
    pEntry[1] = Green;
    pEntry[2] = Red;
}

void CPalette::GetColor(int Index, u8& Red, u8& Green, u8& Blue) const
{
    Red = Green = Blue = 0;
    if (m_Type != kTypeRGB || !m_pTable || Index < 0 || Index > 255) return;
    const u8* pEntry = m_pTable + Index * 3;
    Blue = pEntry[0];
    Green = pEntry[1];
    Red = pEntry[2];
}

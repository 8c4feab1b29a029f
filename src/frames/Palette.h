// CPalette: a typed palette or colour table with nearest-colour matching.
#pragma once

#include "foundation/Types.h"

// STAND-IN: the lookup-table and brightness-remap builders, the HSL conversions, the tint and mix tables, the
// median-cut quantiser and the table file forms are missing; the typed table, copies and matching are here.
class CPalette
{
public:
    enum
    {
        kTypeNone = 0,
        kTypeRGB = 1,       // 256 entries of blue, green, red
        kTypeRemap = 2,     // index to index
        kTypeRGBA = 3,      // 256 entries of 4 bytes
        kTypeMix = 4,       // (first x 256 + second) to index
        kTypeLookup555 = 5, // 5-5-5 colour to index
        kTypeLazy555 = 6,   // 5-5-5 colour to index, filled on demand from the source palette
        kTypeLookup565 = 7, // 5-6-5 colour to index
    };

    constexpr CPalette() = default;
    ~CPalette();
    CPalette(const CPalette&) = delete;
    CPalette& operator=(const CPalette&) = delete;

    // The table size of a type in bytes; 0 for none or an unknown type.
    static u32 GetTableSize(int Type);
    int GetType() const { return m_Type; }
    u8* GetTable() { return m_pTable; }
    const u8* GetTable() const { return m_pTable; }
    bool HasTable() const { return m_pTable != nullptr; }

    // Same type, contents and source palette as Other.
    void Copy(const CPalette& Other);
    bool IsDifferent(const CPalette& Other) const;
    // A new type frees the table; a table of the same non-zero type keeps its contents. A new table holds
    // byte i = i mod 256.
    void SetType(int Type);
    // Frees the table; the type stays.
    void FreeTable();

    // The palette index for a colour. RGB palettes search the entries First to End - 1 (ties go to the lower
    // index); lookup types ignore the range. No table answers 0.
    u8 FindClosestColor(u32 Red, u32 Green, u32 Blue, int First, int End);
    // Entries of an RGB palette; indices outside 0..255 or another type are ignored (GetColor gives black).
    void SetColor(int Index, u8 Red, u8 Green, u8 Blue);
    void GetColor(int Index, u8& Red, u8& Green, u8& Blue) const;

    u8* m_pTable = nullptr;
    s32 m_Type = kTypeNone;
    // The RGB palette that a lazy table matches against; not owned.
    CPalette* m_pSourcePalette = nullptr;
};

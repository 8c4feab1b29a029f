// CPalette: a typed palette or colour table with nearest-colour matching.
#pragma once

#include "foundation/Types.h"

class CFile;

// CPalette holds one table of a type: an RGB palette, a remap, a 256 x 256 mix table or a colour-to-index lookup.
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

    // Colour conversions on floats 0..1 (hue in degrees).
    static void ClampColor(float& Red, float& Green, float& Blue);
    static void RGBToHSL(float Red, float Green, float Blue, float& Hue, float& Saturation, float& Lightness);
    static void HSLToRGB(float Hue, float Saturation, float Lightness, float& Red, float& Green, float& Blue);
    static void HSVToRGB(float Hue, float Saturation, float Value, float& Red, float& Green, float& Blue);

    // Fills a 5-5-5 (type 5) or 5-6-5 (type 7) lookup from the source's matches over First..End - 1, or makes an
    // empty lazy 5-5-5 table (type 6) over the source.
    void BuildLookupTable(CPalette* pSource, int Type, int First, int End);
    // A remap (type 2) taking the indices First..End - 1 to the match palette's nearest colour (over MatchFirst..
    // MatchEnd - 1) of the source colour with its lightness scaled by Brightness / 128; 128 is the identity.
    void BuildBrightnessRemap(CPalette* pSource, int Brightness, int First, int End, int MatchFirst, int MatchEnd,
                              CPalette* pMatchPalette);
    // Makes this an RGB palette fitted to a 64 x 64 x 64 histogram of 6-bit channels (byte 0 first): black, white at
    // 255, and up to Count quantised colours from entry First.
    void BuildBestPalette(const u32* pHistogram, int First, int Count);
    // Median cut by least squared error: up to Colours boxes, written as 3 bytes each (4 x the mean cell, rounded);
    // Count receives the number of boxes. 0 on success, 1 when the working arrays cannot be had.
    static int Quantize(const u32* pHistogram, int Colours, u8* pOutput, int& Count);

    // 256 x 256 tables (type 4) over the source RGB palette, matched back over the entries 1 to 254.
    // Entry (i x 256 + j): Fraction of colour i and 1 - Fraction of colour j.
    void BuildMixTable(CPalette* pSource, float Fraction);
    // Entry (i x 256 + j): colour j with each channel times (1 + colour i's channel / 255), capped at 255.
    void BuildBrightenTable(CPalette* pSource);
    // Entry (i x 256 + j): colour j tinted by colour i in HSL (saturation of the more saturated, colour i's lightness
    // a third added, hue weighted by colour i's saturation and lightness).
    void BuildTintTable(CPalette* pSource);
    // Divides every colour of this RGB palette by Fraction (rounded, capped); pure black becomes (0, 0, 1) so that a
    // colour never turns into colour 0.
    void DivideColors(float Fraction);
    // When the colour's hue (rounded up to a tenth of a degree) lies within Centre +- Tolerance: Index receives the
    // match palette's nearest colour (entries 0 to 255) of the colour with NewHue, and the answer is true.
    static bool ReplaceHue(u8 Red, u8 Green, u8 Blue, float Centre, float NewHue, float Tolerance,
                           CPalette* pMatchPalette, u8& Index);

    // File forms: the raw table bytes of the type's size. A short or failed read leaves the palette unchanged and
    // answers false.
    bool Read(CFile* pFile, int Type);
    bool Write(CFile* pFile) const;
    bool ReadFromMemory(const u8* pData, u32 Size, int Type);
    bool LoadFromFile(const char* Name, int Type);
    bool SaveToFile(const char* Name) const;
    static bool ReadArray(CFile* pFile, CPalette* pPalettes, int Count, int Type);
    static bool WriteArray(CFile* pFile, const CPalette* pPalettes, int Count);

    u8* m_pTable = nullptr;
    s32 m_Type = kTypeNone;
    // The RGB palette that a lazy table matches against; not owned.
    CPalette* m_pSourcePalette = nullptr;
};

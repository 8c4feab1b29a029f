// Pixel packers, the shared blit tables, channel expansion tables and the game and default palettes.
#include "blit/Pixels.h"

#include "frames/Palette.h"

#include <algorithm>
#include <array>
#include <cstring>

u32 g_Red565Table[256];
u32 g_Green565Table[256];
u32 g_Red555Table[256];
u32 g_Green555Table[256];
u32 g_Blue5Table[256];
u32 g_ScaleTable[256][256];
const u32* g_pBlendRow = nullptr;
s32 g_BlendStepTable[256];
u32 g_ClampTable[512];
u32 g_Palette555Table[256];
u32 g_Palette565Table[256];
u8 g_BlitColor[4];
CPalette g_Blend8TableA;
CPalette g_Blend8TableB;
CPalette g_Match555Table;
CPalette g_Match565Table;

// Through the channel tables once InitBlitTables has built them (nearest integers), else the formula; brightness is
// applied when the screen is presented, not here.
u16 PackRGB565(u32 Red, u32 Green, u32 Blue)
{
    Red &= 0xFF, Green &= 0xFF, Blue &= 0xFF;
    if (g_Blue5Table[128]) return static_cast<u16>(g_Red565Table[Red] + g_Green565Table[Green] + g_Blue5Table[Blue]);
    const u32 R = std::min((Red + 4) >> 3, 31u);
    const u32 G = std::min((Green + 2) >> 2, 63u);
    const u32 B = std::min((Blue + 4) >> 3, 31u);
    return static_cast<u16>(R << 11 | G << 5 | B);
}

u16 PackRGB555(u32 Red, u32 Green, u32 Blue)
{
    Red &= 0xFF, Green &= 0xFF, Blue &= 0xFF;
    if (g_Blue5Table[128]) return static_cast<u16>(g_Red555Table[Red] + g_Green555Table[Green] + g_Blue5Table[Blue]);
    const u32 R = std::min((Red + 4) >> 3, 31u);
    const u32 G = std::min((Green + 4) >> 3, 31u);
    const u32 B = std::min((Blue + 4) >> 3, 31u);
    return static_cast<u16>(R << 10 | G << 5 | B);
}

int InitBlitTables(const char*, const char*)
{
    for (u32 v = 0; v < 256; ++v)
    {
        // Single precision, as the existing content was built with; the results are the nearest integers.
        const u32 a = static_cast<u32>(static_cast<float>(v) * (31.0f / 255.0f) + 0.5f);
        const u32 b = static_cast<u32>(static_cast<float>(v) * (63.0f / 255.0f) + 0.5f);
        g_Red555Table[v] = a << 10;
        g_Green555Table[v] = a << 5;
        g_Red565Table[v] = a << 11;
        g_Blue5Table[v] = a;
        g_Green565Table[v] = b << 5;
    }
    for (u32 a = 0; a < 256; ++a)
        for (u32 b = 0; b < 256; ++b)
            g_ScaleTable[a][b] = a * b / 255;
    if (g_BlendStepTable[128] == 0)
        for (int v = 0; v < 256; ++v)
            g_BlendStepTable[v] = 5 - ((6 * v) >> 8);
    return 0;
}

bool AreBlitTablesBuilt()
{
    return g_Blue5Table[128] != 0;
}

void ResetBlitPackingTables()
{
    std::memset(g_Red565Table, 0, sizeof g_Red565Table);
    std::memset(g_Green565Table, 0, sizeof g_Green565Table);
    std::memset(g_Red555Table, 0, sizeof g_Red555Table);
    std::memset(g_Green555Table, 0, sizeof g_Green555Table);
    std::memset(g_Blue5Table, 0, sizeof g_Blue5Table);
}

void BuildClampTable()
{
    for (u32 v = 0; v < 512; ++v)
        g_ClampTable[v] = std::min(v, 255u);
}

void BuildPalette16BitTables(const CPalette& Palette)
{
    const u8* pTable = Palette.GetTable();
    if (Palette.GetType() != CPalette::kTypeRGB || !pTable) return;
    g_Palette555Table[0] = g_Palette565Table[0] = 0;
    for (int v = 1; v < 256; ++v)
    {
        u32 Blue = pTable[3 * v], Green = pTable[3 * v + 1], Red = pTable[3 * v + 2];
        // Only entry 0 may become the 16-bit value 0, which the colour-key loops treat as a hole.
        if (!Blue && !Green && !Red) Blue = 8;
        g_Palette555Table[v] = PackRGB555(Red, Green, Blue);
        g_Palette565Table[v] = PackRGB565(Red, Green, Blue);
    }
}

void SetGamePalette(const CPalette& Palette)
{
    GetGamePalette().Copy(Palette);
    BuildPalette16BitTables(GetGamePalette());
}

void FillBytes(void* pDest, int Value, int Count)
{
    if (Count > 0) std::memset(pDest, Value & 0xFF, static_cast<std::size_t>(Count));
}

namespace
{
template <int Bits> constexpr std::array<u8, (1 << Bits)> MakeExpandTable()
{
    constexpr int Max = (1 << Bits) - 1;
    std::array<u8, (1 << Bits)> Table{};
    for (int i = 0; i <= Max; ++i)
        Table[static_cast<std::size_t>(i)] = static_cast<u8>((i * 255 + Max / 2) / Max);
    return Table;
}
constexpr std::array<u8, 32> kExpand5 = [] {
    std::array<u8, 32> Table = MakeExpandTable<5>();
    // Drawn pixels of existing content depend on this one entry being a step higher than the rounding gives.
    Table[11] = 91;
    return Table;
}();
constexpr std::array<u8, 64> kExpand6 = MakeExpandTable<6>();
} // namespace

#define EXPAND_ROW8(T, i) T[i], T[i + 1], T[i + 2], T[i + 3], T[i + 4], T[i + 5], T[i + 6], T[i + 7]
const u8 g_Expand5To8[32] = {EXPAND_ROW8(kExpand5, 0), EXPAND_ROW8(kExpand5, 8), EXPAND_ROW8(kExpand5, 16),
                             EXPAND_ROW8(kExpand5, 24)};
const u8 g_Expand6To8[64] = {EXPAND_ROW8(kExpand6, 0),  EXPAND_ROW8(kExpand6, 8),  EXPAND_ROW8(kExpand6, 16),
                             EXPAND_ROW8(kExpand6, 24), EXPAND_ROW8(kExpand6, 32), EXPAND_ROW8(kExpand6, 40),
                             EXPAND_ROW8(kExpand6, 48), EXPAND_ROW8(kExpand6, 56)};
#undef EXPAND_ROW8

CPalette g_DefaultPalette;

CPalette& GetGamePalette()
{
    // Without a table until the screen shows a palette (an 8-bit screen does from the moment it opens).
    static CPalette s_GamePalette;
    return s_GamePalette;
}

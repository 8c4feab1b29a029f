// Pixel packers, channel expansion tables and the game and default palettes.
#include "blit/Pixels.h"

#include "frames/Palette.h"

#include <algorithm>
#include <array>

// STAND-IN: the gamma look-up tables of the blitters are missing; the packers always use the plain formula.
u16 PackRGB565(u32 Red, u32 Green, u32 Blue)
{
    const u32 R = std::min((Red + 4) >> 3, 31u);
    const u32 G = std::min((Green + 2) >> 2, 63u);
    const u32 B = std::min((Blue + 4) >> 3, 31u);
    return static_cast<u16>(R << 11 | G << 5 | B);
}

u16 PackRGB555(u32 Red, u32 Green, u32 Blue)
{
    const u32 R = std::min((Red + 4) >> 3, 31u);
    const u32 G = std::min((Green + 4) >> 3, 31u);
    const u32 B = std::min((Blue + 4) >> 3, 31u);
    return static_cast<u16>(R << 10 | G << 5 | B);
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
    // STAND-IN: the screen layer does not set the game palette yet; it stays without a table.
    static CPalette s_GamePalette;
    return s_GamePalette;
}

// Eight 32-bit pixels at a time: the vector helpers of the 32-bit loops that pass over their holes in groups.
#pragma once

#include "foundation/Types.h"

#include <cstring>

// The helpers take and give 32-byte vectors and are always inlined, so that no call passes them across a function
// boundary, whose ABI would depend on the instruction set (the loops that use them are also built for AVX2). The
// compiler still notes that ABI where such a function is defined, when the file ends: the note is off for the files
// that include this header (only the loops' own).
#pragma GCC diagnostic ignored "-Wpsabi"

// Eight 32-bit pixels as 0xAARRGGBB words.
typedef u32 CWords8 __attribute__((vector_size(32)));
typedef s32 CSignedWords8 __attribute__((vector_size(32)));
[[gnu::always_inline]] inline CWords8 LoadWords8(const u8* p)
{
    CWords8 v;
    std::memcpy(&v, p, 32);
    return v;
}
[[gnu::always_inline]] inline void StoreWords8(u8* p, CWords8 v)
{
    std::memcpy(p, &v, 32);
}
// Whether any lane of a comparison's result is true.
[[gnu::always_inline]] inline bool AnyLane(CSignedWords8 m)
{
    u64 Quarters[4];
    std::memcpy(Quarters, &m, 32);
    return (Quarters[0] | Quarters[1] | Quarters[2] | Quarters[3]) != 0;
}
// A lane of a comparison's result as all ones (true) or 0, for selecting.
[[gnu::always_inline]] inline CWords8 LaneMask(CSignedWords8 m)
{
    return reinterpret_cast<CWords8>(m);
}
// The alphas of eight pixels (at most 255, so that they compare as signed lanes).
[[gnu::always_inline]] inline CSignedWords8 AlphasOf(CWords8 Pixels)
{
    return reinterpret_cast<CSignedWords8>(Pixels >> 24);
}
// y / 255 truncated, exact for 0 <= y <= 65025 (any product of two bytes): the scale table's entries.
[[gnu::always_inline]] inline CWords8 Divide255x8(CWords8 y)
{
    return (y + (y >> 8) + 1) >> 8;
}
// The 32-to-32 blend of AlphaTimesLevel32To32 for eight pixels with their effective alphas e: e of 7 or less leaves
// the pixel, above 247 the source pixel is taken whole, otherwise d + floor((s - d) e / 256) per channel, which is
// floor((d (256 - e) + s e) / 256), at most 255 x 256: red and blue go together in one word, green in another,
// and the alpha becomes 0.
[[gnu::always_inline]] inline CWords8 AlphaTimesLevel32x8(CWords8 d, CWords8 s, CWords8 e)
{
    const CWords8 Keep = 256 - e;
    const CWords8 RedBlue = (((d & 0xFF00FF) * Keep + (s & 0xFF00FF) * e) >> 8) & 0xFF00FF;
    const CWords8 Green = (((d & 0xFF00) * Keep + (s & 0xFF00) * e) >> 8) & 0xFF00;
    const CSignedWords8 Signed = reinterpret_cast<CSignedWords8>(e);
    const CWords8 Leave = LaneMask(Signed <= 7), Whole = LaneMask(Signed > 247);
    return (d & Leave) | (s & Whole) | ((RedBlue | Green) & ~(Leave | Whole));
}

// The gamma-corrected blit types: their tables, pixel rules, loops and registrations, and the screen's choice.
#include "blit/BlitNormalWithGammaCorrection.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalTo555.h"
#include "blit/Pixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The brightening tables do the clamping. A 5-bit channel plus a step of at most 31 reaches 62,
// and 6-bit green plus at most 63 reaches 126, so 64 and 128 entries are enough without a range
// check. Values are stored already shifted to their fields.
u32 g_GammaUpRed565Table[64], g_GammaUpGreen565Table[128], g_GammaUpBlue565Table[64];
// The darkening tables are indexed by channel minus step plus half the table size. The index
// therefore runs from 1 to 63, or from 1 to 127 for green, and the lower half holds the zeros for
// results below black.
u32 g_GammaDownRed565Table[64], g_GammaDownGreen565Table[128], g_GammaDownBlue565Table[64];
// Green has only 64 entries here because a 5-5-5 pixel gives it five bits like the others.
u32 g_GammaUpRed555Table[64], g_GammaUpGreen555Table[64], g_GammaUpBlue555Table[64];
u32 g_GammaDownRed555Table[64], g_GammaDownGreen555Table[64], g_GammaDownBlue555Table[64];
// Written by the SetGammaLevel methods and read by the 16-bit rules. They are zero until then,
// which leaves the channels unchanged. Each type has its own steps, so setting one does not
// disturb the others'.
s32 g_GammaUpStep5, g_GammaUpStep6, g_GammaDownStep5, g_GammaDownStep6, g_GammaUpStep555, g_GammaDownStep555;

namespace
{
// The tables rely on this range: 255 >> 3 = 31 and 255 >> 2 = 63 are the largest steps their
// padding covers.
int ClampLevel(int Level)
{
    return std::clamp(Level, 0, 255);
}

// All four gamma types share g_BlitColor, so the last level set by any of them governs the 24- and
// 32-bit loops. Set a type's level before drawing with it if another type's was set in between.
void SetGammaColour(u32 k)
{
    g_BlitColor[0] = g_BlitColor[1] = g_BlitColor[2] = static_cast<u8>(k);
    g_BlitColor[3] = 255;
}

// The 16-bit rules: one look-up per channel.
inline u32 Up565(u32 s)
{
    // At level 40 the steps are 5 and 10. Red 28 reads entry 33, which holds 31 << 11, while red
    // 20 reads entry 25 and becomes 25.
    return g_GammaUpRed565Table[(s >> 11) + g_GammaUpStep5] | g_GammaUpGreen565Table[((s >> 5) & 63) + g_GammaUpStep6] |
           g_GammaUpBlue565Table[(s & 31) + g_GammaUpStep5];
}
inline u32 Down565(u32 s)
{
    // The subtraction is unsigned and may wrap below zero; adding the offset brings it back into
    // the table. With step 5, blue 3 gives 3 - 5 + 32 = 30, an entry of 0, and red 20 gives entry
    // 47, which holds 15 << 11.
    return g_GammaDownRed565Table[(s >> 11) - g_GammaDownStep5 + 32] |
           g_GammaDownGreen565Table[((s >> 5) & 63) - g_GammaDownStep6 + 64] |
           g_GammaDownBlue565Table[(s & 31) - g_GammaDownStep5 + 32];
}
inline u32 Up555(u32 s)
{
    // Source pixels are 5-6-5 even for a 5-5-5 destination, so they are converted first. Bit 15 is
    // then clear and t >> 10 is a plain 5-bit red.
    const u32 t = Convert565To555(s);
    return g_GammaUpRed555Table[(t >> 10) + g_GammaUpStep555] |
           g_GammaUpGreen555Table[((t >> 5) & 31) + g_GammaUpStep555] |
           g_GammaUpBlue555Table[(t & 31) + g_GammaUpStep555];
}
inline u32 Down555(u32 s)
{
    // Converted before darkening, so all three channels are five bits wide and share one step and
    // one offset.
    const u32 t = Convert565To555(s);
    return g_GammaDownRed555Table[(t >> 10) - g_GammaDownStep555 + 32] |
           g_GammaDownGreen555Table[((t >> 5) & 31) - g_GammaDownStep555 + 32] |
           g_GammaDownBlue555Table[(t & 31) - g_GammaDownStep555 + 32];
}

// The same rules on sixteen pixels at once: each channel is moved by its step and held inside its field, which is
// what the tables' padding does, so every pixel comes out as the table look-ups give it. The screen is presented
// through these every frame while the brightness or a fade dims or lifts it. The channels are worked on as signed
// 16-bit lanes (every value stays within 0..0x7FFF), whose minimum and maximum the processor has.
typedef u16 VPixels __attribute__((vector_size(32)));
// Signed lanes let a channel that drops below zero compare as negative; unsigned ones would show a
// large value instead.
typedef s16 VChannels __attribute__((vector_size(32)));

enum EGammaRule
{
    kUp565,
    kDown565,
    kUp555,
    kDown555
};

// Scalar form of a rule, for the pixels left over after the vector steps. The rule is fixed at
// compile time, so no test runs per pixel.
template <EGammaRule Rule> u32 ApplyRule(u32 s)
{
    if constexpr (Rule == kUp565) return Up565(s);
    if constexpr (Rule == kDown565) return Down565(s);
    if constexpr (Rule == kUp555) return Up555(s);
    return Down555(s);
}

// Forced inline so that each row function below, and each of its processor-specific copies,
// compiles this body with its own instruction set. As a separate function it would be built only
// for the default one.
template <EGammaRule Rule> inline __attribute__((always_inline)) void GammaRow16Body(u8* d, const u8* s, u32 Count)
{
    constexpr bool b555 = Rule == kUp555 || Rule == kDown555;
    constexpr bool bUp = Rule == kUp565 || Rule == kUp555;
    // The steps are read once per row, so a level must not change while a blit is running.
    const s16 Step5 = static_cast<s16>(b555 ? (bUp ? g_GammaUpStep555 : g_GammaDownStep555)
                                            : (bUp ? g_GammaUpStep5 : g_GammaDownStep5));
    const s16 StepGreen = static_cast<s16>(b555 ? Step5 : (bUp ? g_GammaUpStep6 : g_GammaDownStep6));
    // Green in place: bits 5..10 of a 5-6-5 pixel, and of a 5-5-5 one its top five bits shifted to 5..9.
    constexpr s16 GreenMax = b555 ? 0x3E0 : 0x7E0;
    constexpr int RedShift = b555 ? 10 : 11;
    // Adding a scalar to a zero vector spreads it over all lanes. Green is worked on without
    // moving it down to bit 0, so its step is moved up instead: step 10 becomes 320. The largest,
    // 63 << 5 = 2016, added to 0x7E0 still fits a signed lane.
    const VChannels S5 = Step5 + VChannels{}, SG = static_cast<s16>(StepGreen << 5) + VChannels{};
    constexpr u32 Lanes = sizeof(VPixels) / 2;
    u32 i = 0;
    // Sixteen pixels per step; a row of 35 takes two steps and leaves three pixels to the scalar
    // loop.
    for (; i + Lanes <= Count; i += Lanes)
    {
        VPixels p;
        std::memcpy(&p, s + 2 * i, sizeof p);
        VChannels r = reinterpret_cast<VChannels>(p >> 11);
        // For 5-5-5, shifting before masking moves green's top five bits to 5..9 and drops its
        // lowest bit, matching Convert565To555.
        VChannels g = reinterpret_cast<VChannels>(b555 ? (p >> 1) & 0x3E0 : p & 0x7E0);
        VChannels b = reinterpret_cast<VChannels>(p & 0x1F);
        if constexpr (bUp)
        {
            // The clamps must come before the fields are joined. Blue 28 plus 5 is 33, which would
            // set bit 5 and spill into green.
            r += S5, g += SG, b += S5;
            r = r > 31 ? 31 : r;
            g = g > GreenMax ? GreenMax : g;
            b = b > 31 ? 31 : b;
        }
        else
        {
            // Results may be negative here, for example 3 - 5 = -2, and the lines below raise them
            // to 0.
            r -= S5, g -= SG, b -= S5;
            r = r < 0 ? 0 : r;
            g = g < 0 ? 0 : g;
            b = b < 0 ? 0 : b;
        }
        // Red goes back to unsigned lanes before its shift, since 31 << 11 uses bit 15. Green is
        // already in place and blue starts at bit 0, so both need only be ORed in.
        const VPixels Out = reinterpret_cast<VPixels>(r) << RedShift | reinterpret_cast<VPixels>(g | b);
        std::memcpy(d + 2 * i, &Out, sizeof Out);
    }
    // Must give exactly what the vector loop gives, or the last pixels of a row would differ
    // visibly from the rest.
    for (; i < Count; ++i)
        Store16(d + 2 * i, ApplyRule<Rule>(Load16(s + 2 * i)));
}

// Where the processor has 256-bit integer vectors, a copy of each row function that uses them is chosen as the
// program loads; the bytes are the same.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define GAMMA_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define GAMMA_ROW_CLONES
#endif

GAMMA_ROW_CLONES void GammaRowUp565(u8* d, const u8* s, u32 Count)
{
    GammaRow16Body<kUp565>(d, s, Count);
}
GAMMA_ROW_CLONES void GammaRowDown565(u8* d, const u8* s, u32 Count)
{
    GammaRow16Body<kDown565>(d, s, Count);
}
GAMMA_ROW_CLONES void GammaRowUp555(u8* d, const u8* s, u32 Count)
{
    GammaRow16Body<kUp555>(d, s, Count);
}
GAMMA_ROW_CLONES void GammaRowDown555(u8* d, const u8* s, u32 Count)
{
    GammaRow16Body<kDown555>(d, s, Count);
}

// Maps a rule to its row function, so that Gamma16 can pass it to RectLoop by template argument.
// Just one branch is compiled for each rule.
template <EGammaRule Rule> void GammaRow16(u8* d, const u8* s, u32 Count)
{
    if constexpr (Rule == kUp565) GammaRowUp565(d, s, Count);
    if constexpr (Rule == kDown565) GammaRowDown565(d, s, Count);
    if constexpr (Rule == kUp555) GammaRowUp555(d, s, Count);
    if constexpr (Rule == kDown555) GammaRowDown555(d, s, Count);
}

template <EGammaRule Rule>
void Gamma16(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
             CBlitType* pBlitType)
{
    // The blit level is ignored: a gamma-corrected pixel always replaces the destination's.
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    RectLoop<2, 2>(pSource, pSourceRect, pDest, pDestRect, GammaRow16<Rule>);
}

// Destination forms of the 24/32-bit rule.
enum EGammaDest
{
    kDest565,
    kDest555,
    kDest24,
    kDest32
};

// The 24/32-bit rule: each colour byte plus k (up, clamped at 255) or times k / 256 (down), k being the matching
// byte of g_BlitColor; the source's alpha byte is not read. 32-bit destinations receive a fourth byte 0.
template <int SourceBpp, EGammaDest Dest, bool bUp>
void GammaBytes(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                CBlitType* pBlitType)
{
    IsOpaqueLevelElseSetBlendRow(pBlitType);
    constexpr int DestBpp = Dest == kDest24 ? 3 : Dest == kDest32 ? 4 : 2;
    RectLoop<SourceBpp, DestBpp>(pSource, pSourceRect, pDest, pDestRect, [](u8* d, const u8* s, u32 Count) {
        // Read anew for each row. Up, 200 with k = 100 gives 300, held at 255. Down, at level 100
        // k is 155 and 200 becomes 31000 >> 8 = 121.
        const u32 k[3] = {g_BlitColor[0], g_BlitColor[1], g_BlitColor[2]};
        for (u32 i = 0; i < Count; ++i, s += SourceBpp, d += DestBpp)
        {
            // The rule is applied to full bytes and packing comes last, so the 16-bit forms are
            // rounded after brightening. The clamp also keeps c[n] inside the 256 values a byte
            // can index.
            u32 c[3];
            for (int n = 0; n < 3; ++n)
                c[n] = bUp ? std::min<u32>(s[n] + k[n], 255) : (s[n] * k[n]) >> 8;
            if constexpr (Dest == kDest565)
                Store16(d, g_Red565Table[c[2]] + g_Green565Table[c[1]] + g_Blue5Table[c[0]]);
            else if constexpr (Dest == kDest555)
                Store16(d, g_Red555Table[c[2]] + g_Green555Table[c[1]] + g_Blue5Table[c[0]]);
            else
            {
                d[0] = static_cast<u8>(c[0]), d[1] = static_cast<u8>(c[1]), d[2] = static_cast<u8>(c[2]);
                if constexpr (Dest == kDest32) d[3] = 0;
            }
        }
    });
}

// Span operations of the increased type's run-length pair: each pixel brightened, then written or blended.
struct CUpPlain
{
    // Copy takes Count consecutive 16-bit pixels, while Fill repeats the single pixel at pValue
    // and can therefore apply the rule once, outside its loop.
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Up565(Load16(pSource + 2 * i)));
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 v = Up565(Load16(pValue));
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, v);
    }
};
struct CUpLevel
{
    static void Copy(u8* pDest, const u8* pSource, u32 Count)
    {
        // Spans without alpha count as alpha 255, so the blend row's last entry is the weight for
        // the whole span. RunLengthUp must have set that row first.
        const u32 a = g_pBlendRow[255];
        // The source is brightened before blending, so the background already in the destination
        // is not lifted a second time.
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Blend565(Load16(pDest + 2 * i), Up565(Load16(pSource + 2 * i)), a));
    }
    static void Fill(u8* pDest, const u8* pValue, u32 Count)
    {
        const u32 a = g_pBlendRow[255], v = Up565(Load16(pValue));
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Blend565(Load16(pDest + 2 * i), v, a));
    }
};
template <bool bLevel> struct CUpAlpha
{
    // With bLevel the pixel's alpha is scaled by the blit level through the blend row; without it
    // the row is not read, and may be unset.
    static u32 AlphaOf(u32 Alpha) { return bLevel ? g_pBlendRow[Alpha] : Alpha; }
    static void Copy(u8* pDest, const u8* pSource, const u8* pAlpha, u32 Count)
    {
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Blend565(Load16(pDest + 2 * i), Up565(Load16(pSource + 2 * i)), AlphaOf(pAlpha[i])));
    }
    static void Fill(u8* pDest, const u8* pValue, u8 Alpha, u32 Count)
    {
        // A fill has one alpha and one colour for the span, so only the destination pixel changes
        // from step to step.
        const u32 a = AlphaOf(Alpha), v = Up565(Load16(pValue));
        for (u32 i = 0; i < Count; ++i)
            Store16(pDest + 2 * i, Blend565(Load16(pDest + 2 * i), v, a));
    }
};

// Filled by the increased type's constructor, which also registers the only loop that reads them.
CSpanTable g_SpansUpPlain, g_SpansUpLevel;
CAlphaSpanTable g_SpansUpAlpha, g_SpansUpLevelAlpha;

void RunLengthUp(CFrameInterface* pSource, const CRect* pSourceRect, CFrameInterface* pDest, const CRect* pDestRect,
                 CBlitType* pBlitType)
{
    // The call both chooses the pair and, when it returns false, prepares the blend row that the
    // level spans read.
    if (IsOpaqueLevelElseSetBlendRow(pBlitType))
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_SpansUpPlain, &g_SpansUpAlpha});
    else
        RunLengthAlphaLoop(pSource, pSourceRect, pDest, pDestRect, 2, 2, {&g_SpansUpLevel, &g_SpansUpLevelAlpha});
}

// The 8-bit loops are the plain types' own: palettes are not brightened here.
BlitFunc NormalLoop8To16()
{
    // Asking for the plain type constructs it if it does not exist yet, so its registrations are
    // in place when they are searched.
    return GetBlitNormal().FindFuncInfo(8, 0, 16, 0);
}
BlitFunc To555Loop8To16()
{
    return GetBlitNormalTo555().FindFuncInfo(8, 0, 16, 0);
}
} // namespace

CBlitNormalWithIncreasedGammaCorrection::CBlitNormalWithIncreasedGammaCorrection()
{
    // Entries from 32 on, or 64 for green, repeat the channel's maximum. They are the padding that
    // turns an overflowing sum into full brightness.
    for (u32 i = 0; i < 64; ++i)
    {
        g_GammaUpRed565Table[i] = std::min(i, 31u) << 11;
        g_GammaUpBlue565Table[i] = std::min(i, 31u);
    }
    for (u32 i = 0; i < 128; ++i)
        g_GammaUpGreen565Table[i] = std::min(i, 63u) << 5;
    // The span tables are filled before RunLengthUp is registered, so the loop cannot be found
    // while they are empty.
    CSpanOps<CUpPlain>::FillWhole(g_SpansUpPlain);
    CSpanOps<CUpLevel>::FillWhole(g_SpansUpLevel);
    CSpanOps<CUpAlpha<false>>::FillWhole(g_SpansUpAlpha);
    CSpanOps<CUpAlpha<true>>::FillWhole(g_SpansUpLevelAlpha);
    AddFuncInfo(8, 0, 16, 0, NormalLoop8To16());
    AddFuncInfo(16, 0, 16, 0, Gamma16<kUp565>);
    // Brightened like the 32-bit source into the same destination (rounded packing after the rule).
    AddFuncInfo(24, 0, 16, 0, GammaBytes<3, kDest565, true>);
    AddFuncInfo(24, 0, 24, 0, GammaBytes<3, kDest24, true>);
    AddFuncInfo(24, 0, 32, 0, GammaBytes<3, kDest32, true>);
    AddFuncInfo(32, 0, 16, 0, GammaBytes<4, kDest565, true>);
    AddFuncInfo(32, 0, 24, 0, GammaBytes<4, kDest24, true>);
    AddFuncInfo(32, 0, 32, 0, GammaBytes<4, kDest32, true>);
    // The other three gamma types register no loop for 16-bit run-length sources.
    AddFuncInfo(16, 4, 16, 0, RunLengthUp);
}

void CBlitNormalWithIncreasedGammaCorrection::SetGammaLevel(int Level)
{
    // The shifts bring a level of 0..255 to the units of 5- and 6-bit channels: level 40 gives
    // steps 5 and 10. Byte channels use the level itself as their addend.
    m_GammaLevel = ClampLevel(Level);
    g_GammaUpStep5 = m_GammaLevel >> 3;
    g_GammaUpStep6 = m_GammaLevel >> 2;
    SetGammaColour(static_cast<u32>(m_GammaLevel));
}

CBlitNormalWithDecreasedGammaCorrection::CBlitNormalWithDecreasedGammaCorrection()
{
    // The lower half is the padding for results below zero; entry 32 + n holds channel value n,
    // shifted to its field.
    for (u32 i = 0; i < 64; ++i)
    {
        g_GammaDownRed565Table[i] = (i < 32 ? 0 : i - 32) << 11;
        g_GammaDownBlue565Table[i] = i < 32 ? 0 : i - 32;
    }
    for (u32 i = 0; i < 128; ++i)
        g_GammaDownGreen565Table[i] = (i < 64 ? 0 : i - 64) << 5;
    AddFuncInfo(8, 0, 16, 0, NormalLoop8To16());
    AddFuncInfo(16, 0, 16, 0, Gamma16<kDown565>);
    AddFuncInfo(24, 0, 16, 0, GammaBytes<3, kDest565, false>);
    AddFuncInfo(24, 0, 24, 0, GammaBytes<3, kDest24, false>);
    AddFuncInfo(24, 0, 32, 0, GammaBytes<3, kDest32, false>);
    AddFuncInfo(32, 0, 16, 0, GammaBytes<4, kDest565, false>);
    AddFuncInfo(32, 0, 24, 0, GammaBytes<4, kDest24, false>);
    AddFuncInfo(32, 0, 32, 0, GammaBytes<4, kDest32, false>);
}

void CBlitNormalWithDecreasedGammaCorrection::SetGammaLevel(int Level)
{
    // The 16-bit steps grow with the level, but the byte factor shrinks. At level 40 the factor is
    // 215, and a byte of 200 becomes 43000 >> 8 = 167; at level 255 it is 0 and gives black.
    m_GammaLevel = ClampLevel(Level);
    g_GammaDownStep5 = m_GammaLevel >> 3;
    g_GammaDownStep6 = m_GammaLevel >> 2;
    SetGammaColour(static_cast<u32>(255 - m_GammaLevel));
}

CBlitNormalWithIncreasedGammaCorrectionTo555::CBlitNormalWithIncreasedGammaCorrectionTo555()
{
    // All three channels use the same clamp and differ only in their shift: 10, 5 and 0.
    for (u32 i = 0; i < 64; ++i)
    {
        g_GammaUpRed555Table[i] = std::min(i, 31u) << 10;
        g_GammaUpGreen555Table[i] = std::min(i, 31u) << 5;
        g_GammaUpBlue555Table[i] = std::min(i, 31u);
    }
    AddFuncInfo(8, 0, 16, 0, To555Loop8To16());
    AddFuncInfo(16, 0, 16, 0, Gamma16<kUp555>);
    AddFuncInfo(24, 0, 16, 0, GammaBytes<3, kDest555, true>);
    AddFuncInfo(32, 0, 16, 0, GammaBytes<4, kDest555, true>);
}

void CBlitNormalWithIncreasedGammaCorrectionTo555::SetGammaLevel(int Level)
{
    // One step serves all three channels, so levels below 8 leave 16-bit sources unbrightened,
    // though the byte channels still receive the addend.
    m_GammaLevel = ClampLevel(Level);
    g_GammaUpStep555 = m_GammaLevel >> 3;
    SetGammaColour(static_cast<u32>(m_GammaLevel));
}

CBlitNormalWithDecreasedGammaCorrectionTo555::CBlitNormalWithDecreasedGammaCorrectionTo555()
{
    for (u32 i = 0; i < 64; ++i)
    {
        // The same value serves all three tables: index 30 gives 0 and index 47 gives 15, before
        // the shift.
        const u32 v = i < 32 ? 0 : i - 32;
        g_GammaDownRed555Table[i] = v << 10;
        g_GammaDownGreen555Table[i] = v << 5;
        g_GammaDownBlue555Table[i] = v;
    }
    AddFuncInfo(8, 0, 16, 0, To555Loop8To16());
    AddFuncInfo(16, 0, 16, 0, Gamma16<kDown555>);
    AddFuncInfo(24, 0, 16, 0, GammaBytes<3, kDest555, false>);
    AddFuncInfo(32, 0, 16, 0, GammaBytes<4, kDest555, false>);
}

void CBlitNormalWithDecreasedGammaCorrectionTo555::SetGammaLevel(int Level)
{
    // Step and factor come from the same clamped level, so 16-bit and true-colour sources darken
    // together.
    m_GammaLevel = ClampLevel(Level);
    g_GammaDownStep555 = m_GammaLevel >> 3;
    SetGammaColour(static_cast<u32>(255 - m_GammaLevel));
}

CBlitNormalWithIncreasedGammaCorrection& GetBlitNormalWithIncreasedGammaCorrection()
{
    // Constructed on first use and shared afterwards, so its level persists and applies to every
    // later blit through it until it is set again.
    static CBlitNormalWithIncreasedGammaCorrection s_Type;
    return s_Type;
}
CBlitNormalWithDecreasedGammaCorrection& GetBlitNormalWithDecreasedGammaCorrection()
{
    static CBlitNormalWithDecreasedGammaCorrection s_Type;
    return s_Type;
}
CBlitNormalWithIncreasedGammaCorrectionTo555& GetBlitNormalWithIncreasedGammaCorrectionTo555()
{
    static CBlitNormalWithIncreasedGammaCorrectionTo555 s_Type;
    return s_Type;
}
CBlitNormalWithDecreasedGammaCorrectionTo555& GetBlitNormalWithDecreasedGammaCorrectionTo555()
{
    static CBlitNormalWithDecreasedGammaCorrectionTo555 s_Type;
    return s_Type;
}

// Replaces the plain copy to the screen by the type that fits the brightness, the fade and the
// screen's format. The chosen type's level is set before it is returned, so the caller can draw
// with it at once.
CBlitType* ChooseScreenBlitType(CBlitType* pBlitType, float Brightness, float FadeLevel, bool b555Screen)
{
    // Compared by address: only the shared plain copy is replaced, and any other blit type passes
    // through unchanged, even on a 5-5-5 screen.
    if (pBlitType != &GetBlitNormal()) return pBlitType;
    // x is the product of brightness and fade less 1, so 0 means no change, positive values
    // brighten and -1 is black.
    float x = std::fmaf(Brightness, FadeLevel, -1.0f); // one rounding
    // Beyond these the level saturates anyway; outside values (and NaN) must not reach the integer conversion.
    if (!(x >= -1.0f)) x = x > 0.0f ? 2.0f : (x < 0.0f ? -1.0f : 0.0f);
    // The upper limit gives 2.0 * 128 = 256, which SetGammaLevel then holds at 255.
    x = std::min(x, 2.0f);
    int Level = static_cast<int>(x * 128.0f);
    // Darkening uses a finer scale, so that x = -1 reaches the full level 255. For x = -0.5 the
    // first conversion gives -64 and this one -127.
    if (Level < 0) Level = static_cast<int>(x * 255.0f);
    // The smallest level that moves a 16-bit channel: 4 >> 2 is one step of 6-bit green, and 8 >>
    // 3 one step of a 5-bit channel. Anything weaker takes the plain path below.
    const int Threshold = b555Screen ? 8 : 4;
    if (Level >= Threshold)
    {
        if (b555Screen)
        {
            GetBlitNormalWithIncreasedGammaCorrectionTo555().SetGammaLevel(Level);
            return &GetBlitNormalWithIncreasedGammaCorrectionTo555();
        }
        GetBlitNormalWithIncreasedGammaCorrection().SetGammaLevel(Level);
        return &GetBlitNormalWithIncreasedGammaCorrection();
    }
    // The level is passed on negated, since SetGammaLevel would clamp a negative one to 0.
    if (-Level >= Threshold)
    {
        if (b555Screen)
        {
            GetBlitNormalWithDecreasedGammaCorrectionTo555().SetGammaLevel(-Level);
            return &GetBlitNormalWithDecreasedGammaCorrectionTo555();
        }
        GetBlitNormalWithDecreasedGammaCorrection().SetGammaLevel(-Level);
        return &GetBlitNormalWithDecreasedGammaCorrection();
    }
    // No visible change of brightness is left here, but a 5-5-5 screen still needs its pixels
    // converted.
    return b555Screen ? static_cast<CBlitType*>(&GetBlitNormalTo555()) : pBlitType;
}

// CColor: the colour value passed to every drawing call, held in every pixel form at once.
#pragma once

#include "foundation/Types.h"

// A plain value. Setting a colour computes its 32-, 24- and 16-bit forms; the 8-bit palette index is matched on
// first use and cached (the cache fields are mutable so that constant colours can fill it).
class CColor
{
public:
    enum
    {
        FLAG_COLOR8_VALID = 1,    // m_Color8 holds the match of the current colour
        FLAG_DEFAULT_PALETTE = 2, // the 8-bit match is made in the default palette, not the game palette
    };
    // Selects the constructor of opaque black whose palette index 0 is already valid.
    enum EBlack
    {
        kBlackIndexZero
    };

    // Bytes in memory order; a 32-bit frame pixel holds the same four bytes.
    struct SColor32
    {
        u8 Blue;
        u8 Green;
        u8 Red;
        u8 Alpha;
    };
    struct SColor24
    {
        u8 Blue;
        u8 Green;
        u8 Red;
    };

    // An arbitrary opaque colour taken from the millisecond clock (not black).
    CColor();
    CColor(u32 Red, u32 Green, u32 Blue, u32 Alpha);
    // Opaque black, its palette index 0 flagged valid.
    explicit CColor(EBlack);

    // Set matches in the default palette, SetForGamePalette in the game palette; both keep the cached index only
    // when neither the colour nor the palette it is matched in changes.
    void Set(u32 Red, u32 Green, u32 Blue, u32 Alpha);
    void SetForGamePalette(u32 Red, u32 Green, u32 Blue, u32 Alpha);
    // Components above 255 are programming errors. Leaves the cached index and the flags alone.
    void SetComponents(u32 Red, u32 Green, u32 Blue, u32 Alpha);
    // Opaque black with index 0; the flags stay.
    void SetToBlack();
    // Opaque black that draws into 8-bit frames as index 1.
    void SetToBlackIndexOne();
    // Components 0..1, rounded to bytes.
    void SetFromFloat(float Red, float Green, float Blue, float Alpha);
    // The game palette's entry, with that index cached.
    void SetFromPaletteIndex(u32 Index0to255);
    void SetFrom565(u32 Value);
    u8 ComputeColor8() const;
    u8 GetColor8() const { return (m_Flags & FLAG_COLOR8_VALID) ? m_Color8 : ComputeColor8(); }

    u8 GetRed() const { return m_Color32.Red; }
    u8 GetGreen() const { return m_Color32.Green; }
    u8 GetBlue() const { return m_Color32.Blue; }
    u8 GetAlpha() const { return m_Color32.Alpha; }

private:
    void SetMatched(u32 Red, u32 Green, u32 Blue, u32 Alpha, u32 PaletteFlag);

public:
    SColor32 m_Color32;
    SColor24 m_Color24;
    u16 m_Color16;
    mutable u8 m_Color8;
    mutable u32 m_Flags;
};

static_assert(sizeof(CColor::SColor32) == 4 && sizeof(CColor::SColor24) == 3, "pixel forms are packed bytes");

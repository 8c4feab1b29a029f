// CColor: setting the pixel forms, 565 expansion and the lazy 8-bit palette match.
#include "frames/Color.h"

#include "blit/Pixels.h"
#include "foundation/Assert.h"
#include "foundation/HalClock.h"
#include "frames/Palette.h"

#include <cstring>

// Bits 16 to 23, 8 to 15 and 0 to 7 of the clock become red, green and blue: 0x123456 ms gives
// 0x12, 0x34, 0x56. The flags stay 0, so the first GetColor8 makes a match of its own.
CColor::CColor() : m_Color8(0), m_Flags(0)
{
    const u32 Red = (HalGetMilliseconds() >> 16) & 255;
    const u32 Green = (HalGetMilliseconds() >> 8) & 255;
    const u32 Blue = HalGetMilliseconds() & 255;
    SetComponents(Red, Green, Blue, 255);
    m_Color8 = static_cast<u8>(HalGetMilliseconds() & 255);
}

// The 32-bit form is zeroed first because SetMatched compares the new colour with the old one.
CColor::CColor(u32 Red, u32 Green, u32 Blue, u32 Alpha) : m_Color32{}, m_Color8(0), m_Flags(0)
{
    Set(Red, Green, Blue, Alpha);
}

CColor::CColor(EBlack) : m_Flags(0)
{
    SetToBlack();
    m_Flags = FLAG_COLOR8_VALID;
}

void CColor::SetComponents(u32 Red, u32 Green, u32 Blue, u32 Alpha)
{
    JASSERT(Red < 256 && Green < 256 && Blue < 256 && Alpha < 256);
    m_Color32.Red = static_cast<u8>(Red);
    m_Color32.Green = static_cast<u8>(Green);
    m_Color32.Blue = static_cast<u8>(Blue);
    m_Color32.Alpha = static_cast<u8>(Alpha);
    m_Color24.Red = m_Color32.Red;
    m_Color24.Green = m_Color32.Green;
    m_Color24.Blue = m_Color32.Blue;
    m_Color16 = PackRGB565(Red, Green, Blue);
}

void CColor::SetMatched(u32 Red, u32 Green, u32 Blue, u32 Alpha, u32 PaletteFlag)
{
    const SColor32 Old = m_Color32;
    const u32 OldFlags = m_Flags;
    SetComponents(Red, Green, Blue, Alpha);
    m_Flags = (m_Flags & ~static_cast<u32>(FLAG_DEFAULT_PALETTE)) | PaletteFlag;
    // A cached index belongs to the colour it was matched for: another colour, or the same colour matched in the
    // other palette, is matched again on its next use.
    const bool bSameColour = Old.Red == m_Color32.Red && Old.Green == m_Color32.Green && Old.Blue == m_Color32.Blue &&
                             Old.Alpha == m_Color32.Alpha;
    // The flags can differ here only in the palette bit. Set followed by SetForGamePalette with
    // the same colour takes flags 3 to 1, which differ, so the valid bit goes too and 0 remains.
    if (!bSameColour || OldFlags != m_Flags) m_Flags &= ~static_cast<u32>(FLAG_COLOR8_VALID);
}

void CColor::Set(u32 Red, u32 Green, u32 Blue, u32 Alpha)
{
    SetMatched(Red, Green, Blue, Alpha, FLAG_DEFAULT_PALETTE);
}

void CColor::SetForGamePalette(u32 Red, u32 Green, u32 Blue, u32 Alpha)
{
    SetMatched(Red, Green, Blue, Alpha, 0);
}

void CColor::SetToBlack()
{
    // Memory order is blue, green, red, alpha, so the 255 lands in alpha; the asserts check that
    // layout.
    const u8 Bytes[4] = {0, 0, 0, 255};
    std::memcpy(&m_Color32, Bytes, sizeof Bytes);
    JASSERT(m_Color32.Red == 0);
    JASSERT(m_Color32.Green == 0);
    JASSERT(m_Color32.Blue == 0);
    JASSERT(m_Color32.Alpha == 255);
    m_Color24.Red = m_Color24.Green = m_Color24.Blue = 0;
    m_Color16 = 0;
    m_Color8 = 0;
}

void CColor::SetToBlackIndexOne()
{
    Set(0, 0, 0, 255);
    // Replaces all flags, so the palette bit is cleared too. A later SetForGamePalette of opaque
    // black keeps index 1, while Set changes the palette bit and drops it.
    m_Flags = FLAG_COLOR8_VALID;
    m_Color8 = 1;
}

void CColor::SetFromFloat(float Red, float Green, float Blue, float Alpha)
{
    // Adding 0.5 makes the truncating cast round: 0.5 gives 128 and 1.0 gives 255. Inputs must
    // stay within 0..1, as SetComponents asserts on larger bytes.
    Set(static_cast<u32>(Red * 255.0f + 0.5f), static_cast<u32>(Green * 255.0f + 0.5f),
        static_cast<u32>(Blue * 255.0f + 0.5f), static_cast<u32>(Alpha * 255.0f + 0.5f));
}

void CColor::SetFromPaletteIndex(u32 Index0to255)
{
    JASSERT(Index0to255 < 256);
    u8 Red, Green, Blue;
    GetGamePalette().GetColor(static_cast<int>(Index0to255), Red, Green, Blue);
    Set(Red, Green, Blue, 255);
    // Stored after Set, which may clear the valid bit. No search is made, so the requested index
    // is kept even if another entry has the same colour.
    m_Color8 = static_cast<u8>(Index0to255);
    m_Flags |= FLAG_COLOR8_VALID;
}

void CColor::SetFrom565(u32 Value)
{
    // Red is the top 5 bits, green the middle 6, blue the low 5: 0x07E0 looks up entries 0, 63 and
    // 0.
    Set(g_Expand5To8[(Value >> 11) & 31], g_Expand6To8[(Value >> 5) & 63], g_Expand5To8[Value & 31], 255);
}

u8 CColor::ComputeColor8() const
{
    CPalette& Game = GetGamePalette();
    const u32 Red = m_Color32.Red, Green = m_Color32.Green, Blue = m_Color32.Blue;
    // The game palette is used only when the colour asks for it and the palette has a table;
    // otherwise the default palette serves.
    if (!(m_Flags & FLAG_DEFAULT_PALETTE) && Game.HasTable())
        m_Color8 = Game.FindClosestColor(Red, Green, Blue, 1, 256);
    else
        m_Color8 = g_DefaultPalette.FindClosestColor(Red, Green, Blue, 0, 256);
    m_Flags |= FLAG_COLOR8_VALID;
    return m_Color8;
}

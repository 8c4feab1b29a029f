// CColor: the colour value passed to every drawing call.
#pragma once

#include "foundation/Types.h"

// STAND-IN: only the 32-bit form and the four-channel constructor; the other pixel forms (24-bit, 565, palette
// index), the flags and the default constructor's arbitrary colour come with the colour and pixel conversions.
class CColor
{
public:
    struct SColor32
    {
        u8 Blue = 0;
        u8 Green = 0;
        u8 Red = 0;
        u8 Alpha = 255;
    };

    CColor() = default;
    CColor(u32 Red, u32 Green, u32 Blue, u32 Alpha)
    {
        m_Color32.Red = static_cast<u8>(Red);
        m_Color32.Green = static_cast<u8>(Green);
        m_Color32.Blue = static_cast<u8>(Blue);
        m_Color32.Alpha = static_cast<u8>(Alpha);
    }

    SColor32 m_Color32;
};

// The header of an uncompressed 32-bit TGA file with alpha, for tests that write their own images.
#pragma once

#include <string>

inline std::string Tga32Header(int Width, int Height)
{
    std::string Header(18, '\0');
    Header[2] = 2; // uncompressed true colour
    Header[12] = static_cast<char>(Width);
    Header[13] = static_cast<char>(Width >> 8);
    Header[14] = static_cast<char>(Height);
    Header[15] = static_cast<char>(Height >> 8);
    Header[16] = 32;
    Header[17] = 8; // 8 alpha bits
    return Header;
}

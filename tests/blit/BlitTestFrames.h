// Small frames for the blit tests: made from pixel values, filled with one value, read back as values.
#pragma once

#include "frames/Frame.h"

#include <cstring>
#include <random>
#include <vector>

// A plain frame of the depth whose pixels are the given values (Bpp bytes each, little-endian), row after row.
template <class T> void MakeFrame(CFrame& Frame, int Width, int Height, int Depth, const std::vector<T>& Values)
{
    Frame.Create(Width, Height, Depth);
    const int Bpp = Depth / 8;
    for (int i = 0; i < Width * Height; ++i)
        std::memcpy(Frame.m_pBuffer + i * Bpp, &Values[static_cast<std::size_t>(i)], static_cast<std::size_t>(Bpp));
}

inline void MakeFilled(CFrame& Frame, int Width, int Height, int Depth, u32 Value)
{
    MakeFrame(Frame, Width, Height, Depth, std::vector<u32>(static_cast<std::size_t>(Width * Height), Value));
}

inline std::vector<u32> PixelsOf(CFrame& Frame)
{
    std::vector<u32> Values;
    const int Bpp = Frame.GetBytesPerPixel();
    for (u32 i = 0; i < Frame.GetWidth() * Frame.GetHeight(); ++i)
    {
        u32 v = 0;
        std::memcpy(&v, Frame.m_pBuffer + i * Bpp, static_cast<std::size_t>(Bpp));
        Values.push_back(v);
    }
    return Values;
}

// Width x Height 32-bit pixels (0xAARRGGBB) of random colours whose alphas come in stretches of every kind a loop that
// works on groups of pixels may treat apart: holes (alpha 0 to 7), opaque (248 to 255), the edges between (alpha 5,
// 8, 247, 250 ...) and any alpha, the stretches of lengths that fall across groups of four and eight.
inline std::vector<u32> Sprite32Stretches(int Width, int Height, u32 Seed)
{
    std::mt19937 Random(Seed);
    std::vector<u32> Pixels;
    const u32 kEdges[] = {4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251};
    int Kind = 0, Left = 0;
    for (int i = 0; i < Width * Height; ++i)
    {
        if (Left == 0) Kind = static_cast<int>(Random() % 4), Left = 1 + static_cast<int>(Random() % 11);
        --Left;
        const u32 Alpha = Kind == 0   ? Random() % 8
                          : Kind == 1 ? 248 + Random() % 8
                          : Kind == 2 ? kEdges[Random() % 12]
                                      : Random() % 256;
        Pixels.push_back(Alpha << 24 | (Random() & 0xFFFFFF));
    }
    return Pixels;
}

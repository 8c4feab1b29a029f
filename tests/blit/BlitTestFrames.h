// Small frames for the blit tests: made from pixel values, filled with one value, read back as values.
#pragma once

#include "frames/Frame.h"

#include <cstring>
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

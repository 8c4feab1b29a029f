// Pixels of frames for tests: one 16-bit pixel read as it is stored, and how many pixels two frames differ by.
#include "support/FramePixels.h"

#include "frames/Frame.h"

#include <cstring>

u16 Pixel16(CFrame& Frame, int x, int y)
{
    u16 v;
    std::memcpy(&v, Frame.m_pBuffer + (Frame.m_pRowTable[y] + x) * 2, 2);
    return v;
}

int CountDiffering(CFrame& A, CFrame& B)
{
    // Frames of different depths differ everywhere; otherwise each pixel is compared whole, at its own size.
    const std::size_t Bpp = static_cast<std::size_t>(A.GetBytesPerPixel());
    if (A.GetBytesPerPixel() != B.GetBytesPerPixel()) return static_cast<int>(A.GetWidth() * A.GetHeight());
    int Differing = 0;
    for (int y = 0; y < static_cast<int>(A.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(A.GetWidth()); ++x)
        {
            const std::size_t AtA = (static_cast<std::size_t>(A.m_pRowTable[y]) + static_cast<std::size_t>(x)) * Bpp;
            const std::size_t AtB = (static_cast<std::size_t>(B.m_pRowTable[y]) + static_cast<std::size_t>(x)) * Bpp;
            Differing += std::memcmp(A.m_pBuffer + AtA, B.m_pBuffer + AtB, Bpp) != 0;
        }
    return Differing;
}

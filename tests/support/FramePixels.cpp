// Pixels of 16-bit frames for tests: one pixel read as it is stored, and how many pixels two frames differ by.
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
    int Differing = 0;
    for (int y = 0; y < static_cast<int>(A.GetHeight()); ++y)
        for (int x = 0; x < static_cast<int>(A.GetWidth()); ++x)
            Differing += Pixel16(A, x, y) != Pixel16(B, x, y);
    return Differing;
}

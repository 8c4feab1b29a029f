// A small run-length encoder for 16-bit test frames.
#include "RunLengthFrames.h"

#include "frames/Frame.h"

#include <algorithm>
#include <cstring>

namespace
{
struct CPlaneBuilder
{
    std::vector<u8> Bytes = std::vector<u8>(4, 0);
    std::vector<u32> Rows;
    void Finish()
    {
        const u32 Size = static_cast<u32>(Bytes.size());
        std::memcpy(Bytes.data(), &Size, 4);
    }
};

void Install(const CPlaneBuilder& Plane, int Height, u8** ppBuffer, u32** ppRows)
{
    *ppBuffer = JNEW u8[Plane.Bytes.size()];
    std::memcpy(*ppBuffer, Plane.Bytes.data(), Plane.Bytes.size());
    const std::size_t Entries = std::max(Height, 2);
    *ppRows = JNEW u32[Entries]();
    std::memcpy(*ppRows, Plane.Rows.data(), Plane.Rows.size() * 4);
}
} // namespace

void MakeRunLength16(CFrame& Frame, int Width, int Height, const std::vector<u16>& Pixels,
                     const std::vector<u8>* pAlphas, int MaxRun)
{
    CPlaneBuilder Opaque, Translucent, Alpha;
    auto Kind = [&](int i) {
        const u8 a =
            pAlphas ? (*pAlphas)[static_cast<std::size_t>(i)] : (Pixels[static_cast<std::size_t>(i)] ? 255 : 0);
        return a == 255 ? 1 : a == 0 ? 0 : 2;
    };
    auto AlphaOf = [&](int i) { return pAlphas ? (*pAlphas)[static_cast<std::size_t>(i)] : u8{255}; };
    for (int y = 0; y < Height; ++y)
    {
        Opaque.Rows.push_back(static_cast<u32>(Opaque.Bytes.size()));
        Translucent.Rows.push_back(static_cast<u32>(Translucent.Bytes.size()));
        Alpha.Rows.push_back(static_cast<u32>(Alpha.Bytes.size()));
        for (int Pass = 1; Pass <= 2; ++Pass)
        {
            CPlaneBuilder& Plane = Pass == 1 ? Opaque : Translucent;
            int x = 0;
            while (x < Width)
            {
                const int i = y * Width + x;
                if (Kind(i) != Pass)
                {
                    int n = 1;
                    while (x + n < Width && n < 127 && Kind(i + n) != Pass)
                        ++n;
                    Plane.Bytes.push_back(static_cast<u8>(0x80 | n));
                    x += n;
                    continue;
                }
                auto Same = [&](int k) {
                    return Kind(k) == Pass &&
                           Pixels[static_cast<std::size_t>(k)] == Pixels[static_cast<std::size_t>(i)] &&
                           AlphaOf(k) == AlphaOf(i);
                };
                int n = 1;
                while (x + n < Width && n < MaxRun && Same(i + n))
                    ++n;
                const bool bFill = n >= 2;
                if (!bFill)
                    while (x + n < Width && n < MaxRun && Kind(i + n) == Pass &&
                           !(x + n + 1 < Width &&
                             Pixels[static_cast<std::size_t>(i + n)] == Pixels[static_cast<std::size_t>(i + n + 1)]))
                        ++n;
                Plane.Bytes.push_back(static_cast<u8>((bFill ? 0 : 0x40) | n));
                for (int k = 0; k < (bFill ? 1 : n); ++k)
                {
                    const u16 v = Pixels[static_cast<std::size_t>(i + k)];
                    Plane.Bytes.push_back(static_cast<u8>(v & 0xFF));
                    Plane.Bytes.push_back(static_cast<u8>(v >> 8));
                    if (Pass == 2) Alpha.Bytes.push_back(AlphaOf(i + k));
                }
                x += n;
            }
        }
    }
    Opaque.Finish(), Translucent.Finish(), Alpha.Finish();
    Frame.FreeBuffers();
    Frame.m_Width = static_cast<u16>(Width);
    Frame.m_Height = static_cast<u16>(Height);
    Frame.m_Flags |= CFrameInterface::FLAG_DEPTH_16 | CFrameInterface::FLAG_RLE_ALPHA_PLANE;
    Install(Opaque, Height, &Frame.m_pBuffer, &Frame.m_pRowTable);
    Install(Translucent, Height, &Frame.m_pBuffer80, &Frame.m_pRowTable80);
    Install(Alpha, Height, &Frame.m_pBuffer60, &Frame.m_pRowTable60);
    Frame.InitGeometry(0, false);
}

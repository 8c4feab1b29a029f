// A small run-length encoder for test frames.
#include "RunLengthFrames.h"

#include "frames/Frame.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace
{
// Encodes pixels row by row into byte planes and installs them in a CFrame. A plane begins with
// four bytes kept for its total size, which Finish fills in once the rows are encoded, so it has
// to run before Install; Rows holds the offset at which each row starts. The Make functions sort
// pixels into planes by predicate and EncodeRow writes the runs. A pixel drawn by one plane is a
// skip in the others encoded with it.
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

// Overwrites both pointers without freeing what they held, so callers free the frame's buffers
// first. The row table has at least two entries, zeroed before the copy: a frame of height 1 gets
// 4 and 0.
void Install(const CPlaneBuilder& Plane, int Height, u8** ppBuffer, u32** ppRows)
{
    *ppBuffer = JNEW u8[Plane.Bytes.size()];
    std::memcpy(*ppBuffer, Plane.Bytes.data(), Plane.Bytes.size());
    const std::size_t Entries = std::max(Height, 2);
    *ppRows = JNEW u32[Entries]();
    std::memcpy(*ppRows, Plane.Rows.data(), Plane.Rows.size() * 4);
}

// Encodes row y of a plane: pixels that are In the plane become copy or fill runs (equal Key values fill), others
// skip runs. pAlpha, when given, receives one byte per copied pixel and per fill run.
void EncodeRow(CPlaneBuilder& Plane, CPlaneBuilder* pAlpha, int y, int Width, int Bpp, int MaxRun,
               const std::function<bool(int)>& In, const std::function<u64(int)>& Key,
               const std::function<u32(int)>& Value, const std::function<u8(int)>& AlphaOf)
{
    int x = 0;
    while (x < Width)
    {
        // A control byte opens each run: 0x80 with a count up to 127 skips, 0x40 with a count
        // copies, a bare count fills. With one byte per pixel and a MaxRun of 63, the row 0 0 5 5
        // 5 7 becomes 82, 03 05, 41 07 in hex. A drawn run may not pass 63, since the next bit
        // marks a copy.
        const int i = y * Width + x;
        if (!In(i))
        {
            int n = 1;
            while (x + n < Width && n < 127 && !In(i + n))
                ++n;
            Plane.Bytes.push_back(static_cast<u8>(0x80 | n));
            x += n;
            continue;
        }
        int n = 1;
        while (x + n < Width && n < MaxRun && In(i + n) && Key(i + n) == Key(i))
            ++n;
        const bool bFill = n >= 2;
        // A copy run stops before a pixel that equals its right neighbour, so that the pair can
        // open a fill: 1 2 3 3 becomes a copy of 1 2 and a fill of two 3s.
        if (!bFill)
            while (x + n < Width && n < MaxRun && In(i + n) &&
                   !(x + n + 1 < Width && In(i + n + 1) && Key(i + n) == Key(i + n + 1)))
                ++n;
        Plane.Bytes.push_back(static_cast<u8>((bFill ? 0 : 0x40) | n));
        for (int k = 0; k < (bFill ? 1 : n); ++k)
        {
            const u32 v = Value(i + k);
            // Lowest byte first: the 24-bit value 0x112233 is stored as 33 22 11.
            for (int b = 0; b < Bpp; ++b)
                Plane.Bytes.push_back(static_cast<u8>(v >> (8 * b)));
            // The alpha plane gets no control bytes; it holds one alpha for each value stored
            // here, so it can only be read in step with this plane's runs.
            if (pAlpha) pAlpha->Bytes.push_back(AlphaOf(i + k));
        }
        x += n;
    }
}

void MakeAlphaPlaneFrame(CFrame& Frame, int Width, int Height, int Depth, const std::vector<u32>& Pixels,
                         const std::vector<u8>* pAlphas, int MaxRun)
{
    CPlaneBuilder Opaque, Translucent, Alpha;
    auto AlphaOf = [&](int i) -> u8 {
        // Without alphas a pixel is either 255 or 0, which leaves the translucent plane with skips
        // only and the alpha plane with just its size bytes. With alphas the pixel value does not
        // matter: a 0 of alpha 255 is drawn.
        return pAlphas ? (*pAlphas)[static_cast<std::size_t>(i)] : (Pixels[static_cast<std::size_t>(i)] ? 255 : 0);
    };
    auto Value = [&](int i) { return Pixels[static_cast<std::size_t>(i)]; };
    // The alpha is part of the key because a fill stores a single alpha: 0x1234 at alpha 128 gives
    // 0x123480, and the same colour at another alpha starts a new run. The cast comes before the
    // shift to keep the value's top bits.
    auto Key = [&](int i) -> u64 { return static_cast<u64>(Value(i)) << 8 | AlphaOf(i); };
    const int Bpp = Depth / 8;
    for (int y = 0; y < Height; ++y)
    {
        // Offsets are taken before the row is encoded, so the first one is 4, just past the size.
        Opaque.Rows.push_back(static_cast<u32>(Opaque.Bytes.size()));
        Translucent.Rows.push_back(static_cast<u32>(Translucent.Bytes.size()));
        Alpha.Rows.push_back(static_cast<u32>(Alpha.Bytes.size()));
        EncodeRow(
            Opaque, nullptr, y, Width, Bpp, MaxRun, [&](int i) { return AlphaOf(i) == 255; }, Key, Value, AlphaOf);
        EncodeRow(
            Translucent, &Alpha, y, Width, Bpp, MaxRun, [&](int i) { return AlphaOf(i) != 255 && AlphaOf(i) != 0; },
            Key, Value, AlphaOf);
    }
    Opaque.Finish(), Translucent.Finish(), Alpha.Finish();
    Frame.FreeBuffers();
    Frame.m_Width = static_cast<u16>(Width);
    Frame.m_Height = static_cast<u16>(Height);
    Frame.SetBitDepth(Depth);
    Frame.m_Flags |= CFrameInterface::FLAG_RLE_ALPHA_PLANE;
    // The 80 and 60 members serve other ends in this format: they take the translucent runs and
    // their alpha bytes.
    Install(Opaque, Height, &Frame.m_pBuffer, &Frame.m_pRowTable);
    Install(Translucent, Height, &Frame.m_pBuffer80, &Frame.m_pRowTable80);
    Install(Alpha, Height, &Frame.m_pBuffer60, &Frame.m_pRowTable60);
    Frame.InitGeometry(0, false);
}
} // namespace

void MakeRunLength16(CFrame& Frame, int Width, int Height, const std::vector<u16>& Pixels,
                     const std::vector<u8>* pAlphas, int MaxRun)
{
    MakeAlphaPlaneFrame(Frame, Width, Height, 16, std::vector<u32>(Pixels.begin(), Pixels.end()), pAlphas, MaxRun);
}

void MakeRunLength24(CFrame& Frame, int Width, int Height, const std::vector<u32>& Pixels,
                     const std::vector<u8>* pAlphas, int MaxRun)
{
    MakeAlphaPlaneFrame(Frame, Width, Height, 24, Pixels, pAlphas, MaxRun);
}

void MakeRunLengthPlanes8(CFrame& Frame, int Width, int Height, const std::vector<u8>& Pixels,
                          const std::vector<u8>& Slots, int MaxRun)
{
    CPlaneBuilder Planes[5];
    auto Value = [&](int i) -> u32 { return Pixels[static_cast<std::size_t>(i)]; };
    // The value alone is enough as a key, since pixels of different slots never share a plane.
    auto Key = [&](int i) -> u64 { return Value(i); };
    auto NoAlpha = [](int) -> u8 { return 0; };
    for (int y = 0; y < Height; ++y)
        for (int p = 0; p < 5; ++p)
        {
            Planes[p].Rows.push_back(static_cast<u32>(Planes[p].Bytes.size()));
            EncodeRow(
                Planes[p], nullptr, y, Width, 1, MaxRun,
                [&](int i) { return Value(i) != 0 && Slots[static_cast<std::size_t>(i)] == p; }, Key, Value, NoAlpha);
        }
    Frame.FreeBuffers();
    Frame.m_Width = static_cast<u16>(Width);
    Frame.m_Height = static_cast<u16>(Height);
    Frame.SetBitDepth(8);
    Frame.m_Flags |= CFrameInterface::FLAG_RLE_OPACITY_LAYERS;
    // The order here gives the slots their meaning: a pixel of slot 2 is encoded in Planes[2] and
    // ends in m_pBuffer60.
    u8** ppBuffers[5] = {&Frame.m_pBuffer, &Frame.m_pBuffer80, &Frame.m_pBuffer60, &Frame.m_pBuffer40,
                         &Frame.m_pBuffer20};
    u32** ppRows[5] = {&Frame.m_pRowTable, &Frame.m_pRowTable80, &Frame.m_pRowTable60, &Frame.m_pRowTable40,
                       &Frame.m_pRowTable20};
    for (int p = 0; p < 5; ++p)
    {
        Planes[p].Finish();
        Install(Planes[p], Height, ppBuffers[p], ppRows[p]);
    }
    Frame.InitGeometry(0, false);
}

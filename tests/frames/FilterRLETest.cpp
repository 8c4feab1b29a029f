// Run-length planes and the bit-depth change: row codes, layer and alpha splits, the round trip through the blit
// loops, in-place plane conversion, and the dithers.
#include "frames/FilterRLE.h"

#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "frames/FilterBitDepth.h"
#include "frames/Frame.h"
#include "frames/Palette.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace
{
// Packs four channels of 0 to 255 as 0xAARRGGBB. Nothing is masked, so a larger value would spill
// into the channel above it.
u32 Argb(u32 a, u32 r, u32 g, u32 b)
{
    return a << 24 | r << 16 | g << 8 | b;
}

// Fills the frame with 32-bit pixels, row after row. The copy length comes from the vector and not
// from the frame, so callers must pass exactly Width * Height pixels. Tests call this again on a
// used frame to start over, because the filters change the frame in place.
void Make32(CFrame& Frame, int Width, int Height, const std::vector<u32>& Pixels)
{
    Frame.Create(Width, Height, 32);
    std::memcpy(Frame.m_pBuffer, Pixels.data(), Pixels.size() * 4);
}

// Returns a plane's codes without its header. The first four bytes hold the plane's total size
// with those four bytes counted in, so the codes run from offset 4 up to offset Size. The pointer
// must not be null.
std::vector<u8> PlaneBytes(const u8* pPlane)
{
    u32 Size;
    std::memcpy(&Size, pPlane, 4);
    return std::vector<u8>(pPlane + 4, pPlane + Size);
}

// A plain decoder of one plane: each pixel's value (Bpp bytes, little-endian) or -1 for a hole; with an alpha
// plane, the alpha bytes taken in step (one per copied pixel and per fill).
std::vector<long> Decode(const u8* pPlane, const u32* pRows, int Width, int Height, int Bpp,
                         const u8* pAlphaPlane = nullptr, const u32* pAlphaRows = nullptr,
                         std::vector<int>* pAlphas = nullptr)
{
    // Pixels that no code writes stay -1. The callers decode 1 to 3 bytes per pixel, so no real
    // value can equal it.
    std::vector<long> Out(static_cast<std::size_t>(Width) * Height, -1);
    if (pAlphas) pAlphas->assign(Out.size(), -1);
    // A null plane stands for a layer without pixels and decodes as all holes.
    if (!pPlane) return Out;
    for (int y = 0; y < Height; ++y)
    {
        // Row offsets count from the start of the plane, size header included, and the alpha plane
        // has a row table of its own.
        const u8* p = pPlane + pRows[y];
        const u8* a = pAlphaPlane ? pAlphaPlane + pAlphaRows[y] : nullptr;
        for (int x = 0; x < Width;)
        {
            const u8 Code = *p++;
            // A skip has the top bit set and a 7-bit count, up to 127; a fill or copy has a 6-bit
            // count, up to 63, with 0x40 marking the copy. So 0xAE skips 46 pixels, 0x3F fills 63
            // and 0x41 copies one.
            const int n = Code & (Code & 0x80 ? 0x7F : 0x3F);
            EXPECT_GT(n, 0);
            // A zero count would never move x forward and the loop would not end; the expectation
            // above only records the failure, so the decoder has to leave by itself.
            if (n == 0) return Out;
            if (Code & 0x80)
            {
                // A skip takes no bytes from the alpha plane, so the alpha pointer stays where it
                // is.
                x += n;
                continue;
            }
            const bool bCopy = Code & 0x40;
            for (int i = 0; i < n; ++i)
            {
                // Starts from zero because only the low Bpp bytes are copied in.
                long v = 0;
                std::memcpy(&v, p, static_cast<std::size_t>(Bpp));
                Out[static_cast<std::size_t>(y * Width + x + i)] = v;
                if (a && pAlphas) (*pAlphas)[static_cast<std::size_t>(y * Width + x + i)] = *a;
                // A copy moves on to a new value and a new alpha for each pixel. A fill reads the
                // same ones n times and steps past them once, after the loop.
                if (bCopy)
                {
                    p += Bpp;
                    if (a) ++a;
                }
            }
            if (!bCopy)
            {
                p += Bpp;
                if (a) ++a;
            }
            x += n;
        }
    }
    return Out;
}

// A 6 x 6 x 6 colour cube at the entries 1 to 216; entry 0 is mid grey, which no match may answer.
CPalette& CubePalette()
{
    // One palette shared by all tests and built on first use. A test that needs other entries
    // copies it first, since a change made here would reach the tests that follow.
    static CPalette s_Palette;
    if (!s_Palette.HasTable())
    {
        s_Palette.SetType(CPalette::kTypeRGB);
        std::memset(s_Palette.m_pTable, 0, 768);
        s_Palette.SetColor(0, 128, 128, 128);
        // Entry 1 + 36r + 6g + b holds the steps r, g and b of 0 to 5, each worth 51. For example
        // 255, 0, 51 has the steps 5, 0, 1 and sits at entry 182.
        for (int i = 0; i < 216; ++i)
            s_Palette.SetColor(1 + i, static_cast<u8>(51 * (i / 36)), static_cast<u8>(51 * (i / 6 % 6)),
                               static_cast<u8>(51 * (i % 6)));
        // The entries left over repeat the white of entry 216, so they add no colour that the cube
        // lacks.
        for (int i = 217; i < 256; ++i)
            s_Palette.SetColor(i, 255, 255, 255);
    }
    return s_Palette;
}

// The filters and blits under test read process-wide settings: the game's bit depth, its palette
// and the fill threshold. SetUp gives each test the same start, and TearDown puts the settings
// back so that no test depends on the one before it.
class RunLength : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitBlitters();
        SetGameBitDepth(16);
        SetGamePalette(CubePalette());
    }
    void TearDown() override
    {
        SetGameBitDepth(0);
        // Needed because the row-code test raises the threshold to 64 for one case, and a failed
        // ASSERT there would leave it raised for later tests.
        CFilterRLEColor0::SetFillThreshold(8);
        GetGamePalette().SetType(CPalette::kTypeNone);
    }

    // Compresses (and changes the depth when Depth is given) through a chain.
    static bool Run(CFrame& Frame, int AlphaType, int Depth, bool bDither = false)
    {
        CFrameFilter Head;
        Head.InsertFilter(JNEW CFilterRLEColor0(AlphaType));
        // A depth of 0 leaves this filter out, so the frame comes back compressed but at its old
        // depth. Tests use that to look at the 32-bit planes or to run the depth change by hand.
        if (Depth) Head.InsertFilter(JNEW CFilterChangeBitDepth(bDither, Depth));
        return Head.ApplyFilters(&Frame);
    }
};

// A random sprite: holes (alpha 0 to 5), opaque runs of one colour, opaque noise, translucent runs of one colour
// and alpha, and translucent noise with alphas in steps of 8 (so that no two alphas of one fill differ).
std::vector<u32> RandomSprite(std::mt19937& Random, int Width, int Height)
{
    std::vector<u32> Pixels;
    // The engine is held by reference, so each call carries on its sequence and successive sprites
    // differ.
    auto Pick = [&Random](u32 Low, u32 High) { return std::uniform_int_distribution<u32>(Low, High)(Random); };
    for (int y = 0; y < Height; ++y)
    {
        int x = 0;
        while (x < Width)
        {
            // Runs reach 90 pixels, past the 63 that one fill or copy code can hold, so the
            // encoder has to split some of them. Cutting at the row's end keeps every row exactly
            // Width pixels long.
            const int n = std::min<int>(static_cast<int>(Pick(1, 90)), Width - x);
            const u32 Kind = Pick(0, 4);
            const u32 Colour = Pick(0, 0xFFFFFF);
            // Gives 8 to 248, which lies wholly inside the translucent range of 6 to 250.
            const u32 Alpha = Pick(1, 31) * 8;
            for (int i = 0; i < n; ++i)
                switch (Kind)
                {
                case 0:
                    // Holes get random colours, so a colour that leaks out of a dropped pixel
                    // shows up in the comparison.
                    Pixels.push_back(Pick(0, 5) << 24 | Pick(0, 0xFFFFFF));
                    break;
                case 1:
                    Pixels.push_back(Pick(251, 255) << 24 | Colour);
                    break;
                case 2:
                    Pixels.push_back(0xFF000000 | Pick(1, 0xFFFFFF));
                    break;
                case 3:
                    Pixels.push_back(Alpha << 24 | Colour);
                    break;
                default:
                    Pixels.push_back(Pick(1, 31) * 8 << 24 | Pick(0, 0xFFFFFF));
                    break;
                }
            x += n;
        }
    }
    return Pixels;
}
} // namespace

// Checks the exact bytes for single 8-bit rows, where index 0 is a hole. A run must be longer than
// the threshold to become a fill, and a hole at the row's end is still written as a skip.
TEST_F(RunLength, RowsAreCodedAsSkipsFillsAndCopies)
{
    struct Case
    {
        std::vector<u8> Row;
        u32 Threshold;
        std::vector<u8> Codes;
    };
    // 300 holes give skips of 127, 127 and 46. 64 equal pixels give a fill of 63, and the one left
    // over becomes a copy. Nine equal pixels exceed the threshold of 8 and are filled; eight do
    // not and are copied, as are nine under a threshold of 64.
    std::vector<Case> Cases = {
        {std::vector<u8>(300, 0), 8, {0xFF, 0xFF, 0xAE}},
        {std::vector<u8>(64, 5), 8, {0x3F, 5, 0x41, 5}},
        {std::vector<u8>(9, 5), 8, {0x09, 5}},
        {std::vector<u8>(8, 5), 8, {0x48, 5, 5, 5, 5, 5, 5, 5, 5}},
        {std::vector<u8>(9, 5), 64, {0x49, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
        {{0, 0, 1, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 4}, 8, {0x82, 0x42, 1, 2, 0x09, 3, 0x81, 0x41, 4}},
    };
    for (const Case& c : Cases)
    {
        CFilterRLEColor0::SetFillThreshold(c.Threshold);
        CFrame Frame;
        Frame.Create(static_cast<int>(c.Row.size()), 1, 8);
        std::memcpy(Frame.m_pBuffer, c.Row.data(), c.Row.size());
        Frame.SetOffset(-7, 3);
        CFilterRLEColor0 Filter(CFilterRLEColor0::ALPHA_5_LEVELS);
        ASSERT_TRUE(Filter.Apply(&Frame, nullptr));
        EXPECT_EQ(Frame.m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS, CFrameInterface::FLAG_RLE_OPACITY_LAYERS);
        EXPECT_EQ(PlaneBytes(Frame.m_pBuffer), c.Codes) << c.Row.size();
        EXPECT_EQ(Frame.m_XOffset, -7);
        EXPECT_EQ(Frame.m_YOffset, 3);
        EXPECT_FALSE(Filter.Apply(&Frame, nullptr)) << "already compressed";
    }
    // A frame without pixels counts as success but gets no compression flag, so callers can't take
    // a true result as proof that planes exist.
    CFrame Empty;
    CFilterRLEColor0 Filter(CFilterRLEColor0::ALPHA_8_BIT);
    EXPECT_TRUE(Filter.Apply(&Empty, nullptr));
    EXPECT_EQ(Empty.m_Flags & CFrameInterface::FLAG_COMPRESSION_BITS, 0u);
}

TEST_F(RunLength, FiveLayersSplitByOpacityAndBecomePaletteIndices)
{
    // Each pair holds the highest and lowest alpha of one layer: 255 and 230 for the first, then
    // 229 and 179, and so on down to 76 and 26. The last two, 25 and 0, belong to no layer.
    const u32 Alphas[] = {255, 230, 229, 179, 178, 128, 127, 77, 76, 26, 25, 0};
    std::vector<u32> Pixels;
    for (u32 a : Alphas)
        Pixels.push_back(Argb(a, 255, 0, 51));
    CFrame Frame;
    Make32(Frame, 12, 1, Pixels);
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_5_LEVELS, 8));
    EXPECT_EQ(Frame.GetBitDepth(), 8);
    // The search runs over entries 1 to 255, leaving out index 0, which marks a hole in the
    // planes.
    const long Index = CubePalette().FindClosestColor(255, 0, 51, 1, 255);
    EXPECT_EQ(Index, 1 + 5 * 36 + 1);
    const std::pair<u8*, u32*> Planes[] = {{Frame.m_pBuffer, Frame.m_pRowTable},
                                           {Frame.m_pBuffer80, Frame.m_pRowTable80},
                                           {Frame.m_pBuffer60, Frame.m_pRowTable60},
                                           {Frame.m_pBuffer40, Frame.m_pRowTable40},
                                           {Frame.m_pBuffer20, Frame.m_pRowTable20}};
    for (int Layer = 0; Layer < 5; ++Layer)
    {
        ASSERT_NE(Planes[Layer].first, nullptr) << Layer;
        EXPECT_TRUE(ValidateRunLengthPlane(Planes[Layer].first, Planes[Layer].second, 1, 12, 1, nullptr, nullptr));
        const std::vector<long> Values = Decode(Planes[Layer].first, Planes[Layer].second, 12, 1, 1);
        // Pixels 2 * Layer and 2 * Layer + 1 belong to the layer, so x / 2 names it. Pixels 10 and
        // 11 give 5, which matches none, and must be holes in all five.
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Values[static_cast<std::size_t>(x)], x / 2 == Layer ? Index : -1) << Layer << " " << x;
    }

    // The same frame is used again with opaque pixels only. Its four lower layers were filled a
    // moment ago, so this also shows that none of them survives the refill.
    Make32(Frame, 3, 2, std::vector<u32>(6, Argb(255, 10, 200, 30)));
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_5_LEVELS, 8));
    EXPECT_NE(Frame.m_pBuffer, nullptr);
    for (u8* pLayer : {Frame.m_pBuffer80, Frame.m_pBuffer60, Frame.m_pBuffer40, Frame.m_pBuffer20})
        EXPECT_EQ(pLayer, nullptr);
}

TEST_F(RunLength, AlphaPlaneHoldsOneByteForEachCopiedPixelAndEachFill)
{
    // Opaque 251 and up, translucent 6 to 250, dropped below; a fill of ten translucent pixels, then two copies.
    std::vector<u32> Pixels = {Argb(255, 1, 2, 3), Argb(251, 4, 5, 6), Argb(250, 7, 8, 9),
                               Argb(6, 9, 9, 9),   Argb(5, 1, 1, 1),   0};
    // Ten equal pixels exceed the threshold of 8 and become one fill, which takes a single alpha
    // byte for all ten.
    for (int i = 0; i < 10; ++i)
        Pixels.push_back(Argb(128, 200, 100, 50));
    Pixels.push_back(Argb(64, 0, 0, 255));
    Pixels.push_back(Argb(32, 255, 0, 0));
    CFrame Frame;
    Make32(Frame, 18, 1, Pixels);
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_8_BIT, 0));
    EXPECT_EQ(Frame.GetBitDepth(), 32) << "no depth change yet";
    // Both translucent planes are the same 32-bit plane before the change.
    EXPECT_EQ(PlaneBytes(Frame.m_pBuffer80), PlaneBytes(Frame.m_pBuffer60));
    // Copied out now because the depth change rewrites the planes in place. The ten bytes are a
    // copy code, two 4-byte pixels and a skip of 16.
    const std::vector<u8> Opaque32 = PlaneBytes(Frame.m_pBuffer);
    ASSERT_EQ(Opaque32.size(), 1u + 8u + 1u);

    // The change walks the existing codes and keeps them, shrinking only the values behind them.
    // It also turns the two equal translucent planes into different things: m_pBuffer80 keeps the
    // colours and m_pBuffer60 keeps the alphas.
    CFilterChangeBitDepth Change(false, 16);
    ASSERT_TRUE(Change.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 16);
    const std::vector<u8> Opaque16 = PlaneBytes(Frame.m_pBuffer);
    const u16 a = PackRGB565(1, 2, 3), b = PackRGB565(4, 5, 6);
    EXPECT_EQ(Opaque16, (std::vector<u8>{0x42, static_cast<u8>(a), static_cast<u8>(a >> 8), static_cast<u8>(b),
                                         static_cast<u8>(b >> 8), 0x90}));
    EXPECT_EQ(Opaque32[0], 0x42);
    EXPECT_EQ(Opaque32[9], 0x90);
    // The first two alphas belong to copied pixels, 128 stands once for the whole fill of ten, and
    // 64 and 32 belong to the last two copies. The skipped pixels leave no byte.
    EXPECT_EQ(PlaneBytes(Frame.m_pBuffer60), (std::vector<u8>{250, 6, 128, 64, 32}));
    const std::vector<u8> Translucent = PlaneBytes(Frame.m_pBuffer80);
    // In order: skip 2, copy 2 with its four bytes, skip 2, fill 10 with its two bytes, copy 2
    // with its four bytes.
    EXPECT_EQ(Translucent.size(), 1u + 1 + 4 + 1 + 1 + 2 + 1 + 4u);
    EXPECT_EQ(Translucent[0], 0x82);
    EXPECT_EQ(Translucent[1], 0x42);
    EXPECT_EQ(Translucent[6], 0x82);
    EXPECT_EQ(Translucent[7], 0x0A);
    // Passing the alpha plane along has both checked together, since the blit reads them in step
    // and a missing alpha byte would shift all that follow.
    EXPECT_TRUE(ValidateRunLengthPlane(Frame.m_pBuffer80, Frame.m_pRowTable80, 1, 18, 2, Frame.m_pBuffer60,
                                       Frame.m_pRowTable60));

    // A 16-bit frame keeps only its main plane; a plain alpha plane beside it is not taken for a run-length one.
    Frame.Create(4, 1, 16);
    Store16(Frame.m_pBuffer + 2, 0x1234);
    // Read as a run-length plane, these bytes would announce a size of 0xFFFFFFFF, so a filter
    // that followed the pointer would run far out of the buffer.
    Frame.m_pBuffer80 = JNEW u8[4]{0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_8_BIT, 0));
    EXPECT_EQ(Frame.m_pBuffer80, nullptr);
    EXPECT_EQ(PlaneBytes(Frame.m_pBuffer), (std::vector<u8>{0x81, 0x41, 0x34, 0x12, 0x82}));

    // Without translucent pixels the two planes stay null.
    Make32(Frame, 4, 1, {Argb(255, 1, 1, 1), 0, Argb(3, 1, 1, 1), Argb(252, 9, 9, 9)});
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_8_BIT, 16));
    EXPECT_EQ(Frame.m_pBuffer80, nullptr);
    EXPECT_EQ(Frame.m_pBuffer60, nullptr);
}

// Compares compressed sprites with results worked out pixel by pixel from the source, at 16, 24
// and 8 bits. The source is kept apart from the frame, because each run destroys the frame's plain
// pixels.
TEST_F(RunLength, RandomSpritesDrawAsTheirUncompressedPixels)
{
    std::mt19937 Random(1234);
    for (int Round = 0; Round < 6; ++Round)
    {
        // The first three rounds use rows of 150 pixels, wide enough for runs beyond one code's
        // count; the others use widths of 22, 29 and 36.
        const int Width = Round < 3 ? 150 : 1 + Round * 7, Height = 9;
        const std::vector<u32> Source = RandomSprite(Random, Width, Height);
        auto AlphaOf = [&](std::size_t i) { return Source[i] >> 24; };
        auto Channel = [&](std::size_t i, int Shift) { return (Source[i] >> Shift) & 255; };

        // 16 bits: drawn over a background, compared with each pixel's own rule.
        CFrame Sprite;
        Make32(Sprite, Width, Height, Source);
        // This offset cancels the blit position of 3, 4 used below, so source pixel i lands on
        // destination pixel i.
        Sprite.SetOffset(-3, -4);
        ASSERT_TRUE(Run(Sprite, CFilterRLEColor0::ALPHA_8_BIT, 16));
        ASSERT_EQ(Sprite.m_Flags & (CFrameInterface::FLAG_COMPRESSION_BITS | CFrameInterface::FLAG_DEPTH_BITS),
                  CFrameInterface::FLAG_RLE_ALPHA_PLANE | CFrameInterface::FLAG_DEPTH_16);
        EXPECT_EQ(Sprite.m_XOffset, -3);
        EXPECT_TRUE(ValidateRunLengthPlane(Sprite.m_pBuffer, Sprite.m_pRowTable, Height, Width, 2, nullptr, nullptr));
        EXPECT_TRUE(ValidateRunLengthPlane(Sprite.m_pBuffer80, Sprite.m_pRowTable80, Height, Width, 2,
                                           Sprite.m_pBuffer60, Sprite.m_pRowTable60));
        CFrame Dest16, Dest32;
        Dest16.Create(Width, Height, 16);
        for (std::size_t i = 0; i < Source.size(); ++i)
            Store16(Dest16.m_pBuffer + 2 * i, static_cast<u32>(Random()));
        std::vector<u16> Expected16(Source.size());
        std::vector<u32> Expected32(Source.size(), 0);
        // The expected values must be worked out before the blit, which overwrites the background
        // that the blend reads.
        for (std::size_t i = 0; i < Source.size(); ++i)
        {
            const u32 Packed = PackRGB565(Channel(i, 16), Channel(i, 8), Channel(i, 0));
            const u32 Below = Load16(Dest16.m_pBuffer + 2 * i);
            const u32 a = AlphaOf(i);
            // Alphas above 250 replace the background, 6 to 250 blend with it, and 5 or less leave
            // it alone.
            Expected16[i] = static_cast<u16>(a > 250 ? Packed : a > 5 ? Blend565(Below, Packed, a) : Below);
            // The sprite already went through 5-6-5, so the expected colour is the packed one
            // widened by the tables and not the source bytes. On the empty 32-bit target a
            // translucent pixel keeps its own alpha, while 251 and up become 255.
            if (a > 5)
                Expected32[i] = (a > 250 ? 255u : a) << 24 | u32{g_Expand5To8[Packed >> 11]} << 16 |
                                u32{g_Expand6To8[(Packed >> 5) & 63]} << 8 | g_Expand5To8[Packed & 31];
        }
        Dest16.BlitClipped(&Sprite, 3, 4, &GetBlitNormal());
        Dest32.Create(Width, Height, 32);
        Dest32.BlitClipped(&Sprite, 3, 4, &GetBlitNormal());
        std::vector<u16> Drawn16(Source.size());
        std::memcpy(Drawn16.data(), Dest16.m_pBuffer, Source.size() * 2);
        std::vector<u32> Drawn32(Source.size());
        std::memcpy(Drawn32.data(), Dest32.m_pBuffer, Source.size() * 4);
        EXPECT_EQ(Drawn16, Expected16) << Round;
        EXPECT_EQ(Drawn32, Expected32) << Round;

        // 24 bits: colours keep their bytes, alphas their values.
        Make32(Sprite, Width, Height, Source);
        ASSERT_TRUE(Run(Sprite, CFilterRLEColor0::ALPHA_8_BIT, 24));
        EXPECT_EQ(Sprite.GetBitDepth(), 24);
        std::vector<int> Alphas;
        const std::vector<long> Opaque = Decode(Sprite.m_pBuffer, Sprite.m_pRowTable, Width, Height, 3);
        const std::vector<long> Translucent = Decode(Sprite.m_pBuffer80, Sprite.m_pRowTable80, Width, Height, 3,
                                                     Sprite.m_pBuffer60, Sprite.m_pRowTable60, &Alphas);
        for (std::size_t i = 0; i < Source.size(); ++i)
        {
            const u32 a = AlphaOf(i);
            // The three bytes lie in memory as blue, green, red, so the decoder's little-endian
            // value equals the source pixel without its alpha.
            const long Colour = static_cast<long>(Source[i] & 0xFFFFFF);
            ASSERT_EQ(Opaque[i], a > 250 ? Colour : -1) << i;
            ASSERT_EQ(Translucent[i], a > 5 && a <= 250 ? Colour : -1) << i;
            ASSERT_EQ(Alphas[i], a > 5 && a <= 250 ? static_cast<int>(a) : -1) << i;
        }

        // 8 bits: five layers of palette indices.
        Make32(Sprite, Width, Height, Source);
        ASSERT_TRUE(Run(Sprite, CFilterRLEColor0::ALPHA_5_LEVELS, 8));
        const std::pair<u8*, u32*> Planes[] = {{Sprite.m_pBuffer, Sprite.m_pRowTable},
                                               {Sprite.m_pBuffer80, Sprite.m_pRowTable80},
                                               {Sprite.m_pBuffer60, Sprite.m_pRowTable60},
                                               {Sprite.m_pBuffer40, Sprite.m_pRowTable40},
                                               {Sprite.m_pBuffer20, Sprite.m_pRowTable20}};
        // Drawn into 16 bits, every layer gives its palette colours.
        CFrame Dest8To16;
        Dest8To16.Create(Width, Height, 16);
        Dest8To16.FillWithByte(0x11);
        // Drawn at 0, 0 this time, which lines up only because refilling the frame starts it
        // without the earlier offset.
        Dest8To16.BlitClipped(&Sprite, 0, 0, &GetBlitNormal());
        for (std::size_t i = 0; i < Source.size(); ++i)
        {
            const u32 Index = CubePalette().FindClosestColor(Channel(i, 16), Channel(i, 8), Channel(i, 0), 1, 255);
            // The layers are drawn here without blending: any alpha above 25 gives the full
            // palette colour, and the rest show the 0x1111 left by the byte fill.
            ASSERT_EQ(Load16(Dest8To16.m_pBuffer + 2 * i), AlphaOf(i) > 25 ? g_Palette565Table[Index] : 0x1111u) << i;
        }
        // Together the bands cover 26 to 255 without gap or overlap, so each kept pixel is found
        // in exactly one layer. An alpha of 178, for instance, belongs to the third.
        const u32 Floors[] = {230, 179, 128, 77, 26};
        const u32 Ceilings[] = {255, 229, 178, 127, 76};
        for (int Layer = 0; Layer < 5; ++Layer)
        {
            const std::vector<long> Values = Decode(Planes[Layer].first, Planes[Layer].second, Width, Height, 1);
            for (std::size_t i = 0; i < Source.size(); ++i)
            {
                const u32 a = AlphaOf(i);
                const long Index = CubePalette().FindClosestColor(Channel(i, 16), Channel(i, 8), Channel(i, 0), 1, 255);
                ASSERT_EQ(Values[i], a >= Floors[Layer] && a <= Ceilings[Layer] ? Index : -1) << Layer << " " << i;
            }
        }
    }
}

// At 32 bits a frame keeps its alpha in its pixels instead of planes, and is marked so that the normal blit blends it
// as it blends the run-length form.
TEST_F(RunLength, AThirtyTwoBitFrameStaysPlainAndIsMarkedAsKeepingItsAlpha)
{
    for (int Depth : {16, 32})
    {
        CFrame Frame;
        Make32(Frame, 3, 1, {0x00000000, 0x80FF0000, 0xFF00FF00});
        // The loading filters' order: the depth change, then the compression.
        SetGameBitDepth(Depth);
        CFrameFilter Chain;
        Chain.AddFilter(FILTER_CHANGE_BIT_DEPTH);
        Chain.AddFilter(FILTER_RLE_0);
        Chain.ApplyFilters(&Frame);
        EXPECT_EQ(Frame.GetBitDepth(), Depth);
        // Exactly one of the two marks must be set: the kept alpha at 32 bits, the alpha plane at
        // 16.
        EXPECT_EQ((Frame.GetFlags() & CFrameInterface::FLAG_ALPHA_KEPT) != 0, Depth == 32) << Depth;
        EXPECT_EQ((Frame.GetFlags() & CFrameInterface::FLAG_RLE_ALPHA_PLANE) != 0, Depth == 16) << Depth;
    }
}

TEST_F(RunLength, DepthChangeConvertsPlainPixels)
{
    CFrame Frame;
    // For plain pixels 250 still counts as opaque and 249 does not, while the run-length split
    // starts its opaque plane at 251. The next frame, with 250 and 255, is therefore converted.
    Make32(Frame, 2, 1, {Argb(250, 1, 2, 3), Argb(249, 4, 5, 6)});
    CFilterChangeBitDepth To24(false, 24);
    // Leaving the frame at 32 bits is reported as success, so callers must read the depth
    // afterwards and not infer it from the result.
    EXPECT_TRUE(To24.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 32) << "translucent pixels keep the frame 32-bit";
    Make32(Frame, 2, 1, {Argb(250, 1, 2, 3), Argb(255, 4, 5, 6)});
    EXPECT_TRUE(To24.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 24);
    EXPECT_EQ(std::vector<u8>(Frame.m_pBuffer, Frame.m_pBuffer + 6), (std::vector<u8>{3, 2, 1, 6, 5, 4}));

    // Plain 8 bits: the entries 1 to 254 without dithering, 1 to 255 with it; never index 0.
    CPalette Palette;
    Palette.Copy(CubePalette());
    // Entries 255 and 0 become exact matches for the two test pixels. Without dithering both are
    // out of reach and the nearest is the cube's black at entry 1; with it, entry 255 may be
    // chosen but entry 0 still may not.
    Palette.SetColor(255, 7, 7, 7);
    Palette.SetColor(0, 9, 9, 9);
    SetGamePalette(Palette);
    CFilterChangeBitDepth To8(false, 8), To8Dither(true, 8);
    Make32(Frame, 2, 1, {Argb(255, 7, 7, 7), Argb(255, 9, 9, 9)});
    EXPECT_TRUE(To8.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 8);
    EXPECT_EQ(Frame.m_pBuffer[0], 1);
    EXPECT_EQ(Frame.m_pBuffer[1], 1);
    Make32(Frame, 2, 1, {Argb(255, 7, 7, 7), Argb(255, 9, 9, 9)});
    EXPECT_TRUE(To8Dither.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.m_pBuffer[0], 255);
    EXPECT_NE(Frame.m_pBuffer[1], 0);

    // Refused: no palette for 8 bits, palette layers at 16 bits, 8-bit values widened.
    GetGamePalette().SetType(CPalette::kTypeNone);
    Make32(Frame, 2, 1, {Argb(255, 7, 7, 7), 0});
    EXPECT_FALSE(To8.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 32);
    CFilterChangeBitDepth To16(false, 16);
    Frame.Create(3, 1, 8);
    EXPECT_FALSE(To16.Apply(&Frame, nullptr));
    // One index other than 0 gives the layers something to hold, so the refusal below is tested on
    // a real plane.
    Frame.m_pBuffer[1] = 4;
    CFilterRLEColor0 Layers(CFilterRLEColor0::ALPHA_5_LEVELS);
    ASSERT_TRUE(Layers.Apply(&Frame, nullptr));
    EXPECT_FALSE(To16.Apply(&Frame, nullptr));
    EXPECT_EQ(Frame.GetBitDepth(), 8);
}

TEST_F(RunLength, DitheringSpreadsTheErrorUnlessTheChoiceIsTooFar)
{
    // 16 bits: a flat grey between two levels comes out as a mix of both, averaging the grey.
    const int Width = 32, Height = 32;
    CFrame Frame;
    // 128 of 255 is 15.56 on the 31-step scale, so a right dither gives a little more of level 16
    // than of level 15. The average catches lost error, and the two counts catch a flat result.
    Make32(Frame, Width, Height, std::vector<u32>(Width * Height, Argb(255, 128, 128, 128)));
    CFilterChangeBitDepth Dithered(true, 16), Plain(false, 16);
    ASSERT_TRUE(Dithered.Apply(&Frame, nullptr));
    double Sum = 0;
    int Levels[32] = {};
    for (int i = 0; i < Width * Height; ++i)
    {
        const u32 Red = Load16(Frame.m_pBuffer + 2 * i) >> 11;
        Sum += Red;
        ++Levels[Red];
    }
    EXPECT_NEAR(Sum / (Width * Height), 128.0 / 255.0 * 31.0, 0.05);
    EXPECT_GT(Levels[15], 100);
    EXPECT_GT(Levels[16], 100);
    Make32(Frame, Width, Height, std::vector<u32>(Width * Height, Argb(255, 128, 128, 128)));
    ASSERT_TRUE(Plain.Apply(&Frame, nullptr));
    EXPECT_EQ(Load16(Frame.m_pBuffer), PackRGB565(128, 128, 128));

    // 8 bits over black and greys 128 and 192: a grey of 160 mixes the two greys, averaging 160.
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    std::memset(Palette.m_pTable, 0, 768);
    Palette.SetColor(2, 128, 128, 128);
    Palette.SetColor(3, 192, 192, 192);
    // 160 lies halfway between 128 and 192, so about equal shares of entries 2 and 3 are needed to
    // keep the average.
    CDither Light(Width, &Palette, &Palette, 0.5f);
    int Counts[4] = {};
    double Brightness = 0;
    for (int i = 0; i < Width * Height; ++i)
    {
        const u8 Index = Light.PickIndex(160 / 255.0f, 160 / 255.0f, 160 / 255.0f);
        ++Counts[Index];
        Brightness += Index == 3 ? 192 : Index == 2 ? 128 : 0;
    }
    EXPECT_NEAR(Brightness / (Width * Height), 160.0, 1.0);
    EXPECT_GT(Counts[2], 0);
    EXPECT_GT(Counts[3], 0);

    // A choice further than the strength is asked again for the colour as requested; the error of the second
    // choice is what the next pixel receives (7/16 of it).
    CDither Far(4, nullptr, nullptr, 0.5f);
    float r = 0.2f, g = 0.2f, b = 0.2f;
    Far.BeginPixel(r, g, b);
    float cr = 1.0f, cg = 1.0f, cb = 1.0f;
    // The choice of 1.0 is 0.8 away from the request of 0.2, beyond the strength of 0.5. EndPixel
    // then hands back the plain request through its arguments for the second try.
    EXPECT_TRUE(Far.EndPixel(cr, cg, cb));
    EXPECT_EQ(cr, 0.2f);
    cr = cg = cb = 0.0f;
    // The second choice, 0.0, is only 0.2 away and is accepted, leaving an error of 0.2. The next
    // pixel gets 0.2 * 7 / 16 = 0.0875 of it, so 0.5 becomes 0.5875.
    EXPECT_FALSE(Far.EndPixel(cr, cg, cb));
    r = g = b = 0.5f;
    Far.BeginPixel(r, g, b);
    EXPECT_FLOAT_EQ(r, 0.5f + 0.2f * 7.0f / 16.0f);
}

// Repeats the averaging check on compressed frames. All pixels are opaque, so the decoded main
// plane has no -1 to spoil the sum or to be looked up as a palette index.
TEST_F(RunLength, DitheredChainsDitherTheOpaqueLayerBeforeCompressing)
{
    const int Width = 32, Height = 32;
    const std::vector<u32> Grey(Width * Height, Argb(255, 128, 128, 128));
    // 16 bits: 5-6-5 levels of red around 15.56.
    CFrame Frame;
    Make32(Frame, Width, Height, Grey);
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_8_BIT, 16, true));
    double Sum = 0;
    for (long v : Decode(Frame.m_pBuffer, Frame.m_pRowTable, Width, Height, 2))
        Sum += static_cast<double>(v >> 11);
    EXPECT_NEAR(Sum / (Width * Height), 128.0 / 255.0 * 31.0, 0.05);

    // 8 bits: the cube's greys 102 and 153 mixed to average 128.
    Make32(Frame, Width, Height, Grey);
    ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_5_LEVELS, 8, true));
    Sum = 0;
    for (long v : Decode(Frame.m_pBuffer, Frame.m_pRowTable, Width, Height, 1))
    {
        u8 r, g, b;
        CubePalette().GetColor(static_cast<int>(v), r, g, b);
        // 128 lies 26 of the 51 steps above 102, so slightly more than half the pixels must take
        // 153. Any other entry would mean that error had pushed the choice past the two
        // neighbours.
        EXPECT_TRUE(r == g && g == b && (r == 102 || r == 153)) << v;
        Sum += r;
    }
    EXPECT_NEAR(Sum / (Width * Height), 128.0, 1.0);
}

// Damages a valid plane in three ways and expects the depth change to refuse before it converts
// anything, since it rewrites in place and could not go back halfway.
TEST_F(RunLength, DepthChangeRefusesDamagedPlanes)
{
    std::vector<u32> Pixels(40, Argb(255, 9, 8, 7));
    // One translucent pixel gives the frame its translucent planes as well, so the main plane is
    // damaged while the others stay valid.
    Pixels[3] = Argb(100, 1, 2, 3);
    for (int Damage = 0; Damage < 3; ++Damage)
    {
        CFrame Frame;
        Make32(Frame, 20, 2, Pixels);
        ASSERT_TRUE(Run(Frame, CFilterRLEColor0::ALPHA_8_BIT, 0));
        const std::vector<u8> Before = PlaneBytes(Frame.m_pBuffer);
        // Offset 4 is the first code of the first row, just after the size header.
        if (Damage == 0) Frame.m_pBuffer[4] = 0x00;                             // a zero count
        // The value has the 0x40 bit, so it reads as a copy of 63 pixels in a row only 20 wide.
        if (Damage == 1) Frame.m_pBuffer[4] = 0x7F;                             // a fill past the row's end
        if (Damage == 2) std::swap(Frame.m_pRowTable[0], Frame.m_pRowTable[1]); // rows out of order
        CFilterChangeBitDepth To16(false, 16);
        EXPECT_FALSE(To16.Apply(&Frame, nullptr)) << Damage;
        EXPECT_EQ(Frame.GetBitDepth(), 32);
        // Only the sizes are compared, because the first two kinds of damage change a byte of the
        // plane itself.
        EXPECT_EQ(PlaneBytes(Frame.m_pBuffer).size(), Before.size());
    }
}

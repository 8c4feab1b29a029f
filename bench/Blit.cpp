// Blit speed on 5-6-5 frames: the project's loops beside memcpy of the same bytes, SDL 1.2's SDL_BlitSurface and
// pixman's pixman_image_composite, each pair printed as a ratio of processor times after the run, then each sprite row
// against the fastest of its peers, and the machine's load average before and after the run.
#include "blit/BlitAmplifyLight.h"
#include "blit/BlitAsShadow.h"
#include "blit/BlitFilterScale.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitNormalWithGammaCorrection.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "frames/FilterBitDepth.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/FrameInterface.h"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr int kScreenWidth = 800, kScreenHeight = 600, kSprite = 64;

// A disc of radius 30 on a 64 x 64 square: holes around it, a soft rim for the alpha cases.
u16 SpritePixel(int x, int y)
{
    return static_cast<u16>(((x * 4) << 11) | ((y * 4 + x) & 63) << 5 | ((x ^ y) & 31) | 0x0821);
}
u8 SpriteAlpha(int x, int y)
{
    const float d = std::sqrt(static_cast<float>((x - 32) * (x - 32) + (y - 32) * (y - 32)));
    return d >= 30.0f ? 0 : d <= 26.0f ? 255 : static_cast<u8>((30.0f - d) * 60.0f);
}

struct CFixture
{
    CFrame Screen, Copy, KeyedSprite, RunLengthSprite, AlphaSprite, RunLengthAlphaSprite;
    // SDL's surfaces of the sprites: its run-length form (SDL_RLEACCEL: pSdlKeyed, pSdlAlphaKeyed, pSdlAlpha) and its
    // plain form of the same pixels (pSdlKeyedPlain, pSdlAlphaPlain).
    SDL_Surface *pSdlScreen = nullptr, *pSdlCopy = nullptr, *pSdlKeyed = nullptr, *pSdlKeyedPlain = nullptr,
                *pSdlAlphaKeyed = nullptr, *pSdlAlpha = nullptr, *pSdlAlphaPlain = nullptr;
    pixman_image_t *pPixScreen = nullptr, *pPixCopy = nullptr, *pPixAlpha = nullptr;

    CFixture()
    {
        InitBlitters();
        SetGameBitDepth(16);
        Screen.Create(kScreenWidth, kScreenHeight, 16);
        Copy.Create(kScreenWidth, kScreenHeight, 16);
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            reinterpret_cast<u16*>(Copy.m_pBuffer)[i] = static_cast<u16>(i * 2654435761u >> 16);
        std::vector<u16> Pixels(kSprite * kSprite);
        std::vector<u8> Alphas(kSprite * kSprite);
        KeyedSprite.Create(kSprite, kSprite, 16);
        AlphaSprite.Create(kSprite, kSprite, 32);
        for (int y = 0; y < kSprite; ++y)
            for (int x = 0; x < kSprite; ++x)
            {
                const int i = y * kSprite + x;
                Alphas[i] = SpriteAlpha(x, y);
                Pixels[i] = Alphas[i] ? SpritePixel(x, y) : 0;
                reinterpret_cast<u16*>(KeyedSprite.m_pBuffer)[i] = Pixels[i];
                const u16 v = SpritePixel(x, y);
                const u32 Argb =
                    static_cast<u32>(Alphas[i]) << 24 | (v >> 11) << 19 | ((v >> 5) & 63) << 10 | (v & 31) << 3;
                std::memcpy(AlphaSprite.m_pBuffer + 4 * i, &Argb, 4);
            }
        // The run-length forms come from the frame filters, as the game builds them.
        RunLengthSprite.CopyFrom(&KeyedSprite);
        CFilterRLEColor0(CFilterRLEColor0::ALPHA_8_BIT).Apply(&RunLengthSprite, nullptr);
        RunLengthAlphaSprite.CopyFrom(&AlphaSprite);
        CFrameFilter Chain;
        Chain.InsertFilter(JNEW CFilterRLEColor0(CFilterRLEColor0::ALPHA_8_BIT));
        Chain.InsertFilter(JNEW CFilterChangeBitDepth(false, 16));
        Chain.ApplyFilters(&RunLengthAlphaSprite);

        auto Surface16 = [](CFrame& Frame) {
            return SDL_CreateRGBSurfaceFrom(Frame.m_pBuffer, static_cast<int>(Frame.GetWidth()),
                                            static_cast<int>(Frame.GetHeight()), 16,
                                            static_cast<int>(Frame.GetScanWidth() * 2), 0xF800, 0x07E0, 0x001F, 0);
        };
        pSdlScreen = Surface16(Screen);
        pSdlCopy = Surface16(Copy);
        pSdlKeyed = Surface16(KeyedSprite);
        SDL_SetColorKey(pSdlKeyed, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
        pSdlKeyedPlain = Surface16(KeyedSprite);
        SDL_SetColorKey(pSdlKeyedPlain, SDL_SRCCOLORKEY, 0);
        pSdlAlphaKeyed = Surface16(KeyedSprite);
        SDL_SetColorKey(pSdlAlphaKeyed, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
        SDL_SetAlpha(pSdlAlphaKeyed, SDL_SRCALPHA | SDL_RLEACCEL, 128);
        pSdlAlpha = SDL_CreateRGBSurfaceFrom(AlphaSprite.m_pBuffer, kSprite, kSprite, 32, kSprite * 4, 0x00FF0000,
                                             0x0000FF00, 0x000000FF, 0xFF000000);
        SDL_SetAlpha(pSdlAlpha, SDL_SRCALPHA | SDL_RLEACCEL, 255);
        pSdlAlphaPlain = SDL_CreateRGBSurfaceFrom(AlphaSprite.m_pBuffer, kSprite, kSprite, 32, kSprite * 4, 0x00FF0000,
                                                  0x0000FF00, 0x000000FF, 0xFF000000);
        SDL_SetAlpha(pSdlAlphaPlain, SDL_SRCALPHA, 255);

        pPixScreen = pixman_image_create_bits(PIXMAN_r5g6b5, kScreenWidth, kScreenHeight,
                                              reinterpret_cast<uint32_t*>(Screen.m_pBuffer), kScreenWidth * 2);
        pPixCopy = pixman_image_create_bits(PIXMAN_r5g6b5, kScreenWidth, kScreenHeight,
                                            reinterpret_cast<uint32_t*>(Copy.m_pBuffer), kScreenWidth * 2);
        pPixAlpha = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite,
                                             reinterpret_cast<uint32_t*>(AlphaSprite.m_pBuffer), kSprite * 4);
    }
};

CFixture& Fixture()
{
    static CFixture s_Fixture;
    return s_Fixture;
}

constexpr int kSpriteX = 301, kSpriteY = 203;

void BM_Copy_memcpy(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        std::memcpy(F.Screen.m_pBuffer, F.Copy.m_pBuffer, kScreenWidth * kScreenHeight * 2);
        benchmark::ClobberMemory();
    }
}
void BM_Copy_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.Copy, 0, 0, &GetBlitNormal());
        benchmark::ClobberMemory();
    }
}
void BM_Copy_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_BlitSurface(F.pSdlCopy, nullptr, F.pSdlScreen, nullptr);
        benchmark::ClobberMemory();
    }
}
void BM_Copy_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_SRC, F.pPixCopy, nullptr, F.pPixScreen, 0, 0, 0, 0, 0, 0, kScreenWidth,
                               kScreenHeight);
        benchmark::ClobberMemory();
    }
}

// The colour-keyed 64 x 64 sprite. The game draws its sprites from the run-length form (the default filter chain
// makes it: BM_Key_ProjectRunLength), beside SDL's own run-length form of the same surface (BM_Key_SDL); the plain
// form is the frame before that filter, beside SDL's plain colour-key blit of the same pixels (BM_Key_SDLPlain).
void BM_Key_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.KeyedSprite, kSpriteX, kSpriteY, &GetBlitTrans());
        benchmark::ClobberMemory();
    }
}
void BM_Key_ProjectRunLength(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.RunLengthSprite, kSpriteX, kSpriteY, &GetBlitTrans());
        benchmark::ClobberMemory();
    }
}
void BM_Key_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_Rect Where = {kSpriteX, kSpriteY, 0, 0};
        SDL_BlitSurface(F.pSdlKeyed, nullptr, F.pSdlScreen, &Where);
        benchmark::ClobberMemory();
    }
}

void BM_Key_SDLPlain(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_Rect Where = {kSpriteX, kSpriteY, 0, 0};
        SDL_BlitSurface(F.pSdlKeyedPlain, nullptr, F.pSdlScreen, &Where);
        benchmark::ClobberMemory();
    }
}

void BM_Half_ProjectRunLength(benchmark::State& State)
{
    CFixture& F = Fixture();
    GetBlitTrans().SetBlendLevel(0.5f);
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.RunLengthSprite, kSpriteX, kSpriteY, &GetBlitTrans());
        benchmark::ClobberMemory();
    }
    GetBlitTrans().SetBlendLevel(1.0f);
}
void BM_Half_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_Rect Where = {kSpriteX, kSpriteY, 0, 0};
        SDL_BlitSurface(F.pSdlAlphaKeyed, nullptr, F.pSdlScreen, &Where);
        benchmark::ClobberMemory();
    }
}

// The 32-bit alpha sprite onto 5-6-5. Game sprites are drawn from the run-length form (BM_Alpha32_ProjectRunLength,
// beside SDL's run-length form BM_Alpha32_SDL and pixman); the plain form keeps the exact 8-bit rule (alpha a drawn as
// a x 255 >> 8 over the widened destination), which both peers round differently, with the exact shortcut for groups
// of sixteen opaque pixels, beside SDL's plain per-pixel alpha blit (BM_Alpha32_SDLPlain, 5-bit alpha) and pixman.
void BM_Alpha32_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.AlphaSprite, kSpriteX, kSpriteY, &GetBlitTrans());
        benchmark::ClobberMemory();
    }
}
void BM_Alpha32_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_Rect Where = {kSpriteX, kSpriteY, 0, 0};
        SDL_BlitSurface(F.pSdlAlpha, nullptr, F.pSdlScreen, &Where);
        benchmark::ClobberMemory();
    }
}
void BM_Alpha32_SDLPlain(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        SDL_Rect Where = {kSpriteX, kSpriteY, 0, 0};
        SDL_BlitSurface(F.pSdlAlphaPlain, nullptr, F.pSdlScreen, &Where);
        benchmark::ClobberMemory();
    }
}
void BM_Alpha32_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_OVER, F.pPixAlpha, nullptr, F.pPixScreen, 0, 0, 0, 0, kSpriteX, kSpriteY,
                               kSprite, kSprite);
        benchmark::ClobberMemory();
    }
}

// The 32-bit alpha sprite in its run-length form (opaque runs, translucent runs and their alpha plane, 5-6-5).
void BM_Alpha32_ProjectRunLength(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.RunLengthAlphaSprite, kSpriteX, kSpriteY, &GetBlitNormal());
        benchmark::ClobberMemory();
    }
}

// Scaling, conversion and presenting: a 320 x 240 picture stretched over the screen (nearest neighbour), an opaque
// 32-bit screen converted to 5-6-5, and the brightened present of a whole screen.
struct CScaleFixture
{
    static constexpr int kWidth = 320, kHeight = 240;
    CFrame Picture, Screen32;
    SDL_Surface *pSdlPicture = nullptr, *pSdlScreen32 = nullptr;
    pixman_image_t* pPixPicture = nullptr;

    CScaleFixture()
    {
        CFixture& F = Fixture();
        Picture.Create(kWidth, kHeight, 16);
        for (int i = 0; i < kWidth * kHeight; ++i)
            reinterpret_cast<u16*>(Picture.m_pBuffer)[i] = static_cast<u16>(i * 40503u >> 3);
        Screen32.Create(kScreenWidth, kScreenHeight, 32);
        for (int i = 0; i < kScreenWidth * kScreenHeight; ++i)
            reinterpret_cast<u32*>(Screen32.m_pBuffer)[i] = (i * 2654435761u) | 0xFF000000u;
        pSdlPicture =
            SDL_CreateRGBSurfaceFrom(Picture.m_pBuffer, kWidth, kHeight, 16, kWidth * 2, 0xF800, 0x07E0, 0x001F, 0);
        // No per-pixel alpha: SDL's plain conversion blit.
        pSdlScreen32 = SDL_CreateRGBSurfaceFrom(Screen32.m_pBuffer, kScreenWidth, kScreenHeight, 32, kScreenWidth * 4,
                                                0x00FF0000, 0x0000FF00, 0x000000FF, 0);
        pPixPicture = pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight,
                                               reinterpret_cast<uint32_t*>(Picture.m_pBuffer), kWidth * 2);
        pixman_transform_t Transform;
        pixman_transform_init_scale(&Transform, pixman_double_to_fixed(double(kWidth) / kScreenWidth),
                                    pixman_double_to_fixed(double(kHeight) / kScreenHeight));
        pixman_image_set_transform(pPixPicture, &Transform);
        pixman_image_set_filter(pPixPicture, PIXMAN_FILTER_NEAREST, nullptr, 0);
        (void)F;
    }
};

CScaleFixture& ScaleFixture()
{
    static CScaleFixture s_Fixture;
    return s_Fixture;
}

void BM_Scale_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    CScaleFixture& S = ScaleFixture();
    for (auto _ : State)
    {
        CRect SourceRect(0, 0, S.kWidth, S.kHeight), DestRect(0, 0, kScreenWidth, kScreenHeight);
        F.Screen.Blit(&S.Picture, &SourceRect, &DestRect, &GetBlitNormalScale());
        benchmark::ClobberMemory();
    }
}
void BM_Scale_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    CScaleFixture& S = ScaleFixture();
    for (auto _ : State)
    {
        SDL_SoftStretch(S.pSdlPicture, nullptr, F.pSdlScreen, nullptr);
        benchmark::ClobberMemory();
    }
}
void BM_Scale_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    CScaleFixture& S = ScaleFixture();
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_SRC, S.pPixPicture, nullptr, F.pPixScreen, 0, 0, 0, 0, 0, 0, kScreenWidth,
                               kScreenHeight);
        benchmark::ClobberMemory();
    }
}

void BM_Convert32_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    CScaleFixture& S = ScaleFixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&S.Screen32, 0, 0, &GetBlitNormal());
        benchmark::ClobberMemory();
    }
}
void BM_Convert32_SDL(benchmark::State& State)
{
    CFixture& F = Fixture();
    CScaleFixture& S = ScaleFixture();
    for (auto _ : State)
    {
        SDL_BlitSurface(S.pSdlScreen32, nullptr, F.pSdlScreen, nullptr);
        benchmark::ClobberMemory();
    }
}

// The whole screen presented brighter (level 64); reported in pixels per second against the 60 frames a second
// the game needs.
void BM_Gamma_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        CBlitType* pType = ChooseScreenBlitType(&GetBlitNormal(), 1.5f, 1.0f, false);
        F.Screen.BlitClipped(&F.Copy, 0, 0, pType);
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * kScreenWidth * kScreenHeight);
}

// A 64 x 64 texture repeated over the whole screen from an offset, as window backgrounds are filled.
struct CWrapFixture
{
    CFrame Texture;
    pixman_image_t* pPixTexture = nullptr;
    CWrapFixture()
    {
        Texture.Create(64, 64, 16);
        for (int i = 0; i < 64 * 64; ++i)
            reinterpret_cast<u16*>(Texture.m_pBuffer)[i] = static_cast<u16>(i * 2654435761u >> 16);
        pPixTexture =
            pixman_image_create_bits(PIXMAN_r5g6b5, 64, 64, reinterpret_cast<uint32_t*>(Texture.m_pBuffer), 64 * 2);
        pixman_image_set_repeat(pPixTexture, PIXMAN_REPEAT_NORMAL);
    }
};
CWrapFixture& WrapFixture()
{
    static CWrapFixture s_Fixture;
    return s_Fixture;
}

void BM_Wrap_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    CWrapFixture& W = WrapFixture();
    for (auto _ : State)
    {
        CRect SourceRect(13, 7, 13 + kScreenWidth, 7 + kScreenHeight), DestRect(0, 0, kScreenWidth, kScreenHeight);
        F.Screen.Blit(&W.Texture, &SourceRect, &DestRect, &GetBlitNormalWrapPow2());
        benchmark::ClobberMemory();
    }
}
void BM_Wrap_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    CWrapFixture& W = WrapFixture();
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_SRC, W.pPixTexture, nullptr, F.pPixScreen, 13, 7, 0, 0, 0, 0, kScreenWidth,
                               kScreenHeight);
        benchmark::ClobberMemory();
    }
}

// The extended blit: the 64 x 64 alpha sprite at half opacity, turned 30 degrees about its centre, onto the 16-bit
// screen, beside pixman's transformed composite of the same sprite (nearest sampling, a solid half mask).
constexpr float kTurnDegrees = 30.0f;

struct CTurnFixture
{
    CFrame Sprite;
    pixman_image_t *pSprite = nullptr, *pHalf = nullptr;
    int Left = 0, Top = 0, Size = 0;

    CTurnFixture()
    {
        CFixture& F = Fixture();
        Sprite.CopyFrom(&F.AlphaSprite);
        pSprite = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSprite, kSprite,
                                           reinterpret_cast<uint32_t*>(Sprite.m_pBuffer), kSprite * 4);
        const pixman_color_t Half = {0, 0, 0, 0x8080};
        pHalf = pixman_image_create_solid_fill(&Half);
        // Screen to sprite: move the centre to the origin, turn back, move to the sprite's centre.
        const double Angle = kTurnDegrees * 3.14159265358979 / 180.0;
        pixman_f_transform Forward, Inverse;
        pixman_f_transform_init_translate(&Forward, -kSprite / 2.0, -kSprite / 2.0);
        pixman_f_transform_rotate(&Forward, nullptr, std::cos(Angle), std::sin(Angle));
        pixman_f_transform_translate(&Forward, nullptr, kSpriteX, kSpriteY);
        pixman_f_transform_invert(&Inverse, &Forward);
        pixman_transform Transform;
        pixman_transform_from_pixman_f_transform(&Transform, &Inverse);
        pixman_image_set_transform(pSprite, &Transform);
        pixman_image_set_filter(pSprite, PIXMAN_FILTER_NEAREST, nullptr, 0);
        Size = static_cast<int>(std::ceil(kSprite * (std::cos(Angle) + std::sin(Angle))));
        Left = kSpriteX - Size / 2 - 1, Top = kSpriteY - Size / 2 - 1, Size += 2;
    }
};

CTurnFixture& TurnFixture()
{
    static CTurnFixture s_Fixture;
    return s_Fixture;
}

void BM_Turned_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    CTurnFixture& T = TurnFixture();
    CBlitXParams Params(&T.Sprite, kSpriteX, kSpriteY, kTurnDegrees, 1.0f, 1.0f, CColor(255, 255, 255, 128),
                        kSprite / 2, kSprite / 2);
    for (auto _ : State)
    {
        F.Screen.BlitX(Params);
        benchmark::DoNotOptimize(F.Screen.m_pBuffer);
    }
}
void BM_Turned_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    CTurnFixture& T = TurnFixture();
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_OVER, T.pSprite, T.pHalf, F.pPixScreen, T.Left, T.Top, 0, 0, T.Left, T.Top,
                               T.Size, T.Size);
        benchmark::DoNotOptimize(F.Screen.m_pBuffer);
    }
}

// The level thumbnail: the whole screen reduced to 105 x 80 through the cubic filter, beside pixman's separable
// convolution with its cubic (Mitchell-Netravali) kernel over the same footprint, once as one 2-D pass and once as
// two one-axis passes (cubic across and a box of width 1 down, then the other way round), pixman's fastest form of a
// separable kernel.
constexpr int kThumbWidth = 105, kThumbHeight = 80;
struct CThumbnailFixture
{
    CFrame Thumbnail;
    pixman_image_t *pPixThumbnail = nullptr, *pPixHalfway = nullptr;
    pixman_fixed_t *pFilter = nullptr, *pFilterAcross = nullptr, *pFilterDown = nullptr;
    int NumFilterValues = 0, NumAcrossValues = 0, NumDownValues = 0;
    CThumbnailFixture()
    {
        Thumbnail.Create(kThumbWidth, kThumbHeight, 16);
        // pixman wants rows of whole 32-bit words: it keeps its own thumbnail (and the narrowed screen between the
        // two passes).
        pPixThumbnail = pixman_image_create_bits(PIXMAN_r5g6b5, kThumbWidth, kThumbHeight, nullptr, 0);
        pPixHalfway = pixman_image_create_bits(PIXMAN_r5g6b5, kThumbWidth, kScreenHeight, nullptr, 0);
        const pixman_fixed_t ScaleX = pixman_double_to_fixed(double(kScreenWidth) / kThumbWidth);
        const pixman_fixed_t ScaleY = pixman_double_to_fixed(double(kScreenHeight) / kThumbHeight);
        pFilter = pixman_filter_create_separable_convolution(&NumFilterValues, ScaleX, ScaleY, PIXMAN_KERNEL_IMPULSE,
                                                             PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_CUBIC,
                                                             PIXMAN_KERNEL_CUBIC, 1, 1);
        pFilterAcross = pixman_filter_create_separable_convolution(&NumAcrossValues, ScaleX, pixman_int_to_fixed(1),
                                                                   PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
                                                                   PIXMAN_KERNEL_CUBIC, PIXMAN_KERNEL_BOX, 1, 1);
        pFilterDown = pixman_filter_create_separable_convolution(&NumDownValues, pixman_int_to_fixed(1), ScaleY,
                                                                 PIXMAN_KERNEL_IMPULSE, PIXMAN_KERNEL_IMPULSE,
                                                                 PIXMAN_KERNEL_BOX, PIXMAN_KERNEL_CUBIC, 1, 1);
    }
};
CThumbnailFixture& ThumbnailFixture()
{
    static CThumbnailFixture s_Fixture;
    return s_Fixture;
}

void BM_Thumbnail_Project(benchmark::State& State)
{
    CFixture& F = Fixture();
    CThumbnailFixture& T = ThumbnailFixture();
    for (auto _ : State)
    {
        CRect SourceRect(0, 0, kScreenWidth, kScreenHeight), DestRect(0, 0, kThumbWidth, kThumbHeight);
        T.Thumbnail.Blit(&F.Copy, &SourceRect, &DestRect, &GetBlitFilterScale());
        benchmark::ClobberMemory();
    }
}
void BM_Thumbnail_pixman(benchmark::State& State)
{
    CFixture& F = Fixture();
    CThumbnailFixture& T = ThumbnailFixture();
    pixman_transform_t Transform;
    pixman_transform_init_scale(&Transform, pixman_double_to_fixed(double(kScreenWidth) / kThumbWidth),
                                pixman_double_to_fixed(double(kScreenHeight) / kThumbHeight));
    pixman_image_set_transform(F.pPixCopy, &Transform);
    pixman_image_set_filter(F.pPixCopy, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, T.pFilter, T.NumFilterValues);
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_SRC, F.pPixCopy, nullptr, T.pPixThumbnail, 0, 0, 0, 0, 0, 0, kThumbWidth,
                               kThumbHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_set_transform(F.pPixCopy, nullptr);
    pixman_image_set_filter(F.pPixCopy, PIXMAN_FILTER_NEAREST, nullptr, 0);
}
void BM_Thumbnail_pixmanTwoPasses(benchmark::State& State)
{
    CFixture& F = Fixture();
    CThumbnailFixture& T = ThumbnailFixture();
    pixman_transform_t Across, Down;
    pixman_transform_init_scale(&Across, pixman_double_to_fixed(double(kScreenWidth) / kThumbWidth),
                                pixman_int_to_fixed(1));
    pixman_transform_init_scale(&Down, pixman_int_to_fixed(1),
                                pixman_double_to_fixed(double(kScreenHeight) / kThumbHeight));
    pixman_image_set_transform(F.pPixCopy, &Across);
    pixman_image_set_filter(F.pPixCopy, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, T.pFilterAcross, T.NumAcrossValues);
    pixman_image_set_transform(T.pPixHalfway, &Down);
    pixman_image_set_filter(T.pPixHalfway, PIXMAN_FILTER_SEPARABLE_CONVOLUTION, T.pFilterDown, T.NumDownValues);
    for (auto _ : State)
    {
        pixman_image_composite(PIXMAN_OP_SRC, F.pPixCopy, nullptr, T.pPixHalfway, 0, 0, 0, 0, 0, 0, kThumbWidth,
                               kScreenHeight);
        pixman_image_composite(PIXMAN_OP_SRC, T.pPixHalfway, nullptr, T.pPixThumbnail, 0, 0, 0, 0, 0, 0, kThumbWidth,
                               kThumbHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_set_transform(F.pPixCopy, nullptr);
    pixman_image_set_filter(F.pPixCopy, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// A light and a shadow of the 64 x 64 run-length sprite, beside the half-level colour-key blit of the same sprite.
void BM_Light_ProjectRunLength(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.RunLengthAlphaSprite, kSpriteX, kSpriteY, &GetBlitAmplifyLight());
        benchmark::ClobberMemory();
    }
}
void BM_Shadow_ProjectRunLength(benchmark::State& State)
{
    CFixture& F = Fixture();
    for (auto _ : State)
    {
        F.Screen.BlitClipped(&F.RunLengthAlphaSprite, kSpriteX, kSpriteY, &GetBlitAsShadow());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_Copy_memcpy);
BENCHMARK(BM_Copy_Project);
BENCHMARK(BM_Copy_SDL);
BENCHMARK(BM_Copy_pixman);
BENCHMARK(BM_Key_Project);
BENCHMARK(BM_Key_ProjectRunLength);
BENCHMARK(BM_Key_SDL);
BENCHMARK(BM_Key_SDLPlain);
BENCHMARK(BM_Half_ProjectRunLength);
BENCHMARK(BM_Half_SDL);
BENCHMARK(BM_Alpha32_Project);
BENCHMARK(BM_Alpha32_SDL);
BENCHMARK(BM_Alpha32_SDLPlain);
BENCHMARK(BM_Alpha32_pixman);
BENCHMARK(BM_Alpha32_ProjectRunLength);
BENCHMARK(BM_Scale_Project);
BENCHMARK(BM_Scale_SDL);
BENCHMARK(BM_Scale_pixman);
BENCHMARK(BM_Convert32_Project);
BENCHMARK(BM_Convert32_SDL);
BENCHMARK(BM_Gamma_Project);
BENCHMARK(BM_Wrap_Project);
BENCHMARK(BM_Wrap_pixman);
BENCHMARK(BM_Turned_Project);
BENCHMARK(BM_Turned_pixman);
BENCHMARK(BM_Thumbnail_Project);
BENCHMARK(BM_Thumbnail_pixman);
BENCHMARK(BM_Thumbnail_pixmanTwoPasses);
BENCHMARK(BM_Light_ProjectRunLength);
BENCHMARK(BM_Shadow_ProjectRunLength);

// The load average of the last minute, five and fifteen minutes, as /proc/loadavg gives it.
std::string LoadAverage()
{
    std::string Text = "unknown";
    if (std::FILE* pFile = std::fopen("/proc/loadavg", "r"))
    {
        double Load[3];
        if (std::fscanf(pFile, "%lf %lf %lf", &Load[0], &Load[1], &Load[2]) == 3)
        {
            char Buffer[64];
            std::snprintf(Buffer, sizeof Buffer, "%.2f %.2f %.2f", Load[0], Load[1], Load[2]);
            Text = Buffer;
        }
        std::fclose(pFile);
    }
    return Text;
}

// Keeps each run's processor time per iteration (the median when repetitions are asked for): on a shared machine the
// wall-clock time also counts the waits for a processor.
class CProcessorTimeReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
            if (R.aggregate_name.empty() || R.aggregate_name == "median")
                Times[R.run_name.function_name] = R.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Times;
};

// A project row and the peers doing the same work; the ratio is the fastest peer's time over the row's.
struct CPeerRow
{
    const char* Row;
    std::vector<const char*> Peers;
};
} // namespace

int main(int argc, char** argv)
{
    const std::string LoadBefore = LoadAverage();
    benchmark::Initialize(&argc, argv);
    CProcessorTimeReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    auto Time = [&Reporter](const char* Name) {
        auto Found = Reporter.Times.find(Name);
        return Found == Reporter.Times.end() ? 0.0 : Found->second;
    };

    // Each line: how many times longer the other takes than the project (above 1: the project is faster).
    static const std::pair<const char*, const char*> kPairs[] = {
        {"BM_Copy_memcpy", "BM_Copy_Project"},
        {"BM_Copy_SDL", "BM_Copy_Project"},
        {"BM_Copy_pixman", "BM_Copy_Project"},
        {"BM_Key_SDLPlain", "BM_Key_Project"},
        {"BM_Key_SDL", "BM_Key_Project"},
        {"BM_Key_SDL", "BM_Key_ProjectRunLength"},
        {"BM_Half_SDL", "BM_Half_ProjectRunLength"},
        {"BM_Alpha32_SDLPlain", "BM_Alpha32_Project"},
        {"BM_Alpha32_SDL", "BM_Alpha32_Project"},
        {"BM_Alpha32_pixman", "BM_Alpha32_Project"},
        {"BM_Alpha32_SDL", "BM_Alpha32_ProjectRunLength"},
        {"BM_Alpha32_pixman", "BM_Alpha32_ProjectRunLength"},
        {"BM_Scale_SDL", "BM_Scale_Project"},
        {"BM_Scale_pixman", "BM_Scale_Project"},
        {"BM_Convert32_SDL", "BM_Convert32_Project"},
        {"BM_Copy_memcpy", "BM_Gamma_Project"},
        {"BM_Wrap_pixman", "BM_Wrap_Project"},
        {"BM_Turned_pixman", "BM_Turned_Project"},
        {"BM_Thumbnail_pixman", "BM_Thumbnail_Project"},
        {"BM_Thumbnail_pixmanTwoPasses", "BM_Thumbnail_Project"},
        {"BM_Half_ProjectRunLength", "BM_Light_ProjectRunLength"},
        {"BM_Half_ProjectRunLength", "BM_Shadow_ProjectRunLength"},
    };
    std::printf("\nProcessor time of the reference / that of the project's blit (above 1: the project is faster)\n");
    for (const auto& [Slower, Faster] : kPairs)
        if (Time(Slower) > 0 && Time(Faster) > 0)
            std::printf("  %-28s / %-28s %6.2f\n", Slower, Faster, Time(Slower) / Time(Faster));

    // Each sprite row against the peers doing the same work on the same form of the sprite: the plain rows against
    // SDL's plain blits (*_SDLPlain) and pixman, the run-length rows against SDL's run-length form (SDL_RLEACCEL,
    // *_SDL) and pixman.
    static const CPeerRow kSpriteRows[] = {
        {"BM_Key_Project", {"BM_Key_SDLPlain"}},
        {"BM_Key_ProjectRunLength", {"BM_Key_SDL"}},
        {"BM_Half_ProjectRunLength", {"BM_Half_SDL"}},
        {"BM_Alpha32_Project", {"BM_Alpha32_SDLPlain", "BM_Alpha32_pixman"}},
        {"BM_Alpha32_ProjectRunLength", {"BM_Alpha32_SDL", "BM_Alpha32_pixman"}},
        {"BM_Turned_Project", {"BM_Turned_pixman"}},
    };
    std::printf(
        "\nSprite rows: processor time of the fastest peer / that of the project's blit (_SDL: SDL's run-length "
        "form, _SDLPlain: its plain form)\n");
    for (const CPeerRow& Row : kSpriteRows)
    {
        double Best = 0;
        const char* pBest = nullptr;
        for (const char* pPeer : Row.Peers)
            if (Time(pPeer) > 0 && (!pBest || Time(pPeer) < Best)) Best = Time(pPeer), pBest = pPeer;
        if (pBest && Time(Row.Row) > 0) std::printf("  %-28s vs %-28s %6.2f\n", Row.Row, pBest, Best / Time(Row.Row));
    }
    std::printf("\nLoad average (1, 5, 15 min): %s before the run, %s after\n", LoadBefore.c_str(),
                LoadAverage().c_str());
    benchmark::Shutdown();
    return 0;
}

// Text drawing: a 60-character line of 12-point text into a 16-bit frame from the font's cached letters, beside the
// same line with FreeType rendering every glyph each time, and a copy of the line's area as the memory reference.
#include "FontDataRoot.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
const char* const kLine = "The quick brown fox jumps over the lazy dog, 0123456789 ABC.";
static_assert(sizeof("The quick brown fox jumps over the lazy dog, 0123456789 ABC.") == 61, "60 characters");

SFontDataRoot& Content()
{
    static SFontDataRoot s_Content("font");
    return s_Content;
}

void BM_DrawLineCachedLetters(benchmark::State& State)
{
    if (!Content().bReady) return State.SkipWithError("DejaVuSans.ttf is missing");
    CFont Font;
    CFrame Dest;
    Dest.Create(800, 40, 16);
    Font.DrawText(&Dest, 0, 20, kLine, 0, 0); // the letters are rendered once, outside the timing
    for (auto _ : State)
    {
        Font.DrawText(&Dest, 0, 20, kLine, 0, 0);
        benchmark::DoNotOptimize(Dest.m_pBuffer);
    }
    State.SetItemsProcessed(State.iterations() * 60);
}
BENCHMARK(BM_DrawLineCachedLetters);

void BM_DrawLineRenderingEveryGlyph(benchmark::State& State)
{
    if (!Content().bReady) return State.SkipWithError("DejaVuSans.ttf is missing");
    CFreeTypeFontFace Face;
    Face.Create("Resources/!default.ttf", 12.0f);
    const CColor White(255, 255, 255, 255);
    CFrame Dest;
    Dest.Create(800, 40, 16);
    CFrame Letter;
    for (auto _ : State)
    {
        int x = 0;
        for (const char* p = kLine; *p; ++p)
        {
            Face.RenderGlyph(&Letter, static_cast<unsigned char>(*p), &White);
            Dest.BlitClipped(&Letter, x, 20, &GetBlitTrans());
            x += static_cast<int>(Letter.GetWidth());
        }
        benchmark::DoNotOptimize(Dest.m_pBuffer);
    }
    State.SetItemsProcessed(State.iterations() * 60);
}
BENCHMARK(BM_DrawLineRenderingEveryGlyph);

// The memory reference: copying the 16-bit area the line covers (about 420 x 16 pixels).
void BM_MemcpyLineArea(benchmark::State& State)
{
    std::vector<unsigned char> Source(420 * 16 * 2, 7), Dest(Source.size());
    for (auto _ : State)
    {
        std::memcpy(Dest.data(), Source.data(), Source.size());
        benchmark::DoNotOptimize(Dest.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyLineArea);
} // namespace

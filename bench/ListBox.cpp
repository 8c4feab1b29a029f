// Drawing a list box of 10,000 rows scrolled to the middle beside the same list at the top: only the rows in view
// are drawn, so the two cost the same; the ratio is printed after the run.
#include "FontDataRoot.h"
#include "RatioReporter.h"
#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "frames/FreeTypeFontFace.h"
#include "frames/ProxyFrame.h"
#include "foundation/VirtualArray.h"
#include "shell/windows/JListBox.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
constexpr int kRows = 10000;

// The default face, a 12-point font, and a list of 10,000 items.
struct SContent
{
    SContent() : Data("list")
    {
        Font.SetPointSize(12.0f);
        CJWindow::SetDefaultFont(&Font);
        for (int i = 0; i < kRows; ++i)
        {
            char Name[32];
            std::snprintf(Name, sizeof Name, "Item %05d of the long list", i);
            Items.Add(Name, 0u);
        }
        Screen.Create(400, 400, 16);
    }
    ~SContent() { CJWindow::SetDefaultFont(nullptr); }
    SFontDataRoot Data;
    CFont Font;
    CDynamicList Items;
    CFrame Screen;
};

SContent& Content()
{
    static SContent s_Content;
    return s_Content;
}

void DrawList(benchmark::State& State, bool bMiddle)
{
    SContent& c = Content();
    if (!c.Data.bReady) return State.SkipWithError("DejaVuSans.ttf is missing");
    CJListBox* pList = JNEW CJListBox(nullptr, &c.Items, nullptr, 999999, 0);
    pList->SetPositionAndSize(0, 0, 300, 360);
    pList->SelectRow(bMiddle ? kRows / 2 : 3, 1);
    pList->CentreSelection();
    // The window frame the toolkit hands a window: offset and clipped to the list.
    COffsetClippedProxyFrame Proxy(&c.Screen);
    Proxy.SetOffset(0, 0);
    Proxy.SetClippingRect(CRect(0, 0, 300, 360));
    for (auto _ : State)
    {
        pList->Draw(&Proxy);
        benchmark::ClobberMemory();
    }
    State.counters["rows shown"] = static_cast<double>(pList->GetNumVisibleRows());
    State.counters["scroll"] = static_cast<double>(pList->GetScrollPos());
    pList->Destroy();
}

void BM_DrawListAtTop(benchmark::State& State)
{
    DrawList(State, false);
}
BENCHMARK(BM_DrawListAtTop)->Unit(benchmark::kMicrosecond);

void BM_DrawListInTheMiddle(benchmark::State& State)
{
    DrawList(State, true);
}
BENCHMARK(BM_DrawListInTheMiddle)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksWithRatios(argc, argv, {{"BM_DrawListInTheMiddle", "BM_DrawListAtTop"}},
                                   "Drawing 10,000 rows scrolled to the middle over the same list at the top:");
}

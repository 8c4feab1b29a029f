// Filling and laying out the image browser's grid with no-image items at two sizes, beside a copy of as many cell
// records: the time per item stays flat when the layout is linear in the item count.
#include "editors/ImageBrowser.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{
void GridFillAndLayOut(benchmark::State& State)
{
    const int Items = static_cast<int>(State.range(0));
    CImageBrowser Grid(nullptr);
    Grid.SetSize(600, 400);
    for (auto _ : State)
    {
        Grid.Clear();
        for (int i = 0; i < Items; ++i)
            Grid.AddItem(nullptr, i, nullptr);
        Grid.LayOut();
        benchmark::DoNotOptimize(Grid.GetCell(static_cast<u32>(Items - 1))->Rect.top);
    }
    State.SetItemsProcessed(State.iterations() * Items);
}

// The reference: copying as many cell records.
void CopyCellRecords(benchmark::State& State)
{
    const size_t Items = static_cast<size_t>(State.range(0));
    std::vector<CImageBrowserCell> From(Items), To(Items);
    for (auto _ : State)
    {
        std::memcpy(static_cast<void*>(To.data()), From.data(), Items * sizeof(CImageBrowserCell));
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Items));
}
} // namespace

BENCHMARK(GridFillAndLayOut)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyCellRecords)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

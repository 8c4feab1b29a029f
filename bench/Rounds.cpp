// Rounds of 300 and of 4,000 normal bricks (the larger file about 1 MB): reading the round text with its clean-up,
// and building the round onto a playfield with its bricks hidden; beside a copy of the same bytes. Time per brick
// (items) shows whether the work grows linearly with the round.
#include "bricks/BrickBasicDestructible.h"
#include "files/FileSystem.h"
#include "game/Playfield.h"
#include "properties/ChoiceProperty.h"
#include "rounds/BrickLayout.h"
#include "sprites/SpriteList.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A data root with one normal style sheet, a playfield, and the text of a round of Count bricks in rows.
struct SRoundText
{
    explicit SRoundText(int Count)
    {
        Root = std::filesystem::temp_directory_path() / ("tavolin-bench-rounds-" + std::to_string(getpid()));
        std::filesystem::create_directories(Root / "Resources" / "Brick Style Sheets");
        std::ofstream(Root / "Resources" / "Brick Style Sheets" / "!None.BrickStyleSheet")
            << "CBrickStyleSheetNormal\r\n{\r\n}\r\n";
        std::ofstream(Root / "Resources" / "Brick Style Sheets" / "Normal.BrickStyleSheet")
            << "CBrickStyleSheetNormal\r\n{\r\nScore=10\r\n}\r\n";
        SetDataRoot(Root.c_str());
        CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
        pSheets->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        pPlayfield = JNEW CPlayfield;
        SetPlayfield(pPlayfield);
        CBrickLayout Layout;
        const int Normal = pSheets->Find("Normal", -1);
        for (int i = 0; i < Count; ++i)
        {
            CBrickBase* pBrick = JNEW CBrickNormal;
            pBrick->m_Name = Layout.MakeUniqueBrickName(CJString());
            // Rows of 14 inside the play area; larger rounds stack their rows over each other.
            pBrick->m_BrickPosition =
                CFPoint(20.0f + 40.0f * static_cast<float>(i % 14), 20.0f + 24.0f * static_cast<float>((i / 14) % 22));
            pBrick->m_StyleSheetIndex = Normal;
            Layout.m_InitialBrickLayout.Add(pBrick);
        }
        int Length = 0;
        u8* pText = Layout.WriteToTextBuffer(&Length);
        Text.assign(reinterpret_cast<const char*>(pText), static_cast<size_t>(Length));
        delete[] pText;
    }
    ~SRoundText()
    {
        SetPlayfield(nullptr);
        delete pPlayfield;
        CBrickStyleSheetArray::Instance()->RemoveAll();
        SetDataRoot(".");
        std::filesystem::remove_all(Root);
    }
    // The round as the round list reads it.
    CBrickLayout* Read() const
    {
        CMissingChoicesReadAsNone MissingReadAsNone;
        return static_cast<CBrickLayout*>(CObject::CreateFromText(Text.data(), static_cast<int>(Text.size())));
    }
    std::filesystem::path Root;
    CPlayfield* pPlayfield = nullptr;
    std::string Text;
};

void BM_ReadRound(benchmark::State& State)
{
    SRoundText Round(static_cast<int>(State.range(0)));
    for (auto _ : State)
    {
        std::unique_ptr<CBrickLayout> pLayout(Round.Read());
        if (!pLayout || pLayout->m_InitialBrickLayout.GetNumItems() != static_cast<u32>(State.range(0)))
        {
            State.SkipWithError("the round did not read whole");
            return;
        }
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
    State.counters["bytes"] = static_cast<double>(Round.Text.size());
}
BENCHMARK(BM_ReadRound)->Arg(300)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_BuildRound(benchmark::State& State)
{
    SRoundText Round(static_cast<int>(State.range(0)));
    std::unique_ptr<CBrickLayout> pLayout(Round.Read());
    for (auto _ : State)
        pLayout->BuildPlayfield(true);
    Round.pPlayfield->m_pBricks->DeleteAllSprites();
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
// Past 2,000 the playfield's cap leaves bricks out: the build stays at the cap.
BENCHMARK(BM_BuildRound)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference: copying the same bytes.
void BM_CopyRoundBytes(benchmark::State& State)
{
    SRoundText Round(static_cast<int>(State.range(0)));
    std::vector<char> Copy(Round.Text.size());
    for (auto _ : State)
    {
        std::memcpy(Copy.data(), Round.Text.data(), Round.Text.size());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations() * State.range(0));
}
BENCHMARK(BM_CopyRoundBytes)->Arg(300)->Arg(4000);
} // namespace

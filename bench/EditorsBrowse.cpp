// Filling and laying out the image browser's grid with no-image items and with frame items, and the backward
// dependency search over generated small objects, each at two sizes beside a copy of as many cell records: the time
// per item stays flat when the work is linear in the item count.
#include "editors/DependencyBrowser.h"
#include "editors/ImageBrowser.h"

#include "blit/BlitType.h"
#include "editors/FrameBrowserItem.h"
#include "files/DirectoryTree.h"
#include "frames/Frame.h"
#include "frames/FrameList.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"
#include "properties/ChoiceProperty.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A registered list of objects kept in memory: always loaded, so the search costs only its walk.
class CBenchAssetList : public CObjectFileArray
{
public:
    CBenchAssetList(const char* ListName, size_t Count) : m_Stats(Count), m_Objects(Count, nullptr)
    {
        for (size_t i = 0; i < Count; ++i)
            m_Names.push_back("Assets/" + std::to_string(i));
        GetFileListList()->AddList(ListName, nullptr, this, nullptr, 0);
    }
    ~CBenchAssetList() override
    {
        for (CObject* pObject : m_Objects)
            delete pObject;
    }
    const char* GetItemName(int Index) override { return m_Names[static_cast<size_t>(Index)].c_str(); }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    bool IsFileBacked() override { return true; }
    bool IsItemLoaded(int) override { return true; }
    CObject* GetItemObject(int Index) override { return m_Objects[static_cast<size_t>(Index)]; }
    CObjectFileArrayItemStats* GetItemStats(int Index) override { return &m_Stats[static_cast<size_t>(Index)]; }
    void LoadItem(int) override {}
    void UnloadItem(int) override {}

    std::vector<std::string> m_Names;
    std::vector<CObjectFileArrayItemStats> m_Stats;
    std::vector<CObject*> m_Objects;
};

CBenchAssetList* s_pTargets = nullptr;

// The property's list is the benchmark's target list.
class CBenchListProperty : public CListPropertyABC
{
public:
    CBenchListProperty(const char* Name, int Offset)
        : CListPropertyABC(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, nullptr, nullptr, 0)
    {
    }
    CProperty* Clone() const override { return JNEW CBenchListProperty(*this); }
    CVirtualArray* GetList(const CObject*) const override { return s_pTargets; }
};
} // namespace

// A small asset: a name-like number and one reference into the target list.
class CBenchSmallAsset : public CObject
{
    DECLARE_CLASS_INFO(CBenchSmallAsset)
    static void DeclareProperties();
    CBenchSmallAsset() { InitializeProperties(); }
    ~CBenchSmallAsset() override { DestroyProperties(); }
    s32 m_Uses = 0;
};

IMPLEMENT_CLASS_INFO(CBenchSmallAsset, CObject, 0.0f)

void CBenchSmallAsset::DeclareProperties()
{
    ADD_PROPERTY(CBenchSmallAsset, JNEW CBenchListProperty("Uses", JMEMBER_OFFSET(CBenchSmallAsset, m_Uses)));
}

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

// Frame items: each cell measures a 40 x 30 frame of an in-memory frame list.
void GridFillAndLayOutFrames(benchmark::State& State)
{
    const int Items = static_cast<int>(State.range(0));
    InitBlitters();
    SetGameBitDepth(16);
    std::unique_ptr<CFrameList> pFrames(JNEW CFrameList);
    for (int i = 0; i < Items; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->Create(40, 30, 16);
        pFrames->AddItem(pFrame, ("Pictures/" + std::to_string(i)).c_str());
    }
    CDirectoryTree* pTree = pFrames->GetDirectoryTree();
    CImageBrowser Grid(nullptr);
    Grid.SetSize(600, 400);
    for (auto _ : State)
    {
        Grid.Clear();
        for (int i = 0; i < Items; ++i)
            Grid.AddItem(pTree, i, &CreateFrameBrowserItem);
        Grid.LayOut();
        benchmark::DoNotOptimize(Grid.GetCell(static_cast<u32>(Items - 1))->Rect.top);
    }
    Grid.Clear();
    State.SetItemsProcessed(State.iterations() * Items);
}

// The search for what refers to one target among as many small objects, every tenth of which refers to it.
void BackwardDependencySearch(benchmark::State& State)
{
    const size_t Items = static_cast<size_t>(State.range(0));
    std::unique_ptr<CBenchAssetList> pTargets(JNEW CBenchAssetList("Bench Targets", 10));
    s_pTargets = pTargets.get();
    for (size_t i = 0; i < 10; ++i)
        pTargets->m_Objects[i] = JNEW CBenchSmallAsset;
    std::unique_ptr<CBenchAssetList> pAssets(JNEW CBenchAssetList("Bench Assets", Items));
    for (size_t i = 0; i < Items; ++i)
    {
        auto* pAsset = JNEW CBenchSmallAsset;
        pAsset->m_Uses = static_cast<s32>(i % 10);
        pAssets->m_Objects[i] = pAsset;
    }
    CAssetDependencyFinder Finder;
    for (auto _ : State)
    {
        Finder.Search(pTargets.get(), 3);
        benchmark::DoNotOptimize(Finder.m_References.GetNumItems());
    }
    if (Finder.m_References.GetNumItems() != Items / 10) State.SkipWithError("the search found the wrong assets");
    pAssets.reset();
    pTargets.reset();
    s_pTargets = nullptr;
    State.SetItemsProcessed(State.iterations() * static_cast<int64_t>(Items));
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
BENCHMARK(GridFillAndLayOutFrames)->Arg(250)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BackwardDependencySearch)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(CopyCellRecords)->Arg(1000)->Arg(2000)->Unit(benchmark::kMicrosecond);

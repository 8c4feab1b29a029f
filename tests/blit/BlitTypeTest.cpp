// Blit types: the loop table and its cached look-up, the blend level and its stream form, the numbered list and
// the shared tables.
#include "blit/BlitFilterScale.h"
#include "blit/BlitLoops.h"
#include "blit/BlitNormal.h"
#include "blit/BlitNormalWrap.h"
#include "blit/BlitTrans.h"
#include "blit/BlitType.h"
#include "blit/Pixels.h"
#include "files/MemFileBuf.h"
#include "frames/Frame.h"
#include "support/RunLengthFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{
class CTestBlitType : public CBlitType
{
};

void LoopA(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*) {}
void LoopB(CFrameInterface*, const CRect*, CFrameInterface*, const CRect*, CBlitType*) {}

class BlitTypes : public ::testing::Test
{
protected:
    void SetUp() override { InitBlitters(); }
};
} // namespace

TEST_F(BlitTypes, LookUpIsCachedByFormatPairIncludingMisses)
{
    CTestBlitType Type;
    Type.AddFuncInfo(16, 0, 16, 0, LoopA);
    Type.AddFuncInfo(16, 0, 16, 0, LoopB);
    EXPECT_EQ(Type.GetNumFuncInfos(), 1u);
    Type.AddFuncInfo(16, 4, 32, 0, LoopA);
    CFrame Plain16, Plain32, Plain8;
    Plain16.Create(2, 2, 16), Plain32.Create(2, 2, 32), Plain8.Create(2, 2, 8);
    EXPECT_EQ(Type.GetBlitFunc(&Plain16, &Plain16), LoopB);
    EXPECT_EQ(Type.m_LastFormatKey, (0x40u << 16) + 0x40u);
    EXPECT_EQ(Type.GetBlitFunc(&Plain8, &Plain16), nullptr);
    // A cached miss answers without a search: a loop registered behind the cache's back is not seen.
    Type.m_FuncInfoList[0].m_SourceBitDepth = 8;
    EXPECT_EQ(Type.GetBlitFunc(&Plain8, &Plain16), nullptr);
    EXPECT_EQ(Type.GetBlitFunc(&Plain16, &Plain32), nullptr);
    EXPECT_EQ(Type.GetBlitFunc(&Plain8, &Plain16), LoopB);
}

TEST_F(BlitTypes, BlendLevelGivesByteAndStepAndStaysInRange)
{
    CTestBlitType Type;
    struct
    {
        float Level;
        int Byte, Step;
    } const Cases[] = {
        {1.0f, 255, 0},   {0.5f, 128, 2}, {0.0f, 0, 5},  {0.2f, 51, 4},
        {0.999f, 255, 0}, {2.0f, 255, 0}, {-1.0f, 0, 5}, {std::numeric_limits<float>::quiet_NaN(), 0, 5}};
    for (const auto& Case : Cases)
    {
        Type.SetBlendLevel(Case.Level);
        EXPECT_EQ(Type.GetBlendLevelByte(), Case.Byte) << Case.Level;
        EXPECT_EQ(Type.GetBlendStep(), Case.Step) << Case.Level;
        EXPECT_TRUE(Type.GetBlendLevel() >= 0.0f && Type.GetBlendLevel() <= 1.0f);
    }
}

TEST_F(BlitTypes, WriteThenReadRestoresTheLevelAndAShortReadChangesNothing)
{
    CTestBlitType A, B;
    A.SetBlendLevel(0.3f);
    CMemFileBuf* pBuffer = JNEW CMemFileBuf;
    A.Write(pBuffer);
    pBuffer->Seek(0);
    B.Read(pBuffer);
    EXPECT_EQ(B.GetBlendLevel(), 0.3f);
    EXPECT_EQ(B.GetBlendLevelByte(), A.GetBlendLevelByte());
    EXPECT_EQ(B.GetBlendStep(), A.GetBlendStep());
    B.SetBlendLevel(0.7f);
    B.Read(pBuffer); // at the end: nothing left to read
    EXPECT_EQ(B.GetBlendLevel(), 0.7f);
    delete pBuffer;
}

TEST_F(BlitTypes, TheListNumbersTheSevenGlobalTypes)
{
    CBlitTypeList* pList = GetBlitTypeList();
    ASSERT_EQ(pList->GetNumItems(), 7u);
    const char* Names[] = {"Normal Scale",     "Normal",         "Blend Black Bias",
                           "Blend Test Light", "Blit As Shadow", "Blend Amplify Light",
                           "Transparent Mask"};
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(pList->GetItemName(i), Names[i]);
    EXPECT_EQ(pList->Find("Transparent Mask", -1), 6);
    EXPECT_EQ(pList->GetValue(6), &GetBlitTrans());
    EXPECT_EQ(pList->GetValue(1), &GetBlitNormal());
    InitBlitters();
    EXPECT_EQ(pList->GetNumItems(), 7u);
}

TEST_F(BlitTypes, ColourKeyTypeHasNoLoopFrom16To8AndTintTypesOnlyInto32AndGameDepth)
{
    CFrame Plain8, Plain16, Plain32;
    Plain8.Create(1, 1, 8), Plain16.Create(1, 1, 16), Plain32.Create(1, 1, 32);
    EXPECT_NE(GetBlitTrans().GetBlitFunc(&Plain8, &Plain16), nullptr);
    EXPECT_EQ(GetBlitTrans().GetBlitFunc(&Plain16, &Plain8), nullptr);
    // The tinting types draw 32-bit sources into 32 bits, and 32- and 16-bit sources into 16 bits (the game depth).
    CBlitTransBlendMultColor Mult;
    EXPECT_NE(Mult.GetBlitFunc(&Plain16, &Plain16), nullptr);
    EXPECT_NE(Mult.GetBlitFunc(&Plain32, &Plain16), nullptr);
    EXPECT_NE(Mult.GetBlitFunc(&Plain32, &Plain32), nullptr);
    EXPECT_EQ(Mult.GetBlitFunc(&Plain16, &Plain32), nullptr);
    EXPECT_EQ(Mult.GetBlitFunc(&Plain8, &Plain16), nullptr);
}

TEST_F(BlitTypes, SharedTablesHoldTheirValues)
{
    EXPECT_EQ(PackRGB565(255, 255, 255), 0xFFFF);
    EXPECT_EQ(PackRGB565(4, 2, 4), 0);
    EXPECT_EQ(PackRGB565(200, 100, 50), 0xC326);
    EXPECT_EQ(PackRGB555(128, 128, 128), 0x4210);
    EXPECT_EQ(PackRGB565(256 + 255, 0, 0), 0xF800); // channels are taken modulo 256
    EXPECT_EQ(g_ScaleTable[255][77], 77u);
    EXPECT_EQ(g_ScaleTable[128][255], 128u);
    const int Steps[][2] = {{42, 5}, {43, 4}, {127, 3}, {128, 2}, {213, 1}, {214, 0}};
    for (const auto& Step : Steps)
        EXPECT_EQ(g_BlendStepTable[Step[0]], Step[1]) << Step[0];
    EXPECT_EQ(g_ClampTable[300], 255u);
    EXPECT_EQ(g_ClampTable[17], 17u);
    // Widening a 5-6-5 pixel and packing it again gives it back, which the 32-to-16 blend relies on for alpha 0.
    for (u32 v = 0; v < 65536; ++v)
        ASSERT_EQ(PackRGB565(g_Expand5To8[v >> 11], g_Expand6To8[(v >> 5) & 63], g_Expand5To8[v & 31]), v) << v;
    // Every span table is complete before the first blit.
    for (int n = 17; n < 64; ++n)
        ASSERT_TRUE(g_Spans16Plain.Copy[n] && g_Spans16Alpha.Fill[n] && g_Spans16LevelAlpha.Copy[n] &&
                    g_Spans16To32.Copy[n] && g_Spans16To555Level.Fill[n]);
}

TEST(BlitTables, PackersUseTheirStartUpFormulaUntilTheTablesAreBuilt)
{
    ResetBlitPackingTables();
    EXPECT_EQ(PackRGB565(4, 2, 4), 0x0821);
    EXPECT_EQ(PackRGB565(200, 100, 50), 0xCB26);
    InitBlitters();
    EXPECT_EQ(PackRGB565(4, 2, 4), 0);
}

TEST(BlitTables, PaletteFormsKeepOnlyEntryZeroAtZero)
{
    InitBlitters();
    CPalette Palette;
    Palette.SetType(CPalette::kTypeRGB);
    for (int i = 0; i < 256; ++i)
        Palette.SetColor(i, 255, 255, 255);
    Palette.SetColor(0, 0, 0, 0);
    Palette.SetColor(5, 0, 0, 0);
    BuildPalette16BitTables(Palette);
    EXPECT_EQ(g_Palette565Table[0], 0u);
    EXPECT_EQ(g_Palette565Table[5], 1u);
    EXPECT_EQ(g_Palette565Table[6], 0xFFFFu);
    EXPECT_EQ(g_Palette555Table[6], 0x7FFFu);
    CPalette Empty;
    BuildPalette16BitTables(Empty); // nothing to read: the tables stay
    EXPECT_EQ(g_Palette565Table[6], 0xFFFFu);
}

// Every blit type the game draws its pictures with has a loop for every frame the game makes at each screen depth it
// starts at (16 and 32 bits): plain and run-length frames at 16 bits, frames with their alpha kept at 32.
TEST_F(BlitTypes, EveryTypeTheGameDrawsWithHasALoopForEveryFormatOfEachScreenDepth)
{
    CFrame Plain16, RunLength16, Plain32, Screen16, Screen32;
    Plain16.Create(2, 2, 16), Plain32.Create(2, 2, 32), Screen16.Create(2, 2, 16), Screen32.Create(2, 2, 32);
    MakeRunLength16(RunLength16, 2, 2, {1, 2, 3, 4});
    const struct
    {
        CFrame* pScreen;
        std::vector<CFrame*> Sources;
    } kDepths[] = {{&Screen16, {&Plain16, &RunLength16}}, {&Screen32, {&Plain32}}};
    std::vector<std::pair<std::string, CBlitType*>> Types;
    CBlitTypeList* pList = GetBlitTypeList();
    for (u32 i = 0; i < pList->GetNumItems(); ++i)
        Types.emplace_back(pList->GetItemName(static_cast<int>(i)), pList->GetValue(static_cast<int>(i)));
    Types.emplace_back("filtered scale", &GetBlitFilterScale());
    Types.emplace_back("wrap", &GetBlitNormalWrapAny());
    Types.emplace_back("wrap powers of two", &GetBlitNormalWrapPow2());
    Types.emplace_back("wrap columns", &GetBlitNormalWrapXPow2());
    Types.emplace_back("wrap rows", &GetBlitNormalWrapYPow2());
    for (const auto& Depth : kDepths)
        for (CFrame* pSource : Depth.Sources)
            for (const auto& [Name, pType] : Types)
            {
                // A plain 16-bit frame has no alpha to cast a shadow with: only run-length frames cast one there.
                if (Name == "Blit As Shadow" && pSource == &Plain16) continue;
                // The scaling and wrapping types read plain frames (the off-screen picture, pictures made to be
                // scaled, textures).
                const bool bReadsPlain =
                    Name == "Normal Scale" || Name == "filtered scale" || Name.rfind("wrap", 0) == 0;
                if (bReadsPlain && pSource == &RunLength16) continue;
                EXPECT_NE(pType->GetBlitFunc(pSource, Depth.pScreen), nullptr)
                    << Name << ": depth " << pSource->GetBitDepth() << " format " << (pSource->GetFlags() & 0xE)
                    << " into depth " << Depth.pScreen->GetBitDepth();
            }
}

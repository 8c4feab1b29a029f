// The power-up weight window: the weights and shares it shows and that it writes nothing back.
#include "game/PowerUpWeightWindow.h"

#include "GameTestSupport.h"
#include "frames/Frame.h"
#include "game/PowerUpBase.h"
#include "program/Tavolin.h"
#include "rounds/BrickLayout.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class WeightWindow : public GameWindowsTest
{
protected:
    void SetUp() override
    {
        GameWindowsTest::SetUp();
        if (IsSkipped()) return;
        const int kKarmas[] = {CPowerUpBase::KARMA_NEUTRAL, CPowerUpBase::KARMA_GOOD, CPowerUpBase::KARMA_BAD};
        const char* const kNames[] = {"!None", "Good One", "Bad One"};
        for (int i = 0; i < 3; ++i)
        {
            CPowerUpBase* pType = JNEW CPowerUpBase;
            pType->m_KarmaType = kKarmas[i];
            GetPowerUpTypeArray()->AddItem(pType, kNames[i]);
        }
    }
    static std::string Text(CJWindow* pWindow) { return pWindow->GetTextChars(); }
    // The layout's weights become exactly Weights (a new layout holds weights of its own).
    static void SetWeights(CBrickLayout& Layout, const std::vector<unsigned>& Weights)
    {
        while (Layout.m_PowerUpWeights.GetNumItems() < Weights.size())
            Layout.m_PowerUpWeights.Add(0u);
        while (Layout.m_PowerUpWeights.GetNumItems() > Weights.size())
            Layout.m_PowerUpWeights.RemoveAt(Layout.m_PowerUpWeights.GetNumItems() - 1);
        for (size_t i = 0; i < Weights.size(); ++i)
            Layout.m_PowerUpWeights[static_cast<u32>(i)] = Weights[i];
    }

};
} // namespace

// Each row shows its type's weight in the spin box as soon as the window opens, and its share beside it.
TEST_F(WeightWindow, ShowsEachTypesWeightShareAndTheKarmaSummary)
{
    const struct
    {
        std::vector<unsigned> Weights;
        std::vector<std::string> Shares;
        const char* Summary;
    } kCases[] = {
        {{0, 0, 0}, {"0%", "0%", "0%"}, "Good 0% - 0% - 0% Bad"},
        {{0, 30, 10}, {"0%", "75%", "25%"}, "Good 75% - 0% - 25% Bad"},
        // Type 0 counts in the summary but not in the total: more than 100 % in all.
        {{20, 30, 10}, {"50%", "75%", "25%"}, "Good 75% - 50% - 25% Bad"},
    };
    for (const auto& Case : kCases)
    {
        CTestLayout Layout;
        SetWeights(Layout, Case.Weights);
        CPowerupWeightEditor* pWindow = JNEW CPowerupWeightEditor(m_pGame->GetScreenWindow(), &Layout);
        ASSERT_EQ(pWindow->GetNumRows(), 3u);
        for (unsigned i = 0; i < 3; ++i)
        {
            EXPECT_EQ(Text(pWindow->GetSpin(i)), std::to_string(Case.Weights[i])) << Case.Summary << " row " << i;
            EXPECT_EQ(Text(pWindow->GetPercentageLabel(i)), Case.Shares[i]) << Case.Summary << " row " << i;
        }
        EXPECT_EQ(Text(pWindow->GetSummaryLabel()), Case.Summary);
        delete pWindow;
    }
}

TEST_F(WeightWindow, EverySpinIsDisabledAndNothingIsWrittenBack)
{
    CTestLayout Layout;
    SetWeights(Layout, {5u, 30u, 10u});
    CPowerupWeightEditor* pWindow = JNEW CPowerupWeightEditor(m_pGame->GetScreenWindow(), &Layout);
    pWindow->Recalculate(true);
    for (unsigned i = 0; i < pWindow->GetNumRows(); ++i)
    {
        EXPECT_FALSE(pWindow->GetSpin(i)->IsEnabled()) << i;
        EXPECT_EQ(Text(pWindow->GetSpin(i)), std::to_string(Layout.m_PowerUpWeights[i])) << i;
    }
    pWindow->GetSpin(1)->SetText(CJString("99"));
    pWindow->OnChildNotify(pWindow->GetSpin(1), 1);
    EXPECT_EQ(Layout.m_PowerUpWeights[1], 30u);
    delete pWindow;
}

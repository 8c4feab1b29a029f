// The power-up weight window: rows of names, weights and shares, and the karma summary.
#include "game/PowerUpWeightWindow.h"

#include "foundation/JString.h"
#include "game/PowerUpBase.h"
#include "rounds/BrickLayout.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JSlider.h"
#include "shell/windows/JStatic.h"

namespace
{
const int kGoodKarma = 1, kBadKarma = 2;

int Percent(double Part, double Divisor)
{
    return static_cast<int>(Part / Divisor * 100.0 + 0.5);
}

CJString WeightText(unsigned Weight)
{
    CJString Text;
    Text.Format("%u", Weight);
    return Text;
}
} // namespace

CPowerupWeightEditor::CPowerupWeightEditor(CJWindow* pParent, CBrickLayout* pLayout)
    : CMenuWindow(pParent, "Power Up Weights"), m_pLayout(pLayout)
{
    AddCloseButton();
    // Escape closes this window only: passed on, it would reach the level editor behind it and close that.
    SetCancelButton(GetCloseButton());
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    const unsigned NumTypes = pTypes->GetNumItems();
    CJStatic* pPrevious = nullptr;
    for (unsigned i = 0; i < NumTypes; ++i)
    {
        const char* pName = pTypes->GetItemName(static_cast<int>(i));
        CJStatic* pLabel = JNEW CJStatic(this);
        // The type's file name as written: a '&' in it marks no access letter.
        pLabel->SetTextAsWritten(CJString(pName ? pName : ""));
        pLabel->SetJustification(2);
        if (pPrevious)
            AddChild(pLabel, kPlaceBelowReference, pPrevious, kDefault, 2, kFlagPixels);
        else
            AddChild(pLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
        m_Names.Add(pLabel);
        pPrevious = pLabel;
    }
    if (NumTypes > 0) EqualizeWidths(m_Names[0], m_Names[NumTypes - 1], 0);
    CJWindow* pLowest = nullptr;
    for (unsigned i = 0; i < NumTypes; ++i)
    {
        CJSpin* pSpin = JNEW CJSpin(this, "", "000");
        pSpin->SetRange(0.0f, 100.0f);
        pSpin->SetStep(1.0f);
        // The spin's caption is its own; the weight is its value, the text of its edit field.
        pSpin->SetText(WeightText(GetWeight(i)));
        AddChild(pSpin, kPlaceRightOfReference, m_Names[i], kDefault, kDefault, 0);
        CJStatic* pPercent = JNEW CJStatic(this, "100%");
        AddChild(pPercent, kPlaceRightOfReference, pSpin, kDefault, kDefault, 0);
        m_Spins.Add(pSpin);
        m_Percentages.Add(pPercent);
        pLowest = pSpin->GetRect().bottom > m_Names[i]->GetRect().bottom ? static_cast<CJWindow*>(pSpin) : m_Names[i];
    }
    if (NumTypes > 0) m_Spins[0]->SetEnabled(false);
    m_pSummary = JNEW CJStatic(this, "XXXXXXXXXXXXXXXXXXXXXXXXX");
    AddChild(m_pSummary, kPlaceCentredBelowReference, pLowest, kDefault, kDefault, 0);
    Recalculate(false);
}

// The arrays go with the window; the child windows belong to the window tree.
CPowerupWeightEditor::~CPowerupWeightEditor() = default;

unsigned CPowerupWeightEditor::GetWeight(unsigned Type) const
{
    return m_pLayout && Type < m_pLayout->m_PowerUpWeights.GetNumItems() ? m_pLayout->m_PowerUpWeights[Type] : 0;
}

void CPowerupWeightEditor::Recalculate(bool SetSpinValues)
{
    const unsigned Total = m_pLayout ? m_pLayout->GetTotalPowerUpWeight() : 0;
    // A layout without weights shows 0 % everywhere rather than divide by 0.
    const double Divisor = Total == 0 ? 1.0 : static_cast<double>(Total);
    double Good = 0.0, Neutral = 0.0, Bad = 0.0;
    CPowerUpTypeArray* pTypes = GetPowerUpTypeArray();
    for (unsigned i = 0; i < m_Spins.GetNumItems(); ++i)
    {
        if (i > 0) m_Spins[i]->SetEnabled(false);
        const unsigned Weight = GetWeight(i);
        if (SetSpinValues) m_Spins[i]->SetText(WeightText(Weight));
        CPowerUpBase* pType = i < pTypes->GetNumItems() ? pTypes->GetItem(static_cast<int>(i)) : nullptr;
        const int Karma = pType ? pType->GetKarmaType() : 0;
        (Karma == kGoodKarma ? Good : Karma == kBadKarma ? Bad : Neutral) += Weight;
        CJString Text;
        Text.Format("%d%%", Percent(Weight, Divisor));
        m_Percentages[i]->SetText(Text);
    }
    CJString Summary;
    Summary.Format("Good %d%% - %d%% - %d%% Bad", Percent(Good, Divisor), Percent(Neutral, Divisor),
                   Percent(Bad, Divisor));
    m_pSummary->SetText(Summary);
}

void CPowerupWeightEditor::OnChildNotify(CJWindow* pChild, int Code)
{
    if (Code == 1)
        for (unsigned i = 0; i < m_Spins.GetNumItems(); ++i)
            if (m_Spins[i] == pChild) return;
    CJFrameWindow::OnChildNotify(pChild, Code);
}

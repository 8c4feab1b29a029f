// CPowerupWeightEditor: the level editor's read-only window of a round's power-up drop chances.
#pragma once

#include "foundation/ArrayPOD.h"
#include "shell/windows/MenuWindow.h"

class CBrickLayout;
class CJSpin;
class CJStatic;

// One row per power-up type (name, weight, share of the total) and a summary of good, neutral and bad shares. It
// only shows: every spin box is disabled and their notifications are taken, so nothing is written to the layout.
// Type 0 counts in the summary but not in the total, so the summary can exceed 100 %.
class CPowerupWeightEditor : public CMenuWindow
{
public:
    CPowerupWeightEditor(CJWindow* pParent, CBrickLayout* pLayout);
    ~CPowerupWeightEditor() override;

    void OnChildNotify(CJWindow* pChild, int Code) override;
    // The percentages and the summary again; with SetSpinValues the spin boxes show the weights again too.
    void Recalculate(bool SetSpinValues);

    unsigned GetNumRows() const { return m_Percentages.GetNumItems(); }
    CJStatic* GetPercentageLabel(unsigned Row) const { return m_Percentages[Row]; }
    CJSpin* GetSpin(unsigned Row) const { return m_Spins[Row]; }
    CJStatic* GetSummaryLabel() const { return m_pSummary; }

private:
    unsigned GetWeight(unsigned Type) const;

    CBrickLayout* m_pLayout;
    CArrayPOD<CJStatic*> m_Names;
    CArrayPOD<CJSpin*> m_Spins;
    CArrayPOD<CJStatic*> m_Percentages;
    CJStatic* m_pSummary = nullptr;
};

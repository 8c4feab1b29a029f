// The round checks: counting the placed rings.
#include "rounds/RoundValidation.h"

#include "bricks/BrickBase.h"
#include "bricks/BrickStyleSheet.h"
#include "rounds/BrickLayout.h"

// Counts the bricks of the round's initial layout whose style sheet has the English name "Coin" in
// any letter case; empty slots and bricks without a sheet are skipped, and a null round gives 0.
void CRingCounter::Run(CBrickLayout* pRound)
{
    m_NumPlaced = 0;
    if (pRound)
        for (u32 i = 0; i < pRound->m_InitialBrickLayout.GetNumItems(); ++i)
        {
            const CBrickBase* pBrick = pRound->m_InitialBrickLayout[i];
            const CBrickStyleSheet* pSheet = pBrick ? pBrick->GetStyleSheet() : nullptr;
            if (pSheet && pSheet->m_Name.GetEnglish().CompareNoCase("Coin") == 0) ++m_NumPlaced;
        }
    m_bResult = m_NumPlaced > 4;
    m_Text.Format("%d", m_NumPlaced);
}

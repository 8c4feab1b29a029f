// CSelectRoundInGroupMenu: every round of a finished group of ten, offered as the starting round.
#pragma once

#include "foundation/ArrayPOD.h"
#include "shell/windows/MenuWindow.h"

class CJButton;
class CJStatic;

class CSelectRoundInGroupMenu : public CMenuWindow
{
public:
    // LastRound is lowered to the set's last round; a range the set does not hold offers nothing.
    CSelectRoundInGroupMenu(CJWindow* pParent, unsigned FirstRound, unsigned LastRound);
    ~CSelectRoundInGroupMenu() override;
    // Stores the round as the record's starting round, forgets the menus and starts there.
    void StartFromRound(unsigned Round);

    CArrayPOD<CJButton*> m_RoundButtons;
    u32 m_FirstRound = 0;
    u32 m_LastRound = 0;
    CJStatic* m_pInstructionLabel = nullptr;
    CJStatic* m_pToolTipLine = nullptr;
};

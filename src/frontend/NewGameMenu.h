// CNewGameMenu: difficulty, the current round set and one picture button per check point (ten rounds);
// CJButtonWithTextOnTop, the picture button those menus use; the ring marker of a button.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "shell/windows/JButton.h"
#include "shell/windows/MenuWindow.h"

class CJRadioButton;
class CJStatic;

// A picture button whose caption is drawn over the picture's bottom right corner.
class CJButtonWithTextOnTop : public CJButton
{
public:
    CJButtonWithTextOnTop(CJWindow* pParent, const CJString& Caption);
    ~CJButtonWithTextOnTop() override;
    void Draw(CFrameInterface* pFrame) override;
};

// The "Coin" at the button's bottom left: full with AllText when bAll, faint with the count of rings when Rings is
// not 0, nothing otherwise.
void AddRingMarker(CJButton* pButton, bool bAll, unsigned Rings, const CJString& AllText);

// A locked check point carries a padlock and answers with a box; an open one starts its first round, or, once its
// last round was completed, offers every round of the group. Main thread only.
class CNewGameMenu : public CMenuWindow
{
public:
    explicit CNewGameMenu(CJWindow* pParent);
    ~CNewGameMenu() override;

    void OnChildNotify(CJWindow* pFrom, int Code) override;
    void StartFromSelectedCheckPoint();

    CJStatic* m_pDifficultyLabel = nullptr;
    CJRadioButton* m_pEasyButton = nullptr;
    CJRadioButton* m_pNormalButton = nullptr;
    CJRadioButton* m_pHardButton = nullptr;
    CJRadioButton* m_pInsaneButton = nullptr;
    CJStatic* m_pRoundSetLabel = nullptr;
    // Only while the round-set list holds at most one set.
    CJButton* m_pChangeButton = nullptr;
    CJStatic* m_pInstructionLabel = nullptr;
    CArrayPOD<CJButton*> m_CheckPointButtons;
    u32 m_SelectedCheckPoint = 0;
};

// The difficulty of the current player's "Last Selected Difficulty", or 1 when it is none of the four.
int GetStartingDifficulty();
// The holder of a menu's picture buttons; AddButtonToHolder puts pButton after the buttons Placed, PerRow to a row.
CJWindow* MakeButtonHolder(CJWindow* pParent);
void AddButtonToHolder(CJWindow* pHolder, const CArrayPOD<CJButton*>& Placed, CJButton* pButton, unsigned PerRow);
extern const CLocalizedString g_InstructionText;
extern const CLocalizedString g_NewGameTitleText;

// The round-choice menu: one picture button per round of the group, with ring markers and a tool-tip line.
#include "frontend/RoundChoiceMenu.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frontend/NewGameMenu.h"
#include "frontend/PlayMenus.h"
#include "game/Playfield.h"
#include "object/Command.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JStatic.h"

namespace
{
const CLocalizedString s_RoundRingsText("Every ring in this round was collected");

constexpr unsigned kButtonsPerRow = 5;

// Starts the menu's game from one round.
class CStartFromRoundCommand : public CCommand
{
public:
    // Each button gets its own command holding a zero-based round index; the menu is only pointed
    // to, not owned.
    CStartFromRoundCommand(CSelectRoundInGroupMenu* pMenu, unsigned Round) : m_pMenu(pMenu), m_Round(Round) {}
    void Execute() override { m_pMenu->StartFromRound(m_Round); }

private:
    CSelectRoundInGroupMenu* m_pMenu;
    unsigned m_Round;
};
} // namespace

CSelectRoundInGroupMenu::CSelectRoundInGroupMenu(CJWindow* pParent, unsigned FirstRound, unsigned LastRound)
    : CMenuWindow(pParent, g_NewGameTitleText.GetString())
{
    CRoundSet* pSet = GetCurrentRoundSet();
    CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
    const unsigned NumRounds = pSet->GetNumRounds();
    m_FirstRound = FirstRound;
    // Indices are zero-based, so with 25 rounds a request for 20 to 29 becomes 20 to 24.
    m_LastRound = LastRound < NumRounds ? LastRound : NumRounds - 1;
    AddCloseButton();
    m_pInstructionLabel = JNEW CJStatic(this, g_InstructionText.GetString());
    AddChild(m_pInstructionLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);

    CJWindow* pHolder = MakeButtonHolder(this);
    // An empty set (LastRound wrapped) or a range past its end offers no round.
    for (unsigned r = m_FirstRound; NumRounds && r <= m_LastRound; ++r)
    {
        CJString Caption;
        FormatRoundNumber(Caption, static_cast<int>(r));
        auto* pButton = JNEW CJButtonWithTextOnTop(pHolder, Caption);
        pButton->SetCommand(JNEW CStartFromRoundCommand(this, r));
        CBrickLayout* pRound = pSet->GetRound(static_cast<int>(r));
        // A round that cannot be had still gets its button, without picture or tip, so the buttons
        // stay in step with the round numbers.
        if (pRound)
        {
            pButton->SetImage(pRound->GetThumbnail(), 0, 0);
            pButton->SetToolTip(pRound->GetDisplayName().GetpChars(), 1);
        }
        AddRingMarker(pButton, pRecord->HasAllRingsInRound(r), pRecord->GetMostRingsFound(r),
                      s_RoundRingsText.GetString());
        // The array passed here still holds only the earlier buttons: the sixth button is placed
        // while it has five. Adding the button first would change what the placing sees.
        AddButtonToHolder(pHolder, m_RoundButtons, pButton, kButtonsPerRow);
        m_RoundButtons.Add(pButton);
    }
    // Chosen once every button is placed: activating a button reorders the holder's children.
    const unsigned Last = pRecord->m_LastSelectedStartingRound;
    // Button i stands for round m_FirstRound + i. The first test keeps the unsigned subtraction
    // from wrapping, the second keeps it inside the array. With ten buttons from round 10, a
    // stored 13 picks button 3, while 4 fails the first test and 27 the second; then no default
    // button is set.
    if (Last >= m_FirstRound && Last - m_FirstRound < m_RoundButtons.GetNumItems())
    {
        CJButton* pButton = m_RoundButtons[Last - m_FirstRound];
        SetDefaultButton(pButton);
        pHolder->ActivateChild(pButton);
    }
    auto* pBox = JNEW CJStaticBox(this, 1, 1);
    pBox->SetBorderMargin(2);
    pBox->AddChild(pHolder, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    AddChild(pBox, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);

    m_pToolTipLine = JNEW CJStatic(this, "1\n2");
    m_pToolTipLine->SetWordWrap(pBox->GetWidth(), -1);
    AddChild(m_pToolTipLine, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pToolTipLine->ClearText();
    // Tips show in this line instead of pop-ups while the menu exists.
    if (CScreenWindow* pScreen = CScreenWindow::Instance()) pScreen->SetToolTipDisplay(m_pToolTipLine);
    SetCancelButton(GetCloseButton());
}

CSelectRoundInGroupMenu::~CSelectRoundInGroupMenu()
{
    // The screen was given a plain pointer to this menu's label, so it has to let go of it before
    // the label is gone.
    if (CScreenWindow* pScreen = CScreenWindow::Instance()) pScreen->SetToolTipDisplay(nullptr);
}

void CSelectRoundInGroupMenu::StartFromRound(unsigned Round)
{
    // Written to the same record the constructor reads, so the next visit to this group preselects
    // the round.
    GetStats()->GetCurrentRoundSetStats()->m_LastSelectedStartingRound = Round;
    // The difficulty is fetched while the menus still stand. Clearing the history before closing
    // keeps an earlier menu from returning, and StartPlay comes last with plain values that need
    // nothing from this window.
    const int Difficulty = GetStartingDifficulty();
    ClearMenuHistory();
    Close();
    StartPlay(Difficulty, static_cast<int>(Round));
}

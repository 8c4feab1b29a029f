// The new-game menu: its controls, the check-point buttons with padlocks and ring markers, and how a press starts
// play; the picture button with its caption on top.
#include "frontend/NewGameMenu.h"

#include "editors/SequenceBrowserItem.h"
#include "editors/WindowedBrowsableImage.h"
#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "frames/Sequence.h"
#include "frontend/PlayMenus.h"
#include "frontend/RoundChoiceMenu.h"
#include "frontend/SelectRoundSetMenu.h"
#include "game/GameHost.h"
#include "game/Playfield.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/windows/JCheckBox.h"
#include "shell/windows/JStatic.h"

#include <algorithm>
#include <strings.h>

// Builds the menu that starts a game at a check point, and turns a press on one of its picture
// buttons into play. The constructor reads the current round set and the player's record of it,
// and makes one button per group of rounds; a button's index in m_CheckPointButtons is its check
// point number. OnChildNotify looks the pressed button up there, refuses a locked one, and passes
// the index through m_SelectedCheckPoint to StartFromSelectedCheckPoint. That method stores the
// choices, then offers the rounds of the group or starts play.
const CLocalizedString g_NewGameTitleText("New Game Options");
const CLocalizedString g_InstructionText("Click on the image of the round you would like to start from");

namespace
{
const CLocalizedString s_RoundSetPrefix("Round Set: ");
const CLocalizedString s_DifficultyText("&Difficulty:");
const CLocalizedString s_EasyText("Easy");
const CLocalizedString s_NormalText("Normal");
const CLocalizedString s_HardText("Hard");
const CLocalizedString s_InsaneText("Insane");
const CLocalizedString s_ChangeText("Change");
const CLocalizedString s_ChangeToolTip(
    "Click to select a different set of rounds to play.  Use this to access expansion "
    "packs and user made rounds.");
const CLocalizedString s_LockedTitle("Round not enabled yet");
const CLocalizedString s_GroupRingsText("Every ring in this round group was collected");
const CLocalizedString s_OneRingText("Only 1 ring collected");
const CLocalizedString s_RingsText("Only %d[Rings] rings collected");
const CLocalizedString s_LockedText("You cannot start from that round because you have not progressed that far in the "
                                    "game.  Each time you beat a set of ten rounds, you earn the right to start "
                                    "future games at the beginning of the next set of rounds.");

// Taken from the statistics class, so that the groups made here and the check points its records
// answer for have the same size.
constexpr unsigned kRoundsPerCheckPoint = CPlayerStatsForRoundSet::kCheckPointSize;
constexpr int kHolderHeight = 382;
constexpr int kMenuTop = 58;

// A picture window of the sequence Name that lets clicks through to the button under it.
CWindowedBrowsableImage* MakeMarker(CJWindow* pParent, const char* Name)
{
    auto* pImage = JNEW CWindowedBrowsableImage(pParent, &g_SequenceList, g_SequenceList.FindNoFail(Name, -1));
    pImage->m_bNotifyOnClick = 0;
    return pImage;
}

// Compares the first eight characters only, ignoring case: "no rings here" matches, "No Ring" does
// not.
bool StartsWithNoRings(const CJString& Note)
{
    return strncasecmp(Note.GetpChars(), "No Rings", 8) == 0;
}
} // namespace

CJButtonWithTextOnTop::CJButtonWithTextOnTop(CJWindow* pParent, const CJString& Caption)
    : CJButton(pParent, Caption, nullptr)
{
}

CJButtonWithTextOnTop::~CJButtonWithTextOnTop() = default;

void CJButtonWithTextOnTop::Draw(CFrameInterface* pFrame)
{
    // The picture has to be drawn first, or it would cover the caption.
    CJButton::Draw(pFrame);
    CFont* pFont = GetFont();
    if (!pFont) return;
    // The position is the right content edge less the margin, one text height and a margin above
    // the bottom. With a content of 100 by 80, a margin of 2 and a font height of 12 that is x 98,
    // y 66.
    pFont->DrawText(pFrame, GetContentWidth() - GetBorderMargin(),
                    GetContentHeight() - pFont->GetHeight() - GetBorderMargin(), GetTextChars(), 2);
}

void AddRingMarker(CJButton* pButton, bool bAll, unsigned Rings, const CJString& AllText)
{
    CWindowedBrowsableImage* pMarker = nullptr;
    // Completeness wins over the count: a group whose only missing round is exempt gets the full
    // coin whatever Rings is.
    if (bAll)
    {
        pMarker = MakeMarker(pButton, "Coin");
        pMarker->SetToolTip(AllText, 0);
    }
    else if (Rings)
    {
        pMarker = JNEW CWindowedBrowsableImage(pButton);
        pMarker->m_bNotifyOnClick = 0;
        auto* pItem = JNEW CSequenceBrowserItem(g_SequenceList.GetItem(g_SequenceList.FindNoFail("Coin", -1)));
        // The faint coin stands still, which with the low opacity sets it apart from the full one.
        pItem->Pause();
        pMarker->SetImage(pItem);
        pMarker->SetOpacity(0.3f);
        CJString Text;
        if (Rings == 1)
            Text = s_OneRingText.GetString();
        else
        {
            Text = s_RingsText.GetString();
            CJString Count;
            Count.Format("%u", Rings);
            // The token is replaced as plain text and not by a format call, so a translation may
            // put it anywhere but must keep it letter for letter. With 7 rings the tip reads "Only
            // 7 rings collected".
            Text.ReplaceAll("%d[Rings]", Count);
        }
        pMarker->SetToolTip(Text, 0);
    }
    if (pMarker)
        pButton->AddChild(pMarker, CJWindow::kPlaceBottomLeft, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

int GetStartingDifficulty()
{
    const u32 Difficulty = GetStats()->GetLastSelectedDifficulty();
    // The value is unsigned, so one comparison covers whatever lies outside 0 to 3; a stored 7
    // gives 1, which is "Normal" in the menu's order.
    return Difficulty <= 3 ? static_cast<int>(Difficulty) : 1;
}

CJWindow* MakeButtonHolder(CJWindow* pParent)
{
    CJWindow* pHolder = JNEW CJWindow(pParent, "~StartingLevelButtonHolder");
    pHolder->SetDefaultAddFlags(CJWindow::kFlagPixels);
    pHolder->SetBorderMargin(2);
    pHolder->SetGap(2);
    pHolder->SetVerticalGap(2);
    return pHolder;
}

// The caller appends pButton to Placed after this call, not before, because the number of buttons
// already there is the new one's position. PerRow must not be 0. With 4 to a row, position 4 goes
// below button 0, position 5 to the right of button 4, and position 8 below button 4.
void AddButtonToHolder(CJWindow* pHolder, const CArrayPOD<CJButton*>& Placed, CJButton* pButton, unsigned PerRow)
{
    const unsigned Position = Placed.GetNumItems();
    if (Position == 0)
        pHolder->AddChild(pButton, CJWindow::kPlaceTopLeft, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    else if (Position % PerRow == 0)
    {
        // A new row, below the first button of the row before.
        pHolder->AddChild(pButton, CJWindow::kPlaceBelowReference, Placed[Position - PerRow], CJWindow::kDefault,
                          CJWindow::kDefault, 0);
    }
    else
    {
        // Right of the button placed before it: the holder's previous child is another button once one was
        // activated, since activating reorders the children.
        pHolder->AddChild(pButton, CJWindow::kPlaceRightOfReference, Placed[Position - 1], CJWindow::kDefault,
                          CJWindow::kDefault, 0);
    }
}

CNewGameMenu::CNewGameMenu(CJWindow* pParent) : CMenuWindow(pParent, g_NewGameTitleText.GetString())
{
    if (g_pGame) g_pGame->InvalidateAll();
    AddCloseButton();

    m_pDifficultyLabel = JNEW CJStatic(this, s_DifficultyText.GetString());
    AddChild(m_pDifficultyLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pEasyButton = JNEW CJRadioButton(this, s_EasyText.GetString(), nullptr);
    m_pNormalButton = JNEW CJRadioButton(this, s_NormalText.GetString(), m_pEasyButton);
    m_pHardButton = JNEW CJRadioButton(this, s_HardText.GetString(), m_pNormalButton);
    m_pInsaneButton = JNEW CJRadioButton(this, s_InsaneText.GetString(), m_pHardButton);
    // The index in this array is the difficulty number, 0 for Easy to 3 for Insane.
    // StartFromSelectedCheckPoint lists the buttons in the same order, and the two must stay alike
    // or the stored choice would come back as another one.
    CJRadioButton* const Radios[] = {m_pEasyButton, m_pNormalButton, m_pHardButton, m_pInsaneButton};
    const u32 Difficulty = GetStats()->GetLastSelectedDifficulty();
    for (u32 i = 0; i < 4; ++i)
    {
        // Each as wide as its caption, so the four do not overlap.
        Radios[i]->AutoSize();
        AddChild(Radios[i], kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
        if (i == Difficulty) Radios[i]->SetState(1);
    }

    // The text is a placeholder: the real name is fitted at the end of the constructor, when the
    // room beside it is known.
    m_pRoundSetLabel = JNEW CJStatic(this, "Round Set: Xxxx xxx Xxx");
    AddChild(m_pRoundSetLabel, kPlaceBelowReference, m_pDifficultyLabel, kDefault, kDefault, 0);
    if (GetRoundSetList()->GetNumItems() <= 1)
    {
        m_pChangeButton = JNEW CJButton(this, s_ChangeText.GetString(), nullptr);
        m_pChangeButton->SetToolTip(s_ChangeToolTip.GetpChars(), 1);
        AddChild(m_pChangeButton, kPlaceRightOfPreviousCentred, nullptr, kDefault, kDefault, 0);
    }
    m_pInstructionLabel = JNEW CJStatic(this, g_InstructionText.GetString());
    AddChild(m_pInstructionLabel, kPlaceBelowReference, m_pRoundSetLabel, kDefault, kDefault, 0);

    CJWindow* pHolder = MakeButtonHolder(this);
    CRoundSet* pSet = GetCurrentRoundSet();
    CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
    // The count is unsigned, so NumRounds - 1 would wrap round for an empty set; the test for 0
    // below prevents that. With ten to a group, 20 rounds give 19 / 10 + 1 = 2 check points and 25
    // rounds give 3.
    const unsigned NumRounds = pSet->GetNumRounds();
    // A set without rounds has no check point to offer.
    const unsigned NumCheckPoints = NumRounds ? (NumRounds - 1) / kRoundsPerCheckPoint + 1 : 0;
    for (unsigned k = 0; k < NumCheckPoints; ++k)
    {
        const unsigned First = k * kRoundsPerCheckPoint;
        // The last group may be short: of 25 rounds, check point 2 covers rounds 20 to 24, not 29.
        const unsigned Last = std::min(First + kRoundsPerCheckPoint - 1, NumRounds - 1);
        CJString Caption;
        FormatRoundNumber(Caption, static_cast<int>(First));
        auto* pButton = JNEW CJButtonWithTextOnTop(pHolder, Caption);
        CBrickLayout* pFirst = pSet->GetRound(static_cast<int>(First));
        if (pFirst) pButton->SetImage(pFirst->GetThumbnail(), 0, 0);
        pButton->SetToolTip("", 0);
        // The padlock only marks the button, which can still be pressed; OnChildNotify tests the
        // lock again.
        if (!pRecord->IsCheckPointOpen(k))
            pButton->AddChild(MakeMarker(pButton, "Locked Checkpoint"), kPlaceCentred, nullptr, 0, 0, kFlagNoGrow);
        // One round with rings missing clears this for the whole group, but the loop runs on,
        // since the faint marker needs the full sum.
        bool bAll = true;
        unsigned Sum = 0;
        for (unsigned r = First; r <= Last; ++r)
        {
            // Adds up the best result of each round, which need not come from one game.
            Sum += pRecord->GetMostRingsFound(r);
            if (pRecord->HasAllRingsInRound(r)) continue;
            // A first round made without rings is not held against the group.
            CBrickLayout* pRound = r == 0 ? pSet->GetRound(0) : nullptr;
            if (!(pRound && StartsWithNoRings(pRound->m_Notes[0]))) bAll = false;
        }
        AddRingMarker(pButton, bAll, Sum, s_GroupRingsText.GetString());
        // Comes before the Add below, because the button's place in the grid is worked out from
        // those already in the array.
        AddButtonToHolder(pHolder, m_CheckPointButtons, pButton, 4);
        m_CheckPointButtons.Add(pButton);
    }
    // The full size must be recorded before the height is cut, or there would be nothing to scroll
    // to. A holder 500 high keeps 500 as its virtual height and shows 382; one 200 high stays at
    // 200.
    pHolder->SetVirtualSize(pHolder->GetWidth(), pHolder->GetHeight());
    // Rows beyond kHolderHeight scroll; fewer rows make the window no taller than they are.
    pHolder->SetHeight(std::min(pHolder->GetHeight(), kHolderHeight));
    pHolder->EnableScrollBars(true);

    auto* pBox = JNEW CJStaticBox(this, 1, 1);
    pBox->SetBorderMargin(2);
    pBox->AddChild(pHolder, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    AddChild(pBox, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    pBox->CenterHorizontally();
    // Moved before the label is fitted, because the room for the name ends at this button's left
    // edge.
    if (m_pChangeButton) m_pChangeButton->AlignRight();

    CJString Label(s_RoundSetPrefix.GetString());
    Label += GetRoundSetDisplayName(pSet);
    // A name too long for the room left of the window's edge (or of "Change") ends in "...", as the round-set list
    // ends it, rather than being cut off at the edge mid-letter.
    const int Right = m_pChangeButton ? m_pChangeButton->GetRect().left - GetGap() : GetWidth() - GetBorderMargin();
    // The inset counts twice, once for each side of the text: with Right at 300, the label at 10
    // and an inset of 3, the name gets 284 pixels.
    const int Room = Right - m_pRoundSetLabel->GetRect().left - 2 * m_pRoundSetLabel->GetTextInset();
    if (CFont* pFont = m_pRoundSetLabel->GetFont()) Label = pFont->FitWithEllipsis(Label, Room);
    m_pRoundSetLabel->SetTextAsWritten(Label);

    // The stored number may exceed what the current set offers; then no button becomes the default
    // and none is activated.
    const u32 LastCheckPoint = pRecord->m_LastSelectedCheckPoint;
    if (LastCheckPoint < m_CheckPointButtons.GetNumItems())
    {
        SetDefaultButton(m_CheckPointButtons[LastCheckPoint]);
        pHolder->ActivateChild(m_CheckPointButtons[LastCheckPoint]);
    }
    SetCancelButton(GetCloseButton());
}

CNewGameMenu::~CNewGameMenu()
{
    if (g_pGame) g_pGame->InvalidateAll();
}

void CNewGameMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    // This does not end the handling: the notice still reaches the base class below.
    if (Code == 2) SetY(kMenuTop);
    if (Code == 0 && pFrom && pFrom == m_pChangeButton)
    {
        // The number of sets is read again at the press. With a choice of sets this menu closes;
        // otherwise the round-set menu opens on top of it.
        if (GetRoundSetList()->GetNumItems() > 1)
            Close();
        else
            OpenSubMenu(JNEW CSelectRoundSetMenu(nullptr, false), true);
        return;
    }
    for (unsigned k = 0; Code == 0 && pFrom && k < m_CheckPointButtons.GetNumItems(); ++k)
        if (pFrom == m_CheckPointButtons[k])
        {
            if (!GetStats()->GetCurrentRoundSetStats()->IsCheckPointOpen(k))
            {
                ShowMessageBox(this, s_LockedTitle.GetString(), s_LockedText.GetString(), 1);
                return;
            }
            // Set only after the lock test, so a refused press leaves the earlier selection as it
            // was.
            m_SelectedCheckPoint = k;
            StartFromSelectedCheckPoint();
            return;
        }
    CMenuWindow::OnChildNotify(pFrom, Code);
}

void CNewGameMenu::StartFromSelectedCheckPoint()
{
    // Stays at 1 if no radio button is set, as can happen when the stored difficulty was above 3.
    int Difficulty = 1;
    CJRadioButton* const Radios[] = {m_pEasyButton, m_pNormalButton, m_pHardButton, m_pInsaneButton};
    for (int i = 0; i < 4; ++i)
        if (Radios[i]->GetState()) Difficulty = i;
    // Both choices are stored before the paths part, so they are kept also when the round choice
    // opens, which is not handed the difficulty.
    GetStats()->GetCurrentPlayerStats()->m_LastSelectedDifficulty = static_cast<u32>(Difficulty);
    CPlayerStatsForRoundSet* pRecord = GetStats()->GetCurrentRoundSetStats();
    pRecord->SetLastSelectedCheckPoint(m_SelectedCheckPoint);
    const unsigned NumRounds = GetCurrentRoundSet()->GetNumRounds();
    const unsigned First = kRoundsPerCheckPoint * m_SelectedCheckPoint;
    // A check point beyond the end of the set starts nothing; the test also keeps First from
    // exceeding Last below.
    if (First >= NumRounds) return;
    const unsigned Last = std::min(First + kRoundsPerCheckPoint - 1, NumRounds - 1);
    // The last round decides for the group: with 25 rounds, check point 2 offers rounds 20 to 24
    // once round 24 is completed, and until then starts at 20.
    if (pRecord->IsRoundCompleted(Last))
    {
        OpenSubMenu(JNEW CSelectRoundInGroupMenu(nullptr, First, Last), true);
        return;
    }
    // The history goes first, since closing a menu leads back to the one before it. Play starts
    // last, from local values only, so nothing is read from the menu after Close.
    ClearMenuHistory();
    Close();
    StartPlay(Difficulty, static_cast<int>(First));
}

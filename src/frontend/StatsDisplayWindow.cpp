// The statistics window: its tab pages of players and high scores, editing and deleting players.
#include "frontend/StatsDisplayWindow.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "foundation/Message.h"
#include "frontend/PlayerEditWindow.h"
#include "object/Command.h"
#include "records/Stats.h"
#include "shell/GameBase.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JHeader.h"
#include "shell/windows/JListBox.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"
#include "shell/windows/JTabControl.h"

#include <climits>
#include <cstdlib>
#include <strings.h>

namespace
{
// Shows the statistics of the round set in use as tabbed pages in a modal window. Each page's
// FillList turns records from GetStats() into tab-separated row texts held in a CDynamicList, and
// the list box displays them through a header whose columns follow the same order. A row's value
// is its player's index in CStats, which is how a selection leads back to a player. Editing and
// deleting go through modal dialogs in front of the window: a confirmed deletion only sets a flag,
// the players page carries it out in a later Update, and its stale mark makes the rows refill when
// focus returns.
CLocalizedString s_StatisticsText("Statistics");
CLocalizedString s_CloseText("Close");
CLocalizedString s_HighScoresText("High Scores");
CLocalizedString s_PlayersText("Players");
CLocalizedString s_PlayerText("Player");
CLocalizedString s_ScoreText("Score");
CLocalizedString s_DifficultyText("Difficulty");
CLocalizedString s_TimeText("Time");
CLocalizedString s_StartText("Start");
CLocalizedString s_EndText("End");
CLocalizedString s_GamesText("Games");
CLocalizedString s_TotalTimeText("Total Time");
CLocalizedString s_RoundsText("Rounds");
CLocalizedString s_RingsText("Rings");
CLocalizedString s_BestScoreText("Best Score");
constexpr int kRightColumnInset = 8;
CLocalizedString s_DeletePlayerText("Delete Player");
CLocalizedString s_EditPlayerText("Edit Player");
CLocalizedString s_CancelText("Cancel");
CLocalizedString s_DeleteConfirmationText("Delete Confirmation");
CLocalizedString s_DeleteQuestionText("Are you sure you want to permanently delete \"%s\" and all associated scores?");

constexpr int kListWidth = 690;
constexpr int kListHeight = 360;
constexpr int kTopAfterFirstDraw = 60;

// The message lives on the stack and is handled before this returns, so a handler must not keep
// its address. Without a current game nothing is sent.
void SendToGame(const char* Type)
{
    if (CGameBase* pGame = GetCurrentGame())
    {
        CMessage Message(Type);
        pGame->HandleMessage(&Message);
    }
}

// Run from the game's queue, once the window that closed is gone.
class CPostStatsWindowClosing : public CCommand
{
public:
    void Execute() override { SendToGame("Stats Window Closing"); }
};

// Values above INT_MAX are clamped before the cast to int, which could otherwise make them
// negative: 3000000000 is formatted as 2147483647.
CJString ThousandsText(u32 Value)
{
    CJString Text;
    Text.FormatThousands(Value > static_cast<u32>(INT_MAX) ? INT_MAX : static_cast<int>(Value));
    return Text;
}

CJString TimeText(float Seconds)
{
    CJString Text;
    Text.FormatTime(Seconds);
    return Text;
}

// Adapts the list box's comparison signature: the tree and the two row values are dropped, so the
// order depends on the cell texts alone.
int ListBoxCompare(int Column, const char* A, const char* B, CVirtualTree*, intptr_t, intptr_t)
{
    return CompareHighScoreColumn(Column, A, B);
}
} // namespace

// The delete confirmation; it tells its page when it goes, so the page deletes only after the box has closed.
class CDeleteConfirmationBox : public CJMessageBox
{
public:
    CDeleteConfirmationBox(CPlayerListWindow* pPage, const CJString& Text)
        : CJMessageBox(pPage, s_DeleteConfirmationText.GetString(), Text, nullptr, s_CancelText.GetpChars(), nullptr,
                       true),
          m_pPage(pPage)
    {
        // The button's command only raises the page's m_bDeleteConfirmed flag. The player is
        // deleted by the page's Update, after this box has been destroyed.
        AddButton(s_DeletePlayerText.GetpChars(),
                  JNEW CObjectFunctionCommand<CPlayerListWindow>(pPage, &CPlayerListWindow::ConfirmDelete));
    }
    // Clearing the page's pointer is the signal CPlayerListWindow::Update waits for, whether the
    // box was confirmed or cancelled.
    ~CDeleteConfirmationBox() override
    {
        if (m_pPage) m_pPage->m_pConfirmation = nullptr;
    }
    // Null once the page has gone or has opened a newer box; the destructor then leaves the page
    // alone.
    CPlayerListWindow* m_pPage;
};

int CompareHighScoreColumn(int Column, const char* A, const char* B)
{
    if (Column == 0) return strcasecmp(A, B);
    if (Column == 2) return DifficultyFromName(A) - DifficultyFromName(B);
    const long a = std::strtol(A, nullptr, 10), b = std::strtol(B, nullptr, 10);
    // Yields -1, 0 or 1, as in 7 against 12: 0 - 1 = -1. Returning a - b instead could overflow,
    // or lose bits when a long is narrowed to int.
    return (a > b) - (a < b);
}

// ---- CStatsDisplayWindow -----------------------------------------------------------------------------------------

CStatsDisplayWindow::CStatsDisplayWindow(CJWindow* pParent, int Difficulty, CGameStats* pGameToSelect,
                                         const CJString* pMessage)
    : CMenuWindow(pParent, s_StatisticsText.GetString())
{
    // Sent at once, and balanced by "Full Screen Window Not Open" in the destructor.
    SendToGame("Full Screen Window Open");
    AddCloseButton();
    m_pTabs = JNEW CJTabControl(this);
    m_pPages[0] = JNEW CPlayerListWindow(this, s_PlayersText.GetString());
    m_pTabs->AddPage(m_pPages[0]);
    // Page is the difficulty filter and Page + 2 the tab slot: -1 (every difficulty) fills slot 1
    // and keeps the "High Scores" title, while 3 fills slot 5 and is renamed after its difficulty.
    // Slot 0 is already taken by the players page.
    for (int Page = -1; Page <= 3; ++Page)
    {
        CHighScoreListWindow* pPage =
            JNEW CHighScoreListWindow(this, Page, s_HighScoresText.GetString(), pGameToSelect, pMessage, Difficulty);
        if (Page >= 0) pPage->SetText(GetDifficultyName(Page).GetString());
        m_pPages[Page + 2] = pPage;
        m_pTabs->AddPage(pPage);
    }
    // Uses the same offset of 2 as the loop above: difficulty 1 selects tab 3. Values outside 0 to
    // 3 fall back to the players tab.
    m_pTabs->SelectPage(Difficulty < 0 || Difficulty > 3 ? 0u : static_cast<unsigned>(Difficulty + 2));
    AddChild(m_pTabs, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pClose = JNEW CJButton(this, s_CloseText.GetString(), nullptr);
    // Its place is relative to the previous child, so the tab control has to be added first.
    AddChild(m_pClose, kPlaceCentredBelowPrevious, nullptr, kDefault, kDefault, 0);
    SetDefaultButton(m_pClose);
    SetCancelButton(m_pClose);
}

CStatsDisplayWindow::~CStatsDisplayWindow()
{
    SendToGame("Full Screen Window Not Open");
}

// The flag keeps repeated calls from posting the closing command twice. The command is queued
// rather than run here because this window still exists at this point.
bool CStatsDisplayWindow::Close()
{
    if (!m_bClosingSent)
        if (CGameBase* pGame = GetCurrentGame()) pGame->PostCommand(JNEW CPostStatsWindowClosing);
    m_bClosingSent = true;
    return CMenuWindow::Close();
}

void CStatsDisplayWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && pFrom && pFrom == m_pClose)
    {
        // The button is still inside its own click: the window goes in the next update.
        RequestClose();
        return;
    }
    // Code 2 moves the window to its fixed top position and is then still passed on to the base
    // class.
    if (Code == 2) SetY(kTopAfterFirstDraw);
    CMenuWindow::OnChildNotify(pFrom, Code);
}

// ---- CStatsListWindow --------------------------------------------------------------------------------------------

CStatsListWindow::CStatsListWindow(CJWindow* pParent, const CJString& Title)
    : CJSolidWindow(pParent, Title), m_pOwner(pParent), m_pRows(JNEW CDynamicList)
{
}

CStatsListWindow::~CStatsListWindow()
{
    // The list box reads the rows until it goes with the other children.
    CloseChildren();
    delete m_pRows;
}

// The list box's selected item is taken as a row number in m_pRows, and that row's value is the
// player index stored by FillList. The two differ on a score page, where row 7 may belong to
// player 2. A missing list or a row out of range also gives -1.
int CStatsListWindow::GetSelectedPlayer()
{
    const intptr_t Item = m_pList ? m_pList->GetSelectedItem() : -1;
    if (Item < 0 || static_cast<unsigned>(Item) >= m_pRows->GetNumItems()) return -1;
    return static_cast<int>(m_pRows->GetValue(static_cast<int>(Item)));
}

// Calls the virtual AddColumns and FillList, so it must run from a derived constructor: while the
// base constructor runs, the derived overrides are not yet in effect. Columns must exist before
// their positions are computed, and the list box gets its header before its rows.
void CStatsListWindow::Build()
{
    m_pHeader = JNEW CJHeader(this);
    m_pHeader->SetWidth(kListWidth);
    AddChild(m_pHeader, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    AddColumns();
    m_pHeader->UpdateColumnPositions();
    FillList();
    m_pList = JNEW CJListBox(this, static_cast<CVirtualArray*>(nullptr), nullptr, 30, 1);
    m_pList->SetHeader(m_pHeader);
    m_pList->SetVirtualArray(m_pRows, nullptr);
    m_pList->SetSize(kListWidth, kListHeight);
    AddChild(m_pList, kPlaceBelowPrevious, nullptr, 0, 1, 0);
}

// ---- CPlayerListWindow -------------------------------------------------------------------------------------------

CPlayerListWindow::CPlayerListWindow(CJWindow* pParent, const CJString& Title) : CStatsListWindow(pParent, Title)
{
    Build();
    m_pEditPlayer = JNEW CJButton(this, s_EditPlayerText.GetString(), nullptr);
    AddChild(m_pEditPlayer, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    // The list gives up the button's height plus one gap, and the button then moves up under it.
    // With a 30 pixel button and a gap of 5, the list shrinks from 360 to 325 and the button ends
    // where the list used to. This precedes adding the delete button, which is placed beside the
    // edit button.
    m_pList->SetHeight(m_pList->GetHeight() - m_pEditPlayer->GetHeight() - GetVerticalGap());
    m_pEditPlayer->SetY(m_pList->GetRect().bottom + GetVerticalGap());
    m_pDeletePlayer = JNEW CJButton(this, s_DeletePlayerText.GetString(), nullptr);
    AddChild(m_pDeletePlayer, kPlaceRightOfPrevious, nullptr, kDefault, kDefault, 0);
}

CPlayerListWindow::~CPlayerListWindow()
{
    // If the page goes first, the box must forget it, or the box's destructor would write into a
    // destroyed page.
    if (m_pConfirmation) m_pConfirmation->m_pPage = nullptr;
}

void CPlayerListWindow::AddColumns()
{
    CFont* pFont = GetFont();
    // The last column, right-aligned numbers, ends a little inside the list so that they keep clear of its frame.
    m_pHeader->m_FillWidth = m_pHeader->GetWidth() - kRightColumnInset;
    // The columns must stay in the order of the tab-separated fields in FillList.
    m_pHeader->AddColumn(s_PlayerText.GetString(), 212, pFont, 0, 1, 0);
    m_pHeader->AddColumn(s_GamesText.GetString(), 83, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_TotalTimeText.GetString(), 122, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_RoundsText.GetString(), 87, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_RingsText.GetString(), 77, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_BestScoreText.GetString(), 138, pFont, 2, 0, 1);
    m_pHeader->m_SortColumn = 0;
}

// Appends without clearing, so a refill has to go through Rebuild. Each row's value is an index
// into CStats and is only good until a player is deleted.
void CPlayerListWindow::FillList()
{
    CStats* pStats = GetStats();
    for (unsigned i = 0; i < pStats->GetNumPlayers(); ++i)
    {
        CPlayerStats* pPlayer = pStats->GetPlayer(i);
        CPlayerStatsForRoundSet* pRecord = pPlayer->GetStatsForRoundSet();
        CJString Row;
        // The temporary strings made in the argument list live until the end of this statement,
        // which keeps their character pointers valid during the formatting.
        Row.Format("%s\t%u\t%s\t%s\t%u\t%s", pPlayer->m_Name.GetpChars(), pRecord->m_CareerTotals.m_GamesFinished,
                   TimeText(pRecord->m_CareerTotals.m_TimePlayed).GetpChars(),
                   pRecord->m_CareerBest.GetEndingRoundText().GetpChars(), pRecord->GetTotalRingsFound(),
                   ThousandsText(pRecord->m_CareerBest.m_PointsScored).GetpChars());
        m_pRows->Add(Row, i);
    }
}

void CPlayerListWindow::Rebuild()
{
    m_bStale = false;
    m_pRows->RemoveAll();
    FillList();
    m_pList->SetVirtualArray(m_pRows, nullptr);
}

void CPlayerListWindow::Update(float Seconds)
{
    CStatsListWindow::Update(Seconds);
    // Both conditions are needed: the flag says the deletion was confirmed, the null pointer that
    // the box has been destroyed. The flag is cleared first so that one confirmation deletes once.
    // If the page lacks the focus afterwards, m_bStale stays set and SetFocus does the refill.
    if (m_bDeleteConfirmed && !m_pConfirmation)
    {
        m_bDeleteConfirmed = false;
        DeleteSelectedPlayer();
        // The focus came back when the box went, before the deletion.
        if (HasFocus()) Rebuild();
    }
}

// Refills before the base class handles the focus, so changes made in a dialog show once the page
// is focused again.
void CPlayerListWindow::SetFocus(bool Focus)
{
    if (Focus && m_bStale) Rebuild();
    CStatsListWindow::SetFocus(Focus);
}

void CPlayerListWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Code 0 from the list itself counts as an edit request, just like the edit button.
    const bool bEdit = Code == 0 && pFrom && (pFrom == m_pEditPlayer || pFrom == m_pList);
    const bool bDelete = Code == 0 && pFrom && pFrom == m_pDeletePlayer;
    if (!bEdit && !bDelete)
    {
        CStatsListWindow::OnChildNotify(pFrom, Code);
        return;
    }
    const int Player = GetSelectedPlayer();
    CStats* pStats = GetStats();
    // The last player, the guest of a new file, is never edited nor deleted.
    if (Player < 0 || static_cast<unsigned>(Player) + 1 >= pStats->GetNumPlayers()) return;
    CPlayerStats* pPlayer = pStats->GetPlayer(static_cast<unsigned>(Player));
    if (bEdit)
        m_pOwner->AddModalSiblingInFront(JNEW CPlayerEditWindow(nullptr, s_EditPlayerText.GetString(), pPlayer),
                                         kPlaceCentred);
    else
    {
        CJString Text(s_DeleteQuestionText.GetString());
        Text.SubstituteString(pPlayer->m_Name);
        // Only the newest box is tracked. An earlier one is detached first, since its destructor
        // would otherwise clear the pointer to the new box.
        if (m_pConfirmation) m_pConfirmation->m_pPage = nullptr;
        m_pConfirmation = JNEW CDeleteConfirmationBox(this, Text);
        m_pOwner->AddModalSiblingInFront(m_pConfirmation, kPlaceCentred);
    }
    // Set as soon as either dialog opens, whatever its outcome: a cancelled dialog merely costs
    // one needless refill.
    m_bStale = true;
}

void CPlayerListWindow::DeleteSelectedPlayer()
{
    const int Player = GetSelectedPlayer();
    CStats* pStats = GetStats();
    // Checked again because this runs in a later update than the question. Adding 1 to the index,
    // rather than subtracting from the count, avoids unsigned wrap-around with no players; with 4
    // players, index 3 gives 4 >= 4 and is refused.
    if (Player < 0 || static_cast<unsigned>(Player) + 1 >= pStats->GetNumPlayers()) return;
    pStats->DeletePlayer(static_cast<unsigned>(Player));
    // The rows still hold the names and indexes from before the deletion until Rebuild runs.
    m_bStale = true;
}

// ---- CHighScoreListWindow ----------------------------------------------------------------------------------------

CHighScoreListWindow::CHighScoreListWindow(CJWindow* pParent, int Difficulty, const CJString& Title,
                                           CGameStats* pGameToSelect, const CJString* pMessage, int RequestedDifficulty)
    : CStatsListWindow(pParent, Title), m_Difficulty(Difficulty), m_pGameToSelect(pGameToSelect)
{
    // Build reaches FillList, which reads m_Difficulty and m_pGameToSelect and sets m_GameRow, so
    // those members must be initialised before this call.
    Build();
    m_pList->m_pCompareFunction = ListBoxCompare;
    // Build attached the rows before the comparison function was set, so they have to be sorted
    // again here.
    m_pList->Sort();
    const bool bRequested = m_Difficulty == RequestedDifficulty;
    if (m_pGameToSelect && bRequested && m_GameRow >= 0) m_pList->SetSelection(m_GameRow, 0);
    if (pMessage && bRequested)
    {
        m_pMessage = JNEW CJStatic(this, *pMessage);
        // Wrapping to the list's width comes before the height is read, because the list gives up
        // exactly that height plus a gap. The message is then placed below the already shortened
        // list.
        m_pMessage->SetWordWrap(m_pList->GetWidth(), -1);
        m_pList->SetHeight(m_pList->GetHeight() - m_pMessage->GetHeight() - GetVerticalGap());
        AddChild(m_pMessage, kPlaceBelowReference, m_pList, kDefault, kDefault, 0);
    }
}

CHighScoreListWindow::~CHighScoreListWindow() = default;

void CHighScoreListWindow::AddColumns()
{
    CFont* pFont = GetFont();
    // CompareHighScoreColumn refers to these columns by number, and FillList writes its fields in
    // the same order; a reordering has to change all three.
    m_pHeader->AddColumn(s_PlayerText.GetString(), 199, pFont, 0, 1, 0);
    m_pHeader->AddColumn(s_ScoreText.GetString(), 112, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_DifficultyText.GetString(), 103, pFont, 1, 1, 0);
    m_pHeader->AddColumn(s_TimeText.GetString(), 106, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_StartText.GetString(), 62, pFont, 2, 0, 1);
    m_pHeader->AddColumn(s_EndText.GetString(), 62, pFont, 2, 0, 1);
    m_pHeader->m_SortColumn = 1;
}

void CHighScoreListWindow::FillList()
{
    CStats* pStats = GetStats();
    for (unsigned i = 0; i < pStats->GetNumPlayers(); ++i)
    {
        CPlayerStats* pPlayer = pStats->GetPlayer(i);
        const CArrayPOD<CGameStats*>& Games = pPlayer->GetStatsForRoundSet()->m_AllGamesPlayed;
        for (u32 g = 0; g < Games.GetNumItems(); ++g)
        {
            CGameStats* pGame = Games[g];
            // The sign is tested before the cast: -1 accepts every game, whereas cast to u32 it
            // would become 4294967295. A page for difficulty 2 keeps only games recorded with 2.
            if (!pGame || (m_Difficulty >= 0 && static_cast<u32>(m_Difficulty) != pGame->m_LevelOfDifficulty)) continue;
            CJString Row;
            Row.Format("%s\t%s\t%s\t%s\t%s\t%s", pPlayer->m_Name.GetpChars(),
                       ThousandsText(pGame->m_PointsScored).GetpChars(),
                       GetDifficultyName(static_cast<int>(pGame->m_LevelOfDifficulty)).GetpChars(),
                       TimeText(pGame->m_TimePlayed).GetpChars(), pGame->GetStartingRoundText().GetpChars(),
                       pGame->GetEndingRoundText().GetpChars());
            const int Item = m_pRows->Add(Row, i);
            // The game is matched by address, never by content. On a page whose filter leaves it
            // out, m_GameRow stays -1 and nothing is selected.
            if (pGame == m_pGameToSelect) m_GameRow = Item;
        }
    }
}

// Returns null when there is no parent to hold the window. Otherwise the window is made modal,
// added centred in front of the parent's children and activated.
CJWindow* OpenStatsDisplayWindow(CJWindow* pParent, int Difficulty, CGameStats* pGameToSelect, const CJString* pMessage)
{
    if (!pParent) return nullptr;
    CStatsDisplayWindow* pWindow = JNEW CStatsDisplayWindow(pParent, Difficulty, pGameToSelect, pMessage);
    pWindow->SetModal(true);
    pParent->AddChildInFront(pWindow, CJWindow::kPlaceCentred, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    pParent->ActivateChild(pWindow);
    return pWindow;
}

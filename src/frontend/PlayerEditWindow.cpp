// The player edit window: its layout, the ship step, the name checks and saving the statistics.
#include "frontend/PlayerEditWindow.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"
#include "frames/Sequence.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/Tutorial.h"
#include "game/GameHost.h"
#include "game/PlayerAI.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/JStatic.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteWindow.h"

#include <algorithm>
#include <string>

namespace
{
// Edits the name and ship of a player, either one passed in or a new one made by the constructor.
// The edits stay in the name field and m_ShipArt until Save copies them to the player, so Cancel
// has nothing to undo there. m_bOwnsPlayer tells whether the window must delete the player and
// ends when the statistics take it; m_bNewPlayer keeps its value and decides where Leave goes. A
// ship step rebuilds the preview and lays the window out again.
const CLocalizedString s_NameText("Name:");
const CLocalizedString s_ResetTutorialText("Reset Tutorial");
const CLocalizedString s_ResetTutorialTip("Click to re-start the tutorial from the beginning and show each tutorial "
                                          "lesson the next time it is relevant.");
const CLocalizedString s_SaveText("Save");
const CLocalizedString s_CancelText("Cancel");
const CLocalizedString s_IncompleteTitle("Incomplete Player");
const CLocalizedString s_IncompleteText("You must enter a name for the new player.");
const CLocalizedString s_SaveFailedTitle("Player Not Saved");

constexpr int kNameWidth = 200;
constexpr int kMaxNameCharacters = 40;

// Makes a new sprite at each call; the ship's art reaches it through the CPlayerAI added to it.
CSprite* MakeShipPreview(int ShipArt)
{
    CLayeredSprite* pSprite = JNEW CLayeredSprite;
    pSprite->AddAI(JNEW CPlayerAI(pSprite, nullptr, ShipArt));
    pSprite->Update();
    return pSprite;
}
} // namespace

bool IsSelectableShipName(const char* Name)
{
    static const char kMarker[] = "/selectable player ships/";
    std::string Lower = Name ? Name : "";
    // Only A to Z are lowered, so the result does not depend on the locale and the bytes of UTF-8
    // letters stay as they are.
    for (char& c : Lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A name below the data folder's own "Selectable Player Ships" folder starts without the leading separator.
    return ("/" + Lower).find(kMarker) != std::string::npos;
}

// Walks from Index in steps of Direction, wrapping at both ends, to the next selectable ship.
// Index comes back unchanged when the list is null or empty, or when no entry qualifies.
int StepSelectableShip(CVirtualArray* pList, int Index, int Direction)
{
    const int Count = pList ? static_cast<int>(pList->GetNumItems()) : 0;
    if (Count <= 0) return Index;
    int Step = Index;
    // Count steps of 1 or -1 visit each entry once and end at Index itself, so the search stops
    // even if no ship is selectable.
    for (int i = 0; i < Count; ++i)
    {
        // The remainder of a negative number is negative in C++, hence the added Count: stepping
        // back from 0 in a list of 5 gives -1, then 4.
        Step = ((Step + Direction) % Count + Count) % Count;
        if (IsSelectableShipName(pList->GetItemName(Step))) return Step;
    }
    return Index;
}

// Drops control characters and keeps at most kMaxNameCharacters characters, counted as UTF-8
// characters and not as bytes: forty letters of two bytes each stay whole, at 80 bytes.
CJString CleanPlayerName(const CJString& Typed)
{
    std::string Out;
    int Characters = 0;
    for (const char* p = Typed.GetpChars(); *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) continue;
        const bool bContinuation = (c & 0xC0) == 0x80; // a later byte of a UTF-8 character
        // Only a byte that begins a character is counted, so the cut falls before the 41st
        // character and never inside one. Control characters were skipped above and use up
        // nothing.
        if (!bContinuation && ++Characters > kMaxNameCharacters) break;
        Out += static_cast<char>(c);
    }
    return CJString(Out.c_str());
}

// An empty name counts as blank too, since the loop then finds nothing to object to.
bool IsBlankPlayerName(const CJString& Name)
{
    for (const char* p = Name.GetpChars(); *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '\v' && *p != '\f') return false;
    return true;
}

CPlayerEditWindow::CPlayerEditWindow(CJWindow* pParent, const CJString& Title, CPlayerStats* pPlayer)
    : CMenuWindow(pParent, Title), m_pPlayer(pPlayer)
{
    if (!m_pPlayer)
    {
        m_pPlayer = JNEW CPlayerStats;
        m_pPlayer->SetPropertiesToDefaults();
        m_pPlayer->m_Name = CJString();
        // Two flags, because they part later: Save ends the ownership, but the player remains a
        // new one for Leave.
        m_bOwnsPlayer = true;
        m_bNewPlayer = true;
    }
    const int Sequences = static_cast<int>(g_SequenceList.GetNumItems());
    m_ShipArt = m_pPlayer->m_ShipArt;
    // A choice outside the list starts at the first selectable ship.
    if (m_ShipArt <= 0 || m_ShipArt >= Sequences) m_ShipArt = StepSelectableShip(&g_SequenceList, Sequences - 1, 1);

    // Every child is placed by Layout once all exist.
    m_pNameLabel = JNEW CJStatic(this, s_NameText.GetString());
    AddChild(m_pNameLabel, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    m_pName = JNEW CJEdit(this, m_pPlayer->m_Name);
    m_pName->SetWidth(kNameWidth);
    AddChild(m_pName, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    // A new player gets no tutorial button, so m_pResetTutorial stays null and Layout has to test
    // it.
    if (!m_bNewPlayer)
    {
        m_pResetTutorial = JNEW CJButton(this, s_ResetTutorialText.GetString(), nullptr);
        m_pResetTutorial->SetToolTip(s_ResetTutorialTip.GetpChars(), 0);
        AddChild(m_pResetTutorial, kPlaceKeep, nullptr, kDefault, kDefault, 0);
        // Enabled only if there is something to reset.
        m_pResetTutorial->SetEnabled(GetTutorialHistory(m_pPlayer)->HasAnyBeenDisplayed());
    }
    m_pShipPreview = JNEW CSpriteWindow(this, MakeShipPreview(m_ShipArt));
    AddChild(m_pShipPreview, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    m_pNextShip = JNEW CJButton(this, ">", nullptr);
    m_pPreviousShip = JNEW CJButton(this, "<", nullptr);
    AddChild(m_pNextShip, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    AddChild(m_pPreviousShip, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    m_pSave = JNEW CJButton(this, s_SaveText.GetString(), nullptr);
    AddChild(m_pSave, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    m_pCancel = JNEW CJButton(this, s_CancelText.GetString(), nullptr);
    AddChild(m_pCancel, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    // Both buttons take the wider one's width, before Layout measures them.
    const int Width = std::max(m_pSave->GetWidth(), m_pCancel->GetWidth());
    m_pSave->SetWidth(Width);
    m_pCancel->SetWidth(Width);
    Layout();
    SetDefaultButton(m_pSave);
    SetCancelButton(m_pCancel);
    ActivateChild(m_pName);
}

CPlayerEditWindow::~CPlayerEditWindow()
{
    // A new player that never reached the statistics is deleted here; one that was passed in or
    // added belongs elsewhere.
    if (m_bOwnsPlayer) delete m_pPlayer;
}

void CPlayerEditWindow::Layout()
{
    // The name row at the top left; below it, centred, the tutorial button, the preview between "<" and ">" (their
    // bottoms level with its bottom), and Save and Cancel side by side.
    const int Unit = std::max(1, GetSpacingUnit());
    const int Gap = 2 * Unit;
    const int Margin = std::max(static_cast<int>(GetBorderMargin()), Gap);
    const int Left = GetClientLeft() + Margin;
    const int RowHeight = std::max(m_pNameLabel->GetHeight(), m_pName->GetHeight());
    const int RowWidth = m_pNameLabel->GetWidth() + Gap + m_pName->GetWidth();
    const int ShipRowWidth =
        m_pPreviousShip->GetWidth() + Gap + m_pShipPreview->GetWidth() + Gap + m_pNextShip->GetWidth();
    const int ButtonsWidth = m_pSave->GetWidth() + Gap + m_pCancel->GetWidth();
    // The widest row sets the content width, and the rows below the name are centred on its
    // middle. With a label of 40, a gap of 8 and a field of 200, the name row asks for 248.
    int Content = std::max(RowWidth, std::max(ShipRowWidth, ButtonsWidth));
    if (m_pResetTutorial) Content = std::max(Content, m_pResetTutorial->GetWidth());
    const int Centre = Left + Content / 2;

    int y = GetClientTop() + Margin;
    // The lower of the two is centred in the row: a label 16 high in a row of 24 moves down by 4.
    m_pNameLabel->SetPosition(Left, y + (RowHeight - m_pNameLabel->GetHeight()) / 2);
    m_pName->SetPosition(Left + m_pNameLabel->GetWidth() + Gap, y + (RowHeight - m_pName->GetHeight()) / 2);
    y += RowHeight + Gap;
    if (m_pResetTutorial)
    {
        m_pResetTutorial->SetPosition(Centre - m_pResetTutorial->GetWidth() / 2, y);
        y += m_pResetTutorial->GetHeight() + Gap;
    }
    const int Tallest =
        std::max(m_pShipPreview->GetHeight(), std::max(m_pNextShip->GetHeight(), m_pPreviousShip->GetHeight()));
    const int Bottom = y + Tallest;
    const int PreviewLeft = Centre - m_pShipPreview->GetWidth() / 2;
    // Position and height are subtracted from a common bottom line: with y at 60 and a tallest
    // item of 64, Bottom is 124, and a button 20 high starts at 104.
    m_pShipPreview->SetPosition(PreviewLeft, Bottom - m_pShipPreview->GetHeight());
    m_pPreviousShip->SetPosition(PreviewLeft - Gap - m_pPreviousShip->GetWidth(),
                                 Bottom - m_pPreviousShip->GetHeight());
    m_pNextShip->SetPosition(PreviewLeft + m_pShipPreview->GetWidth() + Gap, Bottom - m_pNextShip->GetHeight());
    y = Bottom + 6 * Unit;
    m_pSave->SetPosition(Centre - ButtonsWidth / 2, y);
    m_pCancel->SetPosition(Centre - ButtonsWidth / 2 + m_pSave->GetWidth() + Gap, y);
    y += std::max(m_pSave->GetHeight(), m_pCancel->GetHeight());
    // The client area's left offset is used again for the right and bottom edges, so the frame is
    // taken to be as thick there.
    SetSize(Left + Content + Margin + GetClientLeft(), y + Margin + GetClientLeft());
}

void CPlayerEditWindow::RebuildPreview()
{
    m_pShipPreview->SetSprite(MakeShipPreview(m_ShipArt));
    // The next ship's picture may have another size, and the arrow buttons, the row below and the
    // window follow it.
    Layout();
}

void CPlayerEditWindow::StepShip(int Direction)
{
    m_ShipArt = StepSelectableShip(&g_SequenceList, m_ShipArt, Direction);
    RebuildPreview();
}

// Returns true only when the player was written to disk, which is what lets the window close. The
// blank test comes before anything is changed, so a refused name leaves the player as it was.
bool CPlayerEditWindow::Save()
{
    if (IsBlankPlayerName(m_pName->GetText()))
    {
        ActivateChild(m_pName);
        ShowMessageBox(this, s_IncompleteTitle.GetString(), s_IncompleteText.GetString(), 1);
        return false;
    }
    m_pPlayer->m_Name = CleanPlayerName(m_pName->GetText());
    m_pPlayer->m_ShipArt = m_ShipArt;
    CStats* pStats = GetStats();
    // Runs once per new player: after a failed write the window stays open, and a second Save must
    // not add the same player again.
    if (m_bOwnsPlayer)
    {
        pStats->AddPlayer(m_pPlayer);
        // From here on the statistics keep the player; without this line the destructor would
        // delete it while they still use it.
        m_bOwnsPlayer = false;
    }
    if (!pStats->SaveStats())
    {
        // The player stays in the statistics: they are written again at the latest when the program quits.
        TellStatsNotSaved(s_SaveFailedTitle.GetString(), CJString(), this);
        return false;
    }
    // The ship in play changes at once, but only if a game is running and the edited player is the
    // current one.
    if (g_pGame && !g_pGame->IsInMainMenu() && pStats->GetCurrentPlayerStats() == m_pPlayer)
        if (CPlayerAI* pShip = CPlayerAI::GetPlayerAI()) pShip->SetShipArt(m_ShipArt);
    return true;
}

void CPlayerEditWindow::Leave()
{
    // A new player leads on to the player selection, while editing an existing one just closes the
    // window.
    if (m_bNewPlayer)
        ReplaceWithRequestingClose(JNEW CPlayerSelectWindow(nullptr), true);
    else
        RequestClose();
}

void CPlayerEditWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    // Only a press with a known sender is handled below; other notices go to the base class.
    if (Code != 0 || !pFrom)
    {
        CMenuWindow::OnChildNotify(pFrom, Code);
        return;
    }
    if (pFrom == m_pNextShip)
        StepShip(1);
    else if (pFrom == m_pPreviousShip)
        StepShip(-1);
    else if (m_pResetTutorial && pFrom == m_pResetTutorial)
    {
        CTutorialHistory* pHistory = GetTutorialHistory(m_pPlayer);
        pHistory->Reset();
        // Asks the history again instead of assuming the outcome, by the same rule as in the
        // constructor.
        m_pResetTutorial->SetEnabled(pHistory->HasAnyBeenDisplayed());
    }
    else if (pFrom == m_pSave)
    {
        // A failed Save has told the reason in a box, and the window stays open with the input
        // kept.
        if (Save()) Leave();
    }
    else if (pFrom == m_pCancel)
        Leave();
    else
        CMenuWindow::OnChildNotify(pFrom, Code);
}

// The player select window: the column of players, "New Player", and what a choice leads to.
#include "frontend/PlayerSelectWindow.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frames/Font.h"
#include "frontend/PlayMenus.h"
#include "frontend/PlayerEditWindow.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"

namespace
{
const CLocalizedString s_TitleText("Select Player");
const CLocalizedString s_NewPlayerText("New Player");

constexpr int kButtonWidth = 230;

// The name as its button shows it: whole when it fits inside the button's text insets, else cut at its end (as the
// statistics list cuts it at its column's end) and ended with "...", a letter's bytes kept together.
CJString FitToButton(CJButton* pButton, const CJString& Name)
{
    CFont* pFont = pButton->GetFont();
    const int Room = pButton->GetWidth() - 2 * pButton->GetTextInset() - 2;
    if (!pFont || pFont->GetTextWidth(Name) <= Room) return Name;
    const char* pName = Name.GetpChars();
    const int Ellipsis = pFont->GetTextWidth("...");
    int Length = Name.GetLen();
    while (Length > 0 && ((static_cast<u8>(pName[Length]) & 0xC0) == 0x80 ||
                          pFont->GetTextWidth(pName, Length) + Ellipsis > Room || pName[Length - 1] == ' '))
        --Length;
    CJString Fitted(pName, Length);
    Fitted += "...";
    return Fitted;
}
} // namespace

CPlayerSelectWindow::CPlayerSelectWindow(CJWindow* pParent) : CBlankMenuWindow(pParent, s_TitleText.GetString())
{
    AddCloseButton();
    CStats* pStats = GetStats();
    pStats->EnsurePlayers();
    const unsigned NumPlayers = pStats->GetNumPlayers();
    for (unsigned i = 0; i < NumPlayers; ++i)
    {
        CJButton* pButton = JNEW CJButton(this, pStats->GetPlayer(i)->m_Name, nullptr);
        pButton->SetWidth(kButtonWidth);
        // The name as the player typed it: a '&' in it is one of its letters, not the mark of an access letter.
        pButton->SetTextAsWritten(FitToButton(pButton, pStats->GetPlayer(i)->m_Name));
        pButton->SetWidth(kButtonWidth);
        AddChild(pButton, i == 0 ? kPlaceTopLeft : kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
        m_PlayerButtons.Add(pButton);
    }
    m_pNewPlayer = JNEW CJButton(this, s_NewPlayerText.GetString(), nullptr);
    AddChild(m_pNewPlayer, NumPlayers ? kPlaceBelowPrevious : kPlaceTopLeft, nullptr, kDefault, 6, 0);
    m_pNewPlayer->CenterHorizontally();
    m_pNewPlayer->SetEnabled(NumPlayers <= kMaxPlayersForNew);
    if (NumPlayers)
    {
        const unsigned Current = pStats->m_CurrentPlayer < NumPlayers ? pStats->m_CurrentPlayer : 0;
        CJButton* pCurrent = m_PlayerButtons[Current];
        SetDefaultButton(pCurrent);
        ActivateChild(pCurrent);
    }
    SetCancelButton(GetCloseButton());
    SetFocusFramesVisible(1);
}

void CPlayerSelectWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code != 0 || !pFrom)
    {
        CBlankMenuWindow::OnChildNotify(pFrom, Code);
        return;
    }
    if (pFrom == m_pNewPlayer)
    {
        ReplaceWithRequestingClose(JNEW CPlayerEditWindow(nullptr, s_NewPlayerText.GetString(), nullptr), true);
        return;
    }
    for (unsigned i = 0; i < m_PlayerButtons.GetNumItems(); ++i)
        if (pFrom == m_PlayerButtons[i])
        {
            if (i < GetStats()->GetNumPlayers()) GetStats()->SetCurrentPlayer(i);
            // The round-set, resume or new-game menu of the current player, from this window.
            OpenPlayMenus(this);
            return;
        }
    CBlankMenuWindow::OnChildNotify(pFrom, Code);
}

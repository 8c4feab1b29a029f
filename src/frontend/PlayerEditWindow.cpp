// The player edit window: its layout, the ship step, the name checks and saving the statistics.
#include "frontend/PlayerEditWindow.h"

#include "foundation/Debug.h"
#include "foundation/LocalizedText.h"
#include "frames/Sequence.h"
#include "frontend/PlayerSelectWindow.h"
#include "frontend/Tutorial.h"
#include "game/PlayerAI.h"
#include "game/Tavolin.h"
#include "object/VirtualArray.h"
#include "rounds/Stats.h"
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
const CLocalizedString s_NameText("Name:");
const CLocalizedString s_ResetTutorialText("Reset Tutorial");
const CLocalizedString s_ResetTutorialTip("Click to re-start the tutorial from the beginning and show each tutorial "
                                          "lesson the next time it is relevant.");
const CLocalizedString s_SaveText("Save");
const CLocalizedString s_CancelText("Cancel");
const CLocalizedString s_IncompleteTitle("Incomplete Player");
const CLocalizedString s_IncompleteText("You must enter a name for the new player.");
const CLocalizedString s_SaveFailedTitle("Player Not Saved");
const CLocalizedString s_SaveFailedText("The player statistics could not be written to \"Stats.dat\".");

constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceRightCentred = 15;
constexpr int kPlaceBelowCentred = 12;
constexpr int kNameWidth = 200;
constexpr int kMaxNameCharacters = 40;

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
    for (char& c : Lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // A name below the data folder's own "Selectable Player Ships" folder starts without the leading separator.
    return ("/" + Lower).find(kMarker) != std::string::npos;
}

int StepSelectableShip(CVirtualArray* pList, int Index, int Direction)
{
    const int Count = pList ? static_cast<int>(pList->GetNumItems()) : 0;
    if (Count <= 0) return Index;
    int Step = Index;
    for (int i = 0; i < Count; ++i)
    {
        Step = ((Step + Direction) % Count + Count) % Count;
        if (IsSelectableShipName(pList->GetItemName(Step))) return Step;
    }
    return Index;
}

CJString CleanPlayerName(const CJString& Typed)
{
    std::string Out;
    int Characters = 0;
    for (const char* p = Typed.GetpChars(); *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) continue;
        const bool bContinuation = (c & 0xC0) == 0x80; // a later byte of a UTF-8 character
        if (!bContinuation && ++Characters > kMaxNameCharacters) break;
        Out += static_cast<char>(c);
    }
    return CJString(Out.c_str());
}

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
        m_bOwnsPlayer = true;
        m_bNewPlayer = true;
    }
    const int Sequences = static_cast<int>(g_SequenceList.GetNumItems());
    m_ShipArt = m_pPlayer->m_ShipArt;
    // A choice outside the list starts at the first selectable ship.
    if (m_ShipArt <= 0 || m_ShipArt >= Sequences) m_ShipArt = StepSelectableShip(&g_SequenceList, Sequences - 1, 1);

    m_pNameLabel = JNEW CJStatic(this, s_NameText.GetString());
    AddChild(m_pNameLabel, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pName = JNEW CJEdit(this, m_pPlayer->m_Name);
    m_pName->SetWidth(kNameWidth);
    AddChild(m_pName, kPlaceRightCentred, nullptr, kDefault, kDefault, 0);
    if (!m_bNewPlayer)
    {
        m_pResetTutorial = JNEW CJButton(this, s_ResetTutorialText.GetString(), nullptr);
        m_pResetTutorial->SetToolTip(s_ResetTutorialTip.GetpChars(), 0);
        AddChild(m_pResetTutorial, kPlaceBelowCentred, nullptr, kDefault, kDefault, 0);
        m_pResetTutorial->SetEnabled(GetTutorialHistory(m_pPlayer)->HasAnyBeenDisplayed());
    }
    m_pShipPreview = JNEW CSpriteWindow(this, MakeShipPreview(m_ShipArt));
    AddChild(m_pShipPreview, kPlaceBelowCentred, nullptr, kDefault, kDefault, 0);
    m_pNextShip = JNEW CJButton(this, ">", nullptr);
    m_pPreviousShip = JNEW CJButton(this, "<", nullptr);
    AddChild(m_pNextShip, 0, nullptr, kDefault, kDefault, 0);
    AddChild(m_pPreviousShip, 0, nullptr, kDefault, kDefault, 0);
    m_pSave = JNEW CJButton(this, s_SaveText.GetString(), nullptr);
    AddChild(m_pSave, 0, nullptr, kDefault, kDefault, 0);
    m_pCancel = JNEW CJButton(this, s_CancelText.GetString(), nullptr);
    AddChild(m_pCancel, 0, nullptr, kDefault, kDefault, 0);
    RebuildPreview();
    SetDefaultButton(m_pSave);
    SetCancelButton(m_pCancel);
    ActivateChild(m_pName);
}

CPlayerEditWindow::~CPlayerEditWindow()
{
    if (m_bOwnsPlayer) delete m_pPlayer;
}

void CPlayerEditWindow::RebuildPreview()
{
    m_pShipPreview->SetSprite(MakeShipPreview(m_ShipArt));
    // The preview centred below the fields, the arrows beside it level with its bottom, Save and Cancel below.
    const CRect& Preview = m_pShipPreview->GetRect();
    const int Gap = GetSpacingUnit();
    m_pShipPreview->CenterHorizontally();
    const int Bottom = Preview.bottom;
    m_pNextShip->SetPosition(Preview.right + 2 * Gap, Bottom - m_pNextShip->GetHeight());
    m_pPreviousShip->SetPosition(Preview.left - 2 * Gap - m_pPreviousShip->GetWidth(),
                                 Bottom - m_pPreviousShip->GetHeight());
    const int Width = std::max(m_pSave->GetWidth(), m_pCancel->GetWidth());
    m_pSave->SetWidth(Width);
    m_pCancel->SetWidth(Width);
    const int Top = std::max(Bottom, std::max(m_pNextShip->GetRect().bottom, m_pPreviousShip->GetRect().bottom)) +
                    6 * GetSpacingUnit();
    const int Left = (GetClientWidth() - (2 * Width + 2 * Gap)) / 2;
    m_pSave->SetPosition(Left, Top);
    m_pCancel->SetPosition(Left + Width + 2 * Gap, Top);
    GrowToFitChild(m_pPreviousShip, GetBorderMargin());
    GrowToFitChild(m_pNextShip, GetBorderMargin());
    GrowToFitChild(m_pSave, GetBorderMargin());
    GrowToFitChild(m_pCancel, GetBorderMargin());
}

void CPlayerEditWindow::StepShip(int Direction)
{
    m_ShipArt = StepSelectableShip(&g_SequenceList, m_ShipArt, Direction);
    RebuildPreview();
}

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
    if (m_bOwnsPlayer)
    {
        pStats->AddPlayer(m_pPlayer);
        m_bOwnsPlayer = false;
    }
    if (!pStats->SaveStats())
    {
        // The player stays in the statistics: they are written again at the latest when the program quits.
        ShowMessageBox(this, s_SaveFailedTitle.GetString(), s_SaveFailedText.GetString(), 1);
        return false;
    }
    if (g_pGame && !g_pGame->IsInMainMenu() && pStats->GetCurrentPlayerStats() == m_pPlayer)
        if (CPlayerAI* pShip = CPlayerAI::GetPlayerAI()) pShip->SetShipArt(m_ShipArt);
    return true;
}

void CPlayerEditWindow::Leave()
{
    if (m_bNewPlayer)
        ReplaceWithRequestingClose(JNEW CPlayerSelectWindow(nullptr), true);
    else
        RequestClose();
}

void CPlayerEditWindow::OnChildNotify(CJWindow* pFrom, int Code)
{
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
        m_pResetTutorial->SetEnabled(pHistory->HasAnyBeenDisplayed());
    }
    else if (pFrom == m_pSave)
    {
        if (Save()) Leave();
    }
    else if (pFrom == m_pCancel)
        Leave();
    else
        CMenuWindow::OnChildNotify(pFrom, Code);
}

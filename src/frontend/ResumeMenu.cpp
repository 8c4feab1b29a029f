// The resume menu: its text, "&Cancel" and "&Resume Play".
#include "frontend/ResumeMenu.h"

#include "files/LocalizedText.h"
#include "foundation/Debug.h"
#include "frontend/PlayMenus.h"
#include "shell/windows/JButton.h"
#include "shell/windows/JStatic.h"

namespace
{
const CLocalizedString s_TitleText("Resume Game");
// The constructor's RoundSetWording flag picks between this text and the next; nothing else in the
// menu depends on it.
const CLocalizedString s_PlayerWording("The selected player has a previously suspended game.  Press \"Resume Play\" to "
                                       "resume the previous game.");
const CLocalizedString s_RoundSetWording("The selected round set has a previously suspended game.  Press \"Resume "
                                         "Play\" to resume the previous game.");
const CLocalizedString s_CancelText("&Cancel");
const CLocalizedString s_ResumeText("&Resume Play");

constexpr int kPlaceTopLeft = 1;
constexpr int kPlaceBelowCentred = 12;
constexpr int kPlaceRightTopsAligned = 14;
} // namespace

CResumeGameMenu::CResumeGameMenu(CJWindow* pParent, bool RoundSetWording)
    : CMenuWindow(pParent, s_TitleText.GetString())
{
    AddCloseButton();
    CJStatic* pText =
        JNEW CJStatic(this, RoundSetWording ? s_RoundSetWording.GetString() : s_PlayerWording.GetString());
    pText->SetWordWrap(500, -1);
    AddChild(pText, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pCancelButton = JNEW CJButton(this, s_CancelText.GetString(), nullptr);
    AddChild(m_pCancelButton, kPlaceBelowCentred, nullptr, kDefault, kDefault, 0);
    m_pCancelButton->CenterHorizontally();
    // Cancel stands centred and now moves left by half of its own width plus the gap. With the
    // middle at 250, a width of 100 and a gap of 10, its left edge goes from 200 to 145 and its
    // right edge ends at 245, half a gap short of the middle. Resume is placed from it next, so
    // the shift comes first.
    m_pCancelButton->SetX(m_pCancelButton->GetRect().left - (m_pCancelButton->GetWidth() + GetGap()) / 2);
    m_pResumeButton = JNEW CJButton(this, s_ResumeText.GetString(), nullptr);
    AddChild(m_pResumeButton, kPlaceRightTopsAligned, nullptr, kDefault, kDefault, 0);
    ActivateChild(m_pResumeButton);
    SetDefaultButton(m_pResumeButton);
    SetCancelButton(m_pCancelButton);
}

CResumeGameMenu::~CResumeGameMenu() = default;

void CResumeGameMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    // The button members are null until the constructor fills them, so a null sender must not be
    // allowed to match one.
    if (Code == 0 && pFrom && pFrom == m_pCancelButton)
    {
        Close();
        return;
    }
    if (Code == 0 && pFrom && pFrom == m_pResumeButton)
    {
        // The history goes first: Close alone brings back the menu before this one, as it does for
        // Cancel, and here the game has to follow instead.
        ClearMenuHistory();
        Close();
        ResumePlay();
        return;
    }
    CMenuWindow::OnChildNotify(pFrom, Code);
}

// The options menu.
#include "frontend/TavolinOptionsMenu.h"

#include "editors/SoundOptions.h"
#include "files/HalFolders.h"
#include "files/LocalizedText.h"
#include "foundation/Log.h"
#include "frontend/ConfigControlWindow.h"
#include "frontend/Credits.h"
#include "frontend/TavolinMainMenu.h"
#include "frontend/VideoOptionsTavolin.h"
#include "game/GameHost.h"
#include "object/Command.h"
#include "platform/HalSystem.h"
#include "records/Stats.h"
#include "shell/windows/JButton.h"
#include "shell/windows/ScreenWindow.h"

#include <cstdio>

namespace
{
// The toolkit's code of the F6 key.
constexpr char kF6Key = 28;

const CLocalizedString s_TitleText("Options");
const CLocalizedString s_SoundText("Configure &Sound");
const CLocalizedString s_VideoText("Configure &Video");
const CLocalizedString s_ControlsText("Configure &Controls");
const CLocalizedString s_UserManualText("&User Manual");
const CLocalizedString s_HighScoresText("&High Scores");
const CLocalizedString s_EditRoundText("Edit Round (&F6&)");
const CLocalizedString s_CreditsText("C&redits");
const CLocalizedString s_DoneText("&Done");
const CLocalizedString s_NoManualTitle("User Manual");
const CLocalizedString s_NoManualText("The user manual could not be opened. It is the file \"readme.htm\" in the "
                                      "game's folder; open it with a web browser.");

// Runs after the menu's click has returned and the menu has gone.
class CEditRoundCommand : public CCommand
{
public:
    void Execute() override
    {
        // The game's editor switch: during play the editor opens on the round being played (after a confirmation
        // once points were scored); elsewhere over a new game on the set's first round.
        if (g_pGame) g_pGame->SwitchToEditor();
    }
};
} // namespace

CJString GetUserManualPath()
{
    CJString Path;
    if (!HalGetApplicationFolder(&Path)) return CJString();
    Path.AppendPath("readme.htm");
    return Path;
}

CTavolinOptionsMenu::CTavolinOptionsMenu(CJWindow* pParent) : CMenuWindow(pParent, s_TitleText.GetString())
{
    m_pSound = JNEW CJButton(this, s_SoundText.GetString(), nullptr);
    AddChild(m_pSound, kPlaceTopLeft, nullptr, kDefault, kDefault, 0);
    m_pVideo = JNEW CJButton(this, s_VideoText.GetString(), nullptr);
    AddChild(m_pVideo, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pControls = JNEW CJButton(this, s_ControlsText.GetString(), nullptr);
    AddChild(m_pControls, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pUserManual = JNEW CJButton(this, s_UserManualText.GetString(), nullptr);
    AddChild(m_pUserManual, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    if (g_pGame && g_pGame->IsInMainMenu())
    {
        m_pHighScores = JNEW CJButton(this, s_HighScoresText.GetString(), nullptr);
        AddChild(m_pHighScores, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    }
    m_pEditRound = JNEW CJButton(this, s_EditRoundText.GetString(), nullptr);
    AddChild(m_pEditRound, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pCredits = JNEW CJButton(this, s_CreditsText.GetString(), nullptr);
    AddChild(m_pCredits, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    EqualizeWidths(m_pSound, m_pCredits, 0);
    m_pDone = JNEW CJButton(this, s_DoneText.GetString(), nullptr);
    AddChild(m_pDone, kPlaceBelowPrevious, nullptr, kDefault, kDefault, 0);
    m_pDone->CenterHorizontally();
    SetDefaultButton(m_pDone);
    SetCancelButton(m_pDone);
    AssignShortcutKeys();
    // The caption names F6, the game's key for the editor, which does not act while a menu stands in front: here F6
    // presses the button, as a click does.
    m_pEditRound->SetShortcutKey(kF6Key);
    ActivateChild(m_pDone);
}

void CTavolinOptionsMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code != 0)
    {
        CMenuWindow::OnChildNotify(pFrom, Code);
        return;
    }
    if (pFrom == m_pSound)
        OpenSubMenu(JNEW CSoundOptions(this), true);
    else if (pFrom == m_pVideo)
        OpenSubMenu(JNEW CVideoOptionsTavolin(this), true);
    else if (pFrom == m_pControls)
        OpenConfigControlWindow(this);
    else if (pFrom == m_pCredits)
        OpenSubMenu(JNEW CCreditsWindow(this, "Credits.txt"), true);
    else if (pFrom == m_pUserManual)
    {
        const CJString Path = GetUserManualPath();
        if (Path.IsEmpty() || HalOpenDocument(Path.GetpChars()) != 0)
        {
            Log(ELogLevel::Error, "The user manual \"%s\" could not be opened.", Path.GetpChars());
            ShowMessageBox(s_NoManualTitle.GetString(), s_NoManualText.GetString());
        }
    }
    else if (m_pHighScores && pFrom == m_pHighScores)
        OpenStatsDisplayWindow(GetScreenWindow(), -1, nullptr, nullptr);
    else if (pFrom == m_pEditRound)
    {
        // Nothing of this menu is touched after the close is requested; the game acts from its queue.
        ClearMenuHistory();
        RequestClose();
        if (g_pGame) g_pGame->PostCommand(JNEW CEditRoundCommand);
    }
    else if (pFrom == m_pDone)
        // Going: the menu it replaced comes back when it is destroyed, after this handler.
        RequestClose();
    else
        CMenuWindow::OnChildNotify(pFrom, Code);
}

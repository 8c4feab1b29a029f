// The stand-in options menu.
#include "frontend/TavolinOptionsMenu.h"

#include "editors/SoundOptions.h"
#include "editors/VideoOptions.h"
#include "foundation/LocalizedText.h"
#include "shell/windows/JButton.h"

namespace
{
const CLocalizedString s_TitleText("Options");
const CLocalizedString s_SoundText("Sound Options");
const CLocalizedString s_VideoText("Video Options");
const CLocalizedString s_DoneText("&Done");
} // namespace

CTavolinOptionsMenu::CTavolinOptionsMenu(CJWindow* pParent) : CMenuWindow(pParent, s_TitleText.GetString())
{
    m_pSound = JNEW CJButton(this, s_SoundText.GetString(), nullptr);
    m_pVideo = JNEW CJButton(this, s_VideoText.GetString(), nullptr);
    m_pDone = JNEW CJButton(this, s_DoneText.GetString(), nullptr);
    AddChild(m_pSound, 1, nullptr, kDefault, kDefault, 0);
    AddChild(m_pVideo, 8, nullptr, kDefault, kDefault, 0);
    AddChild(m_pDone, 8, nullptr, kDefault, kDefault, 0);
    EqualizeWidths(m_pSound, m_pDone, 0);
    for (CJWindow* pButton :
         {static_cast<CJWindow*>(m_pSound), static_cast<CJWindow*>(m_pVideo), static_cast<CJWindow*>(m_pDone)})
        pButton->CenterHorizontally();
    SetDefaultButton(m_pDone);
    SetCancelButton(m_pDone);
    AssignShortcutKeys();
}

void CTavolinOptionsMenu::OnChildNotify(CJWindow* pFrom, int Code)
{
    if (Code == 0 && pFrom == m_pSound)
    {
        OpenSubMenu(JNEW CSoundOptions(this), true);
        return;
    }
    if (Code == 0 && pFrom == m_pVideo)
    {
        OpenSubMenu(JNEW CVideoOptions(this), true);
        return;
    }
    if (Code == 0 && pFrom == m_pDone)
    {
        // Going: the menu it replaced comes back when it is destroyed, after this handler.
        RequestClose();
        return;
    }
    CMenuWindow::OnChildNotify(pFrom, Code);
}

// CSkinTheme, the skin bases, the skin-theme list and the stand-in classic theme.
#include "shell/windows/SkinTheme.h"

#include "shell/windows/JWindow.h"
#include "foundation/Debug.h"

#include <algorithm>

IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinTheme, CObject, 1.0f)
IMPLEMENT_CLASS_INFO(CJWindowClassicTheme, CSkinTheme, 1.0f)

CFont* CFrameWindowSkin::GetTitleFont()
{
    return m_pWindow->GetFont();
}

CSkinThemeList* GetSkinThemeList()
{
    static CSkinThemeList s_List;
    return &s_List;
}

void CJWindowClassicTheme::ApplyToWindow(CJWindow* pWindow, CJWindow* pParent)
{
    if (pParent && pParent->GetFont()) pWindow->SetFont(pParent->GetFont());
}

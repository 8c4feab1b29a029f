// CSkinTheme, the skin bases and the skin-theme list.
#include "shell/windows/SkinTheme.h"

#include "shell/windows/JWindow.h"
#include "foundation/Debug.h"

#include <algorithm>

IMPLEMENT_ABSTRACT_CLASS_INFO(CSkinTheme, CObject, 1.0f)

CFont* CFrameWindowSkin::GetTitleFont()
{
    return m_pWindow->GetFont();
}

CSkinThemeList* GetSkinThemeList()
{
    static CSkinThemeList s_List;
    return &s_List;
}

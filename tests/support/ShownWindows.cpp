// The window tree as a test driving the menus sees it.
#include "support/ShownWindows.h"

#include "shell/windows/JWindow.h"

std::string CaptionOf(CJWindow* pWindow)
{
    std::string Caption;
    for (const char* p = pWindow->GetTextChars(); p && *p; ++p)
        if (*p != '&') Caption += *p;
    return Caption;
}

void CollectShownWindows(CJWindow* pRoot, std::vector<CJWindow*>* pOut)
{
    for (CJWindow* pChild = pRoot->GetFrontChild(); pChild; pChild = pChild->GetNextSibling())
    {
        if (!pChild->IsShown()) continue;
        pOut->push_back(pChild);
        CollectShownWindows(pChild, pOut);
    }
}

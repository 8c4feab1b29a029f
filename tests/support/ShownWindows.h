// The window tree as a test driving the menus sees it: captions as shown and the windows shown below a root.
#pragma once

#include <string>
#include <vector>

class CJWindow;

// A window's caption without its access-letter marker ('&').
std::string CaptionOf(CJWindow* pWindow);
// Every shown window below pRoot, depth first, front to back; a hidden window's children are left out with it.
void CollectShownWindows(CJWindow* pRoot, std::vector<CJWindow*>* pOut);

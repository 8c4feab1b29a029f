// The control configuration dialog.
#include "frontend/ConfigControlWindow.h"

#include "foundation/JString.h"
#include "shell/windows/JWindow.h"

CJWindow* OpenConfigControlWindow(CJWindow* pParent)
{
    // STAND-IN: the control configuration dialog is Front end 3's (issue 59); until then a box names it.
    if (pParent) pParent->ShowMessageBox(CJString("Configure Controls"), CJString("The control dialog is not built yet."));
    return nullptr;
}

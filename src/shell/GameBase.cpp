// The running game object's services that engine code below the shell uses.
#include "shell/GameBase.h"

// STAND-IN: no game object exists yet, so there is no default font.
CFont* GetGameDefaultFont()
{
    return nullptr;
}

void ReportProgrammingError(const char*) {}

// The program's video settings: the options file's, with "/Windowed" forcing a window.
#include "program/ProgramVideo.h"

#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "shell/GameBase.h"

bool ApplyProgramVideoSettings()
{
    if (HalHasCommandLineSwitch("/Windowed")) GetOptionsFile().WriteInt("Full Screen", 0);
    return ApplyDefaultVideoSettings();
}

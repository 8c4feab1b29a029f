// The program's part of the video settings: "/Windowed" chooses a window.
#include "program/ProgramVideo.h"

#include "platform/HalSettings.h"
#include "platform/HalSystem.h"

bool ApplyProgramVideoSettings()
{
    if (HalHasCommandLineSwitch("/Windowed")) GetOptionsFile().WriteInt("Full Screen", 0);
    return true;
}

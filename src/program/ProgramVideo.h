// The program's video settings, which it hands to the game's set-up.
#pragma once

// Those of the options file, in a window when the command line holds "/Windowed".
bool ApplyProgramVideoSettings();

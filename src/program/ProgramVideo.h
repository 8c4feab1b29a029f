// The program's video settings, which it hands to the game's set-up.
#pragma once

// Stores a window as the screen choice when the command line holds "/Windowed"; the game applies the options file's
// screen settings after it.
bool ApplyProgramVideoSettings();

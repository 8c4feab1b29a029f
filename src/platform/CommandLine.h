// The shell's command-line text, which the engine's switch tests read.
#pragma once

// The text the switch tests search; empty unless the program sets it.
const char* GetCommandLineText();
void SetCommandLineText(const char* Text);

// Installing round-set files named on the command line, and the alerts shown before the screen exists.
#pragma once

#include "foundation/JString.h"

#include <string>

// Writes the text to standard error. On a terminal it asks [y/N]; otherwise the answer is No unless the
// environment holds TAVOLIN_ALERT_ANSWER=yes.
bool AskYesNo(const char* Format, ...) __attribute__((format(printf, 1, 2)));
void ShowMessageBox(const char* Format, ...) __attribute__((format(printf, 1, 2)));

// Whether the argument ends in the round-set extension (".TavolinUV", any case).
bool IsRoundSetArgument(const char* Argument);
// The file name of Path as it is installed: the text after the last '/', each "%20" read as a blank. False for
// a name that cannot be one file of the Rounds folder (empty, "." or "..", control characters, over 255 bytes).
bool GetRoundSetInstallName(const char* Path, CJString* pName);
// Copies the file into Rounds/ of the user data folder after asking, through a temporary file that is renamed
// into place only once every byte was written and the file closed; answers whether it was installed. A name the
// new-set dialog would refuse (a leading dot, over 100 bytes, a refused character) is refused, and a path that is
// not a readable file is told before anything is asked.
bool InstallRoundSetFile(const char* Path);
// The mkstemp template of the temporary copy beside Dest: a name the sweep of unfinished saves removes once a run
// that did not make it starts (HalRemoveStaleTempFiles).
std::string GetRoundSetInstallTemporaryTemplate(const std::string& Dest);

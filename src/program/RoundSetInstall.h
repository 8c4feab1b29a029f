// Installing round-set files named on the command line (a set opened from the desktop), with the questions and
// results shown in the start-up alert's window.
#pragma once

#include "foundation/JString.h"

#include <string>

// Writes the text to standard error (escaped) and asks in the start-up alert's window, with Yes and No. Where no
// window can be shown it asks [y/N] on a terminal; with neither the answer is No unless the environment holds
// TAVOLIN_ALERT_ANSWER=yes (tests without a display).
bool AskYesNo(const char* Title, const char* Format, ...) __attribute__((format(printf, 2, 3)));
// Writes the text to standard error (escaped) and shows it in the start-up alert's window, where one can be shown.
void ShowMessageBox(const char* Title, const char* Format, ...) __attribute__((format(printf, 2, 3)));

// Whether the argument ends in the round-set extension (".TavolinUV", any case).
bool IsRoundSetArgument(const char* Argument);
// The file name of Path as it is installed: the text after the last '/', each "%20" read as a blank. False for
// a name that cannot be one file of the Rounds folder (empty, "." or "..", control characters, over 255 bytes).
bool GetRoundSetInstallName(const char* Path, CJString* pName);
// Copies the file into Rounds/ of the user data folder after asking, through a temporary file that is renamed
// into place only once every byte was written and the file closed, with the permissions of the editor's own sets;
// answers whether it was installed. A name the new-set dialog would refuse (a leading dot, over 100 bytes, a refused
// character), a path that is not a readable plain file (a named pipe is never opened in a way that waits for a
// writer), a file that does not read as a round set and a Rounds/ folder that cannot take the file (read-only, full)
// are told, with why, before anything is asked; a copy that fails after the question says why as well. A stop signal
// answers No.
bool InstallRoundSetFile(const char* Path);
// For a start that finds the game already running on the user data folder (another process holds its lock): installs
// each round-set argument as InstallRoundSetFile does, but sweeps no leftovers (the running game's saves may be under
// way), then says in one alert that the game already runs, which sets were installed and that they are in its round
// set list (which lists them when it next opens). A stop signal ends it without the alert.
void InstallRoundSetFilesForRunningGame(int argc, char** argv);
// Why the file at Path does not read as a round set; empty when it does.
CJString GetRoundSetFileProblem(const char* Path);
// Removes the copies killed installs left in Rounds/ of the user data folder (when it exists): each as large as its
// set, they would otherwise wait for the next install.
void RemoveUnfinishedRoundSetInstalls();
// The mkstemp template of the temporary copy beside Dest: a name the sweep of unfinished saves removes once a run
// that did not make it starts (RemoveUnfinishedRoundSetInstalls).
std::string GetRoundSetInstallTemporaryTemplate(const std::string& Dest);
// For tests of an install whose copy cannot be flushed to the disk: the call that flushes the copy before it takes
// its name, answering as fsync does. Null (the default): fsync itself.
void SetRoundSetInstallSyncForTests(int (*pSync)(int Descriptor));

// The program's arguments, which the engine's switch tests read.
#pragma once

// The arguments after the program's name, each kept whole; none unless the program sets them.
void SetCommandLineArguments(int Count, const char* const* Arguments);
// The arguments from one line of text: split at white space, a word in double quotes being one argument without
// its quotes (a quote that is never closed is dropped and its word ends at white space).
void SetCommandLineText(const char* Text);
int GetNumCommandLineArguments();
// Null beyond the last argument.
const char* GetCommandLineArgument(int Index);

// The assertion check for programming errors (prints the place and the expression, then aborts), and the report of
// those the program can carry on from.
#pragma once

[[noreturn]] void JAssertFailed(const char* File, unsigned Line, const char* Expression);

// Always on: a failed check is a programming error, never a condition reachable from data.
#define JASSERT(Expression) ((Expression) ? static_cast<void>(0) : JAssertFailed(__FILE__, __LINE__, #Expression))

// Hands a text about a programming error the program can carry on from to the installed handler (the application
// base installs one that passes it to the current game object); nothing happens while none is installed.
void ReportProgrammingError(const char* Text);
void SetProgrammingErrorHandler(void (*pHandler)(const char* Text));

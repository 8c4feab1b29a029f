// The assertion check for programming errors: prints the place and the expression, then aborts.
#pragma once

[[noreturn]] void JAssertFailed(const char* File, unsigned Line, const char* Expression);

// Always on: a failed check is a programming error, never a condition reachable from data.
#define JASSERT(Expression) ((Expression) ? static_cast<void>(0) : JAssertFailed(__FILE__, __LINE__, #Expression))

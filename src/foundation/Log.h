// Log and LogOnce: the program's reports on stderr, one line each with its level.
#pragma once

enum class ELogLevel
{
    Info,    // something the reader may want to know; nothing went wrong
    Warning, // content or input was off: the program went on without it (the text says how)
    Error,   // an operation failed (a file not written, a demo cut short); the text says what stays as it was
};

// One line on stderr: the level ("Warning: "; nothing for Info), then the text, formatted as printf does. A report
// names what it is about (the object, the file, the property) and what the program does next. Any thread.
void Log(ELogLevel Level, const char* Format, ...) __attribute__((format(printf, 2, 3)));
// Log for a report that an update or a repeated look-up could make again: each distinct line (level and text) is
// written the first time only. True when it was written.
bool LogOnce(ELogLevel Level, const char* Format, ...) __attribute__((format(printf, 2, 3)));

// Log and LogOnce: formatting, the level prefix and the texts already written once.
#include "foundation/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace
{
std::mutex g_Lock;

std::string FormatText(const char* Format, va_list Args)
{
    va_list Measure;
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Measure);
    va_end(Measure);
    if (Length <= 0) return std::string();
    std::string Text(static_cast<std::size_t>(Length) + 1, '\0');
    std::vsnprintf(Text.data(), Text.size(), Format, Args);
    Text.resize(static_cast<std::size_t>(Length));
    return Text;
}

const char* Prefix(ELogLevel Level)
{
    switch (Level)
    {
    case ELogLevel::Warning:
        return "Warning: ";
    case ELogLevel::Error:
        return "Error: ";
    case ELogLevel::Info:
        break;
    }
    return "";
}

// Caller holds the lock. One write, so that lines of two threads never mix.
void Write(const std::string& Line)
{
    std::fprintf(stderr, "%s\n", Line.c_str());
}
} // namespace

void Log(ELogLevel Level, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const std::string Line = Prefix(Level) + FormatText(Format, Args);
    va_end(Args);
    std::lock_guard<std::mutex> Hold(g_Lock);
    Write(Line);
}

bool LogOnce(ELogLevel Level, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const std::string Line = Prefix(Level) + FormatText(Format, Args);
    va_end(Args);
    // Every line written once, level and all.
    static std::set<std::string> s_Written;
    std::lock_guard<std::mutex> Hold(g_Lock);
    if (!s_Written.insert(Line).second) return false;
    Write(Line);
    return true;
}

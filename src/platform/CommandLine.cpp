// The program's arguments, which the engine's switch tests read.
#include "platform/CommandLine.h"

#include "foundation/StringUtil.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
// Holds one process-wide argument list, built on first use, which either setter replaces whole and
// the two getters read. A pointer from GetCommandLineArgument points into that list, so it must
// not be kept across a later call of a setter.
std::vector<std::string>& Arguments()
{
    static std::vector<std::string> s_Arguments;
    return s_Arguments;
}
} // namespace

void SetCommandLineArguments(int Count, const char* const* pArguments)
{
    std::vector<std::string>& List = Arguments();
    List.clear();
    // Null entries are skipped, so later arguments move down one index.
    for (int i = 0; i < Count; ++i)
        if (pArguments && pArguments[i]) List.emplace_back(pArguments[i]);
}

void SetCommandLineText(const char* Text)
{
    std::vector<std::string>& List = Arguments();
    List.clear();
    const char* p = Text ? SkipWhiteSpace(Text) : "";
    while (*p)
    {
        const char* pStart = p;
        const char* pEnd = nullptr;
        // Quotes count only at the start of a word: "b c" in quotes is one argument, while an
        // unclosed quote before b c gives b and c.
        if (*p == '"')
            if (const char* pQuote = strchr(p + 1, '"'))
            {
                pStart = p + 1;
                pEnd = pQuote;
                p = pQuote + 1;
            }
        if (!pEnd)
        {
            if (*pStart == '"') ++pStart;
            pEnd = FindWhiteSpace(pStart);
            p = pEnd;
        }
        List.emplace_back(pStart, static_cast<std::size_t>(pEnd - pStart));
        p = SkipWhiteSpace(p);
    }
}

int GetNumCommandLineArguments()
{
    return static_cast<int>(Arguments().size());
}

const char* GetCommandLineArgument(int Index)
{
    const std::vector<std::string>& List = Arguments();
    return Index >= 0 && Index < static_cast<int>(List.size()) ? List[static_cast<std::size_t>(Index)].c_str()
                                                               : nullptr;
}

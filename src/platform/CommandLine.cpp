// The shell's command-line text.
#include "platform/CommandLine.h"

#include "foundation/JString.h"

namespace
{
CJString& CommandLineText()
{
    static CJString s_Text;
    return s_Text;
}
} // namespace

const char* GetCommandLineText()
{
    return CommandLineText().GetpChars();
}

void SetCommandLineText(const char* Text)
{
    CommandLineText() = Text;
}

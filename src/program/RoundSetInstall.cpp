// Installing round-set files from the command line; the plain alerts.
#include "program/RoundSetInstall.h"

#include "files/HalFolders.h"
#include "frontend/NewRoundSetDialog.h"
#include "rounds/RoundSet.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
CJString FormatAlert(const char* Format, va_list Args)
{
    va_list Measure;
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Measure);
    va_end(Measure);
    if (Length <= 0) return CJString();
    char* pText = new char[static_cast<std::size_t>(Length) + 1];
    std::vsnprintf(pText, static_cast<std::size_t>(Length) + 1, Format, Args);
    CJString Text(pText);
    delete[] pText;
    return Text;
}

bool AnswerYes(const char* Text)
{
    std::fprintf(stderr, "Tavolin: Umbervale: %s\n", Text);
    if (isatty(STDIN_FILENO))
    {
        std::fprintf(stderr, "[y/N] ");
        std::fflush(stderr);
        char Line[64];
        if (!std::fgets(Line, sizeof(Line), stdin)) return false;
        return Line[0] == 'y' || Line[0] == 'Y';
    }
    const char* Answer = std::getenv("TAVOLIN_ALERT_ANSWER");
    return Answer && strcasecmp(Answer, "yes") == 0;
}

// Writes the whole buffer; false on any error or short write.
bool WriteAll(int File, const char* pData, std::size_t Size)
{
    while (Size > 0)
    {
        const ssize_t Written = write(File, pData, Size);
        if (Written < 0 && errno == EINTR) continue;
        if (Written <= 0) return false;
        pData += Written;
        Size -= static_cast<std::size_t>(Written);
    }
    return true;
}

// Copies Source into the new file at TempPath; false on any read, write or close failure.
bool CopyInto(std::FILE* pSource, int Dest)
{
    char Block[4096];
    for (;;)
    {
        const std::size_t Read = std::fread(Block, 1, sizeof(Block), pSource);
        if (Read == 0) break;
        if (!WriteAll(Dest, Block, Read)) return false;
    }
    return !std::ferror(pSource) && std::feof(pSource) && fsync(Dest) == 0;
}
} // namespace

bool AskYesNo(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const CJString Text = FormatAlert(Format, Args);
    va_end(Args);
    return AnswerYes(Text.GetpChars());
}

void ShowMessageBox(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const CJString Text = FormatAlert(Format, Args);
    va_end(Args);
    std::fprintf(stderr, "Tavolin: Umbervale: %s\n", Text.GetpChars());
}

bool IsRoundSetArgument(const char* Argument)
{
    const char* pDot = Argument ? std::strrchr(Argument, '.') : nullptr;
    return pDot && strcasecmp(pDot, ".TavolinUV") == 0;
}

bool GetRoundSetInstallName(const char* Path, CJString* pName)
{
    const char* pSlash = std::strrchr(Path, '/');
    std::string Name = pSlash ? pSlash + 1 : Path;
    for (std::size_t At = Name.find("%20"); At != std::string::npos; At = Name.find("%20"))
        Name = Name.substr(0, At) + ' ' + Name.substr(At + 3);
    if (Name.empty() || Name == "." || Name == ".." || Name.size() > 255) return false;
    for (const char c : Name)
        if (static_cast<unsigned char>(c) < 32 || c == 127 || c == '/') return false;
    *pName = Name.c_str();
    return true;
}

std::string GetRoundSetInstallTemporaryTemplate(const std::string& Dest)
{
    return Dest + ".tmpXXXXXX";
}

bool InstallRoundSetFile(const char* Path)
{
    CJString Name;
    if (!GetRoundSetInstallName(Path, &Name))
    {
        ShowMessageBox("\"%s\" cannot be installed: its file name is not usable.", Path);
        return false;
    }
    std::string Display = Name.GetpChars();
    if (const std::size_t Dot = Display.rfind('.'); Dot != std::string::npos) Display.erase(Dot);
    // The rules of a name typed for a new set: an installed set is one the game could have made itself.
    const CJString Problem =
        Display.empty() ? CJString("it has no name.") : GetRoundSetNameProblem(RoundSetFileNameToName(Display.c_str()));
    if (Problem.IsNotEmpty())
    {
        ShowMessageBox("\"%s\" cannot be installed: %s", Path, Problem.GetpChars());
        return false;
    }
    // The file is checked before anything is asked: a question about a file that is not there misleads.
    std::FILE* pSource = std::fopen(Path, "rb");
    struct stat Info;
    if (!pSource || fstat(fileno(pSource), &Info) != 0 || !S_ISREG(Info.st_mode))
    {
        ShowMessageBox("Could not open \"%s\" for reading!", Path);
        if (pSource) std::fclose(pSource);
        return false;
    }
    HalEnsureUserDataFolder();
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/Rounds";
    const std::string Dest = Folder + "/" + Name.GetpChars();
    HalCreateFolderPath(Folder.c_str());
    // Copies left by an install that was killed go, as the file layer's unfinished saves do.
    HalRemoveStaleTempFiles(Dest.c_str());

    if (lstat(Dest.c_str(), &Info) == 0)
    {
        ShowMessageBox("The round set \"%s\" is already installed.", Display.c_str());
        std::fclose(pSource);
        return false;
    }
    if (!AskYesNo("Would you like to install the round set \"%s\"?", Display.c_str()))
    {
        std::fclose(pSource);
        return false;
    }
    std::string Temp = GetRoundSetInstallTemporaryTemplate(Dest);
    const int Out = mkstemp(Temp.data());
    if (Out < 0)
    {
        ShowMessageBox("Could not open \"%s\" for writing!", Dest.c_str());
        std::fclose(pSource);
        return false;
    }
    bool bOk = CopyInto(pSource, Out);
    std::fclose(pSource);
    bOk = close(Out) == 0 && bOk;
    // The name is taken only now, and never over a file that appeared meanwhile.
    bOk = bOk && link(Temp.c_str(), Dest.c_str()) == 0;
    unlink(Temp.c_str());
    if (!bOk)
    {
        ShowMessageBox("Copy of \"%s\" to \"%s\" failed!", Path, Dest.c_str());
        return false;
    }
    ShowMessageBox("The round set \"%s\" has been installed.", Display.c_str());
    return true;
}

// Installing round-set files from the command line; its alerts.
#include "program/RoundSetInstall.h"

#include "files/File.h"
#include "files/HalFolders.h"
#include "foundation/VirtualArray.h"
#include "frontend/NewRoundSetDialog.h"
#include "properties/ChoiceProperty.h"
#include "rounds/RoundSet.h"
#include "shell/EventPump.h"
#include "shell/StartUpAlert.h"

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
const char* const kNotInstalled = "Round Set Not Installed";
int (*s_pSyncCopy)(int) = fsync;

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

// The line on standard error: names from outside reach the terminal, which must not take their bytes as commands.
void PrintAlert(const char* Text)
{
    std::fprintf(stderr, "Tavolin: Umbervale: %s\n", EscapeForReport(Text, 4096).GetpChars());
}

// A name from outside as the alerts show it: its control bytes written as \xNN (the line on standard error escapes
// more), the rest as it is, so that "Café" reads as itself in the window.
std::string Shown(const char* Name)
{
    std::string Text;
    for (const char* p = Name; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 32 && c != 127)
        {
            Text += *p;
            continue;
        }
        char Code[8];
        std::snprintf(Code, sizeof Code, "\\x%02X", c);
        Text += Code;
    }
    return Text;
}

// The first character of the line typed at the terminal; 0 for an empty line, the input's end or a stop signal, which
// ends the wait at once. Read past stdio's buffer, so that what is left of a long line is not waiting there unseen
// by the next question's wait.
char ReadTerminalAnswer()
{
    char First = 0;
    bool bFirst = true;
    for (;;)
    {
        if (!WaitForInputUnlessStopped(STDIN_FILENO)) return 0;
        char Chunk[64];
        const ssize_t Read = read(STDIN_FILENO, Chunk, sizeof(Chunk));
        if (Read < 0 && errno == EINTR) continue;
        if (Read <= 0) return 0;
        if (bFirst) First = Chunk[0];
        bFirst = false;
        if (std::memchr(Chunk, '\n', static_cast<std::size_t>(Read))) return First;
    }
}

bool AnswerYes(const char* Title, const char* Text)
{
    // Stopped: nothing more is asked, and what would have been is not done.
    if (IsStopSignalled()) return false;
    PrintAlert(Text);
    // The window whenever one can be shown: a set opened from a file manager has no terminal to ask on.
    if (const int Answer = AskStartUpAlert(Title, Text); Answer >= 0) return Answer == 1;
    if (isatty(STDIN_FILENO))
    {
        std::fprintf(stderr, "[y/N] ");
        std::fflush(stderr);
        const char Answer = ReadTerminalAnswer();
        if (IsStopSignalled()) std::fputc('\n', stderr);
        return Answer == 'y' || Answer == 'Y';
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

// Copies Source into the new file Dest and flushes it to the disk; 0, or the error number of the read, write or
// flush that failed.
int CopyInto(std::FILE* pSource, int Dest)
{
    char Block[4096];
    for (;;)
    {
        const std::size_t Read = std::fread(Block, 1, sizeof(Block), pSource);
        if (Read == 0) break;
        errno = 0;
        if (!WriteAll(Dest, Block, Read)) return errno ? errno : EIO;
    }
    if (std::ferror(pSource) || !std::feof(pSource)) return errno ? errno : EIO;
    return s_pSyncCopy(Dest) == 0 ? 0 : errno;
}

// Opens Path for reading when it is a plain file; null, with *pWhy the reason, otherwise. What the path names is
// looked at before it is opened (opening a named pipe waits for a writer, a device may act on being opened), and it is
// opened without waiting, in case it was swapped since.
std::FILE* OpenSource(const char* Path, std::string* pWhy)
{
    struct stat Info;
    if (stat(Path, &Info) != 0)
    {
        *pWhy = std::strerror(errno);
        return nullptr;
    }
    if (!S_ISREG(Info.st_mode))
    {
        *pWhy = HalWhyNotAFile(Info.st_mode);
        return nullptr;
    }
    const int File = open(Path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (File < 0)
    {
        *pWhy = std::strerror(errno);
        return nullptr;
    }
    std::FILE* pSource = nullptr;
    if (fstat(File, &Info) != 0)
        *pWhy = std::strerror(errno);
    else if (!S_ISREG(Info.st_mode))
        *pWhy = HalWhyNotAFile(Info.st_mode);
    else if (fcntl(File, F_SETFL, fcntl(File, F_GETFL) & ~O_NONBLOCK) != 0 || !(pSource = fdopen(File, "rb")))
        *pWhy = std::strerror(errno);
    if (!pSource) close(File);
    return pSource;
}
} // namespace

bool AskYesNo(const char* Title, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const CJString Text = FormatAlert(Format, Args);
    va_end(Args);
    return AnswerYes(Title, Text.GetpChars());
}

void ShowMessageBox(const char* Title, const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    const CJString Text = FormatAlert(Format, Args);
    va_end(Args);
    PrintAlert(Text.GetpChars());
    ShowStartUpAlertWindow(Title, Text.GetpChars());
}

CJString GetRoundSetFileProblem(const char* Path)
{
    CObject* pObject = nullptr;
    CJString Why;
    // The game's content is not loaded yet, so every brick's style sheet, sound and power-up reads as missing: those
    // lines would only mislead, and the verdict is told in the alert, so the read's own lines go nowhere.
    std::fflush(stderr);
    const int SavedErrors = dup(STDERR_FILENO);
    const int Nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (SavedErrors >= 0 && Nowhere >= 0) dup2(Nowhere, STDERR_FILENO);
    {
        // The outermost read scope: the first failure it keeps is this file's own.
        CDataReadScope Scope(Path);
        CMissingChoicesReadAsNone MissingReadAsNone;
        pObject = CObject::CreateFromFile(CJString(Path), CFile::modeCompressed | CFile::modeAbsolutePath, false,
                                          nullptr, false);
        Why = Scope.GetFirstFailure();
    }
    std::fflush(stderr);
    if (SavedErrors >= 0 && Nowhere >= 0) dup2(SavedErrors, STDERR_FILENO);
    if (Nowhere >= 0) close(Nowhere);
    if (SavedErrors >= 0) close(SavedErrors);
    struct stat Info;
    if (pObject && pObject->IsA(CRoundSet::SGetClassInfo()))
        Why.Empty();
    else if (pObject)
        Why = DescribeWrongClass(pObject, CRoundSet::SGetClassInfo());
    else if (stat(Path, &Info) == 0 && Info.st_size == 0)
        Why = "The file is empty.";
    else if (Why.IsEmpty())
        Why = "The file is damaged or does not hold a round set.";
    delete pObject;
    return Why;
}

void RemoveUnfinishedRoundSetInstalls()
{
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/Rounds/";
    struct stat Info;
    // The installs' copies and the editor's unfinished saves, both of round sets: what else lies there is the player's.
    const char* const Kinds[] = {CRoundSet::GetFileExtension(), nullptr};
    if (stat(Folder.c_str(), &Info) == 0 && S_ISDIR(Info.st_mode))
        HalRemoveStaleTempFilesOfKinds(Folder.c_str(), Kinds);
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

void SetRoundSetInstallSyncForTests(int (*pSync)(int Descriptor))
{
    s_pSyncCopy = pSync ? pSync : fsync;
}

std::string GetRoundSetInstallTemporaryTemplate(const std::string& Dest)
{
    return Dest + ".tmpXXXXXX";
}

namespace
{
// InstallRoundSetFile but for its result, which the caller tells, with *pDisplay the set's name as the alerts show
// it. Without bSweep the copies of killed installs stay (another process's install may be under way).
bool InstallInRounds(const char* Path, bool bSweep, std::string* pDisplay)
{
    CJString Name;
    if (!GetRoundSetInstallName(Path, &Name))
    {
        ShowMessageBox(kNotInstalled, "\"%s\" cannot be installed: its file name is not usable.", Shown(Path).c_str());
        return false;
    }
    std::string Display = Name.GetpChars();
    if (const std::size_t Dot = Display.rfind('.'); Dot != std::string::npos) Display.erase(Dot);
    // The rules of a name typed for a new set: an installed set is one the game could have made itself.
    const CJString Problem =
        Display.empty() ? CJString("it has no name.") : GetRoundSetNameProblem(RoundSetFileNameToName(Display.c_str()));
    if (Problem.IsNotEmpty())
    {
        ShowMessageBox(kNotInstalled, "\"%s\" cannot be installed: %s", Shown(Path).c_str(), Problem.GetpChars());
        return false;
    }
    // The file is checked before anything is asked: a question about a file that is not there misleads.
    std::string Why;
    std::FILE* pSource = OpenSource(Path, &Why);
    if (!pSource)
    {
        ShowMessageBox(kNotInstalled, "Could not open \"%s\" for reading: %s.", Shown(Path).c_str(), Why.c_str());
        return false;
    }
    struct stat Info;
    HalEnsureUserDataFolder();
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/Rounds";
    const std::string Dest = Folder + "/" + Name.GetpChars();
    if (!HalCreateFolderPath(Folder.c_str()))
    {
        ShowMessageBox(kNotInstalled, "Could not make the folder \"%s\": %s.", Shown(Folder.c_str()).c_str(),
                       std::strerror(errno));
        std::fclose(pSource);
        return false;
    }
    // Copies left by an install that was killed go, as the file layer's unfinished saves do.
    if (bSweep) RemoveUnfinishedRoundSetInstalls();

    if (lstat(Dest.c_str(), &Info) == 0)
    {
        ShowMessageBox(kNotInstalled, "The round set \"%s\" is already installed.", Shown(Display.c_str()).c_str());
        std::fclose(pSource);
        return false;
    }
    // A file the game would not read is no set to install: told now, with why, rather than found missing later.
    if (const CJString Why = GetRoundSetFileProblem(Path); Why.IsNotEmpty())
    {
        ShowMessageBox(kNotInstalled, "\"%s\" cannot be installed: it does not read as a round set. %s",
                       Shown(Path).c_str(), Why.GetpChars());
        std::fclose(pSource);
        return false;
    }
    // Rounds/ must be able to take the file before the question is asked: a Yes that then fails misleads. The copy is
    // made and its room on the disk held before asking.
    std::string Temp = GetRoundSetInstallTemporaryTemplate(Dest);
    const int Out = mkstemp(Temp.data());
    if (Out < 0)
    {
        ShowMessageBox(kNotInstalled, "Could not open \"%s\" for writing: %s.", Shown(Dest.c_str()).c_str(),
                       std::strerror(errno));
        std::fclose(pSource);
        return false;
    }
    int Error = 0;
    if (fstat(fileno(pSource), &Info) != 0)
        Error = errno;
    else if (Info.st_size > 0 && fallocate(Out, FALLOC_FL_KEEP_SIZE, 0, Info.st_size) != 0 && errno != EOPNOTSUPP &&
             errno != ENOSYS)
        Error = errno;
    if (Error != 0)
    {
        close(Out);
        unlink(Temp.c_str());
        ShowMessageBox(kNotInstalled, "Could not write \"%s\": %s.", Shown(Dest.c_str()).c_str(), std::strerror(Error));
        std::fclose(pSource);
        return false;
    }
    if (!AskYesNo("Install Round Set", "Would you like to install the round set \"%s\"?",
                  Shown(Display.c_str()).c_str()))
    {
        close(Out);
        unlink(Temp.c_str());
        std::fclose(pSource);
        return false;
    }
    // The permissions the editor gives the sets it writes.
    const mode_t Mask = umask(0);
    umask(Mask);
    if (fchmod(Out, 0666 & ~Mask) != 0) Error = errno;
    if (const int CopyError = CopyInto(pSource, Out); Error == 0) Error = CopyError;
    std::fclose(pSource);
    if (close(Out) != 0 && Error == 0) Error = errno;
    // The name is taken only now, and never over a file that appeared meanwhile.
    if (Error == 0 && link(Temp.c_str(), Dest.c_str()) != 0) Error = errno;
    unlink(Temp.c_str());
    if (Error != 0)
    {
        ShowMessageBox(kNotInstalled, "Copy of \"%s\" to \"%s\" failed: %s.", Shown(Path).c_str(),
                       Shown(Dest.c_str()).c_str(), std::strerror(Error));
        return false;
    }
    *pDisplay = Shown(Display.c_str());
    return true;
}
} // namespace

bool InstallRoundSetFile(const char* Path)
{
    std::string Display;
    if (!InstallInRounds(Path, true, &Display)) return false;
    ShowMessageBox("Round Set Installed", "The round set \"%s\" has been installed.", Display.c_str());
    return true;
}

void InstallRoundSetFilesForRunningGame(int argc, char** argv)
{
    std::string Installed;
    for (int i = 0; i < argc && !IsStopSignalled(); ++i)
    {
        std::string Display;
        if (IsRoundSetArgument(argv[i]) && InstallInRounds(argv[i], false, &Display))
            Installed += "The round set \"" + Display + "\" has been installed. ";
    }
    if (IsStopSignalled()) return;
    // The running game lists the new sets the next time its round set list opens.
    ShowMessageBox("Game Already Running", "%sThe game is already running for this user, on the folder \"%s\": %s",
                   Installed.c_str(), Shown(HalGetUserDataFolder().GetpChars()).c_str(),
                   Installed.empty() ? "only one game at a time keeps its records there, so this start ends."
                                     : "what was installed is in its round set list.");
}

// Registry emulation over files below the user data folder.
#include "platform/HalRegistry.h"

#include "files/File.h"
#include "files/HalFolders.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace
{
// Values are small; a larger file is not a value of this emulation.
constexpr int kMaxValueBytes = 1 << 20;

// Gives the folder that stands for a key. An empty result means the path has no usable level;
// callers must test for it, and without the check here the path would name the Registry folder
// itself.
CJString KeyFolder(const char* KeyPath)
{
    const CJString Levels = HalEscapeRelativePath(KeyPath);
    if (Levels.IsEmpty()) return CJString();
    CJString Folder = HalGetUserDataFolder();
    Folder.AppendPath("Registry");
    Folder.AppendPath(Levels);
    return Folder;
}

CJString ValuePath(const char* KeyPath, const char* ValueName)
{
    const CJString Folder = KeyFolder(KeyPath);
    const CJString Name = HalEscapePathComponent(ValueName);
    if (Folder.IsEmpty() || Name.IsEmpty()) return CJString();
    CJString Path = Folder;
    Path.AppendPath(Name);
    return Path;
}

// Creates the key's folder first, so writing a value also creates its missing keys.
bool WriteValue(const char* KeyPath, const char* ValueName, const char* Bytes, int Length)
{
    const CJString Folder = KeyFolder(KeyPath);
    const CJString Name = HalEscapePathComponent(ValueName);
    if (Folder.IsEmpty() || Name.IsEmpty() || !HalCreateFolderPath(Folder.GetpChars())) return false;
    CJString Path = Folder;
    Path.AppendPath(Name);
    CFile Value;
    if (!Value.Open(Path.GetpChars(), CFile::modeWrite | CFile::modeCreate | CFile::modeAbsolutePath)) return false;
    // Empty text skips Write and counts as written; the file just opened is then the whole value.
    const bool bWritten = Length == 0 || Value.Write(Bytes, Length) == Length;
    // Close comes first in the test so that it runs even after a short write, and its own failure
    // also fails the call.
    return Value.Close() && bWritten;
}
} // namespace

CJString RegistryReadString(const char* KeyPath, const char* ValueName, int* pFound)
{
    // Cleared up front, so each early return below reports the value as not found.
    if (pFound) *pFound = 0;
    CJString Result;
    const CJString Path = ValuePath(KeyPath, ValueName);
    CFile Value;
    if (Path.IsEmpty() || !Value.Open(Path.GetpChars(), CFile::modeRead | CFile::modeAbsolutePath)) return Result;
    const int Length = Value.GetLength();
    if (Length < 0 || Length > kMaxValueBytes) return Result;
    char* pChars = Result.GetBufferNoCopy(Length);
    const int NumRead = Length ? Value.Read(pChars, Length) : 0;
    // The text ends at the first zero byte, should the file hold one.
    Result.ReleaseBuffer(NumRead > 0 ? NumRead : 0);
    // After a short read the partial text is still returned, but with *pFound 0. An empty file
    // counts as found.
    if (pFound) *pFound = NumRead == Length;
    return Result;
}

bool RegistryWriteString(const char* KeyPath, const char* ValueName, const char* Value)
{
    // Null is stored as the empty text, so the value exists afterwards.
    const CJString Text(Value ? Value : "");
    return WriteValue(KeyPath, ValueName, Text.GetpChars(), Text.GetLen());
}

int RegistryReadInt(const char* KeyPath, const char* ValueName, int* pFound)
{
    if (pFound) *pFound = 0;
    int Found = 0;
    const CJString Text = RegistryReadString(KeyPath, ValueName, &Found);
    // A partly read file stops here, so a cut-off number is never parsed.
    if (!Found) return 0;
    // A number beyond int saturates, as every number read from text does.
    const char* pDigits = Text.GetpChars();
    char* pEnd = nullptr;
    const long Number = strtol(pDigits, &pEnd, 10);
    // No digits were consumed, as with "abc". Text after a number is ignored: "12abc" gives 12.
    if (pEnd == pDigits) return 0;
    if (pFound) *pFound = 1;
    // The comparisons matter where long is wider than int; where both have one width, strtol has
    // already saturated.
    return Number > INT_MAX ? INT_MAX : Number < INT_MIN ? INT_MIN : static_cast<int>(Number);
}

bool RegistryWriteInt(const char* KeyPath, const char* ValueName, int Value)
{
    // The longest 32-bit value, "-2147483648", needs 11 characters and the terminating zero.
    char Text[16];
    const int Length = snprintf(Text, sizeof Text, "%d", Value);
    return WriteValue(KeyPath, ValueName, Text, Length);
}

bool RegistryKeyExists(const char* KeyPath)
{
    const CJString Folder = KeyFolder(KeyPath);
    return Folder.IsNotEmpty() && HalDoesFileExist(Folder.GetpChars());
}

bool RegistryCreateKey(const char* KeyPath)
{
    const CJString Folder = KeyFolder(KeyPath);
    // A path without usable levels fails here before any folder is created.
    return Folder.IsNotEmpty() && HalCreateFolderPath(Folder.GetpChars());
}

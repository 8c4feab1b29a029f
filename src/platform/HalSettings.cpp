// The settings store, the classic ".ini" reader and the options file.
#include "platform/HalSettings.h"

#include "files/File.h"
#include "files/HalFolders.h"
#include "foundation/StringUtil.h"
#include "platform/HalSystem.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
constexpr u32 kIntegerMask = 0x5A3C96E1u;
constexpr int kNumberBytes = 511;
// Escaped 16-bit option texts take four characters each.
constexpr int kOptionStringBytes = 1024;
// The longest line of a classic ".ini" file that is copied into the store: a key, '=' and a value of the longest
// option text, with room to spare.
constexpr int kMaxIniLineBytes = 4 * kOptionStringBytes;

// The folder of a section, or empty when File, Section or the user data folder give no usable path.
CJString SectionFolder(const char* File, const char* Section)
{
    const CJString FilePath = HalEscapeRelativePath(File);
    const CJString SectionLevel = HalEscapePathComponent(SkipWhiteSpace(Section ? Section : ""));
    if (FilePath.IsEmpty() || SectionLevel.IsEmpty()) return CJString();
    CJString Folder = HalGetUserDataFolder();
    Folder.AppendPath("INI");
    Folder.AppendPath(FilePath);
    Folder.AppendPath(SectionLevel);
    return Folder;
}

CJString ValuePath(const char* File, const char* Section, const char* Name)
{
    const CJString Folder = SectionFolder(File, Section);
    const CJString Level = HalEscapePathComponent(Name);
    if (Folder.IsEmpty() || Level.IsEmpty()) return CJString();
    CJString Path = Folder;
    Path.AppendPath(Level);
    return Path;
}

// At most MaxBytes bytes of the value file; false when it is missing.
bool ReadValue(const char* File, const char* Section, const char* Name, int MaxBytes, CJString* pBytes)
{
    CJString Path = ValuePath(File, Section, Name);
    // Only a file holds a value: the name of a section folder (a file name of more levels can make one) reads as
    // missing, so the caller keeps its default.
    struct stat Status;
    if (Path.IsEmpty() || !HalFixPathCase(Path) || stat(Path.GetpChars(), &Status) != 0 || !S_ISREG(Status.st_mode))
        return false;
    CFile Value;
    if (!Value.Open(Path.GetpChars(), CFile::modeRead | CFile::modeAbsolutePath)) return false;
    char* pChars = pBytes->GetBufferNoCopy(MaxBytes);
    const int NumRead = Value.Read(pChars, MaxBytes);
    pBytes->ReleaseBuffer(NumRead > 0 ? NumRead : 0);
    return true;
}

// A value that could not be stored. Every later change would be lost the same way, so the player is told once a
// run which folder refuses them and why.
bool ReportNotStored(int Error)
{
    static bool s_bTold = false;
    if (s_bTold) return false;
    s_bTold = true;
    CJString Folder = HalGetUserDataFolder();
    Folder.AppendPath("INI");
    const char* Reason = strerror(Error ? Error : EIO);
    CJString Text, ScreenText;
    Text.Format("%s cannot be written (%s): changes to the settings last only until the game ends.", Folder.GetpChars(),
                Reason);
    ScreenText.Format("The folder INI cannot be written (%s): changes last until the game ends.", Reason);
    HalShowNotice("Settings cannot be saved", Text.GetpChars(), ScreenText.GetpChars());
    return false;
}

bool WriteValue(const char* File, const char* Section, const char* Name, const char* Text)
{
    const CJString Folder = SectionFolder(File, Section);
    const CJString Level = HalEscapePathComponent(Name);
    if (Folder.IsEmpty() || Level.IsEmpty()) return false;
    errno = 0;
    if (!HalCreateFolderPath(Folder.GetpChars())) return ReportNotStored(errno);
    CJString Path = Folder;
    Path.AppendPath(Level);
    const int Length = static_cast<int>(strlen(Text));
    // A value that already holds the text is not written again: every write is a flush to the disk.
    CJString Stored;
    if (ReadValue(File, Section, Name, Length + 1, &Stored) && Stored.GetLen() == Length &&
        memcmp(Stored.GetpChars(), Text, static_cast<size_t>(Length)) == 0)
        return true;
    CFile Value;
    errno = 0;
    if (!Value.Open(Path.GetpChars(), CFile::modeWrite | CFile::modeCreate | CFile::modeAbsolutePath))
        return ReportNotStored(errno);
    const bool bWritten = Value.Write(Text, Length) == Length;
    if (Value.Close() && bWritten) return true;
    return ReportNotStored(errno);
}

CJString Stripped(const char* Text)
{
    CJString Copy(Text ? Text : "");
    HalStripMarkerBytes(Copy);
    return Copy;
}

void TrimTrailingSpace(CJString& Line)
{
    int Length = Line.GetLen();
    while (Length > 0 && isspace(Line.GetChar(Length - 1)))
        --Length;
    Line = Line.Mid(0, Length);
}

// One line of a classic ".ini" file, its leading white space already skipped.
void ParseIniLine(const char* FileName, CJString& Line, bool bSectionLine, CJString* pSection)
{
    TrimTrailingSpace(Line);
    const char* pLine = Line.GetpChars();
    if (bSectionLine)
    {
        const int Length = Line.GetLen();
        // A section line without its closing bracket is passed over.
        if (Length == 0 || pLine[Length - 1] != ']') return;
        *pSection = Line.Mid(0, Length - 1);
        return;
    }
    // Empty lines, comments, lines outside a section and lines without a key are passed over.
    if (Line.IsEmpty() || pLine[0] == ';' || pSection->IsEmpty() || pLine[0] == '=' || !strchr(pLine, '=')) return;
    const int Equals = Line.FindChar('=');
    CJString Key = Line.Mid(0, Equals);
    TrimTrailingSpace(Key);
    const char* pValue = pLine + Equals + 1;
    while (*pValue && isspace(static_cast<unsigned char>(*pValue)))
        ++pValue;
    HalWriteIniString(FileName, pSection->GetpChars(), Key.GetpChars(), pValue);
}
} // namespace

int HalReadIniInt(const char* File, const char* Section, const char* Name, int Default)
{
    CJString Text;
    if (!ReadValue(File, Section, Name, kNumberBytes, &Text) || Text.IsEmpty()) return Default;
    // Saturated, as every number read from text: a value beyond int is the nearest end, never a wrapped one.
    return Text.GetInt();
}

bool HalWriteIniInt(const char* File, const char* Section, const char* Name, int Value)
{
    char Text[16];
    snprintf(Text, sizeof Text, "%d", Value);
    return WriteValue(File, Section, Name, Text);
}

bool HalReadIniBool(const char* File, const char* Section, const char* Name, int Default)
{
    return HalReadIniInt(File, Section, Name, Default) != 0;
}

bool HalWriteIniBool(const char* File, const char* Section, const char* Name, bool Value)
{
    return HalWriteIniInt(File, Section, Name, Value ? 1 : 0);
}

float HalReadIniFloat(const char* File, const char* Section, const char* Name, float Default)
{
    CJString Text;
    if (!ReadValue(File, Section, Name, kNumberBytes, &Text) || Text.IsEmpty()) return Default;
    return Text.GetFloat();
}

bool HalWriteIniFloat(const char* File, const char* Section, const char* Name, float Value)
{
    CJString Text;
    Text.Format("%f", static_cast<double>(Value));
    return WriteValue(File, Section, Name, Text.GetpChars());
}

void HalReadIniString(const char* File, const char* Section, const char* Name, char* Buffer, int Size)
{
    if (!Buffer || Size <= 0) return;
    const CJString CleanSection = Stripped(Section);
    const CJString CleanName = Stripped(Name);
    CJString Default(Buffer);
    const bool bMarkers = HalStripMarkerBytes(Default);
    CJString Text;
    if (!ReadValue(File, CleanSection.GetpChars(), CleanName.GetpChars(), Size - 1, &Text)) return;
    int Out = 0;
    for (const char* p = Text.GetpChars(); *p && Out < Size - 1; ++p)
    {
        if (bMarkers)
        {
            Buffer[Out++] = 1;
            if (Out == Size - 1) break;
        }
        Buffer[Out++] = *p;
    }
    Buffer[Out] = 0;
}

bool HalWriteIniString(const char* File, const char* Section, const char* Name, const char* Value)
{
    return WriteValue(File, Stripped(Section).GetpChars(), Stripped(Name).GetpChars(), Stripped(Value).GetpChars());
}

bool HalStripMarkerBytes(CJString& Text)
{
    if (Text.IsEmpty() || Text.IsUnicode() || Text.FindChar(1) < 0) return false;
    Text.ReplaceAll("\x01", CJString());
    return true;
}

void HalParseIniFile(const char* FileName)
{
    CJString Path;
    if (!FileName || !HalGetApplicationFolder(&Path)) return;
    Path.AppendPath(FileName);
    if (!HalFixPathCase(Path)) return;
    FILE* pFile = fopen(Path.GetpChars(), "rb");
    if (!pFile) return;
    CJString Section;
    // One line at a time into a buffer of the longest line the store takes; a longer line is passed over whole.
    char Buffer[kMaxIniLineBytes + 1];
    int Char = fgetc(pFile);
    while (Char != EOF)
    {
        if (isspace(Char))
        {
            Char = fgetc(pFile);
            continue;
        }
        const bool bSectionLine = Char == '[';
        if (bSectionLine) Char = fgetc(pFile);
        int Length = 0;
        bool bTooLong = false;
        while (Char != EOF && Char != '\r' && Char != '\n')
        {
            if (Length < kMaxIniLineBytes)
                Buffer[Length++] = static_cast<char>(Char);
            else
                bTooLong = true;
            Char = fgetc(pFile);
        }
        if (bTooLong) continue;
        CJString Line;
        Line.Set(Buffer, Length);
        ParseIniLine(FileName, Line, bSectionLine, &Section);
    }
    fclose(pFile);
}

CJString HalGetDefaultOptionsFileName()
{
    return CJString("./Config.INI");
}

CJString HalGetOptionsFileName(const char* ProductName, bool Writable)
{
    CJString Name;
    Name.Format(Writable ? "./%s.CFG" : "%sCD.INI", ProductName ? ProductName : "");
    return Name;
}

void ReadOptionString(const char* File, const char* Section, const char* Name, CJString* pValue)
{
    const CJString Default = pValue->EncodeUnicodeHex();
    char Buffer[kOptionStringBytes];
    snprintf(Buffer, sizeof Buffer, "%s", Default.GetpChars());
    HalReadIniString(File, Section, Name, Buffer, sizeof Buffer);
    *pValue = Buffer;
    pValue->DecodeUnicodeHex();
}

bool WriteOptionString(const char* File, const char* Section, const char* Name, const char* Value)
{
    return HalWriteIniString(File, Section, Name, Value);
}

bool WriteOptionString(const char* File, const char* Section, const char* Name, const CJString& Value)
{
    return HalWriteIniString(File, Section, Name, Value.EncodeUnicodeHex().GetpChars());
}

COptionsFile::COptionsFile() : m_File(HalGetDefaultOptionsFileName()), m_Section("Options") {}

void COptionsFile::SetFile(const char* FileName, const char* Section)
{
    m_File = FileName;
    m_Section = Section;
    HalParseIniFile(FileName);
}

void COptionsFile::ReadString(const char* Name, CJString* pValue) const
{
    ReadOptionString(GetFile(), GetSection(), Name, pValue);
}

bool COptionsFile::WriteString(const char* Name, const char* Value) const
{
    return HalWriteIniString(GetFile(), GetSection(), Name, Value);
}

bool COptionsFile::WriteString(const char* Name, const CJString& Value) const
{
    return WriteOptionString(GetFile(), GetSection(), Name, Value);
}

int COptionsFile::ReadInt(const char* Name, int Default) const
{
    const int Masked =
        HalReadIniInt(GetFile(), GetSection(), Name, static_cast<int>(static_cast<u32>(Default) ^ kIntegerMask));
    return static_cast<int>(static_cast<u32>(Masked) ^ kIntegerMask);
}

bool COptionsFile::WriteInt(const char* Name, int Value) const
{
    return HalWriteIniInt(GetFile(), GetSection(), Name, static_cast<int>(static_cast<u32>(Value) ^ kIntegerMask));
}

COptionsFile& GetOptionsFile()
{
    static COptionsFile s_Options;
    return s_Options;
}

// Path texts and file-time conversions of the platform layer: pure text and clock arithmetic, no file access.
#include "foundation/HalPath.h"

#include <cstring>
#include <ctime>

namespace
{
// Seconds from 1601-01-01 to 1970-01-01, and file-time units per second.
const s64 kUnixEpochInFileSeconds = 11644473600LL;
const u64 kFileTimeUnitsPerSecond = 10000000ULL;

inline bool IsSeparator(char Char)
{
    return Char == '/' || Char == '\\';
}

// An empty Path gets no separator because "" joined with "a" would otherwise become the absolute
// path "/a". Name must not lie in Path, since strcpy does not allow overlapping texts.
char* AppendWithSeparator(char* Path, const char* Name, char Separator)
{
    char* End = Path + std::strlen(Path);
    if (End != Path && !IsSeparator(End[-1])) *End++ = Separator;
    std::strcpy(End, Name);
    return End;
}
} // namespace

char* HalAppendPath(char* Path, const char* Name)
{
    return AppendWithSeparator(Path, Name, '/');
}

char* HalAppendPathBackslash(char* Path, const char* Name)
{
    return AppendWithSeparator(Path, Name, '\\');
}

char* HalAppendSeparatorBackslash(char* Path)
{
    return AppendWithSeparator(Path, "", '\\');
}

char* HalCombinePath(char* Dest, const char* Folder, const char* Name)
{
    // memmove allows Folder to lie inside the Dest buffer; the added one brings the terminator
    // along.
    if (Dest != Folder) std::memmove(Dest, Folder, std::strlen(Folder) + 1);
    return HalAppendPath(Dest, Name);
}

char* HalCombinePathAndExtension(char* Dest, const char* Folder, const char* Name, const char* Extension)
{
    std::strcat(HalCombinePath(Dest, Folder, Name), Extension);
    return Dest;
}

char* HalCombinePathAndExtensions(char* Dest, const char* Folder, const char* Name, const char* Extension1,
                                  const char* Extension2)
{
    std::strcat(std::strcat(HalCombinePath(Dest, Folder, Name), Extension1), Extension2);
    return Dest;
}

int HalRemoveTrailingSeparator(char* Path)
{
    // One separator goes, so "a//" becomes "a/" and "/" becomes the empty text.
    const std::size_t Length = std::strlen(Path);
    if (Length && IsSeparator(Path[Length - 1])) Path[Length - 1] = 0;
    return 0;
}

const char* HalGetFileNameFromPath(const char* Path)
{
    if (!Path) return "In Path Name Null!";
    // Name moves on behind each separator met, so the last one decides: "a/b\c.txt" gives "c.txt",
    // and "a/" gives the empty text at its end.
    const char* Name = Path;
    for (const char* p = Path; *p; ++p)
        if (IsSeparator(*p)) Name = p + 1;
    return Name;
}

char* HalGetFileNameFromPath(char* Path)
{
    // Writable so that callers editing the result in place do not fault; the text is restored on each call.
    static char s_NullPathName[] = "In Path Name Null!";
    if (!Path)
    {
        std::strcpy(s_NullPathName, "In Path Name Null!");
        return s_NullPathName;
    }
    return const_cast<char*>(HalGetFileNameFromPath(static_cast<const char*>(Path)));
}

char* HalRemoveFileName(char* Path)
{
    // For a null Path this is the static placeholder text, which is then cut instead; the next
    // call with null writes it anew.
    char* Name = HalGetFileNameFromPath(Path);
    *Name = 0;
    return Name;
}

const char* HalGetFileExtension(const char* Path)
{
    const char* Name = HalGetFileNameFromPath(Path);
    // Searching from the file name on keeps dots of folder names out: "a.b/c" has no extension.
    const char* Dot = std::strrchr(Name, '.');
    return Dot ? Dot : Name + std::strlen(Name);
}

char* HalGetFileExtension(char* Path)
{
    return const_cast<char*>(HalGetFileExtension(static_cast<const char*>(Path)));
}

char* HalReplaceFileExtension(char* Path, const char* Extension)
{
    char* Position = HalGetFileExtension(Path);
    std::strcpy(Position, Extension);
    return Position;
}

bool HalIsSafeRelativePath(const char* Path)
{
    if (!Path || !Path[0]) return false;
    // Path[1] may be read because Path[0] is known not to be the terminator.
    if (IsSeparator(Path[0]) || Path[1] == ':') return false;
    for (const char* p = Path; *p;)
    {
        const char* pEnd = p;
        while (*pEnd && !IsSeparator(*pEnd))
        {
            const unsigned char Char = static_cast<unsigned char>(*pEnd);
            if (Char < 0x20 || Char == 0x7F) return false;
            ++pEnd;
        }
        // Just a level of exactly two dots is refused; "..a" and "..." pass.
        if (pEnd - p == 2 && p[0] == '.' && p[1] == '.') return false;
        // At the end of the text p stays on the terminator, which ends the loop; otherwise it
        // steps over the separator.
        p = *pEnd ? pEnd + 1 : pEnd;
    }
    return true;
}

bool HalIsSafeFileName(const char* Name)
{
    // The path check has already refused "..", so "." is what remains to be excluded here.
    if (!HalIsSafeRelativePath(Name) || std::strcmp(Name, ".") == 0) return false;
    for (const char* p = Name; *p; ++p)
        if (IsSeparator(*p)) return false;
    return true;
}

u64 HalUnixTimeToFileTime(s64 UnixSeconds)
{
    // Times before 1601 have no file time; they become its start.
    if (UnixSeconds < -kUnixEpochInFileSeconds) return 0;
    // The epoch is added before scaling: UnixSeconds 0 gives 11644473600 x 10000000 =
    // 116444736000000000.
    return static_cast<u64>(UnixSeconds + kUnixEpochInFileSeconds) * kFileTimeUnitsPerSecond;
}

s64 HalFileTimeToUnixTime(u64 FileTime)
{
    // The division drops fractions of a second, so a conversion there and back loses them.
    return static_cast<s64>(FileTime / kFileTimeUnitsPerSecond) - kUnixEpochInFileSeconds;
}

u64 HalGetCurrentFileTime()
{
    return HalUnixTimeToFileTime(static_cast<s64>(std::time(nullptr)));
}

u64 HalDosDateTimeToFileTime(u16 Date, u16 Time)
{
    std::tm Calendar{};
    // The seconds field counts in steps of two: 29 stands for 58 seconds.
    Calendar.tm_sec = (Time & 31) * 2;
    Calendar.tm_min = (Time >> 5) & 63;
    Calendar.tm_hour = Time >> 11;
    // The date word holds day, month and years since 1980 from the low bits up. 0x5A21 splits into
    // 1, 1 and 45; tm_mon counts from 0 and tm_year from 1900, so they become 0 and 125, which is
    // 1 January 2025.
    Calendar.tm_mday = Date & 31;
    Calendar.tm_mon = ((Date >> 5) & 15) - 1;
    Calendar.tm_year = (Date >> 9) + 80;
    // -1 lets mktime find out whether daylight saving time applied at that local time.
    Calendar.tm_isdst = -1;
    return HalUnixTimeToFileTime(static_cast<s64>(std::mktime(&Calendar)));
}

void HalGetCurrentDosDateTime(u16* /*Date*/, u16* /*Time*/) {}

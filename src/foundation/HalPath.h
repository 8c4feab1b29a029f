// Path texts and file-time conversions of the platform layer: pure text and clock arithmetic, no file access.
#pragma once

#include "foundation/Types.h"

// Paths are built with '/'; '\\' is accepted as a separator wherever a path is taken apart.
// Every function writes into the caller's buffer, which must be large enough.

// Appends a separator unless Path is empty or already ends in one, then Name; returns where Name starts.
char* HalAppendPath(char* Path, const char* Name);
char* HalAppendPathBackslash(char* Path, const char* Name);
// Appends '\\' under the same rule; returns the new end.
char* HalAppendSeparatorBackslash(char* Path);
// Dest = Folder joined with Name; returns where Name starts.
char* HalCombinePath(char* Dest, const char* Folder, const char* Name);
// Folder joined with Name, then the extension text(s) appended as given; return Dest.
char* HalCombinePathAndExtension(char* Dest, const char* Folder, const char* Name, const char* Extension);
char* HalCombinePathAndExtensions(char* Dest, const char* Folder, const char* Name, const char* Extension1,
                                  const char* Extension2);
// Removes one trailing separator; returns 0.
int HalRemoveTrailingSeparator(char* Path);

// Just after the last separator, or Path itself; "In Path Name Null!" for a null Path.
char* HalGetFileNameFromPath(char* Path);
const char* HalGetFileNameFromPath(const char* Path);
// Cuts Path where its file name starts (the folder keeps its separator); returns that position.
char* HalRemoveFileName(char* Path);
// The last '.' of the file name, or the end of the text when the file name has none.
char* HalGetFileExtension(char* Path);
const char* HalGetFileExtension(const char* Path);
// Writes Extension (with its dot) over the old extension, or appends it; returns where it starts.
char* HalReplaceFileExtension(char* Path, const char* Extension);

// Names from data (archives, round sets, editors, settings) that become paths pass one of these two checks.
// A relative path below some folder: not empty, not absolute (no leading separator, no drive letter "X:"), no ".."
// level and no control character (bytes 1 to 31 and 127). "." levels are allowed: "./" leads to the user data folder.
bool HalIsSafeRelativePath(const char* Path);
// The same for one level: no separator either, and neither "." nor "..".
bool HalIsSafeFileName(const char* Name);

// File time: 100-nanosecond units since 1601-01-01 00:00 UTC.
u64 HalUnixTimeToFileTime(s64 UnixSeconds);
s64 HalFileTimeToUnixTime(u64 FileTime);
u64 HalGetCurrentFileTime();
// The zip format's MS-DOS date and time (local time) as a file time.
u64 HalDosDateTimeToFileTime(u16 Date, u16 Time);
// Leaves both values untouched on this platform: an entry prepared for rewriting keeps its date and time.
void HalGetCurrentDosDateTime(u16* Date, u16* Time);

// Zero-terminated texts of 16-bit characters (u16, machine byte order), and the formatted-length estimate.
#pragma once

#include "foundation/Types.h"

#include <cstdarg>

// Lengths and counts are in characters. The forms taking `const char*` compare a 16-bit text with an 8-bit one.
// Folding changes only 'a' to 'z' into capitals.
u32 WStrLen(const u16* Text);
u16* WStrCpy(u16* Dest, const u16* Source);
// Copies up to and including the zero but at most Count characters, zero-filling the rest of Count (as strncpy).
u16* WStrNCpy(u16* Dest, const u16* Source, u32 Count);

// 0 when equal, else the difference at the first unequal position. The 8-bit text is read as Latin-1.
int WStrCmp(const u16* A, const u16* B);
int WStrCmp(const u16* A, const char* B);
// Over at most Count characters; the 8-bit form compares with the byte as a signed character.
int WStrNCmp(const u16* A, const u16* B, u32 Count);
int WStrNCmp(const u16* A, const char* B, u32 Count);
int WStrICmp(const u16* A, const u16* B);
int WStrICmp(const u16* A, const char* B);
// Case-insensitive forms take the byte as Latin-1, as StrICmp takes it unsigned, so every folded comparison
// orders the same way.
int WStrNICmp(const u16* A, const u16* B, u32 Count);
int WStrNICmp(const u16* A, const char* B, u32 Count);

// The first occurrence of Sought in Text, or null; an empty Sought gives Text.
const u16* WStrStr(const u16* Text, const u16* Sought);
const u16* WStrStr(const u16* Text, const char* Sought);
const u16* WStrIStr(const u16* Text, const u16* Sought);
const u16* WStrIStr(const u16* Text, const char* Sought);

// The 16-bit strtol: base 0 reads "0x" as hex and a leading '0' as octal. A value beyond the range of int is
// clamped to INT_MAX or INT_MIN. End (may be null) receives the position after the last digit, or Text.
int WStrToL(const u16* Text, const u16** End, int Base);
int WAtoi(const u16* Text);
// Converts at most the first 255 characters.
float WAtof(const u16* Text);
// Copies min(Count, WStrLen(Source)) characters as bytes, '?' for any character above 255; writes no zero.
// Returns the number copied.
u32 WideToNarrow(char* Dest, const u16* Source, u32 Count);

// A rough count of the characters vsprintf writes for Format and Args, without the zero. Args is left unread.
// Only an estimate: buffers that vsnprintf fills are measured with vsnprintf itself.
int EstimateFormattedLength(const char* Format, va_list Args);

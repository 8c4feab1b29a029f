// Helpers over zero-terminated 8-bit texts: white space, case-insensitive comparison and search, hex, duplication.
#pragma once

#include "foundation/Types.h"

// White space is tab, blank, carriage return and line feed. The terminator counts as white space here.
bool IsWhiteSpaceChar(char Char);
// True for the empty text.
bool IsAllWhiteSpace(const char* Text);
// The first character that is not white space, or the terminator.
const char* SkipWhiteSpace(const char* Text);
char* SkipWhiteSpace(char* Text);
// The first white-space character, or the terminator.
const char* FindWhiteSpace(const char* Text);
char* FindWhiteSpace(char* Text);

// In-place edits; each keeps the text terminated.
void TrimLeadingWhiteSpace(char* Text);
void TrimTrailingWhiteSpace(char* Text);
void TrimWhiteSpace(char* Text);
void RemoveWhiteSpace(char* Text);
// Deletes every character that does not occur in Allowed.
void KeepOnlyChars(char* Text, const char* Allowed);
// ASCII letters only; every other byte is left alone.
void StrUpr(char* Text);
void StrLwr(char* Text);
void ReplaceChar(char* Text, char From, char To);

// Writes Value in decimal whatever the radix (Buffer needs 12 bytes); returns the number of characters written.
int IntToString(int Value, char* Buffer, int Radix);

// Case-insensitive comparison: 0 when equal, else the difference of the folded characters where they first differ.
// Only 'A' to 'Z' fold; bytes are unsigned, so 0x80 to 0xFF order after the ASCII range.
int StrICmp(const char* A, const char* B);
// The same over at most Count characters; 0 when Count is 0.
int StrNICmp(const char* A, const char* B, u32 Count);
// The first case-insensitive occurrence of Sought in Text, or null; null for an empty Text.
const char* StrIStr(const char* Text, const char* Sought);
char* StrIStr(char* Text, const char* Sought);

// When Text begins (ends) with the affix in any letter case, removes it in place and returns true.
bool RemovePrefixNoCase(char* Text, const char* Prefix);
bool RemoveSuffixNoCase(char* Text, const char* Suffix);

// A tracked copy of Text recorded at the caller's File and Line (release with delete[]); null for a null Text.
char* DuplicateString(const char* Text, const char* File, int Line);

// Two upper-case hex digits per byte, then a terminator (Output needs 2 * Count + 1 bytes).
void BytesToHex(char* Output, const u8* Bytes, int Count);
// Decodes min(Maximum, strlen(Hex) / 2) bytes without validating the digits; writes no terminator.
// Returns the number of bytes written.
u32 HexToBytes(u8* Output, const char* Hex, u32 Maximum);

// Case-insensitive comparison that ignores leading and trailing white space and treats any white-space run as
// equal to any other. A text that still has characters when the other has run out compares first (-1 for A).
int CompareIgnoringWhiteSpace(const char* A, const char* B);
int CompareIgnoringWhiteSpace(const char* A, const char* B, u32 LengthA, u32 LengthB);

// Helpers over zero-terminated 8-bit texts: white space, case-insensitive comparison and search, hex, duplication.
#include "foundation/StringUtil.h"

#include "foundation/Debug.h"

#include <cstdio>
#include <cstring>

namespace
{
// Folds the ASCII capitals only. The byte is taken as unsigned, as every other comparison of the engine takes it:
// bytes from 0x80 up fold to themselves and order after the ASCII range, and the terminator orders before every
// character, so a folder's names follow the folder itself in a sorted list.
inline int FoldChar(char Char)
{
    const int Code = static_cast<unsigned char>(Char);
    return (Code >= 'A' && Code <= 'Z') ? Code + ('a' - 'A') : Code;
}

// A hex digit mapped without validation; the caller keeps the low bits only.
inline u32 HexDigitValue(char Char)
{
    // Examples: '7' is 0x37 - 0x30 = 7, 'A' is 0x41 - 0x37 = 10 and 'a' is 0x61 - 0x57 = 10. Other
    // characters give meaningless values, not an error.
    const u32 Code = static_cast<u32>(static_cast<s32>(static_cast<signed char>(Char)));
    if (Code > 0x60) return Code - 0x57;
    if (Code > 0x40) return Code - 0x37;
    return Code - 0x30;
}
} // namespace

bool IsWhiteSpaceChar(char Char)
{
    // Tab, space, CR, LF and the terminator, compared directly: the object text reader asks this of every
    // indentation character of every line.
    return Char == '\t' || Char == ' ' || Char == '\r' || Char == '\n' || Char == '\0';
}

bool IsAllWhiteSpace(const char* Text)
{
    // An empty text counts as all white space.
    for (; *Text; ++Text)
        if (!IsWhiteSpaceChar(*Text)) return false;
    return true;
}

const char* SkipWhiteSpace(const char* Text)
{
    // The terminator is itself white space to IsWhiteSpaceChar, so without the separate test the
    // loop would run past the end.
    while (*Text && IsWhiteSpaceChar(*Text))
        ++Text;
    return Text;
}

char* SkipWhiteSpace(char* Text)
{
    return const_cast<char*>(SkipWhiteSpace(static_cast<const char*>(Text)));
}

const char* FindWhiteSpace(const char* Text)
{
    // Needs no end test, since the terminator counts as white space: a text without any blank
    // yields a pointer to its terminator, never null.
    while (!IsWhiteSpaceChar(*Text))
        ++Text;
    return Text;
}

char* FindWhiteSpace(char* Text)
{
    return const_cast<char*>(FindWhiteSpace(static_cast<const char*>(Text)));
}

void TrimLeadingWhiteSpace(char* Text)
{
    const char* First = SkipWhiteSpace(Text);
    // The ranges overlap, hence memmove; the extra byte carries the terminator along.
    if (First != Text) std::memmove(Text, First, std::strlen(First) + 1);
}

void TrimTrailingWhiteSpace(char* Text)
{
    // The End > Text test keeps End[-1] inside the buffer when the text is empty or entirely
    // white.
    for (char* End = Text + std::strlen(Text); End > Text && IsWhiteSpaceChar(End[-1]);)
        *--End = 0;
}

void TrimWhiteSpace(char* Text)
{
    // Trimming the end first leaves fewer bytes for the second step to move.
    TrimTrailingWhiteSpace(Text);
    TrimLeadingWhiteSpace(Text);
}

void RemoveWhiteSpace(char* Text)
{
    // Out never gets ahead of In, so the text can be compacted in place.
    char* Out = Text;
    for (const char* In = Text; *In; ++In)
        if (!IsWhiteSpaceChar(*In)) *Out++ = *In;
    *Out = 0;
}

void KeepOnlyChars(char* Text, const char* Allowed)
{
    char* Out = Text;
    // The loop ends before strchr could be asked for the terminator, which it would find in any
    // string. An empty Allowed empties the text.
    for (const char* In = Text; *In; ++In)
        if (std::strchr(Allowed, *In)) *Out++ = *In;
    *Out = 0;
}

void StrUpr(char* Text)
{
    for (; *Text; ++Text)
        if (*Text >= 'a' && *Text <= 'z') *Text = static_cast<char>(*Text - ('a' - 'A'));
}

void StrLwr(char* Text)
{
    for (; *Text; ++Text)
        if (*Text >= 'A' && *Text <= 'Z') *Text = static_cast<char>(*Text + ('a' - 'A'));
}

void ReplaceChar(char* Text, char From, char To)
{
    // To may be 0: the loop has already stepped past the replaced character, so "a;b;c" is split
    // into three texts.
    for (; *Text; ++Text)
        if (*Text == From) *Text = To;
}

int IntToString(int Value, char* Buffer, int /*Radix*/)
{
    // Callers pass a radix, but every one of them wants decimal.
    return std::snprintf(Buffer, 12, "%d", Value);
}

int StrICmp(const char* A, const char* B)
{
    for (;; ++A, ++B)
    {
        const int FoldedA = FoldChar(*A);
        const int FoldedB = FoldChar(*B);
        // A text that ends first differs here, its terminator folding to 0, so "abc" orders before
        // "abcd". Reaching the next line with a terminator means both ended together.
        if (FoldedA != FoldedB) return FoldedA - FoldedB;
        if (!*A) return 0;
    }
}

int StrNICmp(const char* A, const char* B, u32 Count)
{
    // A Count of 0 compares as equal.
    for (; Count; --Count, ++A, ++B)
    {
        const int FoldedA = FoldChar(*A);
        const int FoldedB = FoldChar(*B);
        if (FoldedA != FoldedB) return FoldedA - FoldedB;
        if (!*A) return 0;
    }
    return 0;
}

const char* StrIStr(const char* Text, const char* Sought)
{
    // An empty Text gives null even for an empty Sought, which otherwise matches at the first
    // character.
    if (!*Text) return nullptr;
    const u32 Length = static_cast<u32>(std::strlen(Sought));
    for (; *Text; ++Text)
        if (StrNICmp(Text, Sought, Length) == 0) return Text;
    return nullptr;
}

char* StrIStr(char* Text, const char* Sought)
{
    return const_cast<char*>(StrIStr(static_cast<const char*>(Text), Sought));
}

bool RemovePrefixNoCase(char* Text, const char* Prefix)
{
    const std::size_t Length = std::strlen(Prefix);
    // A text shorter than the prefix already differs at its terminator, so Text + Length below
    // stays inside the text. An empty prefix succeeds and changes nothing.
    if (StrNICmp(Text, Prefix, static_cast<u32>(Length)) != 0) return false;
    if (Length) std::memmove(Text, Text + Length, std::strlen(Text + Length) + 1);
    return true;
}

bool RemoveSuffixNoCase(char* Text, const char* Suffix)
{
    const std::size_t SuffixLength = std::strlen(Suffix);
    const std::size_t TextLength = std::strlen(Text);
    // An empty suffix fails, unlike an empty prefix. The length test also keeps Start from falling
    // before Text: "Map.TXT" with ".txt" gives 7 - 4 = 3 and leaves "Map".
    if (SuffixLength == 0 || TextLength < SuffixLength) return false;
    char* Start = Text + TextLength - SuffixLength;
    if (StrICmp(Start, Suffix) != 0) return false;
    *Start = 0;
    return true;
}

char* DuplicateString(const char* Text, const char* File, int Line)
{
    if (!Text) return nullptr;
    const std::size_t Size = std::strlen(Text) + 1;
    // The copy belongs to the caller.
    char* Copy = new (File, Line) char[Size];
    std::memcpy(Copy, Text, Size);
    return Copy;
}

void BytesToHex(char* Output, const u8* Bytes, int Count)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    // Output needs 2 * Count + 1 bytes; the byte 0xAF becomes "AF".
    for (int i = 0; i < Count; ++i)
    {
        *Output++ = kHexDigits[Bytes[i] >> 4];
        *Output++ = kHexDigits[Bytes[i] & 15];
    }
    *Output = 0;
}

u32 HexToBytes(u8* Output, const char* Hex, u32 Maximum)
{
    // An odd last digit is ignored: "1F2" gives one pair and the byte (1 << 4) | 15 = 0x1F. Output
    // gets no terminator.
    const std::size_t Pairs = std::strlen(Hex) / 2;
    const u32 Count = Pairs < Maximum ? static_cast<u32>(Pairs) : Maximum;
    for (std::size_t i = 0; i < Count; ++i)
        Output[i] = static_cast<u8>((HexDigitValue(Hex[2 * i]) << 4) | HexDigitValue(Hex[2 * i + 1]));
    return Count;
}

int CompareIgnoringWhiteSpace(const char* A, const char* B)
{
    return CompareIgnoringWhiteSpace(A, B, static_cast<u32>(std::strlen(A)), static_cast<u32>(std::strlen(B)));
}

int CompareIgnoringWhiteSpace(const char* A, const char* B, u32 LengthA, u32 LengthB)
{
    u32 i = 0;
    u32 j = 0;
    // A text ends at its given length or its terminator, whichever comes first, so it needs no
    // terminator within that length.
    auto MoreA = [&] { return i < LengthA && A[i]; };
    auto MoreB = [&] { return j < LengthB && B[j]; };
    auto SkipA = [&] {
        while (MoreA() && IsWhiteSpaceChar(A[i]))
            ++i;
    };
    auto SkipB = [&] {
        while (MoreB() && IsWhiteSpaceChar(B[j]))
            ++j;
    };

    // Leading blanks never count, so "  a b" equals "a   b".
    SkipA();
    SkipB();
    while (MoreA() && MoreB())
    {
        const bool WhiteA = IsWhiteSpaceChar(A[i]);
        const bool WhiteB = IsWhiteSpaceChar(B[j]);
        if (WhiteA)
        {
            // A white-space run compares as one blank.
            if (!WhiteB) return ' ' - FoldChar(B[j]);
            SkipA();
            SkipB();
            continue;
        }
        // Only the amount of white space is ignored, not its presence: for "ab" against "a b" this
        // returns 'b' - ' ' = 66.
        if (WhiteB) return FoldChar(A[i]) - ' ';
        const int Difference = FoldChar(A[i]) - FoldChar(B[j]);
        if (Difference) return Difference;
        ++i;
        ++j;
    }
    // One text may have ended while the other still has blanks; skipping them makes "a" equal to
    // "a  ".
    SkipA();
    SkipB();
    if (MoreA()) return -1;
    if (MoreB()) return 1;
    return 0;
}

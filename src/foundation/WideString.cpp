// Zero-terminated texts of 16-bit characters (u16, machine byte order), and the formatted-length estimate.
#include "foundation/WideString.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwctype>

namespace
{
// Folding goes to capitals, which also settles the order against the characters between 'Z' and
// 'a': 'b' becomes 66 and so sorts before '_' (95).
inline int Fold(int Char)
{
    return (Char >= 'a' && Char <= 'z') ? Char - ('a' - 'A') : Char;
}

// The views of an 8-bit character that the comparisons use.
inline int Latin1(char Char)
{
    return static_cast<u8>(Char);
}
// A byte from 0x80 up turns negative (0xE9 gives -23), and no u16 value equals that.
inline int Signed(char Char)
{
    return static_cast<signed char>(Char);
}
// Sign-extended, then cut to 16 bits: byte 0xE9 gives 0xFFE9, while bytes below 0x80 keep their
// value.
inline int Widened(char Char)
{
    return static_cast<u16>(static_cast<signed char>(Char));
}

// One comparison loop for every form: Map turns each side's character into the value compared and subtracted.
template <typename CharB, typename MapA, typename MapB>
int Compare(const u16* A, const CharB* B, u32 Count, MapA ValueA, MapB ValueB)
{
    // A Count of 0 reads neither text and yields 0. The callers without a limit pass UINT32_MAX
    // and rely on the terminating zero to stop.
    for (; Count; --Count, ++A, ++B)
    {
        const int a = ValueA(*A);
        const int b = ValueB(*B);
        if (a != b) return a - b;
        // The mapped values are equal here, and each map yields 0 only for the zero character, so
        // both texts end together. Without this test the loop would read past both terminators.
        if (!*A) return 0;
    }
    return 0;
}

const auto kSame = [](u16 Char) { return static_cast<int>(Char); };
const auto kFolded = [](u16 Char) { return Fold(Char); };

// First filters the start positions cheaply; Rest then compares what follows, over the sought
// length less one. Seeking "ca" in "abcab" passes the filter at index 2 and compares one more
// character. Near the end of Text its zero differs from the sought character, so Rest stops there.
template <typename CharB, typename FirstOf, typename CompareRest>
const u16* Search(const u16* Text, const CharB* Sought, FirstOf First, int FirstSought, CompareRest Rest)
{
    // The loop below stops at the zero of Text, so an empty Sought has to be answered before it,
    // even for an empty Text.
    if (FirstSought == 0) return Text;
    for (; *Text; ++Text)
        if (First(*Text) == FirstSought && Rest(Text + 1, Sought + 1) == 0) return Text;
    return nullptr;
}
} // namespace

u32 WStrLen(const u16* Text)
{
    const u16* End = Text;
    while (*End)
        ++End;
    return static_cast<u32>(End - Text);
}

u16* WStrCpy(u16* Dest, const u16* Source)
{
    u16* Out = Dest;
    // The zero is copied before it is tested, so Dest needs room for WStrLen(Source) + 1
    // characters.
    while ((*Out++ = *Source++) != 0)
    {
    }
    return Dest;
}

u16* WStrNCpy(u16* Dest, const u16* Source, u32 Count)
{
    u32 i = 0;
    // When Source has Count or more characters, no zero is written: "abc" with Count 3 leaves Dest
    // unterminated, with Count 5 it gets two zeros.
    for (; i < Count && Source[i]; ++i)
        Dest[i] = Source[i];
    for (; i < Count; ++i)
        Dest[i] = 0;
    return Dest;
}

int WStrCmp(const u16* A, const u16* B)
{
    return Compare(A, B, UINT32_MAX, kSame, kSame);
}

int WStrCmp(const u16* A, const char* B)
{
    // Equality and difference both take the byte as Latin-1, so a text never compares equal to one that
    // differs from it after a byte from 0x80 up.
    return Compare(A, B, UINT32_MAX, kSame, Latin1);
}

int WStrNCmp(const u16* A, const u16* B, u32 Count)
{
    return Compare(A, B, Count, kSame, kSame);
}

int WStrNCmp(const u16* A, const char* B, u32 Count)
{
    // From 0x80 up the result differs from the unlimited form: 0xE9 against byte 0xE9 gives 233 -
    // (-23) = 256, not 0.
    return Compare(A, B, Count, kSame, Signed);
}

int WStrICmp(const u16* A, const u16* B)
{
    return Compare(A, B, UINT32_MAX, kFolded, kFolded);
}

int WStrICmp(const u16* A, const char* B)
{
    return Compare(A, B, UINT32_MAX, kFolded, [](char Char) { return Fold(Latin1(Char)); });
}

int WStrNICmp(const u16* A, const u16* B, u32 Count)
{
    return Compare(A, B, Count, kFolded, kFolded);
}

int WStrNICmp(const u16* A, const char* B, u32 Count)
{
    // Folded as the full comparison folds: the byte is its Latin-1 character.
    return Compare(A, B, Count, kFolded, [](char Char) { return Fold(Latin1(Char)); });
}

const u16* WStrStr(const u16* Text, const u16* Sought)
{
    // An empty Sought has nothing after its zero, so its tail must not be measured. The count also
    // ends the comparison after the last sought character; otherwise a longer Text would never
    // match.
    const u32 Rest = Sought[0] ? WStrLen(Sought + 1) : 0;
    return Search(Text, Sought, kSame, Sought[0], [Rest](const u16* T, const u16* S) { return WStrNCmp(T, S, Rest); });
}

const u16* WStrStr(const u16* Text, const char* Sought)
{
    const u32 Rest = Sought[0] ? static_cast<u32>(std::strlen(Sought + 1)) : 0;
    return Search(Text, Sought, kSame, Widened(Sought[0]),
                  [Rest](const u16* T, const char* S) { return WStrNCmp(T, S, Rest); });
}

const u16* WStrIStr(const u16* Text, const u16* Sought)
{
    const u32 Rest = Sought[0] ? WStrLen(Sought + 1) : 0;
    return Search(Text, Sought, kFolded, Fold(Sought[0]),
                  [Rest](const u16* T, const u16* S) { return WStrNICmp(T, S, Rest); });
}

const u16* WStrIStr(const u16* Text, const char* Sought)
{
    const u32 Rest = Sought[0] ? static_cast<u32>(std::strlen(Sought + 1)) : 0;
    return Search(Text, Sought, kFolded, Fold(Latin1(Sought[0])),
                  [Rest](const u16* T, const char* S) { return WStrNICmp(T, S, Rest); });
}

int WStrToL(const u16* Text, const u16** End, int Base)
{
    // Set first, so that the early returns for a bad base or for no digits leave End at the start,
    // before any skipped spaces.
    if (End) *End = Text;
    if (Base < 0 || Base == 1 || Base > 36) return 0;

    const u16* p = Text;
    while (*p && std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool Negative = false;
    if (*p == '-' || *p == '+') Negative = *p++ == '-';
    if ((Base == 0 || Base == 16) && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        p += 2;
        Base = 16;
    }
    else if (Base == 0)
        Base = *p == '0' ? 8 : 10;

    // Accumulated towards its sign in 64 bits; a value from data beyond int is clamped, never trapped.
    s64 Value = 0;
    // Once set, further digits are only stepped over, so End still lands after the last one. Value
    // stays near the int range, far from the limits of 64 bits. "2147483648" sets it on its last
    // digit, whereas "-2147483648" is exactly INT_MIN and does not.
    bool Overflow = false;
    const u16* First = p;
    for (;; ++p)
    {
        int Digit;
        if (*p >= '0' && *p <= '9')
            Digit = *p - '0';
        else if (*p >= 'A' && *p <= 'Z')
            Digit = *p - 55;
        else if (*p >= 'a' && *p <= 'z')
            Digit = *p - 87;
        else
            break;
        // A digit too large for the base ends the number: "089" with base 0 is octal, gives 0 and
        // leaves End at the '8'.
        if (Digit >= Base) break;
        if (Overflow) continue;
        Value = Negative ? Value * Base - Digit : Value * Base + Digit;
        if (Value > INT_MAX || Value < INT_MIN) Overflow = true;
    }
    // First lies after the sign and prefix, so those alone do not count as a number.
    if (p == First) return 0;
    if (End) *End = p;
    if (Overflow) return Negative ? INT_MIN : INT_MAX;
    return static_cast<int>(Value);
}

int WAtoi(const u16* Text)
{
    return WStrToL(Text, nullptr, 10);
}

float WAtof(const u16* Text)
{
    char Narrow[256];
    // One byte is held back for the zero, which goes at the index WideToNarrow returns, at most
    // 255.
    Narrow[WideToNarrow(Narrow, Text, sizeof(Narrow) - 1)] = 0;
    return static_cast<float>(std::atof(Narrow));
}

u32 WideToNarrow(char* Dest, const u16* Source, u32 Count)
{
    u32 i = 0;
    for (; i < Count && Source[i]; ++i)
        Dest[i] = Source[i] < 256 ? static_cast<char>(Source[i]) : '?';
    return i;
}

// Walks the format once and adds, for each conversion, a fixed or measured size or the field width
// if larger: "id=%d" gives 3 + 32 = 35. Every conversion must read its argument with the right
// type, or all later ones are read from the wrong place.
int EstimateFormattedLength(const char* Format, va_list Args)
{
    // Read a copy: on this platform a va_list passed down is consumed, and the caller formats with it next.
    va_list List;
    va_copy(List, Args);

    s64 Estimate = 0;
    const char* p = Format;
    while (*p)
    {
        if (*p++ != '%')
        {
            ++Estimate;
            continue;
        }
        s64 Count = 0;
        int Width = -1;
        int Precision = -1;
        bool AfterDot = false;
        int LongCount = 0;
        bool LongDouble = false;
        // A conversion ends at its conversion character, or at the end of the format.
        for (bool Ended = false; !Ended && *p; ++p)
        {
            const char Char = *p;
            // Assume the conversion ends here; the default case takes this back for flags, widths,
            // precisions and length modifiers.
            Ended = true;
            switch (Char)
            {
            case 'd':
            case 'i':
            case 'u':
            case 'o':
            case 'x':
            case 'X':
                // The branches differ in the type read, which sets how far the argument list moves.
                if (LongCount) // NOLINT(bugprone-branch-clone)
                    (void)va_arg(List, long long);
                else
                    (void)va_arg(List, int);
                // A flat allowance whatever the value: 64 bits take at most 22 octal digits.
                Count += 32;
                break;
            case 'c':
                (void)va_arg(List, int);
                Count += 1;
                break;
            case 'p':
                (void)va_arg(List, void*);
                // Two characters of prefix and two hex digits for each byte, 18 in all with 8-byte
                // pointers.
                Count += 2 + 2 * static_cast<s64>(sizeof(void*));
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
                if (LongDouble) // NOLINT(bugprone-branch-clone)
                    (void)va_arg(List, long double);
                else
                    (void)va_arg(List, double);
                Count += 64;
                break;
            case 's': {
                // With a precision the text need not end in a zero, so strnlen looks no further
                // than that many characters.
                const char* Text = va_arg(List, const char*);
                if (!Text)
                    Count += 6; // "(null)"
                else
                    Count += static_cast<s64>(Precision >= 0 ? strnlen(Text, static_cast<std::size_t>(Precision))
                                                             : strlen(Text));
                // This cut also covers the null text: "%.3s" counts 3 of the 6.
                if (Precision >= 0 && Count > Precision) Count = Precision;
                break;
            }
            // A pointer for 'S' and 'n', an int for 'C'.
            case 'S': // NOLINT(bugprone-branch-clone)
            case 'n':
                (void)va_arg(List, void*);
                break;
            case 'C':
                (void)va_arg(List, int);
                break;
            case '%':
                Count += 1;
                break;
            default:
                Ended = false;
                if (Char == '#')
                    Count += 2;
                else if (Char == '.')
                    AfterDot = true;
                else if (Char == '*')
                {
                    // A negative width means left-justified; a negative precision means none.
                    const int Value = va_arg(List, int);
                    // Negating INT_MIN would overflow int, hence its own case; a width of -8
                    // counts as 8.
                    if (AfterDot)
                        Precision = Value < 0 ? -1 : Value;
                    else
                        Width = Value < 0 ? (Value == INT_MIN ? INT_MAX : -Value) : Value;
                }
                else if (Char >= '1' && Char <= '9')
                {
                    // atoi takes the whole run of digits, and p then stops on the last one because
                    // the loop's own ++p steps past it.
                    const int Value = std::atoi(p);
                    while (p[1] >= '0' && p[1] <= '9')
                        ++p;
                    (AfterDot ? Precision : Width) = Value;
                }
                else if (Char == 'l' || Char == 'j' || Char == 'z' || Char == 't')
                    ++LongCount;
                else if (Char == 'L')
                    LongDouble = true;
                // Flags (' ', '+', '-', '0') and 'h' are skipped.
                break;
            }
        }
        // The width is a minimum: "%-40s" with "abc" counts 40, while "%5d" stays at 32.
        if (Width >= 0 && Count < Width) Count = Width;
        Estimate += Count;
    }
    va_end(List);
    // The sum is kept in 64 bits so that long texts cannot wrap it before this clamp.
    return Estimate > INT_MAX ? INT_MAX : static_cast<int>(Estimate);
}

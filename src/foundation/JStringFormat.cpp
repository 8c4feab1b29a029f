// CJString formatting: printf-style text, hex dumps, thousands, fill-in placeholders, numbers and the 16-bit escape.
#include "foundation/JString.h"

#include "foundation/Assert.h"
#include "foundation/StringUtil.h"
#include "foundation/WideString.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{
// Short results are formatted on the stack first, so a text argument that lies in the string's own buffer is never
// overwritten while it is read.
constexpr int kScratchSize = 512;

const char kEscapeOpen[] = "UNICODE-HEX<";
constexpr int kEscapeOpenLength = sizeof(kEscapeOpen) - 1;

// The length vsnprintf will write, Args left unread; 0 for a failed conversion.
int MeasureFormat(const char* Format, va_list Args)
{
    va_list Measure;
    va_copy(Measure, Args);
    const int Length = std::vsnprintf(nullptr, 0, Format, Measure); // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(Measure);
    return Length > 0 ? Length : 0;
}

// "%d", or "%" [0] [Width] "d" when ZeroPad or Width is set: (1, 2) gives "%02d", (0, 5) "%5d".
CJString IntText(int Value, int ZeroPad, int Width)
{
    char Format[32] = "%d";
    if (ZeroPad != 0 || Width != 0)
    {
        char WidthText[16] = "";
        if (Width != 0) std::snprintf(WidthText, sizeof(WidthText), "%d", Width);
        std::snprintf(Format, sizeof(Format), "%%%s%sd", ZeroPad == 1 ? "0" : "", WidthText);
    }
    CJString Text;
    Text.Format(Format, Value);
    return Text;
}

// "%g" when all three are 0; otherwise "%" [0] then, for a Width of 0 or more, Width and a "." when Precision is 0,
// then ".Precision" when it is set, then "f" (Width of 0 or more) or "g": (0, 0, 2) gives "%0.2f", (1, 6, 2)
// "%06.2f", (0, 5, 0) "%5.f" and (0, -1, 3) "%.3g".
CJString FloatText(float Value, int ZeroPad, int Width, int Precision)
{
    char Format[64] = "%g";
    if (ZeroPad != 0 || Width != 0 || Precision != 0)
    {
        char WidthText[16] = "";
        char PrecisionText[16] = "";
        if (Width >= 0) std::snprintf(WidthText, sizeof(WidthText), Precision == 0 ? "%d." : "%d", Width);
        if (Precision != 0) std::snprintf(PrecisionText, sizeof(PrecisionText), ".%d", Precision);
        std::snprintf(Format, sizeof(Format), "%%%s%s%s%s", ZeroPad == 1 ? "0" : "", WidthText, PrecisionText,
                      Width >= 0 ? "f" : "g");
    }
    CJString Text;
    Text.Format(Format, static_cast<double>(Value));
    return Text;
}

// Four digits as one character: the first two its high 8 bits, the last two its low 8 bits. The digits are not
// validated, as the escape has always been read: a wrong digit gives a wrong character, never a failure.
u16 DecodeGroup(const char* Digits)
{
    const char Group[5] = {Digits[0], Digits[1], Digits[2], Digits[3], 0};
    u8 Bytes[2] = {0, 0};
    HexToBytes(Bytes, Group, 2);
    return static_cast<u16>((Bytes[0] << 8) | Bytes[1]);
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Formatting

void CJString::Format(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    FormatV(Format, Args);
    va_end(Args);
}

void CJString::FormatV(const char* Format, va_list Args)
{
    // Most texts are short: formatted once into the scratch buffer, which measures them too. A longer one is measured
    // there and formatted again into a buffer of its size.
    char Scratch[kScratchSize];
    va_list First;
    va_copy(First, Args);
    const int Written =
        std::vsnprintf(Scratch, sizeof Scratch, Format, First); // NOLINT(clang-analyzer-valist.Uninitialized)
    va_end(First);
    const int Length = Written > 0 ? Written : 0;
    if (Length == 0)
    {
        if (m_pData->m_IsWide)
            Empty();
        else
            EmptyKeepBuffer();
        return;
    }
    if (Length < kScratchSize)
    {
        if (!IsShared() && !m_pData->m_IsWide && GetCapacity() >= Length)
        {
            std::memcpy(m_pData->Chars(), Scratch, static_cast<std::size_t>(Length) + 1);
            RecountLength(); // a "%c" of zero may end the text early
            return;
        }
        CJStringData* pData = NewData(Length, false);
        std::memcpy(pData->Chars(), Scratch, static_cast<std::size_t>(Length) + 1);
        TakeData(pData);
        return;
    }
    // A new buffer: the old one, and any text of it among the arguments, stays until the writing is done.
    CJStringData* pData = NewData(Length, false);
    std::vsnprintf(pData->Chars(), static_cast<std::size_t>(Length) + 1, Format, Args);
    TakeData(pData);
}

void CJString::AppendFormat(const char* Format, ...)
{
    va_list Args;
    va_start(Args, Format);
    AppendFormatV(Format, Args);
    va_end(Args);
}

void CJString::AppendFormatV(const char* Format, va_list Args)
{
    const int Length = MeasureFormat(Format, Args);
    if (Length == 0) return;
    if (Length < kScratchSize)
    {
        char Scratch[kScratchSize];
        std::vsnprintf(Scratch, static_cast<std::size_t>(Length) + 1, Format, Args);
        Append(Scratch, Length);
        return;
    }
    CJString Formatted;
    Formatted.FormatV(Format, Args);
    Append(Formatted);
}

namespace
{
// A magnitude's decimal digits written back from pEnd, Separator before every third (none when 0), a minus sign
// first when bNegative; gives where they start. The score board shows several numbers every picture: printing them
// with vsnprintf (which measures first, then prints) cost more than drawing them.
char* WriteDecimal(char* pEnd, u32 Magnitude, bool bNegative, char Separator)
{
    char* p = pEnd;
    for (int Digits = 0; Digits == 0 || Magnitude != 0; ++Digits, Magnitude /= 10)
    {
        if (Separator && Digits > 0 && Digits % 3 == 0) *--p = Separator;
        *--p = static_cast<char>('0' + Magnitude % 10);
    }
    if (bNegative) *--p = '-';
    return p;
}

// Unsigned, so that the smallest int has its digits too.
u32 MagnitudeOf(int Value)
{
    return Value < 0 ? 0u - static_cast<u32>(Value) : static_cast<u32>(Value);
}

// Room for the longest: a minus sign, ten digits and three separators.
constexpr int kDecimalRoom = 16;
} // namespace

CJString& CJString::operator<<(int Value)
{
    char Text[kDecimalRoom];
    const char* p = WriteDecimal(Text + kDecimalRoom, MagnitudeOf(Value), Value < 0, 0);
    Append(p, static_cast<int>(Text + kDecimalRoom - p));
    return *this;
}

CJString& CJString::operator<<(unsigned Value)
{
    char Text[kDecimalRoom];
    const char* p = WriteDecimal(Text + kDecimalRoom, Value, false, 0);
    Append(p, static_cast<int>(Text + kDecimalRoom - p));
    return *this;
}

CJString& CJString::operator<<(double Value)
{
    CJString Text;
    Text.Format("%f", Value);
    return *this += Text;
}

void CJString::FormatHexDump(const void* Data, int NumBytes)
{
    if (NumBytes <= 0 || !Data)
    {
        Empty();
        return;
    }
    JASSERT(NumBytes <= INT_MAX / 2);
    CJStringData* pData = NewData(2 * NumBytes, false);
    BytesToHex(pData->Chars(), static_cast<const u8*>(Data), NumBytes);
    TakeData(pData);
}

void CJString::FormatThousands(int Value)
{
    char Text[kDecimalRoom];
    const char* p = WriteDecimal(Text + kDecimalRoom, MagnitudeOf(Value), Value < 0, ',');
    Set(p, static_cast<int>(Text + kDecimalRoom - p));
}

// ---------------------------------------------------------------------------------------------------------------
// Fill-in placeholders

bool CJString::ReplaceFirstFilled(const char* const* Placeholders, const CJString& With, bool Unescape)
{
    // Worked on a copy, so a text without a placeholder is left exactly as it was.
    CJString Work(*this);
    if (Unescape) Work.UnescapeFirstPercent();
    for (; *Placeholders; ++Placeholders)
        if (Work.ReplaceFirst(*Placeholders, With, 0))
        {
            *this = std::move(Work);
            return true;
        }
    return false;
}

bool CJString::SubstituteString(const CJString& Text)
{
    static const char* const kPlaceholders[] = {"%s", nullptr};
    return ReplaceFirstFilled(kPlaceholders, Text, true);
}

bool CJString::SubstituteString(const char* Text)
{
    static const char* const kPlaceholders[] = {"%s", nullptr};
    return ReplaceFirstFilled(kPlaceholders, CJString(Text), false);
}

bool CJString::SubstituteInt(int Value, int ZeroPad, int Width)
{
    static const char* const kPlaceholders[] = {"%d", "%u", "%i", nullptr};
    return ReplaceFirstFilled(kPlaceholders, IntText(Value, ZeroPad, Width), true);
}

bool CJString::AppendInt(int Value, int ZeroPad, int Width)
{
    Append("%d", 2);
    return SubstituteInt(Value, ZeroPad, Width);
}

bool CJString::SubstituteFloat(float Value, int ZeroPad, int Width, int Precision)
{
    static const char* const kPlaceholders[] = {"%f", "%g", nullptr};
    return ReplaceFirstFilled(kPlaceholders, FloatText(Value, ZeroPad, Width, Precision), true);
}

bool CJString::AppendFloat(float Value, int ZeroPad, int Width, int Precision)
{
    Append("%f", 2);
    return SubstituteFloat(Value, ZeroPad, Width, Precision);
}

bool CJString::ReplaceFirstInt(const char* Find, int Value, int ZeroPad, int Width)
{
    if (!Find || !*Find) return false;
    return ReplaceFirst(Find, IntText(Value, ZeroPad, Width), 0);
}

bool CJString::UnescapeFirstPercent()
{
    return ReplaceFirst("%%", "%", 0);
}

int CJString::ReplaceAllNoCase(const char* Find, int Value, int Start)
{
    return ReplaceAllNoCase(Find, IntText(Value, 0, 0), Start);
}

// ---------------------------------------------------------------------------------------------------------------
// Numbers

int CJString::GetInt() const
{
    if (m_pData->m_IsWide) return WAtoi(m_pData->WideChars());
    // strtol rather than atoi: a number from data beyond int is clamped instead of undefined.
    const long Value = std::strtol(m_pData->Chars(), nullptr, 10);
    if (Value > INT_MAX) return INT_MAX;
    if (Value < INT_MIN) return INT_MIN;
    return static_cast<int>(Value);
}

float CJString::GetFloat() const
{
    if (m_pData->m_IsWide) return WAtof(m_pData->WideChars());
    const double Value = std::strtod(m_pData->Chars(), nullptr);
    // Narrowed as atof's result always was; a finite value beyond float becomes an infinity of its sign.
    if (std::isfinite(Value) && std::fabs(Value) > FLT_MAX) return std::copysign(HUGE_VALF, static_cast<float>(Value));
    return static_cast<float>(Value);
}

void CJString::SetInt(int Value, int /*Radix*/)
{
    char Text[kDecimalRoom];
    const char* p = WriteDecimal(Text + kDecimalRoom, MagnitudeOf(Value), Value < 0, 0);
    Set(p, static_cast<int>(Text + kDecimalRoom - p));
}

// ---------------------------------------------------------------------------------------------------------------
// The escape for 16-bit text

CJString CJString::EncodeUnicodeHex() const
{
    if (!m_pData->m_IsWide) return *this;
    if (IsAscii())
    {
        CJString Narrow(*this);
        Narrow.ConvertToAscii();
        return Narrow;
    }
    const int Length = GetLen();
    JASSERT(Length <= (INT_MAX - kEscapeOpenLength - 1) / 4);
    CJString Result;
    Result.AllocData(kEscapeOpenLength + 4 * Length + 1, false);
    char* Out = Result.m_pData->Chars();
    std::memcpy(Out, kEscapeOpen, kEscapeOpenLength);
    Out += kEscapeOpenLength;
    static const char kDigits[] = "0123456789ABCDEF";
    const u16* In = m_pData->WideChars();
    for (int i = 0; i < Length; ++i)
    {
        *Out++ = kDigits[(In[i] >> 12) & 15];
        *Out++ = kDigits[(In[i] >> 8) & 15];
        *Out++ = kDigits[(In[i] >> 4) & 15];
        *Out++ = kDigits[In[i] & 15];
    }
    *Out = '>';
    return Result;
}

void CJString::DecodeUnicodeHex()
{
    if (m_pData->m_IsWide) return;
    const char* Text = m_pData->Chars();
    const char* Open = std::strstr(Text, kEscapeOpen);
    if (!Open) return;
    // One pass over the text: everything outside the escapes is copied, each escape becomes its characters, and
    // the search goes on behind the escape, so decoded text that itself reads as an escape stays as written.
    const int Length = GetLen();
    CJStringData* pData = NewData(Length, true);
    u16* Out = pData->WideChars();
    bool Decoded = false;
    const char* From = Text;
    for (; Open; Open = std::strstr(From, kEscapeOpen))
    {
        const char* Close = std::strchr(Open, '>');
        if (!Close) break; // an escape without its end stays as it is, and so does the rest
        while (From < Open)
            *Out++ = static_cast<u8>(*From++);
        const char* Digits = Open + kEscapeOpenLength;
        // Digits left over after the last whole group are dropped with the escape.
        for (; Close - Digits >= 4; Digits += 4)
        {
            *Out++ = DecodeGroup(Digits);
            Decoded = true;
        }
        From = Close + 1;
    }
    if (From == Text)
    {
        // Not one whole escape: the string stays exactly as it was.
        ReleaseBlock(pData);
        return;
    }
    while (*From)
        *Out++ = static_cast<u8>(*From++);
    *Out = 0;
    const int NewLength = static_cast<int>(Out - pData->WideChars());
    pData->m_Length = static_cast<u32>(NewLength);
    // The result is 16-bit when some escape held a character; escapes that held none only take text away.
    if (!Decoded)
    {
        CJStringData* pNarrow = NewData(NewLength, false);
        for (int i = 0; i < NewLength; ++i)
            pNarrow->Chars()[i] = static_cast<char>(pData->WideChars()[i]);
        pNarrow->m_Length = static_cast<u32>(NewLength);
        ReleaseBlock(pData);
        pData = pNarrow;
    }
    if (NewLength == 0)
    {
        ReleaseBlock(pData);
        Empty();
        return;
    }
    TakeData(pData);
    if (NewLength < Length / 2) FreeExtra();
}

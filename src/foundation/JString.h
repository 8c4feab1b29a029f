// CJString: the engine's string, one pointer to a shared, reference-counted buffer of 8-bit or 16-bit characters.
#pragma once

#include "foundation/Types.h"

#include <atomic>
#include <cstdarg>
#include <cstring>

// One buffer, allocated from the memory pools as the four header words and Size + 1 bytes of characters.
// The text ends at the first zero character; a zero always sits at index capacity.
struct CJStringData
{
    // Strings pointing here, counted atomically: copies of one text may live in several threads. The shared empty
    // buffer's count never changes.
    std::atomic<u32> m_RefCount;
    u32 m_Size;   // bytes of character storage less one: the capacity (8-bit) or 2 x capacity + 1 (16-bit)
    u32 m_IsWide; // 1 when the characters are 16-bit
    // The position of the first zero when known, else kUnknownLength (while a caller writes the characters
    // directly, or after a copy that may hold a zero of its own). Only the owner of an unshared buffer writes it.
    u32 m_Length;
    char m_Chars[4];

    static constexpr u32 kHeaderSize = 16;
    static constexpr u32 kUnknownLength = 0xFFFFFFFFu;

    char* Chars() { return reinterpret_cast<char*>(this) + kHeaderSize; }
    const char* Chars() const { return reinterpret_cast<const char*>(this) + kHeaderSize; }
    u16* WideChars() { return reinterpret_cast<u16*>(Chars()); }
    const u16* WideChars() const { return reinterpret_cast<const u16*>(Chars()); }
    const u8* Bytes() const { return reinterpret_cast<const u8*>(Chars()); }
    int GetCapacity() const { return static_cast<int>(m_IsWide ? m_Size / 2 : m_Size); }
};

// Copies share the buffer; every change copies it first when it is shared. A string is 8-bit unless 16-bit text
// or a character above 255 was put into it. The length is the position of the first zero; the buffer remembers it
// between changes, and counts again after direct writes (GetBuffer up to ReleaseBuffer).
// Appending to an unshared buffer grows it by half again at least, so building a text piece by piece is linear;
// every other change makes a buffer of the size it needs.
// Copies of one text may be made, read and destroyed in different threads at once (the count is atomic, and a
// shared buffer is never written); one CJString object is still used by one thread at a time.
// Indexes and counts are not checked unless a function says so: callers keep them within the text.
class CJString
{
public:
    CJString() : m_pData(GetEmptyData()) {}
    CJString(const CJString& Other);
    CJString(CJString&& Other) noexcept : m_pData(Other.m_pData) { Other.m_pData = GetEmptyData(); }
    // Null gives the empty string; an empty text gives an 8-bit buffer of capacity 0.
    CJString(const char* Text);
    // A buffer of capacity Count filled as strncpy does (the copy stops at an earlier zero).
    CJString(const char* Text, int Count);
    // Always 16-bit, unless Text is null.
    CJString(const u16* Text);
    CJString(const u16* Text, int Count);
    // Count copies of Char; 16-bit when Char is above 255.
    CJString(int Char, int Count);
    // CountA bytes of A then CountB bytes of B, copied raw into one 8-bit buffer.
    CJString(const char* A, int CountA, const char* B, int CountB);
    ~CJString();

    // The buffer of every empty string: constant-initialised, never freed and never written but for its zero.
    static CJStringData* GetEmptyData();

    // Buffer management. MinLength never shrinks the text (it must be at least the current length).
    void MakeUnique(int MinLength);
    // As MakeUnique, but the text is lost when a new buffer is needed (same width, capacity MinLength).
    void MakeUniqueNoCopy(int MinLength);
    // The characters for writing, unshared, with room for max(capacity, MinLength) characters and a zero.
    // The 8-bit view is meant for 8-bit strings; on a 16-bit string it is the raw storage (2 bytes a character).
    char* GetBuffer(int MinLength);
    u16* GetBufferWide(int MinLength);
    // As GetBuffer, but the text survives only when the buffer was already unshared and large enough. For
    // n = max(capacity, MinLength) = 0 it is the shared empty buffer's zero: nothing but a zero may go there.
    char* GetBufferNoCopy(int MinLength);
    // Ends direct writing: a zero at NewLength, or at the present terminator for -1.
    void ReleaseBuffer(int NewLength = -1);
    void Reserve(int Length);
    int GetCapacity() const { return m_pData->GetCapacity(); }
    int GetSpareCapacity() const;
    bool HasSpareCapacity() const;
    // Replaces a buffer larger than the text by an exactly sized copy of the same width.
    void FreeExtra();

    // Assignment and clearing.
    CJString& operator=(const CJString& Other);
    CJString& operator=(CJString&& Other) noexcept;
    CJString& operator=(const char* Text);
    void Set(const CJString& Other) { *this = Other; }
    // The result is 8-bit; null empties.
    void Set(const char* Text);
    // Reuses an unshared 8-bit buffer of capacity at least Count, otherwise makes a new one.
    void Set(const char* Text, int Count);
    void Set(const u16* Text);
    // Count 0 gives an empty 16-bit string with its own buffer; null empties.
    void Set(const u16* Text, int Count);
    void SetLeft(const CJString& Source, int Count);
    // Char above 255 makes the string 16-bit first (keeping the capacity); a shared buffer is copied first. Writing 0
    // shortens the text. Index must be at most the capacity, and only a zero may go at the capacity itself.
    void SetChar(int Index, int Char);
    void Empty();
    // As Empty, but does nothing on a string that is already empty by the shared buffer.
    void Clear();
    // Keeps an unshared buffer (capacity and width) and writes a zero at its start; otherwise Empty.
    void EmptyKeepBuffer();

    // Appending. Each text may be part of this string's own buffer.
    void Append(const char* Text);
    // Count bytes; on a 16-bit string each becomes the character of its unsigned value.
    void Append(const char* Text, int Count);
    // The string stays 8-bit when it is and every character is at most 255 (low 8 bits kept).
    void Append(const u16* Text, int Count);
    void Append(const CJString& Text);
    // A 16-bit Text makes the string 16-bit, whatever its characters.
    void Append(const CJString& Text, int Count);
    void AppendChar(int Char, int Count);
    CJString& operator+=(const CJString& Text);
    CJString& operator+=(const char* Text); // null is ignored
    CJString& operator+=(char Char);
    CJString& operator+=(u16 Char);

    // Access.
    // The 8-bit characters; for a 16-bit string, the raw storage.
    const char* GetpChars() const { return m_pData->Chars(); }
    // The 16-bit characters; for an 8-bit string, the raw storage.
    const u16* GetpWideChars() const { return m_pData->WideChars(); }
    int GetLen() const
    {
        const u32 Length = m_pData->m_Length;
        return Length != CJStringData::kUnknownLength ? static_cast<int>(Length) : CountLength();
    }
    int GetNumBytes() const;
    int GetNumBytesWithTerminator() const;
    bool IsEmpty() const { return m_pData->m_IsWide ? m_pData->WideChars()[0] == 0 : m_pData->Chars()[0] == 0; }
    bool IsNotEmpty() const { return !IsEmpty(); }
    bool IsUnicode() const { return m_pData && m_pData->m_IsWide; }
    // True for an 8-bit string, or when every character is at most 255.
    bool IsAscii() const;
    // The byte at Index of the storage.
    unsigned char GetChar(int Index) const { return static_cast<unsigned char>(m_pData->Chars()[Index]); }
    // The character at Index: its 16-bit value or the byte as unsigned; 0 for an empty string.
    int GetAt(int Index) const;
    int operator[](int Index) const { return GetAt(Index); }
    // 0 when Index is outside the text.
    int GetCharChecked(int Index) const;
    // The 16-bit character; an 8-bit string's byte is sign-extended, so 0x80 to 0xFF give 0xFF80 to 0xFFFF.
    u16 GetWChar(int Index) const;

    // Substrings, in this string's width; a copy of the whole string shares the buffer.
    // Start beyond the length gives an empty string.
    CJString Mid(int Start) const;
    CJString Mid(int Start, int Count) const;
    CJString Right(int Count) const;

    // Comparison: negative, zero or positive. Empty strings sort first; 16-bit and 8-bit texts compare by value.
    int Compare(const CJString& Other) const
    {
        // Names are compared everywhere: two 8-bit texts of known length compare inline, as bytes.
        const CJStringData* A = m_pData;
        const CJStringData* B = Other.m_pData;
        const u32 LengthA = A->m_Length;
        const u32 LengthB = B->m_Length;
        if ((A->m_IsWide | B->m_IsWide) != 0 || LengthA == CJStringData::kUnknownLength ||
            LengthB == CJStringData::kUnknownLength)
            return CompareAnyWidth(Other);
        const int Result = std::memcmp(A->Chars(), B->Chars(), LengthA < LengthB ? LengthA : LengthB);
        return Result != 0 ? Result : static_cast<int>(LengthA) - static_cast<int>(LengthB);
    }
    int Compare(const char* Text) const;
    int CompareNoCase(const CJString& Other) const;
    int CompareNoCase(const char* Text) const;
    // At most Count characters, after the empty tests (an empty string is before a non-empty one even for 0).
    int CompareN(const CJString& Other, int Count) const;
    int CompareN(const char* Text, int Count) const;
    // Count 0 gives 0 before any empty test; 'a' to 'z' fold to capitals.
    int CompareNoCaseN(const CJString& Other, int Count) const;
    int CompareNoCaseN(const char* Text, int Count) const;
    bool operator==(const CJString& Other) const { return Compare(Other) == 0; }
    bool operator==(const char* Text) const { return Compare(Text) == 0; }

    // Width conversion; each rebuilds the string with capacity equal to its length.
    void ConvertToUnicode();
    // Characters above 255 become '*'.
    void ConvertToAscii();
    // Every character keeps its low 8 bits.
    void ConvertToAsciiTruncate();

    // Search: character positions, -1 when not found or when Start is not below the length.
    int FindChar(int Char, int Start = 0, bool Forward = true) const;
    // An empty Text is found at Start.
    int FindString(const CJString& Text, int Start = 0) const;
    int FindString(const char* Text, int Start = 0) const;
    int FindStringNoCase(const CJString& Text, int Start = 0) const;
    int FindStringNoCase(const char* Text, int Start = 0) const;
    int CountChar(int Char, int Start = 0) const;
    // Line feeds at or after Start, plus one.
    int GetNumLines(int Start = 0) const;

    // Editing. Replacements rebuild the string; the result is 16-bit when a non-empty piece of it is.
    bool ReplaceFirst(const char* Find, const char* With, int Start = 0);
    bool ReplaceFirst(const char* Find, const CJString& With, int Start = 0);
    bool ReplaceFirst(const CJString& Find, const CJString& With, int Start = 0);
    // Replaces every occurrence from Start; inserted texts are not searched again. An empty Find replaces nothing.
    int ReplaceAll(const char* Find, const CJString& With, int Start = 0);
    int ReplaceAll(const CJString& Find, const CJString& With, int Start = 0);
    int ReplaceAllNoCase(const char* Find, const CJString& With, int Start = 0);
    // Every case-insensitive Find (a whole typed placeholder such as "%d[Rings]") becomes the "%d" text of Value.
    int ReplaceAllNoCase(const char* Find, int Value, int Start = 0);
    // Pos and Count are cut to the text.
    void ReplaceRange(int Pos, int Count, const CJString& With);
    void Delete(int Pos, int Count);
    void Insert(int Pos, const CJString& Text);
    void Insert(int Pos, const char* Text);
    void InsertChar(int Pos, int Char);

    // White space: tab, blank, carriage return and line feed.
    bool IsSpaceAt(int Index) const;
    int CountLeadingWhitespace() const;
    bool IsAllWhitespace() const; // true for the empty string
    bool HasNonWhitespace() const { return !IsAllWhitespace(); }
    void TrimLeft();
    void TrimRight();
    // In-place edits, character by character in either width.
    void RemoveWhitespace();
    void KeepOnlyChars(const char* Allowed);
    void MakeUpper(); // 'a' to 'z' only
    void MakeLower();
    void ReplaceChar(char From, char To);
    void RemovePrefixNoCase(const char* Prefix);
    void RemovePrefixNoCase(const CJString& Prefix);
    bool RemoveSuffixNoCase(const char* Suffix);
    bool RemoveSuffixNoCase(const CJString& Suffix);

    // Splitting and joining. Left and Right may be this string.
    void SplitAtChar(CJString* Left, CJString* Right, int Char) const;
    // Adds Separator first when both this string and Text are non-empty.
    void AppendWithSeparator(const char* Separator, const char* Text);
    void AppendWithSeparator(const char* Separator, const CJString& Text);
    void AppendWithSeparator(const CJString& Separator, const CJString& Text);

    // Paths: parts joined with '/'; '/' and '\\' both split. AppendPath adds '/' unless the string is empty or
    // already ends in '/' (an empty Part still adds it).
    void AppendPath(const char* Part, int Count);
    void AppendPath(const char* Part); // null counts as empty
    void AppendPath(const CJString& Part);
    void MakePath(const char* Folder, const char* Name);
    // Extension is appended as it stands (no '.' added).
    void MakePath(const char* Folder, const char* Name, const char* Extension);
    // Folder/<folder of Path>/-<file name of Path><Suffix>: the cache file of a source file. Suffix may be null.
    void MakeCacheFileName(const char* Folder, const char* Path, const char* Suffix);
    // The cache name without suffix taken as a folder, then /FileName<Suffix>.
    void MakeCacheFolderFileName(const char* Folder, const char* Path, const char* FileName, const char* Suffix);
    // FileName: the text after the last separator; Folder: the text before it, or empty. Either may be null.
    void SplitPath(CJString* Folder, CJString* FileName) const;
    static void SplitPath(const char* Path, CJString* Folder, CJString* FileName);

    // Formatting: the result is 8-bit, measured before it is written.
    void Format(const char* Format, ...) __attribute__((format(printf, 2, 3)));
    // On a 16-bit string the formatted bytes are appended as characters 0 to 255.
    void AppendFormat(const char* Format, ...) __attribute__((format(printf, 2, 3)));
    CJString& operator<<(const CJString& Text) { return *this += Text; }
    CJString& operator<<(const char* Text) { return *this += Text; }
    CJString& operator<<(char Char) { return *this += Char; }
    CJString& operator<<(int Value);
    CJString& operator<<(unsigned Value);
    CJString& operator<<(double Value);
    // Clock and duration texts; the separators and unit letters are localised texts.
    // Hours, minutes and seconds, two digits each at least: 222:17:45.
    void FormatTime(float Seconds);
    // Format (the caller's literal, such as "%d:%02d:%02d") filled with minutes, seconds and hundredths.
    void FormatTimeHundredths(const char* Format, float Seconds);
    // Above a day "9d 6:17m", above an hour "12:07:02s", otherwise "17:45".
    void FormatDuration(float Seconds);
    // Two upper-case hex digits per byte.
    void FormatHexDump(const void* Data, int NumBytes);
    // "%d" with a ',' before every third character from the right: 1,234,567.
    void FormatThousands(int Value);

    // Fill-ins: each replaces the first placeholder found and returns true, or returns false and changes nothing.
    // The CJString, integer and float forms first turn the first "%%" into "%".
    bool SubstituteString(const CJString& Text);
    bool SubstituteString(const char* Text);
    // "%d", else "%u", else "%i". ZeroPad 1 pads with zeros to Width; Width 0 means none.
    bool SubstituteInt(int Value, int ZeroPad, int Width);
    // Appends "%d" and fills the first integer placeholder, which may be an earlier one.
    bool AppendInt(int Value, int ZeroPad, int Width);
    // "%f", else "%g". All three 0 print "%g"; a negative Width prints Precision significant digits.
    bool SubstituteFloat(float Value, int ZeroPad, int Width, int Precision);
    bool AppendFloat(float Value, int ZeroPad, int Width, int Precision);
    // The first case-sensitive Find becomes Value formatted as SubstituteInt does; no "%%" step.
    bool ReplaceFirstInt(const char* Find, int Value, int ZeroPad, int Width);
    bool UnescapeFirstPercent();

    // Numbers, in the C locale. Values beyond the range of the result are clamped.
    int GetInt() const;
    float GetFloat() const;
    // Decimal whatever the radix.
    void SetInt(int Value, int Radix = 10);

    // The escape through which a string with characters above 255 travels as 8-bit text:
    // "UNICODE-HEX<" then four upper-case hex digits per character, then ">".
    // A string whose characters all fit in 8 bits comes back as its 8-bit form.
    CJString EncodeUnicodeHex() const;
    // Replaces every escape in an 8-bit string by the 16-bit characters it holds; a 16-bit string is left alone.
    // An escape without its ">" ends decoding and stays as it is.
    void DecodeUnicodeHex();

private:
    int CompareAnyWidth(const CJString& Other) const;
    // The length found by searching for the first zero.
    int CountLength() const;
    // Records the length of the unshared buffer (never the shared empty one).
    void SetLength(int Length);
    // Records that the length must be searched for, as after direct writes.
    void ForgetLength();
    void RecountLength();
    void AttachData(CJStringData* pData);
    void ReleaseData();
    static void ReleaseBlock(CJStringData* pData);
    static CJStringData* NewData(int Length, bool Wide);
    void AllocData(int Length, bool Wide);
    void AllocCopy(const char* Text, int Count);
    void AllocCopy(const u16* Text, int Count);
    // Points the string at pData (whose reference it takes over) and releases the old buffer.
    void TakeData(CJStringData* pData);
    // As MakeUnique, but the old buffer is handed back still referenced instead of released, so a text taken
    // from it stays readable until the caller releases it; null when no new buffer was needed.
    CJStringData* MakeUniqueKeepOld(int MinLength);
    // MakeUniqueKeepOld for appending up to NewLength characters: an unshared buffer that is too small grows by half
    // again at least, so many appends cost linear time.
    CJStringData* MakeRoomToAppend(int NewLength);
    bool IsShared() const;
    // ConvertToUnicode with room for at least MinCapacity characters.
    void Widen(int MinCapacity);
    // True when Text lies in this string's own storage.
    bool PointsInto(const void* Text) const;
    void FormatV(const char* Format, va_list Args);
    void AppendFormatV(const char* Format, va_list Args);
    // Turns the first "%%" into "%" when Unescape is set, then replaces the first of the placeholders (a null-ended
    // list) found; the string is left as it was when none is.
    bool ReplaceFirstFilled(const char* const* Placeholders, const CJString& With, bool Unescape);

    CJStringData* m_pData;
};

static_assert(sizeof(CJString) == sizeof(void*), "arrays of strings are moved with memmove");
// A string is its buffer pointer alone: moved as bytes it stays whole.
template <> inline constexpr bool kIsRelocatable<CJString> = true;

CJString operator+(const CJString& A, const CJString& B);
CJString operator+(const CJString& A, const char* B);
CJString operator+(const char* A, const CJString& B);

// A file name as shown to the player: read as UTF-8 when it is valid UTF-8 (the names this program writes), otherwise
// byte by byte (the Latin-1 names of earlier versions).
CJString FileNameToDisplayText(const char* FileName);
// Text fit for the terminal and a report: each byte outside printable ASCII but for line ends written as \xNN (so
// escaping twice changes nothing more); a text that would not fit in MaxBytes is cut to end in "...".
CJString EscapeForReport(const char* Text, u32 MaxBytes);
// A name from outside fit for a window: each control byte (below 0x20, and 0x7F) written as \xNN, every other byte
// kept, so that its letters beyond ASCII still decode (FileNameToDisplayText).
CJString EscapeControlBytes(const char* Text);

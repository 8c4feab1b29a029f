// CJString: buffers and their sharing, construction, assignment, appending, access, substrings, comparison and the
// conversion between widths; search, editing, white space and paths.
#include "foundation/JString.h"

#include "foundation/Assert.h"
#include "foundation/HalPath.h"
#include "foundation/MemoryPool.h"
#include "foundation/StringUtil.h"
#include "foundation/WideString.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

namespace
{
// Its count is never changed: every holder sees it as shared and copies before writing, and strings of any thread
// may hold it. Constant-initialised, so static strings of any file can use it whatever the order of start-up.
constinit CJStringData s_EmptyData = {1, 0, 0, 0, {0, 0, 0, 0}};

// Keeps 2 x capacity + 1 and the block size within 32 bits.
constexpr int kMaxLength = 0x3FFFFFF0;
// The least capacity a buffer grows to when text is appended, so short texts built piece by piece do not move at
// every piece.
constexpr int kMinAppendCapacity = 16;

// Rebuilds the byte count that NewData asked the pool for, because Free is given the size again.
// The two sums must stay the same.
inline u32 BlockSize(const CJStringData* pData)
{
    return pData->m_Size + CJStringData::kHeaderSize + 1;
}

// Lengths beyond kMaxLength are programming errors; the sum is checked before it can overflow.
inline int AddLengths(int A, int B)
{
    JASSERT(A >= 0 && B >= 0 && B <= kMaxLength - A);
    return A + B;
}

// Calls Do with the string's characters as unsigned values: u8 for 8-bit buffers, u16 for 16-bit ones.
template <typename F> decltype(auto) Visit(const CJStringData* pData, F Do)
{
    // Do is compiled for both character types, and both calls must give the same result type, or
    // the return type cannot be deduced.
    if (pData->m_IsWide) return Do(pData->WideChars());
    return Do(pData->Bytes());
}

// Folds ASCII letters alone: 'b' (98) becomes 'B' (66), while 0xE9 stays as it is. CompareValues
// and the 16-bit MakeUpper share this rule.
inline int Fold(int Char)
{
    return (Char >= 'a' && Char <= 'z') ? Char - ('a' - 'A') : Char;
}

// Compares at most Count characters by value; Fold folds 'a' to 'z' on both sides.
template <typename A, typename B> int CompareValues(const A* TextA, const B* TextB, u32 Count, bool Folded)
{
    for (; Count; --Count, ++TextA, ++TextB)
    {
        int CharA = *TextA;
        int CharB = *TextB;
        if (Folded)
        {
            CharA = Fold(CharA);
            CharB = Fold(CharB);
        }
        if (CharA != CharB) return CharA - CharB;
        // Both characters are zero here, so the texts end together and nothing behind their
        // terminators is read. When one text ends sooner, its zero already differs from the
        // other's character.
        if (!CharA) return 0;
    }
    return 0;
}

// The first index from Start at which the Count characters of Sought occur, compared by value; -1 when none.
template <typename A, typename B>
int FindValues(const A* Text, int Length, int Start, const B* Sought, int Count, bool Folded)
{
    // Length - Count is the last place where Sought still fits: for lengths 5 and 3 that is index
    // 2. A Sought longer than the text makes the bound negative and the loop does not run.
    for (int i = Start; i <= Length - Count; ++i)
        if (CompareValues(Text + i, Sought, static_cast<u32>(Count), Folded) == 0) return i;
    return -1;
}

// The first index from Start of the Count characters of Sought (not empty) in the Length characters of Text; -1
// when none. Folded folds letter case.
int FindText(const CJStringData* Text, int Length, int Start, const CJStringData* Sought, int Count, bool Folded)
{
    // Texts of one width go to the search helpers, which take zero-terminated texts and not
    // lengths. Start must therefore lie inside the text; the callers check that before they come
    // here.
    if (!Text->m_IsWide && !Sought->m_IsWide)
    {
        const char* Found = Folded ? StrIStr(Text->Chars() + Start, Sought->Chars())
                                   : std::strstr(Text->Chars() + Start, Sought->Chars());
        return Found ? static_cast<int>(Found - Text->Chars()) : -1;
    }
    if (Text->m_IsWide && Sought->m_IsWide)
    {
        const u16* Found = Folded ? WStrIStr(Text->WideChars() + Start, Sought->WideChars())
                                  : WStrStr(Text->WideChars() + Start, Sought->WideChars());
        return Found ? static_cast<int>(Found - Text->WideChars()) : -1;
    }
    // Mixed widths compare by value, so a byte from 0x80 up finds the same 16-bit character.
    return Visit(Text, [&](const auto* Chars) {
        return Visit(Sought,
                     [&](const auto* Values) { return FindValues(Chars, Length, Start, Values, Count, Folded); });
    });
}

// Copies Count characters of Source from From to Dest at At, widening 8-bit characters to 16 bits as needed.
// Dest is never 8-bit when Source is 16-bit and Count is not 0.
void CopyChars(CJStringData* Dest, int At, const CJStringData* Source, int From, int Count)
{
    if (Count <= 0) return;
    if (Dest->m_IsWide == Source->m_IsWide)
    {
        // Chars() is a byte pointer whatever the width, so positions and counts are scaled to
        // bytes: character 3 of a 16-bit text lies at byte 6.
        const std::size_t Unit = Dest->m_IsWide ? 2 : 1;
        std::memmove(Dest->Chars() + static_cast<std::size_t>(At) * Unit,
                     Source->Chars() + static_cast<std::size_t>(From) * Unit, static_cast<std::size_t>(Count) * Unit);
        return;
    }
    JASSERT(Dest->m_IsWide);
    u16* Out = Dest->WideChars() + At;
    // Read as unsigned bytes, so 0xE9 widens to 0x00E9 and not to 0xFFE9.
    const u8* In = Source->Bytes() + From;
    for (int i = 0; i < Count; ++i)
        Out[i] = In[i];
}

inline bool IsSpaceChar(int Char)
{
    return Char == '\t' || Char == ' ' || Char == '\r' || Char == '\n';
}

inline bool IsPathSeparator(int Char)
{
    return Char == '/' || Char == '\\';
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Buffers

CJStringData* CJString::GetEmptyData()
{
    return &s_EmptyData;
}

// Gives a block with a reference count of one that the caller owns. The characters are not set,
// apart from a terminator at Length, and the length is marked unknown, so the caller must write
// the text and may then store its length.
CJStringData* CJString::NewData(int Length, bool Wide)
{
    JASSERT(Length >= 0 && Length <= kMaxLength);
    // The odd byte of a 16-bit buffer and the one added in the allocation together make its
    // two-byte terminator: for Length 10, 2 x 10 + 1 + 1 = 22 bytes besides the header. An 8-bit
    // buffer needs 10 + 1 = 11.
    const u32 Size = Wide ? 2 * static_cast<u32>(Length) + 1 : static_cast<u32>(Length);
    auto* pData = static_cast<CJStringData*>(
        CMemoryPoolArray::Instance()->Allocate(Size + CJStringData::kHeaderSize + 1, __FILE__, __LINE__));
    pData->m_RefCount.store(1, std::memory_order_relaxed);
    pData->m_Size = Size;
    pData->m_IsWide = Wide ? 1 : 0;
    pData->m_Length = CJStringData::kUnknownLength;
    if (Wide)
        pData->WideChars()[Length] = 0;
    else
        pData->Chars()[Length] = 0;
    return pData;
}

void CJString::ReleaseBlock(CJStringData* pData)
{
    // Null is accepted so that the result of MakeUniqueKeepOld can be passed straight in when
    // nothing was replaced. The shared empty buffer is static storage and must not reach the pool.
    if (!pData || pData == &s_EmptyData) return;
    // A count of one is this holder's alone: no other thread can take a new reference, so no read-modify-write is
    // needed. Otherwise the release orders this thread's reads of the text before another thread frees it.
    if (pData->m_RefCount.load(std::memory_order_acquire) == 1 ||
        pData->m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        CMemoryPoolArray::Instance()->Free(pData, BlockSize(pData));
}

// Adds a reference and overwrites m_pData without releasing what it held, which suits a string
// under construction. TakeData is for a string that already holds a buffer, and it adds no
// reference.
void CJString::AttachData(CJStringData* pData)
{
    m_pData = pData;
    if (pData != &s_EmptyData) pData->m_RefCount.fetch_add(1, std::memory_order_relaxed);
}

int CJString::CountLength() const
{
    if (m_pData->m_IsWide) return static_cast<int>(WStrLen(m_pData->WideChars()));
    return static_cast<int>(std::strlen(m_pData->Chars()));
}

void CJString::SetLength(int Length)
{
    JASSERT(m_pData != &s_EmptyData || Length == 0);
    // The shared empty buffer is not written even with an equal value, since strings of other
    // threads may be reading it.
    if (m_pData != &s_EmptyData) m_pData->m_Length = static_cast<u32>(Length);
}

void CJString::ForgetLength()
{
    if (m_pData != &s_EmptyData) m_pData->m_Length = CJStringData::kUnknownLength;
}

// Finds the length again from the terminator after the characters were changed through a raw
// pointer. A zero written into the middle of the text shortens it here.
void CJString::RecountLength()
{
    ForgetLength();
    SetLength(CountLength());
}

// Leaves the string without a buffer. The destructor and Clear check for that null, but methods
// such as CountLength and IsShared do not, so the string needs a new buffer before further use.
void CJString::ReleaseData()
{
    ReleaseBlock(m_pData);
    m_pData = nullptr;
}

// Takes over a reference that is already counted for this string and releases the old block last.
// Callers rely on that order when their source text lies in the old block.
void CJString::TakeData(CJStringData* pData)
{
    CJStringData* pOld = m_pData;
    m_pData = pData;
    ReleaseBlock(pOld);
}

void CJString::AllocData(int Length, bool Wide)
{
    TakeData(NewData(Length, Wide));
}

void CJString::AllocCopy(const char* Text, int Count)
{
    // The new buffer is filled before the old one goes, so Text may lie in it.
    CJStringData* pData = NewData(Count, false);
    // strncpy stops at the first zero and fills up with zeros, so Count may exceed the text: "ab"
    // with Count 5 gives capacity 5 and length 2. The terminator at Count is already there from
    // NewData.
    std::strncpy(pData->Chars(), Text, static_cast<std::size_t>(Count));
    pData->m_Length = static_cast<u32>(strnlen(pData->Chars(), static_cast<std::size_t>(Count)));
    TakeData(pData);
}

void CJString::AllocCopy(const u16* Text, int Count)
{
    // As in the 8-bit overload, the old buffer lasts until TakeData, so Text may be part of it.
    CJStringData* pData = NewData(Count, true);
    WStrNCpy(pData->WideChars(), Text, static_cast<u32>(Count));
    pData->m_Length = WStrLen(pData->WideChars());
    TakeData(pData);
}

bool CJString::IsShared() const
{
    // Acquire: when another thread has just let go of the buffer, its reads are done before this one writes.
    return m_pData == &s_EmptyData || m_pData->m_RefCount.load(std::memory_order_acquire) > 1;
}

bool CJString::PointsInto(const void* Text) const
{
    const auto Address = reinterpret_cast<std::uintptr_t>(Text);
    const auto Start = reinterpret_cast<std::uintptr_t>(m_pData->Chars());
    // The end is included so that a pointer to the terminator counts as inside. Addresses are
    // compared as integers because ordering pointers of unrelated blocks has no specified result.
    return Address >= Start && Address <= Start + m_pData->m_Size;
}

// Makes the buffer private with room for MinLength characters. Null means the present buffer
// already served; otherwise the string has moved to a copy and gets back the old block, still
// counted, which the caller must pass to ReleaseBlock. Meanwhile text inside the old block can
// still be read.
CJStringData* CJString::MakeUniqueKeepOld(int MinLength)
{
    CJStringData* pOld = m_pData;
    if (MinLength <= pOld->GetCapacity() && !IsShared()) return nullptr;
    const int Length = GetLen();
    if (MinLength < Length) MinLength = Length; // never cuts the text
    CJStringData* pData = NewData(MinLength, pOld->m_IsWide != 0);
    // The added one copies the terminator too. NewData sets one at the capacity, which may lie far
    // behind the end of this text.
    std::memcpy(pData->Chars(), pOld->Chars(), static_cast<std::size_t>(Length + 1) * (pOld->m_IsWide ? 2 : 1));
    pData->m_Length = static_cast<u32>(Length);
    m_pData = pData;
    return pOld;
}

CJStringData* CJString::MakeRoomToAppend(int NewLength)
{
    const int Capacity = GetCapacity();
    if (NewLength > Capacity && !IsShared())
    {
        // Growth by half keeps repeated appending from copying the text at every step: capacity 20
        // with NewLength 21 gives 30, and capacity 4 gives 16. Asking for more than that, say 50,
        // gets 50. The limit is tested by subtraction, so the sum cannot overflow. A shared buffer
        // gets just the length asked for.
        const int Grown = Capacity < kMinAppendCapacity          ? kMinAppendCapacity
                          : Capacity > kMaxLength - Capacity / 2 ? kMaxLength
                                                                 : Capacity + Capacity / 2;
        if (Grown > NewLength) NewLength = Grown;
    }
    return MakeUniqueKeepOld(NewLength);
}

void CJString::MakeUnique(int MinLength)
{
    ReleaseBlock(MakeUniqueKeepOld(MinLength));
}

void CJString::MakeUniqueNoCopy(int MinLength)
{
    if (MinLength > GetCapacity() || IsShared())
    {
        CJStringData* pData = NewData(MinLength, m_pData->m_IsWide != 0);
        // The characters are the caller's to write; a zero in front keeps the string valid meanwhile.
        if (pData->m_IsWide)
            pData->WideChars()[0] = 0;
        else
            pData->Chars()[0] = 0;
        TakeData(pData);
    }
    // The caller is about to write new text, so a stored length would no longer hold, even when
    // the buffer stayed the same.
    ForgetLength();
}

// Gives a private buffer that the caller may write to, with at least the present capacity, so a
// copy of a shared buffer loses no room. The stored length is dropped; ReleaseBuffer or
// RecountLength sets it again after writing. Later changes to the string can move the buffer and
// leave the pointer dangling.
char* CJString::GetBuffer(int MinLength)
{
    const int Capacity = GetCapacity();
    MakeUnique(MinLength > Capacity ? MinLength : Capacity);
    ForgetLength();
    return m_pData->Chars();
}

// Does not widen: the string must already be 16-bit, which the in-place edits check before they
// call this.
u16* CJString::GetBufferWide(int MinLength)
{
    const int Capacity = GetCapacity();
    MakeUnique(MinLength > Capacity ? MinLength : Capacity);
    ForgetLength();
    return m_pData->WideChars();
}

char* CJString::GetBufferNoCopy(int MinLength)
{
    const int Capacity = GetCapacity();
    const int Length = MinLength > Capacity ? MinLength : Capacity;
    // When both lengths are 0 the string keeps its present buffer, which may be the shared empty
    // one, so the result must not be written to then.
    if (Length != 0) MakeUniqueNoCopy(Length);
    return m_pData->Chars();
}

void CJString::ReleaseBuffer(int NewLength)
{
    // -1 names the present terminator, which needs no write.
    if (NewLength >= 0)
    {
        JASSERT(NewLength <= GetCapacity());
        const int Present = m_pData->m_IsWide ? m_pData->WideChars()[NewLength] : m_pData->Chars()[NewLength];
        // SetChar would first make a private copy of a shared buffer, so it is called just when
        // there is no zero at NewLength yet. An empty string released with 0 keeps the shared
        // empty buffer.
        if (Present != 0) SetChar(NewLength, 0);
    }
    // Counted and not taken from NewLength, because the caller may have written a zero further in
    // front.
    RecountLength();
}

void CJString::Reserve(int Length)
{
    // A shared buffer that is large enough stays shared; the private copy waits until something is
    // written.
    if (GetCapacity() < Length) MakeUnique(Length);
}

int CJString::GetSpareCapacity() const
{
    return GetCapacity() - GetLen();
}

bool CJString::HasSpareCapacity() const
{
    return GetLen() < GetCapacity();
}

void CJString::FreeExtra()
{
    const int Length = GetLen();
    // Past this check the text moves to a new block of exactly Length characters. Other holders of
    // a shared buffer keep the larger one.
    if (Length >= GetCapacity()) return;
    if (m_pData->m_IsWide)
        AllocCopy(m_pData->WideChars(), Length);
    else
        AllocCopy(m_pData->Chars(), Length);
}

// ---------------------------------------------------------------------------------------------------------------
// Construction and assignment

CJString::CJString(const CJString& Other)
{
    // Copies no characters: both strings hold the same block until one of them is about to write.
    AttachData(Other.m_pData);
}

CJString::CJString(const char* Text) : m_pData(&s_EmptyData)
{
    // Null and empty texts stay on the shared empty buffer and cost no allocation.
    if (!Text || !*Text) return;
    const int Length = static_cast<int>(std::strlen(Text));
    m_pData = NewData(Length, false);
    std::memcpy(m_pData->Chars(), Text, static_cast<std::size_t>(Length));
    m_pData->m_Length = static_cast<u32>(Length);
}

CJString::CJString(const char* Text, int Count) : m_pData(&s_EmptyData)
{
    if (!Text || Count <= 0) return;
    AllocCopy(Text, Count);
}

CJString::CJString(const u16* Text) : m_pData(&s_EmptyData)
{
    if (!Text) return;
    const int Length = static_cast<int>(WStrLen(Text));
    m_pData = NewData(Length, true);
    std::memcpy(m_pData->WideChars(), Text, static_cast<std::size_t>(Length) * 2);
    m_pData->m_Length = static_cast<u32>(Length);
}

CJString::CJString(const u16* Text, int Count) : m_pData(&s_EmptyData)
{
    if (!Text || Count <= 0) return;
    AllocCopy(Text, Count);
}

CJString::CJString(int Char, int Count) : m_pData(&s_EmptyData)
{
    AppendChar(Char, Count);
}

CJString::CJString(const char* A, int CountA, const char* B, int CountB) : m_pData(&s_EmptyData)
{
    if (CountA < 0) CountA = 0;
    if (CountB < 0) CountB = 0;
    const int Length = AddLengths(CountA, CountB);
    if (Length == 0) return;
    m_pData = NewData(Length, false);
    // No length is stored afterwards; the unknown mark from NewData stays, which is also right
    // when A or B holds a zero that ends the text sooner.
    if (CountA) std::memcpy(m_pData->Chars(), A, static_cast<std::size_t>(CountA));
    if (CountB) std::memcpy(m_pData->Chars() + CountA, B, static_cast<std::size_t>(CountB));
}

CJString::~CJString()
{
    if (m_pData) ReleaseData();
}

CJString& CJString::operator=(const CJString& Other)
{
    if (this == &Other) return *this;
    // Counted before the old buffer goes: the two strings may share it.
    if (Other.m_pData != &s_EmptyData) Other.m_pData->m_RefCount.fetch_add(1, std::memory_order_relaxed);
    TakeData(Other.m_pData);
    return *this;
}

CJString& CJString::operator=(CJString&& Other) noexcept
{
    if (this != &Other)
    {
        TakeData(Other.m_pData);
        // The reference changed hands without being counted again, so Other must let go of the
        // block. The empty buffer keeps Other usable.
        Other.m_pData = &s_EmptyData;
    }
    return *this;
}

CJString& CJString::operator=(const char* Text)
{
    Set(Text);
    return *this;
}

void CJString::Set(const char* Text)
{
    // A 16-bit string becomes 8-bit again here: the new string is complete before it replaces the
    // old buffer, so Text may lie in that buffer. For 8-bit strings the overload with a count
    // takes care of this.
    if (!Text)
        Empty();
    else if (m_pData->m_IsWide)
        *this = CJString(Text);
    else
        Set(Text, static_cast<int>(std::strlen(Text)));
}

void CJString::Set(const char* Text, int Count)
{
    if (!Text || Count <= 0)
    {
        Empty();
        return;
    }
    // Reuse needs a buffer that is private, 8-bit and large enough; in the other cases AllocCopy
    // makes a new one.
    if (!IsShared() && !m_pData->m_IsWide && GetCapacity() >= Count)
    {
        // In place, as strncpy would, but Text may be part of this very buffer.
        char* Chars = m_pData->Chars();
        // Measured before the move, which may overwrite Text. For "ab" and Count 4, two characters
        // are moved, two zeros follow, the terminator goes to index 4 and the length is 2.
        const std::size_t Copied = strnlen(Text, static_cast<std::size_t>(Count));
        std::memmove(Chars, Text, Copied);
        std::memset(Chars + Copied, 0, static_cast<std::size_t>(Count) - Copied);
        Chars[Count] = 0;
        SetLength(static_cast<int>(Copied));
        return;
    }
    AllocCopy(Text, Count);
}

void CJString::Set(const u16* Text)
{
    if (!Text)
        Empty();
    else
        AllocCopy(Text, static_cast<int>(WStrLen(Text)));
}

// With a Text but no positive Count the string gets an empty 16-bit buffer of its own, where the
// 8-bit overload goes back to the shared empty one.
void CJString::Set(const u16* Text, int Count)
{
    if (!Text)
        Empty();
    else
        AllocCopy(Text, Count > 0 ? Count : 0);
}

void CJString::SetLeft(const CJString& Source, int Count)
{
    *this = Source.Mid(0, Count);
}

void CJString::SetChar(int Index, int Char)
{
    const int Capacity = GetCapacity();
    JASSERT(static_cast<unsigned>(Index) <= static_cast<unsigned>(Capacity));
    // The zero at the capacity ends the storage: anything else there would run the text into the next block.
    JASSERT(Index < Capacity || Char == 0);
    // Widen and MakeUnique may both replace the buffer. They are asked for the capacity read
    // above, so an Index that passed the checks stays inside.
    if (static_cast<unsigned>(Char) > 255) Widen(Capacity);
    MakeUnique(Capacity);
    const int Length = GetLen();
    if (m_pData->m_IsWide)
        m_pData->WideChars()[Index] = static_cast<u16>(Char);
    else
        m_pData->Chars()[Index] = static_cast<char>(Char);
    // A zero inside the text cuts it: index 2 of "abcd" leaves "ab" with length 2. A zero at or
    // behind the end changes no length.
    if (Char == 0 && Index < Length)
        SetLength(Index);
    else if (Char != 0 && Index == Length)
        RecountLength(); // the text now runs on to the next zero
}

void CJString::Empty()
{
    TakeData(&s_EmptyData);
}

void CJString::Clear()
{
    if (!m_pData || m_pData == &s_EmptyData) return;
    Empty();
}

void CJString::EmptyKeepBuffer()
{
    // A shared buffer cannot be cleared in place, because its other holders would lose their text.
    if (IsShared())
    {
        Empty();
        return;
    }
    if (m_pData->m_IsWide)
        m_pData->WideChars()[0] = 0;
    else
        m_pData->Chars()[0] = 0;
    SetLength(0);
}

// ---------------------------------------------------------------------------------------------------------------
// Appending

void CJString::Append(const char* Text)
{
    if (Text) Append(Text, static_cast<int>(std::strlen(Text)));
}

// Count bytes of Text must be readable, since all of them are copied even when a zero comes
// sooner.
void CJString::Append(const char* Text, int Count)
{
    if (Count <= 0 || !Text) return;
    // An empty string takes Text through Set, and so becomes 8-bit even when its empty buffer was
    // 16-bit.
    if (IsEmpty())
    {
        Set(Text, Count);
        return;
    }
    const int Length = GetLen();
    // The text goes on to its first zero, which may come before Count.
    const int Added = static_cast<int>(strnlen(Text, static_cast<std::size_t>(Count)));
    // The old buffer stays until the copy is done: Text may lie in it.
    CJStringData* pOld = MakeRoomToAppend(AddLengths(Length, Count));
    if (m_pData->m_IsWide)
    {
        u16* Out = m_pData->WideChars() + Length;
        // The cast to u8 keeps bytes from 0x80 up positive: 0xE9 is stored as 0x00E9.
        for (int i = 0; i < Count; ++i)
            Out[i] = static_cast<u8>(Text[i]);
        Out[Count] = 0;
    }
    else
    {
        char* Out = m_pData->Chars() + Length;
        std::memmove(Out, Text, static_cast<std::size_t>(Count));
        Out[Count] = 0;
    }
    // Appending the four bytes 'a', 'b', 0, 'c' to "x" copies them all but gives length 1 + 2 = 3,
    // the place of the first zero.
    SetLength(Length + Added);
    ReleaseBlock(pOld);
}

void CJString::Append(const u16* Text, int Count)
{
    if (Count <= 0 || !Text) return;
    // One pass answers two questions: whether any character needs 16 bits, and where the first
    // zero lies. Added still equal to Count means that no zero has been met.
    bool High = false;
    int Added = Count;
    for (int i = 0; i < Count; ++i)
    {
        High = High || Text[i] > 255;
        if (Text[i] == 0 && Added == Count) Added = i;
    }
    const int Length = GetLen();
    const int NewLength = AddLengths(Length, Count);
    // Widened with room for the whole result, so the characters fit without a second buffer.
    if (High) Widen(NewLength);
    CJStringData* pOld = MakeRoomToAppend(NewLength);
    if (m_pData->m_IsWide)
    {
        u16* Out = m_pData->WideChars() + Length;
        std::memmove(Out, Text, static_cast<std::size_t>(Count) * 2);
        Out[Count] = 0;
    }
    else
    {
        // The string would have been widened if any character were above 255, so the narrowing
        // below loses nothing.
        char* Out = m_pData->Chars() + Length;
        for (int i = 0; i < Count; ++i)
            Out[i] = static_cast<char>(Text[i]);
        Out[Count] = 0;
    }
    SetLength(Length + Added);
    ReleaseBlock(pOld);
}

void CJString::Append(const CJString& Text)
{
    Append(Text, Text.GetLen());
}

void CJString::Append(const CJString& Text, int Count)
{
    if (Count <= 0) return;
    if (IsEmpty())
    {
        *this = Text.Mid(0, Count);
        return;
    }
    // Held, so Text's buffer outlives any change here even when Text is this string.
    const CJString Source(Text);
    const int SourceLength = Source.GetLen();
    // CopyChars works by count and does not look for a terminator, so Count must not run past the
    // end of Source.
    if (Count > SourceLength) Count = SourceLength;
    if (Count == 0) return;
    const int Length = GetLen();
    const int NewLength = AddLengths(Length, Count);
    // The width of the Source buffer decides here, not its characters; the u16 overload above
    // looks at the characters and may leave the string 8-bit.
    if (Source.m_pData->m_IsWide && !m_pData->m_IsWide) Widen(NewLength);
    // The old block can be released at once because Source keeps its own reference. When Text is
    // this string, that second reference also makes the buffer count as shared, so the append goes
    // into a fresh copy.
    ReleaseBlock(MakeRoomToAppend(NewLength));
    CopyChars(m_pData, Length, Source.m_pData, 0, Count);
    if (m_pData->m_IsWide)
        m_pData->WideChars()[NewLength] = 0;
    else
        m_pData->Chars()[NewLength] = 0;
    SetLength(NewLength);
}

void CJString::AppendChar(int Char, int Count)
{
    if (Count <= 0) return;
    const int Length = GetLen();
    const int NewLength = AddLengths(Length, Count);
    if (static_cast<unsigned>(Char) > 255 && !m_pData->m_IsWide) Widen(NewLength);
    // The added characters come from a value and not from memory, so nothing has to be read from
    // the old block and it can go at once.
    ReleaseBlock(MakeRoomToAppend(NewLength));
    if (m_pData->m_IsWide)
    {
        u16* Out = m_pData->WideChars();
        for (int i = Length; i < NewLength; ++i)
            Out[i] = static_cast<u16>(Char);
        Out[NewLength] = 0;
    }
    else
    {
        std::memset(m_pData->Chars() + Length, static_cast<u8>(Char), static_cast<std::size_t>(Count));
        m_pData->Chars()[NewLength] = 0;
    }
    // Zeros added after the text leave it as it was.
    SetLength(Char != 0 ? NewLength : Length);
}

CJString& CJString::operator+=(const CJString& Text)
{
    Append(Text);
    return *this;
}

CJString& CJString::operator+=(const char* Text)
{
    if (Text) Append(Text);
    return *this;
}

CJString& CJString::operator+=(char Char)
{
    // The count of 1 makes a terminator behind Char unnecessary. A zero Char leaves the text as it
    // was.
    Append(&Char, 1);
    return *this;
}

CJString& CJString::operator+=(u16 Char)
{
    Append(&Char, 1);
    return *this;
}

CJString operator+(const CJString& A, const CJString& B)
{
    // Shares the buffer of A at first; Append moves Result to a buffer of its own before it
    // writes, so A does not change.
    CJString Result(A);
    Result.Append(B);
    return Result;
}

CJString operator+(const CJString& A, const char* B)
{
    CJString Result(A);
    Result.Append(B);
    return Result;
}

CJString operator+(const char* A, const CJString& B)
{
    CJString Result(A);
    Result.Append(B);
    return Result;
}

// ---------------------------------------------------------------------------------------------------------------
// Access

int CJString::GetNumBytes() const
{
    return m_pData->m_IsWide ? 2 * GetLen() : GetLen();
}

int CJString::GetNumBytesWithTerminator() const
{
    return m_pData->m_IsWide ? 2 * GetLen() + 2 : GetLen() + 1;
}

bool CJString::IsAscii() const
{
    if (!m_pData->m_IsWide) return true;
    // The limit is 255 and not 127: the question answered is whether the text fits 8-bit
    // characters.
    for (const u16* p = m_pData->WideChars(); *p; ++p)
        if (*p > 255) return false;
    return true;
}

// An empty string answers 0 for any Index. Otherwise Index is not checked and must lie inside the
// buffer; GetCharChecked is the checked form. Bytes count as unsigned, so 0xE9 gives 233.
int CJString::GetAt(int Index) const
{
    if (IsEmpty()) return 0;
    if (m_pData->m_IsWide) return m_pData->WideChars()[Index];
    return m_pData->Bytes()[Index];
}

int CJString::GetCharChecked(int Index) const
{
    // The unsigned comparison also catches negative values: -1 becomes 4294967295, which is beyond
    // any length.
    if (static_cast<unsigned>(Index) >= static_cast<unsigned>(GetLen())) return 0;
    return GetAt(Index);
}

u16 CJString::GetWChar(int Index) const
{
    if (m_pData->m_IsWide) return m_pData->WideChars()[Index];
    // Bytes from 0x80 up are sign-extended here: 0xE9 gives 0xFFE9, where GetAt gives 0x00E9. The
    // two must not be exchanged for such characters.
    return static_cast<u16>(static_cast<signed char>(m_pData->Chars()[Index]));
}

// ---------------------------------------------------------------------------------------------------------------
// Substrings

CJString CJString::Mid(int Start) const
{
    if (Start == 0) return *this;
    const int Length = GetLen();
    // A negative Start turns into a large unsigned value and ends here as well. Start equal to
    // Length passes and gives an empty string below.
    if (static_cast<unsigned>(Start) > static_cast<unsigned>(Length)) return CJString();
    return Mid(Start, Length - Start);
}

CJString CJString::Mid(int Start, int Count) const
{
    const int Length = GetLen();
    // The whole text is returned by sharing the buffer, without a copy.
    if (Start == 0 && Count == Length) return *this;
    if (static_cast<unsigned>(Start) > static_cast<unsigned>(Length)) return CJString();
    // Start is at most Length here, so the difference is not negative, and testing against it
    // avoids an overflow of Start + Count. Mid(3, 10) of "abcde" gets Count 2 and gives "de".
    if (Count > Length - Start) Count = Length - Start;
    CJString Result;
    if (Count <= 0) return Result;
    if (m_pData->m_IsWide)
        Result.AllocCopy(m_pData->WideChars() + Start, Count);
    else
        Result.AllocCopy(m_pData->Chars() + Start, Count);
    return Result;
}

CJString CJString::Right(int Count) const
{
    const int Length = GetLen();
    if (Count >= Length) return *this;
    if (Count <= 0) return CJString();
    return Mid(Length - Count, Count);
}

// ---------------------------------------------------------------------------------------------------------------
// Comparison

namespace
{
// The ordering of empty strings: 0 when both are empty, else the empty one first; Decided is false otherwise.
inline int CompareEmpty(bool EmptyA, bool EmptyB, bool& Decided)
{
    Decided = EmptyA || EmptyB;
    if (EmptyA && EmptyB) return 0;
    // With neither side empty this 1 means nothing; callers must look at Decided before they use
    // the result.
    return EmptyA ? -1 : 1;
}

// Texts of one width, by value, with their lengths known: memcmp over the common part, then the shorter first.
int CompareBytes(const char* A, int LengthA, const char* B, int LengthB)
{
    const int Common = LengthA < LengthB ? LengthA : LengthB;
    const int Result = std::memcmp(A, B, static_cast<std::size_t>(Common));
    if (Result != 0) return Result;
    // The shorter text comes first when the common part is equal: "ab" against "abc" gives 2 - 3 =
    // -1.
    return LengthA - LengthB;
}

int CompareWide(const u16* A, int LengthA, const u16* B, int LengthB)
{
    const int Common = LengthA < LengthB ? LengthA : LengthB;
    // memcmp finds the block holding the first difference; its characters are then compared by value, since the
    // bytes of a 16-bit character sit in machine order and memcmp's own sign would not follow the values.
    constexpr int kBlock = 32;
    // With 70 common characters the block loop covers those from 0 and from 32 and stops at 64;
    // the last six are compared singly. A block that differs is left for the single steps as well,
    // which find the exact place.
    int i = 0;
    while (i + kBlock <= Common && std::memcmp(A + i, B + i, kBlock * sizeof(u16)) == 0)
        i += kBlock;
    for (; i < Common; ++i)
        if (A[i] != B[i]) return A[i] - B[i];
    return LengthA - LengthB;
}
} // namespace

int CJString::CompareAnyWidth(const CJString& Other) const
{
    bool Decided;
    const int Empty = CompareEmpty(IsEmpty(), Other.IsEmpty(), Decided);
    if (Decided) return Empty;
    const CJStringData* A = m_pData;
    const CJStringData* B = Other.m_pData;
    // Strings that share a block are equal without looking at the characters.
    if (A == B) return 0;
    if (A->m_IsWide == B->m_IsWide)
    {
        if (!A->m_IsWide) return CompareBytes(A->Chars(), GetLen(), B->Chars(), Other.GetLen());
        return CompareWide(A->WideChars(), GetLen(), B->WideChars(), Other.GetLen());
    }
    if (A->m_IsWide) return WStrCmp(A->WideChars(), B->Chars());
    // WStrCmp takes the 16-bit text first, so the operands are swapped here and the sign is turned
    // back.
    return -WStrCmp(B->WideChars(), A->Chars());
}

int CJString::Compare(const char* Text) const
{
    // A null Text counts as an empty one: equal to an empty string and in front of any other.
    if (IsEmpty()) return (!Text || !*Text) ? 0 : -1;
    if (!Text) return 1;
    if (m_pData->m_IsWide) return WStrCmp(m_pData->WideChars(), Text);
    return std::strcmp(m_pData->Chars(), Text);
}

int CJString::CompareNoCase(const CJString& Other) const
{
    bool Decided;
    const int Empty = CompareEmpty(IsEmpty(), Other.IsEmpty(), Decided);
    if (Decided) return Empty;
    const CJStringData* A = m_pData;
    const CJStringData* B = Other.m_pData;
    if (!A->m_IsWide && !B->m_IsWide) return StrICmp(A->Chars(), B->Chars());
    if (A->m_IsWide && B->m_IsWide) return WStrICmp(A->WideChars(), B->WideChars());
    if (A->m_IsWide) return WStrICmp(A->WideChars(), B->Chars());
    return -WStrICmp(B->WideChars(), A->Chars());
}

int CJString::CompareNoCase(const char* Text) const
{
    if (IsEmpty()) return (!Text || !*Text) ? 0 : -1;
    if (!Text || !*Text) return 1;
    if (m_pData->m_IsWide) return WStrICmp(m_pData->WideChars(), Text);
    return StrICmp(m_pData->Chars(), Text);
}

int CJString::CompareN(const CJString& Other, int Count) const
{
    bool Decided;
    const int Empty = CompareEmpty(IsEmpty(), Other.IsEmpty(), Decided);
    if (Decided) return Empty;
    // Emptiness is decided before Count is looked at: an empty string against "a" gives -1 even
    // for Count 0. CompareNoCaseN tests Count first and gives 0 there.
    if (Count <= 0) return 0;
    const CJStringData* A = m_pData;
    const CJStringData* B = Other.m_pData;
    if (!A->m_IsWide && !B->m_IsWide) return std::strncmp(A->Chars(), B->Chars(), static_cast<std::size_t>(Count));
    if (A->m_IsWide && B->m_IsWide) return WStrNCmp(A->WideChars(), B->WideChars(), static_cast<u32>(Count));
    // Mixed widths compare by value, as the full comparison does.
    return Visit(A, [&](const auto* TextA) {
        return Visit(B, [&](const auto* TextB) { return CompareValues(TextA, TextB, static_cast<u32>(Count), false); });
    });
}

int CJString::CompareN(const char* Text, int Count) const
{
    // The temporary turns a null Text into an empty string, so the rules for empty strings cover
    // it.
    return CompareN(CJString(Text), Count);
}

int CJString::CompareNoCaseN(const CJString& Other, int Count) const
{
    if (Count <= 0) return 0;
    bool Decided;
    const int Empty = CompareEmpty(IsEmpty(), Other.IsEmpty(), Decided);
    if (Decided) return Empty;
    // CompareValues serves all four pairs of widths here and stops at the first difference, at a
    // common end or after Count characters.
    return Visit(m_pData, [&](const auto* TextA) {
        return Visit(Other.m_pData,
                     [&](const auto* TextB) { return CompareValues(TextA, TextB, static_cast<u32>(Count), true); });
    });
}

int CJString::CompareNoCaseN(const char* Text, int Count) const
{
    return CompareNoCaseN(CJString(Text), Count);
}

// ---------------------------------------------------------------------------------------------------------------
// Width conversion

void CJString::Widen(int MinCapacity)
{
    // A string that is 16-bit already returns without regard to MinCapacity, so callers that need
    // room still ask for it afterwards.
    if (m_pData->m_IsWide) return;
    const int Length = GetLen();
    CJStringData* pData = NewData(MinCapacity > Length ? MinCapacity : Length, true);
    // The added one brings the terminator along, because the one from NewData sits at the
    // capacity, which may be larger than Length.
    CopyChars(pData, 0, m_pData, 0, Length + 1);
    pData->m_Length = static_cast<u32>(Length);
    TakeData(pData);
}

void CJString::ConvertToUnicode()
{
    Widen(0);
}

void CJString::ConvertToAscii()
{
    if (!m_pData->m_IsWide) return;
    const int Length = GetLen();
    CJStringData* pData = NewData(Length, false);
    const u16* In = m_pData->WideChars();
    // One character goes out for each one in, with '*' for those that do not fit a byte. No new
    // zero can arise, so the old length still holds and is stored below.
    for (int i = 0; i < Length; ++i)
        pData->Chars()[i] = In[i] > 255 ? '*' : static_cast<char>(In[i]);
    pData->m_Length = static_cast<u32>(Length);
    TakeData(pData);
}

void CJString::ConvertToAsciiTruncate()
{
    if (!m_pData->m_IsWide) return;
    const int Length = GetLen();
    CJStringData* pData = NewData(Length, false);
    const u16* In = m_pData->WideChars();
    for (int i = 0; i < Length; ++i)
        pData->Chars()[i] = static_cast<char>(In[i] & 0xFF);
    // No length is stored, because cutting to the low byte can make a zero: 0x0100 becomes 0 and
    // ends the text there.
    TakeData(pData);
}

// ---------------------------------------------------------------------------------------------------------------
// Search

int CJString::FindChar(int Char, int Start, bool Forward) const
{
    const int Length = GetLen();
    // Holds for both directions: a backward search over the whole text starts at Length - 1, since
    // Length itself gives -1.
    if (static_cast<unsigned>(Start) >= static_cast<unsigned>(Length)) return -1;
    return Visit(m_pData, [&](const auto* Text) {
        if (Forward)
        {
            for (int i = Start; i < Length; ++i)
                if (Text[i] == Char) return i;
        }
        else
        {
            for (int i = Start; i >= 0; --i)
                if (Text[i] == Char) return i;
        }
        return -1;
    });
}

int CJString::FindString(const CJString& Text, int Start) const
{
    const int Length = GetLen();
    if (static_cast<unsigned>(Start) >= static_cast<unsigned>(Length)) return -1;
    // An empty Text is found at Start itself, while an empty string has already answered -1 above.
    if (Text.IsEmpty()) return Start;
    return FindText(m_pData, Length, Start, Text.m_pData, Text.GetLen(), false);
}

int CJString::FindString(const char* Text, int Start) const
{
    if (!m_pData->m_IsWide && Text && *Text)
    {
        // The common case without a temporary string.
        if (static_cast<unsigned>(Start) >= static_cast<unsigned>(GetLen())) return -1;
        const char* Found = std::strstr(m_pData->Chars() + Start, Text);
        return Found ? static_cast<int>(Found - m_pData->Chars()) : -1;
    }
    // Comes here for 16-bit strings and for a null or empty Text, which turns into an empty string
    // and follows the rule for that.
    return FindString(CJString(Text), Start);
}

int CJString::FindStringNoCase(const CJString& Text, int Start) const
{
    const int Length = GetLen();
    if (static_cast<unsigned>(Start) >= static_cast<unsigned>(Length)) return -1;
    if (Text.IsEmpty()) return Start;
    return FindText(m_pData, Length, Start, Text.m_pData, Text.GetLen(), true);
}

int CJString::FindStringNoCase(const char* Text, int Start) const
{
    return FindStringNoCase(CJString(Text), Start);
}

int CJString::CountChar(int Char, int Start) const
{
    const int Length = GetLen();
    if (static_cast<unsigned>(Start) >= static_cast<unsigned>(Length)) return 0;
    return Visit(m_pData, [&](const auto* Text) {
        int Count = 0;
        for (int i = Start; i < Length; ++i)
            Count += Text[i] == Char;
        return Count;
    });
}

int CJString::GetNumLines(int Start) const
{
    // The last line needs no '\n' of its own: "a\nb" has two lines and an empty string has one.
    return CountChar('\n', Start) + 1;
}

// ---------------------------------------------------------------------------------------------------------------
// Editing

void CJString::ReplaceRange(int Pos, int Count, const CJString& With)
{
    const int Length = GetLen();
    if (Pos < 0) Pos = 0;
    if (Pos > Length) Pos = Length;
    if (Count < 0) Count = 0;
    // Pos has been limited first, so Length - Pos cannot be negative.
    if (Count > Length - Pos) Count = Length - Pos;
    const int WithLength = With.GetLen();
    const int Tail = Length - Pos - Count;
    // Nothing of the old text is left, so the string can share the buffer of With.
    if (Pos == 0 && Tail == 0)
    {
        *this = With;
        return;
    }
    const int NewLength = AddLengths(Pos + Tail, WithLength);
    // A 16-bit With that is empty adds no characters and so does not widen the result.
    const bool Wide = (m_pData->m_IsWide && (Pos > 0 || Tail > 0)) || (With.m_pData->m_IsWide && WithLength > 0);
    // Built whole before the old buffer goes: With may be this string.
    CJStringData* pData = NewData(NewLength, Wide);
    CopyChars(pData, 0, m_pData, 0, Pos);
    CopyChars(pData, Pos, With.m_pData, 0, WithLength);
    CopyChars(pData, Pos + WithLength, m_pData, Pos + Count, Tail);
    pData->m_Length = static_cast<u32>(NewLength);
    TakeData(pData);
}

bool CJString::ReplaceFirst(const char* Find, const char* With, int Start)
{
    return ReplaceFirst(Find, CJString(With), Start);
}

bool CJString::ReplaceFirst(const char* Find, const CJString& With, int Start)
{
    if (!Find) return false;
    const int Found = FindString(Find, Start);
    if (Found < 0) return false;
    ReplaceRange(Found, Find ? static_cast<int>(std::strlen(Find)) : 0, With);
    return true;
}

bool CJString::ReplaceFirst(const CJString& Find, const CJString& With, int Start)
{
    const int Found = FindString(Find, Start);
    if (Found < 0) return false;
    ReplaceRange(Found, Find.GetLen(), With);
    return true;
}

namespace
{
// Replaces every occurrence from Start, searching again just behind each inserted text. An empty Find would be
// found at every position without end, so it replaces nothing.
template <typename Finder>
int ReplaceEach(CJString& Text, const CJString& Find, const CJString& With, int Start, Finder FindFrom)
{
    const int FindLength = Find.GetLen();
    if (FindLength == 0) return 0;
    const int WithLength = With.GetLen();
    int Count = 0;
    // Replacing "a" by "aa" in "aba" finds index 0, goes on at 2 and finds index 3, giving "aabaa"
    // after two steps. Going on at the place just found would meet the inserted text again and not
    // end.
    for (int Found = FindFrom(Text, Find, Start); Found >= 0; Found = FindFrom(Text, Find, Found + WithLength))
    {
        Text.ReplaceRange(Found, FindLength, With);
        ++Count;
    }
    return Count;
}
} // namespace

int CJString::ReplaceAll(const char* Find, const CJString& With, int Start)
{
    return ReplaceAll(CJString(Find), With, Start);
}

int CJString::ReplaceAll(const CJString& Find, const CJString& With, int Start)
{
    // Held: either may be this string, which changes as the replacements are made.
    const CJString HeldFind(Find); // NOLINT(performance-unnecessary-copy-initialization)
    const CJString HeldWith(With); // NOLINT(performance-unnecessary-copy-initialization)
    return ReplaceEach(*this, HeldFind, HeldWith, Start,
                       [](const CJString& Text, const CJString& F, int From) { return Text.FindString(F, From); });
}

int CJString::ReplaceAllNoCase(const char* Find, const CJString& With, int Start)
{
    const CJString HeldWith(With); // NOLINT(performance-unnecessary-copy-initialization)
    // Find becomes a string of its own before the first replacement, so it may point into the text
    // being changed.
    return ReplaceEach(*this, CJString(Find), HeldWith, Start, [](const CJString& Text, const CJString& F, int From) {
        return Text.FindStringNoCase(F, From);
    });
}

void CJString::Delete(int Pos, int Count)
{
    if (Count == 0) return;
    ReplaceRange(Pos, Count, CJString());
}

void CJString::Insert(int Pos, const CJString& Text)
{
    ReplaceRange(Pos, 0, Text);
}

void CJString::Insert(int Pos, const char* Text)
{
    if (!Text || !*Text) return;
    // Two cases need a string of their own: a 16-bit text, where the bytes must be widened, and a
    // Text inside this buffer, which the moves below would change.
    if (m_pData->m_IsWide || PointsInto(Text))
    {
        Insert(Pos, CJString(Text));
        return;
    }
    const int Length = GetLen();
    if (Pos < 0) Pos = 0;
    if (Pos > Length) Pos = Length;
    const int Count = static_cast<int>(std::strlen(Text));
    MakeUnique(AddLengths(Length, Count));
    char* Chars = m_pData->Chars();
    // The added one moves the terminator too. Inserting "c" at 2 in "abd" moves 'd' and the zero
    // up by one, and the copy then fills index 2. The ranges overlap, hence memmove.
    std::memmove(Chars + Pos + Count, Chars + Pos, static_cast<std::size_t>(Length - Pos) + 1);
    std::memcpy(Chars + Pos, Text, static_cast<std::size_t>(Count));
    SetLength(Length + Count);
}

void CJString::InsertChar(int Pos, int Char)
{
    Insert(Pos, CJString(Char, 1));
}

// ---------------------------------------------------------------------------------------------------------------
// White space and case

bool CJString::IsSpaceAt(int Index) const
{
    return IsSpaceChar(GetAt(Index));
}

int CJString::CountLeadingWhitespace() const
{
    return Visit(m_pData, [](const auto* Text) {
        int i = 0;
        // The terminator is not white space, so the loop ends at the end of the text at the
        // latest.
        while (IsSpaceChar(Text[i]))
            ++i;
        return i;
    });
}

bool CJString::IsAllWhitespace() const
{
    // The text is all white space when the leading run reaches the terminator. An empty string
    // counts as all white space too.
    const int Leading = CountLeadingWhitespace();
    return m_pData->m_IsWide ? m_pData->WideChars()[Leading] == 0 : m_pData->Chars()[Leading] == 0;
}

void CJString::TrimLeft()
{
    const int Leading = CountLeadingWhitespace();
    if (Leading > 0) *this = Mid(Leading);
}

void CJString::TrimRight()
{
    const int Length = GetLen();
    int Kept = Length;
    while (Kept > 0 && IsSpaceChar(GetAt(Kept - 1)))
        --Kept;
    // Cutting just when something goes spares a shared buffer the private copy that SetChar makes.
    if (Kept < Length) SetChar(Kept, 0);
}

namespace
{
// Rewrites a 16-bit text in place: Keep decides which characters stay, Map what each becomes.
template <typename KeepFn, typename MapFn> void EditWide(u16* Text, KeepFn Keep, MapFn Map)
{
    // Out does not get ahead of Text, so a character is read before its place can be overwritten.
    u16* Out = Text;
    for (; *Text; ++Text)
        if (Keep(*Text)) *Out++ = Map(*Text);
    *Out = 0;
}

const auto kKeepAll = [](u16) { return true; };
const auto kSame = [](u16 Char) { return Char; };
} // namespace

// The in-place edits use the text helpers on 8-bit strings and the same rules character by character on 16-bit
// ones; an empty string is left alone, so the shared empty buffer is never copied for nothing.
void CJString::RemoveWhitespace()
{
    if (IsEmpty()) return;
    if (m_pData->m_IsWide)
        EditWide(
            GetBufferWide(0), [](u16 Char) { return !IsSpaceChar(Char); }, kSame);
    else
        ::RemoveWhiteSpace(GetBuffer(0));
    RecountLength();
}

void CJString::KeepOnlyChars(const char* Allowed)
{
    if (IsEmpty() || !Allowed) return;
    // On 16-bit text the test against 255 must come before the cast, which would turn 0x0141 into
    // 'A'. EditWide stops at the terminator, so strchr is not asked for a zero, which it would
    // find at the end of Allowed.
    if (m_pData->m_IsWide)
        EditWide(
            GetBufferWide(0),
            [Allowed](u16 Char) { return Char <= 255 && std::strchr(Allowed, static_cast<char>(Char)) != nullptr; },
            kSame);
    else
        ::KeepOnlyChars(GetBuffer(0), Allowed);
    RecountLength();
}

void CJString::MakeUpper()
{
    if (IsEmpty()) return;
    if (m_pData->m_IsWide)
        EditWide(GetBufferWide(0), kKeepAll, [](u16 Char) { return static_cast<u16>(Fold(Char)); });
    else
        StrUpr(GetBuffer(0));
    RecountLength();
}

void CJString::MakeLower()
{
    if (IsEmpty()) return;
    if (m_pData->m_IsWide)
        EditWide(GetBufferWide(0), kKeepAll,
                 [](u16 Char) { return static_cast<u16>((Char >= 'A' && Char <= 'Z') ? Char + ('a' - 'A') : Char); });
    else
        StrLwr(GetBuffer(0));
    RecountLength();
}

void CJString::ReplaceChar(char From, char To)
{
    // A zero From would name the terminator and not a character of the text, so it is refused.
    if (IsEmpty() || From == 0) return;
    if (m_pData->m_IsWide)
    {
        // Taken through u8 so that a char of 0xE9, negative where char is signed, matches 0x00E9.
        const u16 WideFrom = static_cast<u8>(From);
        const u16 WideTo = static_cast<u8>(To);
        EditWide(GetBufferWide(0), kKeepAll, [=](u16 Char) { return Char == WideFrom ? WideTo : Char; });
    }
    else
        ::ReplaceChar(GetBuffer(0), From, To);
    RecountLength();
}

void CJString::RemovePrefixNoCase(const char* Prefix)
{
    if (Prefix) RemovePrefixNoCase(CJString(Prefix));
}

void CJString::RemovePrefixNoCase(const CJString& Prefix)
{
    const int Length = Prefix.GetLen();
    // A text shorter than Prefix differs at its terminator, so it does not match and stays whole.
    if (Length > 0 && CompareNoCaseN(Prefix, Length) == 0) *this = Mid(Length);
}

bool CJString::RemoveSuffixNoCase(const char* Suffix)
{
    return Suffix && RemoveSuffixNoCase(CJString(Suffix));
}

bool CJString::RemoveSuffixNoCase(const CJString& Suffix)
{
    const int Length = GetLen();
    const int SuffixLength = Suffix.GetLen();
    // A longer Suffix would make the comparison below start in front of the text. For "a.TXT" and
    // ".txt" it starts at 5 - 4 = 1, and the cut there leaves "a".
    if (SuffixLength == 0 || SuffixLength > Length) return false;
    const bool Matches = Visit(m_pData, [&](const auto* Text) {
        return Visit(Suffix.m_pData, [&](const auto* Sought) {
            return CompareValues(Text + Length - SuffixLength, Sought, static_cast<u32>(SuffixLength), true) == 0;
        });
    });
    if (Matches) SetChar(Length - SuffixLength, 0);
    return Matches;
}

// ---------------------------------------------------------------------------------------------------------------
// Splitting and joining

void CJString::SplitAtChar(CJString* Left, CJString* Right, int Char) const
{
    const int Found = FindChar(Char, 0, true);
    // Both parts are complete before an output is written, so Left or Right may be this string.
    // "a=b=c" at '=' gives "a" and "b=c"; without the character the whole text goes left and Right
    // becomes empty.
    CJString LeftPart = Found < 0 ? *this : Mid(0, Found);
    CJString RightPart = Found < 0 ? CJString() : Mid(Found + 1);
    if (Left) *Left = std::move(LeftPart);
    if (Right) *Right = std::move(RightPart);
}

void CJString::AppendWithSeparator(const char* Separator, const char* Text)
{
    if (!Text || !Separator) return;
    // Appending Separator can replace the buffer or overwrite its end before Text is read, so
    // texts inside it are copied first.
    if (PointsInto(Text) || PointsInto(Separator))
    {
        AppendWithSeparator(CJString(Separator), CJString(Text));
        return;
    }
    // A separator goes between two texts that are both not empty: adding "a", "" and "b" with ","
    // to an empty string gives "a,b".
    if (IsNotEmpty() && *Text)
    {
        // Room for both texts is made at once, so the two appends do not move the buffer twice.
        Reserve(AddLengths(GetLen(), static_cast<int>(std::strlen(Separator) + std::strlen(Text))));
        Append(Separator);
    }
    Append(Text);
}

void CJString::AppendWithSeparator(const char* Separator, const CJString& Text)
{
    if (!Separator) return;
    if (PointsInto(Separator))
    {
        AppendWithSeparator(CJString(Separator), Text);
        return;
    }
    // Keeps the characters of Text alive and unchanged when Text is this string, whose end is
    // about to receive the separator.
    const CJString Held(Text); // NOLINT(performance-unnecessary-copy-initialization)
    if (IsNotEmpty() && Held.IsNotEmpty())
    {
        Reserve(AddLengths(GetLen(), static_cast<int>(std::strlen(Separator)) + Held.GetLen()));
        Append(Separator);
    }
    Append(Held);
}

void CJString::AppendWithSeparator(const CJString& Separator, const CJString& Text)
{
    const CJString HeldSeparator(Separator); // NOLINT(performance-unnecessary-copy-initialization)
    const CJString Held(Text);               // NOLINT(performance-unnecessary-copy-initialization)
    if (IsNotEmpty() && Held.IsNotEmpty()) Append(HeldSeparator);
    Append(Held);
}

// ---------------------------------------------------------------------------------------------------------------
// Paths

void CJString::AppendPath(const char* Part, int Count)
{
    // Without a Part the path still gets its separator, so "a" becomes "a/".
    if (!Part) Count = 0;
    if (Count > 0 && PointsInto(Part))
    {
        AppendPath(CJString(Part, Count));
        return;
    }
    const int Length = GetLen();
    // An empty path stays without '/', or a relative name would turn absolute. Just '/' counts as
    // an ending here, while SplitPath also takes '\\'.
    if (Length > 0 && GetAt(Length - 1) != '/') Append("/", 1);
    if (Count > 0) Append(Part, Count);
}

void CJString::AppendPath(const char* Part)
{
    AppendPath(Part, Part ? static_cast<int>(std::strlen(Part)) : 0);
}

void CJString::AppendPath(const CJString& Part)
{
    const CJString Held(Part); // NOLINT(performance-unnecessary-copy-initialization)
    const int Length = GetLen();
    if (Length > 0 && GetAt(Length - 1) != '/') Append("/", 1);
    Append(Held);
}

void CJString::MakePath(const char* Folder, const char* Name)
{
    // Built apart, so Folder and Name may be this string's own text.
    CJString Result;
    const std::size_t FolderLength = Folder ? std::strlen(Folder) : 0;
    const std::size_t NameLength = Name ? std::strlen(Name) : 0;
    // The added one is for the '/' between the two: "a" and "b" need 1 + 1 + 1 = 3 characters. Set
    // and AppendPath then work in this one buffer.
    Result.Reserve(AddLengths(static_cast<int>(FolderLength), static_cast<int>(NameLength) + 1));
    Result.Set(Folder);
    Result.AppendPath(Name);
    *this = std::move(Result);
}

void CJString::MakePath(const char* Folder, const char* Name, const char* Extension)
{
    // Copied first because MakePath replaces this string's text, in which Extension may lie. It is
    // appended as given, so it must bring its own dot.
    const CJString HeldExtension(Extension);
    MakePath(Folder, Name);
    Append(HeldExtension);
}

void CJString::MakeCacheFileName(const char* Folder, const char* Path, const char* Suffix)
{
    CJString SourceFolder;
    CJString SourceName;
    SplitPath(Path, &SourceFolder, &SourceName);
    CJString Result(Folder);
    Result.AppendPath(SourceFolder);
    // The '-' starts the last component and the source name follows it directly. "cache",
    // "maps/a.rnd" and ".dat" give "cache/maps/-a.rnd.dat". For a Path without a folder, the part
    // added before is empty and leaves "cache/", so the result is "cache/-a.rnd.dat" with one
    // separator.
    Result.AppendPath("-");
    Result.Append(SourceName);
    if (Suffix) Result.Append(Suffix);
    *this = std::move(Result);
}

void CJString::MakeCacheFolderFileName(const char* Folder, const char* Path, const char* FileName, const char* Suffix)
{
    CJString Result;
    // The name built for Path serves as a folder here: "cache", "maps/a.rnd" and FileName "x" give
    // "cache/maps/-a.rnd/x".
    Result.MakeCacheFileName(Folder, Path, nullptr);
    Result.AppendPath(FileName);
    if (Suffix) Result.Append(Suffix);
    *this = std::move(Result);
}

void CJString::SplitPath(CJString* Folder, CJString* FileName) const
{
    const int Length = GetLen();
    // Searches back from the end and stays at -1 when there is no separator, so Mid(Separator + 1)
    // is then the whole text. "a/b.c" finds index 1 and gives "a" and "b.c"; the separator goes to
    // neither part.
    int Separator = Length - 1;
    while (Separator >= 0 && !IsPathSeparator(GetAt(Separator)))
        --Separator;
    CJString FolderPart = Separator < 0 ? CJString() : Mid(0, Separator);
    CJString NamePart = Mid(Separator + 1);
    // Both parts were built before this, so either output may be the string being split.
    if (Folder) *Folder = std::move(FolderPart);
    if (FileName) *FileName = std::move(NamePart);
}

void CJString::SplitPath(const char* Path, CJString* Folder, CJString* FileName)
{
    CJString(Path).SplitPath(Folder, FileName);
}

// Decodes the name as UTF-8 into 16-bit characters where needed. The first sequence that breaks
// the rules gives up the decoding, and the whole name is returned with one character for each
// byte.
CJString FileNameToDisplayText(const char* FileName)
{
    if (!FileName) return CJString();
    CJString Name;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(FileName); *p;)
    {
        const unsigned Lead = *p++;
        // The bytes after the first, and the least code that needs them.
        const int More = Lead < 0x80                    ? 0
                         : Lead >= 0xC2 && Lead <= 0xDF ? 1
                         : Lead >= 0xE0 && Lead <= 0xEF ? 2
                         : Lead >= 0xF0 && Lead <= 0xF4 ? 3
                                                        : -1;
        if (More < 0) return CJString(FileName);
        static const unsigned kLeast[4] = {0, 0x80, 0x800, 0x10000};
        const unsigned Least = kLeast[More];
        // The mask keeps the data bits of the first byte: 0x1F, 0x0F or 0x07 for one, two or three
        // bytes to follow. 0xC3 0xA9 gives 3, then 3 x 64 + 0x29 = 0xE9.
        unsigned Code = More == 0 ? Lead : Lead & (0x3Fu >> More);
        for (int i = 0; i < More; ++i, ++p)
        {
            // A terminator fails this test as well, so a sequence cut off at the end of the name
            // does not lead the loop past it.
            if ((*p & 0xC0) != 0x80) return CJString(FileName);
            Code = (Code << 6) | (*p & 0x3F);
        }
        // Overlong forms, surrogates and codes past Unicode are not UTF-8: the name is an older byte name.
        if (Code < Least || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF) return CJString(FileName);
        // The engine's characters are 16-bit.
        Name += static_cast<u16>(Code > 0xFFFF ? 0xFFFD : Code);
    }
    return Name;
}

CJString EscapeForReport(const char* Text, u32 MaxBytes)
{
    std::string Out;
    // With MaxBytes 10 the Room is 7: "abcdefg" is kept whole and "abcdefgh" becomes "abcdefg...".
    // A text is cut as soon as it exceeds Room, even if it would fit MaxBytes without the dots.
    const u32 Room = MaxBytes > 3 ? MaxBytes - 3 : 0; // what is left beside the "..." of a cut
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Text ? Text : ""); *p; ++p)
    {
        // A tab is escaped too: read from a damaged file, it would move the rest of the line on the terminal.
        const bool bShown = (*p >= 0x20 && *p < 0x7F) || *p == '\r' || *p == '\n';
        // Stopped early: a long text costs no more than the part shown.
        if (Out.size() + (bShown ? 1 : 4) > Room)
        {
            Out += "...";
            break;
        }
        if (bShown)
        {
            Out += static_cast<char>(*p);
            continue;
        }
        // Room for the backslash, the 'x', two hex digits and the terminator: a tab becomes
        // "\x09".
        char Code[5];
        std::snprintf(Code, sizeof Code, "\\x%02X", *p);
        Out += Code;
    }
    return CJString(Out.c_str());
}

// Escapes the bytes below 0x20, line breaks included, and 0x7F. Bytes from 0x80 up pass as they
// are, so UTF-8 text stays readable, while EscapeForReport escapes those and keeps line breaks.
// Nothing is cut, and a null Text gives an empty string.
CJString EscapeControlBytes(const char* Text)
{
    std::string Out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Text ? Text : ""); *p; ++p)
    {
        if (*p >= 0x20 && *p != 0x7F)
        {
            Out += static_cast<char>(*p);
            continue;
        }
        char Code[5];
        std::snprintf(Code, sizeof Code, "\\x%02X", *p);
        Out += Code;
    }
    return CJString(Out.c_str());
}

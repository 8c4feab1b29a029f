// The bit-packed message stream: buffer growth, bit groups, ranged integers, quantised floats, raw values, strings.
#include "object/NetworkMessageStream.h"

#include "files/File.h"
#include "foundation/Assert.h"
#include "foundation/Debug.h"
#include "foundation/VirtualArray.h"
#include "math/FastMath.h"
#include "math/MiscMath.h"
#include "object/BlockReader.h"
#include "object/RemapListIndexManager.h"

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// What a byte past the end of the data reads as.
const u8 kFillerByte = 0xCF;

// (Value - Min) / (Max - Min) x q in float arithmetic, limited to [0, q]; NaN counts as Min.
float Quantise(float Value, float Min, float Max, float q)
{
    const float x = (Value - Min) / (Max - Min) * q;
    // A negated test, because NaN fails every comparison: Min == Max with Value == Min gives 0/0,
    // lands here and becomes 0 instead of reaching an integer cast, where NaN is undefined.
    if (!(x > 0.0f)) return 0.0f;
    return x > q ? q : x;
}

float Dequantise(u32 N, float Min, float Max, float q)
{
    // The top step is Max itself: the product below can miss it by a unit in the last place (25 x 1/255 x 255).
    if (static_cast<float>(N) >= q) return Max;
    const float InvQ = 1.0f / q;
    return Min + static_cast<float>(N) * (Max - Min) * InvQ;
}

// Nearest integer, halves away from zero.
int RoundHalfAway(float x)
{
    // The cast cuts towards zero, so 2.5 becomes 3.0 and then 3, and -2.5 becomes -3.
    return static_cast<int>(x < 0.0f ? x - 0.5f : x + 0.5f);
}
} // namespace

// One buffer serves two independent cursors: writes append at m_WriteLength, reads advance
// m_ReadPos, and each side keeps its own count of unused bits in its last byte. The block readers
// are wrapped as a list so that a block's type can be sent by the same index-and-name scheme as
// other list items.
CNetworkMessageStream::CNetworkMessageStream() : m_pBlockReaderList(JNEW CBlockReaderVirtualArrayInterface(this)) {}

CNetworkMessageStream::~CNetworkMessageStream()
{
    delete m_pBlockReaderList;
    delete m_pRemapManagerIn;
    delete m_pRemapManagerOut;
    delete[] m_pBuffer;
}

// Keeps the buffer for reuse. The block readers and remap tables survive too; ResetRemapManagers
// is what forgets the tables.
void CNetworkMessageStream::Clear()
{
    m_WriteLength = 0;
    m_ReadPos = 0;
    m_AbailableBitsInLastByteRead = 0;
    m_AbailableBitsInLastByteWritten = 0;
    m_bReadPastEnd = false;
}

// Grows to the larger of double the size and size + n, worked out in 64 bits so that it cannot
// wrap. Size 100 with 90 bytes used and n 20 becomes 200; n 150 would make it 250. Growing moves
// the data, so pointers handed out by ReserveBytes, ReadBytesInPlace or ReadStringInPlace die with
// the old buffer.
void CNetworkMessageStream::EnsureSpace(u32 n)
{
    if (m_BufferSize - m_WriteLength >= n) return;
    const u64 Needed = static_cast<u64>(m_WriteLength) + n;
    u64 NewSize = static_cast<u64>(m_BufferSize) + n;
    if (2ull * m_BufferSize > NewSize) NewSize = 2ull * m_BufferSize;
    if (NewSize > 0xFFFFFFFFull) NewSize = 0xFFFFFFFFull;
    // A stream of 4 GB cannot be addressed by its 32-bit positions.
    JASSERT(NewSize >= Needed);
    u8* pNew = new (__FILE__, __LINE__) u8[NewSize];
    if (m_WriteLength > 0) std::memcpy(pNew, m_pBuffer, m_WriteLength);
    delete[] m_pBuffer;
    m_pBuffer = pNew;
    m_BufferSize = static_cast<u32>(NewSize);
}

void CNetworkMessageStream::AppendByte(u8 Byte)
{
    EnsureSpace(1);
    m_pBuffer[m_WriteLength++] = Byte;
    m_AbailableBitsInLastByteWritten = 0;
}

// Past the end the position stays put and the flag is raised, so bit reads carry on with filler
// instead of failing as ReadRaw does.
u8 CNetworkMessageStream::ReadByteOrFiller()
{
    if (m_ReadPos >= m_WriteLength)
    {
        m_bReadPastEnd = true;
        return kFillerByte;
    }
    return m_pBuffer[m_ReadPos++];
}

// Groups fill each byte from its lowest bit upwards, low bits first. Writing 5 in 3 bits gives the
// byte 0x05 with 5 bits free; 0x2A6 in 10 bits then puts its low 5 bits, 6, above them for 0x35,
// and its remaining 0x15 starts the next byte, leaving 3 bits free.
void CNetworkMessageStream::WriteBits(u32 Value, int BitsToWrite)
{
    JASSERT(BitsToWrite > 0);
    JASSERT(BitsToWrite < 32);
    // Excess bits would land in the unused part of the last byte, where the next group is merged
    // in with OR and needs zeros.
    JASSERT(Value == (Value & ((1u << BitsToWrite) - 1)));
    if (m_AbailableBitsInLastByteWritten != 0)
    {
        const u32 a = m_AbailableBitsInLastByteWritten;
        const u32 k = a < static_cast<u32>(BitsToWrite) ? a : static_cast<u32>(BitsToWrite);
        m_pBuffer[m_WriteLength - 1] |= static_cast<u8>((Value & ((1u << k) - 1)) << (8 - a));
        m_AbailableBitsInLastByteWritten = a - k;
        Value >>= k;
        BitsToWrite -= static_cast<int>(k);
    }
    while (BitsToWrite >= 8)
    {
        AppendByte(static_cast<u8>(Value & 0xFF));
        Value >>= 8;
        BitsToWrite -= 8;
    }
    if (BitsToWrite > 0)
    {
        AppendByte(static_cast<u8>(Value));
        m_AbailableBitsInLastByteWritten = 8 - static_cast<u32>(BitsToWrite);
    }
}

u32 CNetworkMessageStream::ReadBits(int BitsToRead)
{
    JASSERT(BitsToRead > 0);
    JASSERT(BitsToRead < 32);
    u32 Result = 0;
    int Gathered = 0;
    if (m_AbailableBitsInLastByteRead != 0)
    {
        // m_ReadPos is already past the partly read byte, so its remaining bits come from the copy
        // in m_LastByteRead. In the WriteBits example, 0x35 >> 3 gives the 6, and 0x15 from the
        // next byte is shifted up by 5 to make 0x2A6 again.
        const u32 a = m_AbailableBitsInLastByteRead;
        const u32 k = a < static_cast<u32>(BitsToRead) ? a : static_cast<u32>(BitsToRead);
        Result = (static_cast<u32>(m_LastByteRead) >> (8 - a)) & ((1u << k) - 1);
        m_AbailableBitsInLastByteRead = a - k;
        Gathered = static_cast<int>(k);
    }
    while (BitsToRead - Gathered >= 8)
    {
        Result |= static_cast<u32>(ReadByteOrFiller()) << Gathered;
        Gathered += 8;
    }
    const int b = BitsToRead - Gathered;
    if (b > 0)
    {
        m_LastByteRead = ReadByteOrFiller();
        Result |= (static_cast<u32>(m_LastByteRead) & ((1u << b) - 1)) << Gathered;
        m_AbailableBitsInLastByteRead = 8 - static_cast<u32>(b);
    }
    return Result;
}

u32 CNetworkMessageStream::ReadBool(bool* pValue)
{
    const u32 Bit = ReadBits(1);
    if (pValue) *pValue = Bit != 0;
    return Bit;
}

// Sends Value's distance from MinValue in as few bits as the range allows. The bounds are not in
// the stream, so the reader must pass the same ones. A Value outside them is clamped, but equal
// bounds accept only that one value, which takes no bits at all.
void CNetworkMessageStream::WriteIntAsBits(int Value, int MinValue, int MaxValue)
{
    if (MinValue == MaxValue && Value == MinValue) return;
    JASSERT(MinValue < MaxValue);
    // Unsigned subtraction stays right for ranges wider than an int can hold, such as INT_MIN to
    // INT_MAX.
    const u32 V = static_cast<u32>(Clamp(Value, MinValue, MaxValue)) - static_cast<u32>(MinValue);
    const u32 R = static_cast<u32>(MaxValue) - static_cast<u32>(MinValue);
    const int n = GetNumBitsRequired(R);
    if (n == 32)
    {
        // The whole 32-bit range: wider than one bit group allows, so two halves, low first.
        if (R == 0xFFFFFFFFu)
        {
            WriteBits(V & 0xFFFF, 16);
            WriteBits(V >> 16, 16);
            return;
        }
    }
    else if (R >= (1u << n) - 1)
    {
        WriteBits(V, n);
        return;
    }
    // The range does not fill n bits, so the middle values do without the last bit. For 0 to 5, n
    // is 3 and the limits are 3 and 2: 2 and 3 go out as two bits, 0 and 1 add a 0 bit, and 4 and
    // 5 send the low bits of 0 and 1 and add a 1 bit.
    const u32 MaxValueForSavedBit = (1u << (n - 1)) - 1;
    const u32 MinValueForSavedBit = R - MaxValueForSavedBit;
    JASSERT(MaxValueForSavedBit >= MinValueForSavedBit);
    WriteBits(V & MaxValueForSavedBit, n - 1);
    if (V > MaxValueForSavedBit)
        WriteBits(1, 1);
    else if (V < MinValueForSavedBit)
        WriteBits(0, 1);
}

int CNetworkMessageStream::ReadIntAsBits(int MinValue, int MaxValue)
{
    const u32 R = static_cast<u32>(MaxValue) - static_cast<u32>(MinValue);
    if (R == 0) return MaxValue;
    JASSERT(MinValue < MaxValue);
    const int n = GetNumBitsRequired(R);
    u32 V;
    if (n == 32 && R == 0xFFFFFFFFu)
    {
        V = ReadBits(16);
        V |= ReadBits(16) << 16;
    }
    else if (n < 32 && R >= (1u << n) - 1)
    {
        V = ReadBits(n);
    }
    else
    {
        const u32 MaxValueForSavedBit = (1u << (n - 1)) - 1;
        const u32 MinValueForSavedBit = R - MaxValueForSavedBit;
        JASSERT(MaxValueForSavedBit >= MinValueForSavedBit);
        // The low n - 1 bits alone tell whether another bit follows. For 0 to 5, reading 1 is
        // below 2, so one more bit decides between 1 and 1 + 4 = 5. Whatever the bits are, V
        // cannot pass R, so the result stays within the bounds.
        V = ReadBits(n - 1);
        if (V > MaxValueForSavedBit || V < MinValueForSavedBit)
        {
            if (ReadBits(1) == 1) V += MaxValueForSavedBit + 1;
        }
    }
    return static_cast<int>(V + static_cast<u32>(MinValue));
}

void CNetworkMessageStream::WriteFPointAsBits(const CFPoint* pPoint, int MinX, int MaxX, int MinY, int MaxY)
{
    // A Y range of 0 to 0 stands for the X range, so a Y fixed at 0 cannot be asked for this way.
    // ReadFPointAsBits makes the same substitution, or the widths would differ.
    if (MinY == 0 && MaxY == 0)
    {
        MinY = MinX;
        MaxY = MaxX;
    }
    WriteIntAsBits(RoundHalfAway(pPoint->x), MinX, MaxX);
    WriteIntAsBits(RoundHalfAway(pPoint->y), MinY, MaxY);
}

void CNetworkMessageStream::ReadFPointAsBits(CFPoint* pPoint, int MinX, int MaxX, int MinY, int MaxY)
{
    if (MinY == 0 && MaxY == 0)
    {
        MinY = MinX;
        MaxY = MaxX;
    }
    pPoint->x = static_cast<float>(ReadIntAsBits(MinX, MaxX));
    pPoint->y = static_cast<float>(ReadIntAsBits(MinY, MaxY));
}

void CNetworkMessageStream::WriteFloatAsBits(float Value, float Min, float Max, int Bits)
{
    JASSERT(Bits > 0 && Bits < 32);
    const u32 Top = (1u << Bits) - 1;
    const float q = static_cast<float>(Top);
    // Rounds to the nearest step, in double because a large float has no room for the half. With 4
    // bits over 0 to 1, 0.5 gives 7.5 + 0.5 = 8, read back as 8/15. At 31 bits q becomes
    // 2147483648, one more than the group can hold, hence the limit to Top.
    const double Rounded = static_cast<double>(Quantise(Value, Min, Max, q)) + 0.5;
    // q itself may round up in single precision for wide groups.
    const u32 x = Rounded >= static_cast<double>(Top) ? Top : static_cast<u32>(Rounded);
    WriteBits(x, Bits);
}

float CNetworkMessageStream::ReadFloatAsBits(float Min, float Max, int Bits)
{
    JASSERT(Bits > 0 && Bits < 32);
    const u32 Top = (1u << Bits) - 1;
    return Dequantise(ReadBits(Bits), Min, Max, static_cast<float>(Top));
}

void CNetworkMessageStream::WriteFloatAsByte(float Value, float Min, float Max)
{
    // Cuts down to the step below, unlike WriteFloatAsBits: 5 in 0 to 10 is 127.5, goes out as 127
    // and comes back as about 4.98.
    Write(static_cast<u8>(Quantise(Value, Min, Max, 255.0f)));
}

float CNetworkMessageStream::ReadFloatAsByte(float Min, float Max)
{
    // Stays 0 if the read fails, so the caller gets Min while the stream's flag records the
    // failure.
    u8 N = 0;
    Read(&N);
    return Dequantise(N, Min, Max, 255.0f);
}

void CNetworkMessageStream::WriteFloatAsShort(float Value, float Min, float Max)
{
    Write(static_cast<u16>(Quantise(Value, Min, Max, 65535.0f)));
}

float CNetworkMessageStream::ReadFloatAsShort(float Min, float Max)
{
    u16 N = 0;
    Read(&N);
    return Dequantise(N, Min, Max, 65535.0f);
}

// Puts the highest byte first, whatever the machine's own order: 0x1234 with Size 2 becomes 12 34.
// Clearing the bit count closes an open bit group, so the value starts on a whole byte and the
// next WriteBits starts a new one.
void CNetworkMessageStream::WriteRaw(u64 Value, u32 Size)
{
    EnsureSpace(Size);
    for (u32 i = 0; i < Size; ++i)
        m_pBuffer[m_WriteLength + i] = static_cast<u8>(Value >> (8 * (Size - 1 - i)));
    m_WriteLength += Size;
    m_AbailableBitsInLastByteWritten = 0;
}

// All or nothing: on failure the position and *pValue are left alone and only the flag is raised.
// On success the rest of a partly read byte is dropped, matching what WriteRaw does to an open
// group.
bool CNetworkMessageStream::ReadRaw(u64* pValue, u32 Size)
{
    if (!CanRead(Size))
    {
        m_bReadPastEnd = true;
        return false;
    }
    u64 Value = 0;
    for (u32 i = 0; i < Size; ++i)
        Value = (Value << 8) | m_pBuffer[m_ReadPos + i];
    m_ReadPos += Size;
    m_AbailableBitsInLastByteRead = 0;
    *pValue = Value;
    return true;
}

void CNetworkMessageStream::Write(u8 Value)
{
    WriteRaw(Value, 1);
}
void CNetworkMessageStream::Write(s16 Value)
{
    WriteRaw(static_cast<u16>(Value), 2);
}
void CNetworkMessageStream::Write(u16 Value)
{
    WriteRaw(Value, 2);
}
void CNetworkMessageStream::Write(s32 Value)
{
    WriteRaw(static_cast<u32>(Value), 4);
}
void CNetworkMessageStream::Write(u32 Value)
{
    WriteRaw(Value, 4);
}
void CNetworkMessageStream::Write(float Value)
{
    // The bit pattern itself travels, so 1.0 becomes 3F 80 00 00 and no precision is lost.
    WriteRaw(std::bit_cast<u32>(Value), 4);
}
void CNetworkMessageStream::Write(double Value)
{
    u64 Bits;
    std::memcpy(&Bits, &Value, sizeof Bits);
    WriteRaw(Bits, 8);
}
void CNetworkMessageStream::Write(s64 Value)
{
    WriteRaw(static_cast<u64>(Value), 8);
}
void CNetworkMessageStream::Write(const CFPoint& Value)
{
    WriteRaw((static_cast<u64>(std::bit_cast<u32>(Value.x)) << 32) | std::bit_cast<u32>(Value.y), 8);
}

bool CNetworkMessageStream::Read(u8* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 1)) return false;
    *pValue = static_cast<u8>(Raw);
    return true;
}
bool CNetworkMessageStream::Read(s16* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 2)) return false;
    *pValue = static_cast<s16>(static_cast<u16>(Raw));
    return true;
}
bool CNetworkMessageStream::Read(u16* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 2)) return false;
    *pValue = static_cast<u16>(Raw);
    return true;
}
bool CNetworkMessageStream::Read(s32* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 4)) return false;
    *pValue = static_cast<s32>(static_cast<u32>(Raw));
    return true;
}
bool CNetworkMessageStream::Read(u32* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 4)) return false;
    *pValue = static_cast<u32>(Raw);
    return true;
}
bool CNetworkMessageStream::Read(float* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 4)) return false;
    *pValue = std::bit_cast<float>(static_cast<u32>(Raw));
    return true;
}
bool CNetworkMessageStream::Read(double* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 8)) return false;
    std::memcpy(pValue, &Raw, sizeof Raw);
    return true;
}
bool CNetworkMessageStream::Read(s64* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 8)) return false;
    *pValue = static_cast<s64>(Raw);
    return true;
}
bool CNetworkMessageStream::Read(CFPoint* pValue)
{
    u64 Raw;
    if (!ReadRaw(&Raw, 8)) return false;
    pValue->x = std::bit_cast<float>(static_cast<u32>(Raw >> 32));
    pValue->y = std::bit_cast<float>(static_cast<u32>(Raw));
    return true;
}

namespace
{
void StoreBigEndian(u8* pDest, u64 Value, u32 Size)
{
    for (u32 i = 0; i < Size; ++i)
        pDest[i] = static_cast<u8>(Value >> (8 * (Size - 1 - i)));
}
} // namespace

// Overwriting is checked against the written data: a wrong offset must not write outside the buffer.
#define WRITE_AT(Raw, Size)                                                                                            \
    if (Offset <= m_WriteLength && m_WriteLength - Offset >= (Size)) StoreBigEndian(m_pBuffer + Offset, (Raw), (Size))

// The WriteAt overloads replace bytes already written, for example a length known only once its
// data has followed. Neither m_WriteLength nor an open bit group changes. A value that does not
// fit entirely is dropped without notice: with 10 bytes written, a u32 fits at offset 6 but not at
// 7.
void CNetworkMessageStream::WriteAt(u8 Value, u32 Offset)
{
    WRITE_AT(Value, 1);
}
void CNetworkMessageStream::WriteAt(s16 Value, u32 Offset)
{
    WRITE_AT(static_cast<u16>(Value), 2);
}
void CNetworkMessageStream::WriteAt(u16 Value, u32 Offset)
{
    WRITE_AT(Value, 2);
}
void CNetworkMessageStream::WriteAt(s32 Value, u32 Offset)
{
    WRITE_AT(static_cast<u32>(Value), 4);
}
void CNetworkMessageStream::WriteAt(u32 Value, u32 Offset)
{
    WRITE_AT(Value, 4);
}
void CNetworkMessageStream::WriteAt(float Value, u32 Offset)
{
    WRITE_AT(std::bit_cast<u32>(Value), 4);
}
void CNetworkMessageStream::WriteAt(bool Value, u32 Offset)
{
    WRITE_AT(Value ? 1u : 0u, 1);
}
#undef WRITE_AT

void CNetworkMessageStream::WriteBytes(const void* pData, u32 n)
{
    if (!pData || n == 0) return;
    WriteData(pData, n);
}

u32 CNetworkMessageStream::WriteData(const void* pData, u32 n)
{
    // pData must lie outside this stream's buffer, because ReserveBytes may replace that buffer
    // before the copy.
    std::memcpy(ReserveBytes(n), pData, n);
    return m_WriteLength;
}

// The caller must fill all n bytes: they already count as written but hold no defined content. The
// pointer lasts until the buffer next grows.
u8* CNetworkMessageStream::ReserveBytes(u32 n)
{
    EnsureSpace(n);
    u8* pStart = m_pBuffer + m_WriteLength;
    m_WriteLength += n;
    m_AbailableBitsInLastByteWritten = 0;
    return pStart;
}

bool CNetworkMessageStream::ReadBytes(void* pData, u32 n)
{
    const u8* pSource = ReadBytesInPlace(n);
    if (!pSource) return false;
    if (n > 0) std::memcpy(pData, pSource, n);
    return true;
}

// Hands out the stream's own memory, which the caller must neither free nor keep across a write.
const u8* CNetworkMessageStream::ReadBytesInPlace(u32 n)
{
    if (!CanRead(n))
    {
        m_bReadPastEnd = true;
        return nullptr;
    }
    const u8* pStart = m_pBuffer + m_ReadPos;
    m_ReadPos += n;
    m_AbailableBitsInLastByteRead = 0;
    return pStart;
}

// Answers the new position. Unlike the reads it does not raise m_bReadPastEnd when too little data
// is left.
u32 CNetworkMessageStream::SkipBytes(u32 n)
{
    if (!CanRead(n)) return 0;
    m_ReadPos += n;
    m_AbailableBitsInLastByteRead = 0;
    return m_ReadPos;
}

void CNetworkMessageStream::WriteString(const char* Text)
{
    if (!Text) Text = "";
    WriteData(Text, static_cast<u32>(std::strlen(Text)) + 1);
}

void CNetworkMessageStream::WriteString(const CJString& Text)
{
    if (!Text.IsUnicode())
    {
        WriteString(Text.GetpChars());
        return;
    }
    // The marker leaves as FE FF and tells ReadString that 16-bit characters follow: wide "hi"
    // becomes FE FF 00 68 00 69 00 00.
    Write(static_cast<u16>(0xFEFF));
    const u16* pChars = Text.GetpWideChars();
    for (; *pChars; ++pChars)
        Write(*pChars);
    Write(static_cast<u16>(0));
}

const char* CNetworkMessageStream::ReadStringInPlace()
{
    if (CanRead(2) && m_pBuffer[m_ReadPos] == 0xFE && m_pBuffer[m_ReadPos + 1] == 0xFF)
    {
        // Outside a data read this ends the process; within one, the read is marked failed.
        ReportDataError("Programming BUG", "Error 368:  A UNICODE string was found where the code was expecting an "
                                           "ASCII string. This is a bug in ht e programming.");
        return "";
    }
    // The search stops at the end of the data. Without a closing zero the answer is an empty
    // string and the position does not move.
    const u32 Left = m_WriteLength - m_ReadPos;
    const u8* pStart = m_pBuffer ? m_pBuffer + m_ReadPos : nullptr;
    const void* pZero = pStart ? std::memchr(pStart, 0, Left) : nullptr;
    if (!pZero) return "";
    m_ReadPos += static_cast<u32>(static_cast<const u8*>(pZero) - pStart) + 1;
    m_AbailableBitsInLastByteRead = 0;
    return reinterpret_cast<const char*>(pStart);
}

bool CNetworkMessageStream::ReadString(CJString* pText)
{
    if (CanRead(2) && m_pBuffer[m_ReadPos] == 0xFE && m_pBuffer[m_ReadPos + 1] == 0xFF)
    {
        m_ReadPos += 2;
        m_AbailableBitsInLastByteRead = 0;
        const u32 Left = (m_WriteLength - m_ReadPos) / 2;
        const u8* pStart = m_pBuffer + m_ReadPos;
        u32 Count = 0;
        while (Count < Left && (pStart[2 * Count] | pStart[2 * Count + 1]) != 0)
            ++Count;
        // No closing zero was found: *pText stays as it was, though the marker is already
        // consumed.
        if (Count >= Left) return false;
        // The characters are rebuilt one by one because the stream has their high byte first; the
        // extra element stays 0 and ends the text.
        std::vector<u16> Chars(Count + 1);
        for (u32 i = 0; i < Count; ++i)
            Chars[i] = static_cast<u16>((pStart[2 * i] << 8) | pStart[2 * i + 1]);
        pText->Set(Chars.data(), static_cast<int>(Count));
        m_ReadPos += 2 * (Count + 1);
        return true;
    }
    *pText = ReadStringInPlace();
    return true;
}

// For text that must outlive the buffer. The caller owns the copy and frees it with delete[]; even
// an empty string gets its own allocation.
bool CNetworkMessageStream::ReadStringCopy(char** ppText, const char* File, int Line)
{
    const char* pText = ReadStringInPlace();
    const std::size_t Size = std::strlen(pText) + 1;
    char* pCopy = new (File, Line) char[Size];
    std::memcpy(pCopy, pText, Size);
    *ppText = pCopy;
    return true;
}

// Writes a u32 size and then the bytes. A file that cannot be opened looks like an empty one, and
// ReadFile leaves its target alone for both.
void CNetworkMessageStream::WriteFile(const char* Name, int OpenFlags)
{
    CFile File;
    if (!File.Open(Name, OpenFlags | CFile::modeRead))
    {
        Write(static_cast<u32>(0));
        return;
    }
    const int Length = File.GetLength();
    const u32 Size = Length > 0 ? static_cast<u32>(Length) : 0;
    Write(Size);
    if (Size > 0)
    {
        u8* pDest = ReserveBytes(Size);
        const int NumRead = File.Read(pDest, static_cast<int>(Size));
        // A short read keeps the record's length honest: the missing bytes are zeros.
        const u32 Got = NumRead > 0 ? static_cast<u32>(NumRead) : 0;
        if (Got < Size) std::memset(pDest + Got, 0, Size - Got);
    }
    File.Close();
}

void CNetworkMessageStream::ReadFile(const char* Name, int OpenFlags)
{
    u32 Size = 0;
    if (!Read(&Size) || Size == 0) return;
    // A record cut short is damage: the file it names is not touched at all.
    if (!CanRead(Size) || Size > static_cast<u32>(INT_MAX))
    {
        ReportDataError("Improperly formatted network message", "An embedded file of a recording is cut short.");
        return;
    }
    // Taken from the stream before the file is opened, so that a failed open still leaves the
    // position at whatever follows the record.
    const u8* pData = ReadBytesInPlace(Size);
    // A file opened to be created is written to a temporary file that replaces the old one when it is closed; a
    // short write discards it and the old file stays.
    CFile File;
    if (!File.Open(Name, OpenFlags | CFile::modeCreate | CFile::modeWrite)) return;
    if (File.Write(pData, static_cast<int>(Size)) != static_cast<int>(Size) && File.GetFileBuf())
        File.GetFileBuf()->Discard();
    File.Close();
}

namespace
{
// A list of more items than this in a stream is taken for corruption.
const u32 kMaxListItemsInStream = 50000;

int CompareReaderNames(const void* pA, const void* pB)
{
    return std::strcmp((*static_cast<CBlockReaderObject* const*>(pA))->GetName(),
                       (*static_cast<CBlockReaderObject* const*>(pB))->GetName());
}

// At least two characters, none of them a control character.
bool IsBlockTypeName(const char* Text)
{
    if (!Text || !Text[0] || !Text[1]) return false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(Text); *p; ++p)
        if (*p < 32 || *p == 127) return false;
    return true;
}
} // namespace

void CNetworkMessageStream::AddBlockReader(CBlockReaderObject* pReader)
{
    JASSERT(pReader->GetName());
    JASSERT(pReader->GetFlags());
    m_BlockReaders.Add(pReader);
}

void CNetworkMessageStream::AddRegisteredBlockReaders(int Flags)
{
    // Name order makes the reader indexes independent of the order of static initialisation.
    CArrayPOD<CBlockReaderObject*>& Registry = GetBlockReaderRegistry();
    Registry.Sort(CompareReaderNames);
    const u32 Mask = static_cast<u32>(Flags);
    for (u32 i = 0; i < Registry.GetNumItems(); ++i)
    {
        CBlockReaderObject* pReader = Registry[i];
        // A reader must have all requested bits: for Flags 5 a reader with 7 is taken and one with
        // 4 is not. Flags 0 takes every reader.
        if ((pReader->GetFlags() & Mask) != Mask) continue;
        AddBlockReader(pReader);
        pReader->OnReset();
    }
}

CBlockReaderObject* CNetworkMessageStream::GetBlockReader(int Index) const
{
    // The -1 of a failed reference becomes a huge unsigned number and so gives null, on which
    // ProcessNextBlock returns false.
    return static_cast<u32>(Index) < m_BlockReaders.GetNumItems() ? m_BlockReaders[static_cast<u32>(Index)] : nullptr;
}

void CNetworkMessageStream::BeginBlock(CBlockReaderObject* pReader, int)
{
    const int Index = m_BlockReaders.Find(pReader, -1);
    JASSERT(Index >= 0);
    // Starts the block on a whole byte; once the table exists the reference is mere bits and would
    // otherwise join the previous block's last byte. ReadBlockReader does the same on its side.
    m_AbailableBitsInLastByteWritten = 0;
    WriteListItemReference(Index, m_pBlockReaderList);
}

CBlockReaderObject* CNetworkMessageStream::ReadBlockReader()
{
    m_AbailableBitsInLastByteRead = 0;
    return GetBlockReader(ReadListItemReference(m_pBlockReaderList));
}

bool CNetworkMessageStream::ProcessNextBlock()
{
    CBlockReaderObject* pReader = ReadBlockReader();
    if (!pReader) return false;
    // Set before the call so that ReportBadReference can name the block being read. If the next
    // block's reader cannot be found, the report still names this one.
    m_pCurrentBlockReader = pReader;
    pReader->ReadBlock(this);
    return true;
}

// A reference shrinks with use: the first to a list carries its item count, the first to an item
// its name, later ones only the index bits. For index 4 in a list of 6 that is 4 bytes of count, 3
// bits of index and the name from the next whole byte; repeating it takes 3 bits.
void CNetworkMessageStream::WriteListItemReference(int Index, CVirtualArray* pList)
{
    JASSERT(m_pRemapManagerOut);
    // The size sets the width of the index, and the reader keeps using the count it was first
    // sent, so the list must not change size while its table lives.
    const unsigned NumItems = pList->GetNumItems();
    JASSERT(static_cast<unsigned>(Index) < NumItems);
    if (!m_pRemapManagerOut->HasTable(pList))
    {
        Write(static_cast<u32>(NumItems));
        m_pRemapManagerOut->CreateTable(pList, NumItems);
    }
    if (NumItems > 1) WriteIntAsBits(Index, 0, static_cast<int>(NumItems) - 1);
    if (!m_pRemapManagerOut->IsMapped(pList, Index))
    {
        WriteString(pList->GetItemName(Index));
        m_pRemapManagerOut->NoteSent(pList, Index);
    }
}

// The number in the stream is the sender's index. The name that comes with its first use maps it
// to this side's own index, so the two lists may differ in order. The answer is that local index,
// or -1 after a reported error.
int CNetworkMessageStream::ReadListItemReference(CVirtualArray* pList)
{
    JASSERT(m_pRemapManagerIn);
    if (!m_pRemapManagerIn->HasTable(pList))
    {
        u32 Count = 0;
        Read(&Count);
        // A count of 0 is never written (references go to items of non-empty lists): the stream is malformed.
        if (Count == 0 || Count > kMaxListItemsInStream)
        {
            ReportBadReference(pList, "");
            return -1;
        }
        m_pRemapManagerIn->CreateTable(pList, Count);
    }
    const unsigned Count = m_pRemapManagerIn->GetCount(pList);
    const int Slot = Count > 1 ? ReadIntAsBits(0, static_cast<int>(Count) - 1) : 0;
    if (!m_pRemapManagerIn->IsMapped(pList, Slot))
    {
        const char* Name = ReadStringInPlace();
        if (!m_pRemapManagerIn->MapByName(pList, Slot, Name))
        {
            ReportBadReference(pList, Name);
            return -1;
        }
    }
    return m_pRemapManagerIn->GetMapped(pList, Slot);
}

// Must run before the first reference in either direction. Afterwards counts and names are sent
// afresh, so both ends have to reset at the same point of the stream.
void CNetworkMessageStream::ResetRemapManagers()
{
    if (!m_pRemapManagerIn)
        m_pRemapManagerIn = JNEW CRemapListIndexManager;
    else
        m_pRemapManagerIn->ForgetTables();
    if (!m_pRemapManagerOut)
        m_pRemapManagerOut = JNEW CRemapListIndexManager;
    else
        m_pRemapManagerOut->ForgetTables();
}

void CNetworkMessageStream::ReportBadReference(CVirtualArray* pList, const char* Text)
{
    const char* ReaderName = m_pCurrentBlockReader ? m_pCurrentBlockReader->GetName() : "(NULL)";
    if (pList != m_pBlockReaderList)
    {
        {
            CReferencingSourceScope Source(CJString("Networked Computer ") + ReaderName);
            pList->FindNoFail(Text, -1);
        }
        // The caller gives up on this reference even when the list found the text after all.
        if (CDataReadScope::IsReading()) CDataReadScope::MarkFailed();
        return;
    }
    CJString Message("Encountered fatal error while trying to process a message from a networked computer.  ");
    const char* Title;
    // The text separates two cases: "Chat" reads as the name of a type this side has no reader
    // for, while the empty text of a bad count, or one with control characters, means the message
    // itself is malformed.
    if (IsBlockTypeName(Text))
    {
        Title = "Missing network message handler";
        Message += "A message of type \"";
        Message += Text;
        Message += "\" was received but no handler for such a message could be found.  ";
        Message += "This usually means you do not have the same version of the game as the other networked computer.  ";
        Message += "But this could also mean there is an error in the \"";
        Message += ReaderName;
        Message += "\" message handler code.";
    }
    else
    {
        Title = "Improperly formatted network message";
        Message += "Received an improperly formatted message of type \"";
        Message += ReaderName;
        Message += "\"  This usually means there is a bug in the code that generates and/or handles message of that "
                   "type.";
    }
    Message += "\r\n\r\nThis error could also be caused by a disruption in the network link.";
    ReportDataError(Title, Message.GetpChars());
}

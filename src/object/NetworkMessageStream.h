// CNetworkMessageStream: a growable buffer of bit-packed and byte-aligned values, the carrier of demo recordings.
#pragma once

#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Types.h"
#include "math/FPoint.h"

// Values are read back in the order they were written, by calls mirroring the writer's (same ranges, same
// widths); nothing describes itself. Bit groups are packed from the least significant bit of each byte upwards;
// raw values are big-endian and always start on a fresh byte, as does the next bit group after them.
// Reading past the end never touches memory outside the data: raw reads fail and leave the stream unchanged,
// bit reads deliver the bits of the filler byte 0xCF.
class CBlockReaderObject;
class CRemapListIndexManager;
class CVirtualArray;

class CNetworkMessageStream
{
public:
    CNetworkMessageStream();
    ~CNetworkMessageStream();
    CNetworkMessageStream(const CNetworkMessageStream&) = delete;
    CNetworkMessageStream& operator=(const CNetworkMessageStream&) = delete;

    // Forgets the data and the read position; the buffer stays allocated for reuse.
    void Clear();
    const u8* GetBuffer() const { return m_pBuffer; }
    u32 GetLength() const { return m_WriteLength; }
    u32 GetBufferSize() const { return m_BufferSize; }
    u32 GetReadPos() const { return m_ReadPos; }
    // Bits written so far: whole bytes less the free bits at the top of the last one.
    u32 GetNumBitsWritten() const { return 8 * m_WriteLength - m_AbailableBitsInLastByteWritten; }
    // Room for n more bytes: the first growth is exact, later ones at least double the buffer.
    void EnsureSpace(u32 n);
    bool CanRead(u32 n) const { return n <= m_WriteLength - m_ReadPos; }
    // Bits still to read: whole bytes left and the unread bits of the byte read last (a bound: a value read past the
    // end takes nothing from the data).
    u64 GetNumBitsLeft() const { return 8ull * (m_WriteLength - m_ReadPos) + m_AbailableBitsInLastByteRead; }
    // Whether a read since the last Clear wanted more than the data held (filler bits, or a raw read refused): the
    // data was cut short.
    bool HasReadPastEnd() const { return m_bReadPastEnd; }

    // Bit groups of 1 to 31 bits; Value must fit in BitsToWrite bits.
    void WriteBits(u32 Value, int BitsToWrite);
    u32 ReadBits(int BitsToRead);
    void WriteBool(bool bValue) { WriteBits(bValue ? 1u : 0u, 1); }
    // Stores whether the bit is 1 (when pValue is given) and returns the bit.
    u32 ReadBool(bool* pValue);

    // Integers in [MinValue, MaxValue] in as few bits as the range needs, one bit fewer for middle values when the
    // range size is not a power of two. Values outside the range are clamped; an empty range writes nothing.
    void WriteIntAsBits(int Value, int MinValue, int MaxValue);
    int ReadIntAsBits(int MinValue, int MaxValue);
    // Each coordinate rounded to the nearest integer (halves away from zero) and written in its range; y uses
    // x's range when MinY and MaxY are both 0.
    void WriteFPointAsBits(const CFPoint* pPoint, int MinX, int MaxX, int MinY, int MaxY);
    void ReadFPointAsBits(CFPoint* pPoint, int MinX, int MaxX, int MinY, int MaxY);
    // Floats quantised over [Min, Max]: a bit group of Bits bits (rounded), a raw byte or a raw 16-bit word
    // (truncated). Min and Max read back exactly.
    void WriteFloatAsBits(float Value, float Min, float Max, int Bits);
    float ReadFloatAsBits(float Min, float Max, int Bits);
    void WriteFloatAsByte(float Value, float Min, float Max);
    float ReadFloatAsByte(float Min, float Max);
    void WriteFloatAsShort(float Value, float Min, float Max);
    float ReadFloatAsShort(float Min, float Max);

    // Raw values, big-endian. A read with too few bytes left answers false and changes nothing.
    void Write(u8 Value);
    void Write(s16 Value);
    void Write(u16 Value);
    void Write(s32 Value);
    void Write(u32 Value);
    void Write(float Value);
    void Write(double Value);
    void Write(s64 Value);
    // Two floats, x first.
    void Write(const CFPoint& Value);
    bool Read(u8* pValue);
    bool Read(s16* pValue);
    bool Read(u16* pValue);
    bool Read(s32* pValue);
    bool Read(u32* pValue);
    bool Read(float* pValue);
    bool Read(double* pValue);
    bool Read(s64* pValue);
    bool Read(CFPoint* pValue);
    // Overwrites bytes already written at Offset; lengths and bit counters stay. Out-of-range offsets are ignored.
    void WriteAt(u8 Value, u32 Offset);
    void WriteAt(s16 Value, u32 Offset);
    void WriteAt(u16 Value, u32 Offset);
    void WriteAt(s32 Value, u32 Offset);
    void WriteAt(u32 Value, u32 Offset);
    void WriteAt(float Value, u32 Offset);
    // One byte, 1 for true.
    void WriteAt(bool Value, u32 Offset);

    // Raw bytes: WriteBytes ignores a null pointer or a zero count; WriteData answers the new length.
    void WriteBytes(const void* pData, u32 n);
    u32 WriteData(const void* pData, u32 n);
    // Appends n bytes of undefined content for the caller to fill.
    u8* ReserveBytes(u32 n);
    bool ReadBytes(void* pData, u32 n);
    // A pointer into the buffer (valid until it grows), or null when fewer than n bytes remain.
    const u8* ReadBytesInPlace(u32 n);
    // The new read position, or 0 (nothing skipped) when fewer than n bytes remain.
    u32 SkipBytes(u32 n);

    // 8-bit strings with their terminating zero; a null pointer writes the empty string. A 16-bit CJString is the
    // raw word 0xFEFF, its characters as raw words and a zero word.
    void WriteString(const char* Text);
    void WriteString(const CJString& Text);
    // The next 8-bit string inside the buffer, valid until it grows; "" (nothing consumed) when no terminator lies
    // within the data. A 16-bit string met here is reported as bad data and gives "".
    const char* ReadStringInPlace();
    // Either form; false when a 16-bit string runs past the data.
    bool ReadString(CJString* pText);
    // A new copy (array delete) of the next 8-bit string, allocated under the caller's File and Line.
    bool ReadStringCopy(char** ppText, const char* File, int Line);

    // Embeds the file Name (its length, then its bytes; the length 0 when it cannot be opened).
    void WriteFile(const char* Name, int OpenFlags);
    // Writes the next embedded file out under Name; an empty record does nothing.
    void ReadFile(const char* Name, int OpenFlags);

    // Block readers of this stream. A block is a reference to its reader in the stream's reader list, on a fresh
    // byte, then whatever the reader's writer wrote; there is no length.
    void AddBlockReader(CBlockReaderObject* pReader);
    // Sorts the registry by name, then appends (and resets) every registered reader having all bits of Flags.
    void AddRegisteredBlockReaders(int Flags);
    u32 GetNumBlockReaders() const { return m_BlockReaders.GetNumItems(); }
    // Null for an index outside the list.
    CBlockReaderObject* GetBlockReader(int Index) const;
    CVirtualArray* GetBlockReaderList() const { return m_pBlockReaderList; }
    CBlockReaderObject* GetCurrentBlockReader() const { return m_pCurrentBlockReader; }
    // Starts a block of pReader, which must be in this stream's list; the caller writes the payload. Type is not
    // written.
    void BeginBlock(CBlockReaderObject* pReader, int Type);
    void BeginBlock(CBlockReaderObject* pReader) { BeginBlock(pReader, 0); }
    // Reads the next block's reference and lets its reader read the payload; false when the reference could not
    // be resolved (reported as bad data).
    bool ProcessNextBlock();
    // Reads the next block reference only; null when it could not be resolved.
    CBlockReaderObject* ReadBlockReader();

    // References to items of named lists: the list's count the first time the list is met, the index in its range,
    // and the item's name the first time the item is met, so that a reader maps them to its own lists by name.
    // Writer and reader reset at the same points of the stream.
    void WriteListItemReference(int Index, CVirtualArray* pList);
    // The local index, or -1 after reporting a malformed or unknown reference (within a data read; outside one the
    // report ends the process).
    int ReadListItemReference(CVirtualArray* pList);
    // The same into an index field; false (field unchanged) on failure.
    template <class T> bool ReadListItemReference(T* pIndex, CVirtualArray* pList)
    {
        const int Index = ReadListItemReference(pList);
        if (Index < 0) return false;
        *pIndex = static_cast<T>(Index);
        return true;
    }
    // Forgets every list and item sent or received.
    void ResetRemapManagers();
    // The report of a reference that cannot be resolved: a missing item of pList named Text, or for the reader
    // list a missing or malformed block type.
    void ReportBadReference(CVirtualArray* pList, const char* Text);

private:
    void AppendByte(u8 Byte);
    // Appends the big-endian image of the Size low bytes of Value.
    void WriteRaw(u64 Value, u32 Size);
    bool ReadRaw(u64* pValue, u32 Size);
    // The byte at m_ReadPos, or the filler when the data is exhausted (m_ReadPos then stays).
    u8 ReadByteOrFiller();

    CArrayPOD<CBlockReaderObject*> m_BlockReaders;
    CVirtualArray* m_pBlockReaderList;
    u8* m_pBuffer = nullptr;
    u32 m_BufferSize = 0;
    u32 m_ReadPos = 0;
    // Bits of the byte read last that are not yet read, and that byte (the filler when it lay past the end).
    u32 m_AbailableBitsInLastByteRead = 0;
    u8 m_LastByteRead = 0;
    u32 m_WriteLength = 0;
    // Free bits at the top of the last byte written.
    u32 m_AbailableBitsInLastByteWritten = 0;
    CRemapListIndexManager* m_pRemapManagerIn = nullptr;
    CRemapListIndexManager* m_pRemapManagerOut = nullptr;
    CBlockReaderObject* m_pCurrentBlockReader = nullptr;
    bool m_bReadPastEnd = false;
};

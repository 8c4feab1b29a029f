// Sound readers: choosing a reader, the scratch pool of split reads and blends, and the WAVE chunk walk.
#include "sound/SoundReader.h"

#include "files/File.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Debug.h"
#include "foundation/PerformanceMonitor.h"
#include "sound/OggSoundReader.h"
#include "sound/SoundDevice.h"

#include <cstddef>
#include <cstring>

namespace
{
// CreateSoundReader looks at a file's first twelve bytes and hands the file to a reader, whose
// Open finds the sample data and records its format, start and size. From then on the base Read,
// Tell and Seek count in bytes from the start of that data, so callers never meet the headers.
// ReadSplit and MixSplit go through Read by way of one scratch buffer, borrowed from a
// process-wide pool on first use and given back by Close. Close also deletes the file, so Open
// takes ownership even when it fails.
CPerformanceMonitor s_SoundLoadMonitor("SoundLoad", 0, 0.f);
thread_local bool t_bOnStreamThread = false;

// Times a read on the main thread only.
class CSoundLoadTimer
{
public:
    // The decision is kept in m_bStarted, so the destructor stops the monitor exactly when it was
    // started here, even if g_bProfiling changes during the read.
    CSoundLoadTimer() : m_bStarted(!t_bOnStreamThread && g_bProfiling)
    {
        if (m_bStarted) s_SoundLoadMonitor.Start();
    }
    ~CSoundLoadTimer()
    {
        if (m_bStarted) s_SoundLoadMonitor.Stop();
    }
    CSoundLoadTimer(const CSoundLoadTimer&) = delete;
    CSoundLoadTimer& operator=(const CSoundLoadTimer&) = delete;

private:
    bool m_bStarted;
};

// Buffers of kScratchBufferSize bytes that live as long as the process, so streaming allocates nothing while it
// plays. Used under the stream lock.
class CScratchPool
{
public:
    ~CScratchPool()
    {
        for (u32 i = 0; i < m_Buffers.GetNumItems(); ++i)
            delete[] m_Buffers[i];
    }
    u8* Take()
    {
        // The first call makes three buffers at once; later ones are added singly, when all are
        // lent out.
        if (m_Buffers.GetNumItems() == 0)
            for (int i = 0; i < 3; ++i)
                Append();
        for (u32 i = 0; i < m_Free.GetNumItems(); ++i)
            if (m_Free[i])
            {
                m_Free[i] = 0;
                return m_Buffers[i];
            }
        // Append marks the new buffer free, so it has to be claimed here before it is handed out.
        const u32 Index = Append();
        m_Free[Index] = 0;
        return m_Buffers[Index];
    }
    void Give(u8* pBuffer)
    {
        // The buffer is found by its address; a pointer the pool does not hold changes nothing.
        for (u32 i = 0; i < m_Buffers.GetNumItems(); ++i)
            if (m_Buffers[i] == pBuffer) m_Free[i] = 1;
    }

private:
    // Both arrays grow together, so one index names a buffer and its free flag.
    u32 Append()
    {
        m_Free.Add(1);
        return m_Buffers.Add(JNEW u8[CSoundReader::kScratchBufferSize]);
    }

    CArrayPOD<u8*> m_Buffers;
    CArrayPOD<u8> m_Free; // 1 free, 0 in use
};

CScratchPool& ScratchPool()
{
    static CScratchPool s_Pool;
    return s_Pool;
}

u16 ReadLE16(const u8* p)
{
    return static_cast<u16>(p[0] | (p[1] << 8));
}

u32 ReadLE32(const u8* p)
{
    // Each byte is widened to u32 before the shift: as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
           (static_cast<u32>(p[3]) << 24);
}

bool IsChunk(const u8* pId, const char* Name)
{
    return std::memcmp(pId, Name, 4) == 0;
}

} // namespace

void MarkSoundStreamThread()
{
    t_bOnStreamThread = true;
}

bool CSoundReader::IsPlayableFormat(const CSoundFormat& Format)
{
    return Format.FormatTag == 1 && (Format.Channels == 1 || Format.Channels == 2) &&
           (Format.BitsPerSample == 8 || Format.BitsPerSample == 16) && Format.SamplesPerSecond >= 100 &&
           Format.SamplesPerSecond <= 100000 && Format.AverageBytesPerSecond > 0;
}

CSoundReader::~CSoundReader()
{
    // Derived readers close in their own destructors; this frees what a reader without its own Close holds.
    CSoundReader::Close();
}

int CSoundReader::Read(void* pBuffer, int Bytes)
{
    if (!m_pFile || Bytes <= 0) return 0;
    CSoundLoadTimer Timer;
    const int Position = Tell();
    // Reading stops at the end of the sample data, not of the file, so chunks stored after it are
    // never delivered as sound. With 1000 bytes of data and the position at 900, a request for 200
    // becomes 100.
    const int Left = Position < 0 || Position >= m_DataSize ? 0 : m_DataSize - Position;
    if (Bytes > Left) Bytes = Left;
    return Bytes > 0 ? m_pFile->Read(pBuffer, Bytes) : 0;
}

int CSoundReader::Tell()
{
    if (!m_pFile) return -1;
    return m_pFile->GetPos() - m_DataStart;
}

int CSoundReader::Seek(int Position)
{
    // A position equal to m_DataSize is accepted: it is the end, where the next Read returns 0.
    if (!m_pFile || Position < 0 || Position > m_DataSize) return 0;
    return m_pFile->Seek(m_DataStart + Position) ? 1 : 0;
}

void CSoundReader::Close()
{
    // The pool is shared by all readers, hence the lock. Clearing the pointer lets Close run
    // again, as it does from the base destructor, without giving the buffer back twice.
    if (m_pScratchBuffer)
    {
        CSoundStreamLock Lock;
        ScratchPool().Give(m_pScratchBuffer);
        m_pScratchBuffer = nullptr;
    }
    m_bHasFormat = false;
    m_Format = CSoundFormat();
    delete m_pFile;
    m_pFile = nullptr;
    m_DataSize = 0;
    m_SourceDataSize = 0;
    m_DataStart = 0;
}

void CSoundReader::GetFormat(CSoundFormat* pOut) const
{
    *pOut = m_Format;
    pOut->FormatTag = 1;
    pOut->ExtraSize = 0;
}

float CSoundReader::GetLengthInSeconds() const
{
    if (m_Format.AverageBytesPerSecond == 0) return 0.f;
    return static_cast<float>(m_DataSize) / static_cast<float>(m_Format.AverageBytesPerSecond);
}

CJString CSoundReader::GetFileName() const
{
    return m_pFile ? m_pFile->GetFileName() : CJString();
}

int CSoundReader::ReadIntoScratch(int Bytes)
{
    if (!m_pScratchBuffer)
    {
        CSoundStreamLock Lock;
        m_pScratchBuffer = ScratchPool().Take();
    }
    if (Bytes > kScratchBufferSize) Bytes = kScratchBufferSize;
    // A negative count becomes 0, so callers can use the result as a length.
    const int Count = Read(m_pScratchBuffer, Bytes);
    return Count > 0 ? Count : 0;
}

int CSoundReader::ReadSplit(void* pDest1, int Size1, void* pDest2, int Size2)
{
    if (Size1 < 0) Size1 = 0;
    // With one destination the data goes straight there, so neither the copy nor the scratch size
    // limit applies.
    if (!pDest2 || Size2 <= 0) return Read(pDest1, Size1);
    const int Count = ReadIntoScratch(Size1 + Size2 > kScratchBufferSize ? kScratchBufferSize : Size1 + Size2);
    // A short read fills the first part before the second: with sizes 600 and 400 and 700 bytes
    // read, 600 go to pDest1 and 100 to pDest2.
    const int First = Count < Size1 ? Count : Size1;
    std::memcpy(pDest1, m_pScratchBuffer, static_cast<size_t>(First));
    if (Count > First) std::memcpy(pDest2, m_pScratchBuffer + First, static_cast<size_t>(Count - First));
    return Count;
}

int CSoundReader::MixSplit(short* pDest1, int Size1, short* pDest2, int Size2, float MainWeight, float OtherWeight)
{
    if (Size1 < 0) Size1 = 0;
    if (!pDest2 || Size2 < 0) Size2 = 0;
    int Total = Size1 + Size2 > kScratchBufferSize ? kScratchBufferSize : Size1 + Size2;
    const int Count = ReadIntoScratch(Total);
    // What was not read blends with silence, never with what an earlier read left in the buffer.
    std::memset(m_pScratchBuffer + Count, 0, static_cast<size_t>(Total - Count));
    // The first part keeps its size as far as possible: 70000 and 50000 bytes make a Total of
    // 100000, leaving 30000 for the second.
    if (Size1 > Total) Size1 = Total;
    if (Size2 > Total - Size1) Size2 = Total - Size1;
    const bool bComplement = OtherWeight < 0.f;
    // A negative OtherWeight asks for the complement. With MainWeight 0.25, D 1000 and S 3000 the
    // result is 1000 + 0.75 x 2000 = 2500.
    if (bComplement) OtherWeight = 1.f - MainWeight;
    auto Blend = [bComplement, MainWeight, OtherWeight](short* pDest, const u8* pSource, int NumSamples) {
        for (int i = 0; i < NumSamples; ++i)
        {
            const float D = pDest[i];
            const float S = static_cast<s16>(ReadLE16(pSource + 2 * static_cast<ptrdiff_t>(i)));
            float Value = bComplement ? D + OtherWeight * (S - D) : MainWeight * D + OtherWeight * S;
            if (Value > 32767.f) Value = 32767.f;
            if (Value < -32767.f) Value = -32767.f;
            pDest[i] = static_cast<short>(Value);
        }
    };
    Blend(pDest1, m_pScratchBuffer, Size1 / 2);
    if (pDest2) Blend(pDest2, m_pScratchBuffer + Size1, Size2 / 2);
    return Count;
}

CWaveSoundReader::~CWaveSoundReader()
{
    Close();
}

bool CWaveSoundReader::Open(CFile* pFile)
{
    // Opening the file already held keeps it and walks it again; calling Close here would delete
    // it.
    if (pFile != m_pFile)
    {
        Close();
        m_pFile = pFile;
    }
    if (!m_pFile) return false;
    m_bHasFormat = false;
    m_Format = CSoundFormat();
    u8 Header[12];
    if (m_pFile->Seek(0) == false || m_pFile->Read(Header, 12) != 12 || !IsChunk(Header, "RIFF"))
    {
        Close();
        return false;
    }
    const s64 FileLength = m_pFile->GetLength();
    // The walk ends at the end of the RIFF form, or of the file when the form claims more (streams written to a
    // pipe store huge sizes, some writers 0).
    const s64 RiffEnd = 8 + static_cast<s64>(ReadLE32(Header + 4));
    // A stored size of 0 puts the form's end at 8, below 12, so the file length is used. The sum
    // is made in s64 because 0xFFFFFFFF + 8 would wrap to 7 in 32 bits.
    const s64 WalkEnd = RiffEnd >= 12 && RiffEnd < FileLength ? RiffEnd : FileLength;
    bool bHaveData = false;
    s64 DataStart = 0;
    s64 DataSize = 0;
    s64 Position = 12;
    // The two chunks may come in either order; the walk stops once both are found.
    while (Position + 8 <= WalkEnd && !(bHaveData && m_bHasFormat))
    {
        u8 ChunkHeader[8];
        if (m_pFile->Read(ChunkHeader, 8) != 8) break;
        const s64 ChunkStart = Position + 8;
        const s64 ChunkSize = ReadLE32(ChunkHeader + 4);
        if (IsChunk(ChunkHeader, "data"))
        {
            // Only the place and size are noted, since the format may still follow.
            bHaveData = true;
            DataStart = ChunkStart;
            // What is present, whatever the header claims.
            DataSize = ChunkSize < FileLength - ChunkStart ? ChunkSize : FileLength - ChunkStart;
        }
        else if (IsChunk(ChunkHeader, "fmt "))
        {
            u8 Fields[16];
            if (ChunkSize < 16 || m_pFile->Read(Fields, 16) != 16)
            {
                Close();
                return false;
            }
            m_Format.FormatTag = ReadLE16(Fields);
            m_Format.Channels = ReadLE16(Fields + 2);
            m_Format.SamplesPerSecond = ReadLE32(Fields + 4);
            m_Format.AverageBytesPerSecond = ReadLE32(Fields + 8);
            m_Format.BlockAlign = ReadLE16(Fields + 12);
            m_Format.BitsPerSample = ReadLE16(Fields + 14);
            m_Format.ExtraSize = 0;
            m_bHasFormat = true;
        }
        // Chunks of odd size are followed by a pad byte.
        Position = ChunkStart + ChunkSize + (ChunkSize & 1);
        // The seek passes over whatever part of the chunk was not read, such as the fields of a
        // longer "fmt " chunk. Failing here only ends the walk; what was found so far is judged
        // below.
        if (Position + 8 > WalkEnd || !m_pFile->Seek(static_cast<int>(Position))) break;
    }
    if (!bHaveData || !m_bHasFormat || !IsPlayableFormat(m_Format))
    {
        Close();
        return false;
    }
    m_DataStart = static_cast<int>(DataStart);
    m_SourceDataSize = static_cast<int>(DataSize);
    m_DataSize = m_SourceDataSize;
    // The walk left the file elsewhere, so it is moved to the first sample, where Tell gives 0.
    if (!m_pFile->Seek(m_DataStart))
    {
        Close();
        return false;
    }
    return true;
}

CSoundReader* CreateSoundReader(CFile* pFile)
{
    if (!pFile) return nullptr;
    u8 Header[12];
    const bool bWave = pFile->Read(Header, 12) == 12 && IsChunk(Header, "RIFF") && IsChunk(Header + 8, "WAVE");
    // The test used up the first bytes, and the reader expects to begin at the start. A file
    // shorter than twelve bytes counts as not WAVE.
    pFile->Seek(0);
    CSoundReader* pReader = bWave ? static_cast<CSoundReader*>(JNEW CWaveSoundReader) : JNEW COggSoundReader;
    if (!pReader->Open(pFile))
    {
        // The failed Open has already deleted the file.
        delete pReader;
        return nullptr;
    }
    return pReader;
}

CSoundReader* CreateSoundReader(const char* FileName, int OpenFlags)
{
    CFile* pFile = JNEW CFile;
    if (!pFile->Open(FileName, OpenFlags | CFile::modeRead))
    {
        // No reader has taken the file yet, so it is deleted here; past this point the other
        // overload owns it.
        delete pFile;
        return nullptr;
    }
    return CreateSoundReader(pFile);
}

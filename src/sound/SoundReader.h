// Sound readers: the sample data of a sound file as PCM with a WAVE-style format record; the WAVE reader.
#pragma once

#include "foundation/JString.h"
#include "foundation/PooledClassBase.h"
#include "foundation/Types.h"

class CFile;

// The fields of a WAVE "fmt " chunk, in the machine's byte order once read.
struct CSoundFormat
{
    u16 FormatTag = 0; // 1: PCM
    u16 Channels = 0;
    u32 SamplesPerSecond = 0;
    u32 AverageBytesPerSecond = 0;
    u16 BlockAlign = 0;
    u16 BitsPerSample = 0;
    u16 ExtraSize = 0; // always 0 once read
};

// Delivers the PCM data of one file (8-bit unsigned or 16-bit little-endian samples) and its format. The reader
// owns the file given to Open and deletes it in Close. One thread at a time: sounds read on the main thread, a
// stream's readers are used under the stream lock (GetSoundStreamLock).
class CSoundReader : public CPooledClassBase
{
public:
    enum
    {
        kScratchBufferSize = 100000,
    };

    CSoundReader() = default;
    CSoundReader(const CSoundReader&) = delete;
    CSoundReader& operator=(const CSoundReader&) = delete;
    ~CSoundReader() override;

    // Up to Bytes bytes of PCM data, never past the end of the data; the count read, 0 at the end.
    virtual int Read(void* pBuffer, int Bytes);
    // The position in the PCM data in bytes; -1 without a file.
    virtual int Tell();
    // Moves to a byte position in the PCM data; non-zero on success.
    virtual int Seek(int Position);
    // Takes the open file and reads its header; true when the data can be delivered.
    virtual bool Open(CFile* pFile) = 0;
    // Returns the scratch buffer, forgets the format and deletes the file.
    virtual void Close();

    // The format record with format tag 1 and extra size 0.
    void GetFormat(CSoundFormat* pOut) const;
    // PCM of 1 or 2 channels, 8 or 16 bits, 100 to 100000 samples per second: what sounds and streams can play.
    static bool IsPlayableFormat(const CSoundFormat& Format);
    const CSoundFormat& GetFormat() const { return m_Format; }
    int GetDataSize() const { return m_DataSize; }
    int GetSourceDataSize() const { return m_SourceDataSize; }
    float GetLengthInSeconds() const;
    // The name the file was opened with; empty without a file.
    CJString GetFileName() const;
    // Reads Size1 + Size2 bytes (at most kScratchBufferSize in all) and hands the first Size1 to Dest1, the rest to
    // Dest2; the count read.
    int ReadSplit(void* pDest1, int Size1, void* pDest2, int Size2);
    // Reads Size1 + Size2 bytes of 16-bit samples into the scratch buffer and blends them into the samples of
    // Dest1 and Dest2: D + (1 - MainWeight) x (S - D), or MainWeight x D + OtherWeight x S when OtherWeight is given
    // (0 or more), limited to -32767..32767. Samples past the end of the data blend with silence. The count read.
    int MixSplit(short* pDest1, int Size1, short* pDest2, int Size2, float MainWeight, float OtherWeight = -1.f);

protected:
    // Reads up to Bytes bytes into the scratch buffer (taken on first use); the count read.
    int ReadIntoScratch(int Bytes);

    bool m_bHasFormat = false;
    CSoundFormat m_Format;
    CFile* m_pFile = nullptr;
    int m_DataSize = 0;       // bytes of PCM data delivered
    int m_SourceDataSize = 0; // bytes of encoded data in the file
    int m_DataStart = 0;      // file position of the first byte of data
    u8* m_pScratchBuffer = nullptr;
};

// RIFF WAVE files of PCM data: 1 or 2 channels, 8 or 16 bits, 100 to 100000 samples per second. The chunk walk is
// bounded by the file: damaged and truncated files are refused or read as far as they go, never past their end.
class CWaveSoundReader : public CSoundReader
{
public:
    ~CWaveSoundReader() override;
    bool Open(CFile* pFile) override;
};

// RIFF WAVE files are read by CWaveSoundReader, everything else by COggSoundReader (sound/OggSoundReader.h).

// Called once by each stream thread: the profiler's monitors belong to the main thread, so reads made on a stream
// thread are not timed.
void MarkSoundStreamThread();

// Opens FileName (OpenFlags plus CFile::modeRead) and makes the reader its first bytes ask for; null when the file
// cannot be opened or read.
CSoundReader* CreateSoundReader(const char* FileName, int OpenFlags);
// The same for a file already open (a plain file, an archive entry, or bytes in memory through a CMemFileBuf):
// takes the file in every case, deleting it when no reader results.
CSoundReader* CreateSoundReader(CFile* pFile);

// COggSoundReader: vorbisfile over the file layer, the decoder pool and positions in whole sample frames.
#include "sound/OggSoundReader.h"

#include "files/File.h"
#include "foundation/ArrayPOD.h"
#include "foundation/Debug.h"
#include "sound/SoundDevice.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace
{
// Decoder records that live as long as the process: readers come and go with every sound load and every piece of
// music, and the records are large. Used under the stream lock, since streams delete their readers under it.
class CDecoderPool
{
public:
    ~CDecoderPool()
    {
        for (u32 i = 0; i < m_Records.GetNumItems(); ++i)
            delete m_Records[i];
    }
    // Null when every record is in use and the pool is at its limit.
    OggVorbis_File* Take()
    {
        if (m_Records.GetNumItems() == 0)
            for (int i = 0; i < COggSoundReader::kInitialDecoders; ++i)
                Append();
        for (u32 i = 0; i < m_Free.GetNumItems(); ++i)
            if (m_Free[i])
            {
                m_Free[i] = 0;
                return m_Records[i];
            }
        if (m_Records.GetNumItems() >= static_cast<u32>(COggSoundReader::kMaxDecoders)) return nullptr;
        const u32 Index = Append();
        m_Free[Index] = 0;
        return m_Records[Index];
    }
    void Give(OggVorbis_File* pRecord)
    {
        for (u32 i = 0; i < m_Records.GetNumItems(); ++i)
            if (m_Records[i] == pRecord) m_Free[i] = 1;
    }

private:
    u32 Append()
    {
        m_Free.Add(1);
        return m_Records.Add(JNEW OggVorbis_File());
    }

    CArrayPOD<OggVorbis_File*> m_Records;
    CArrayPOD<u8> m_Free; // 1 free, 0 in use
};

CDecoderPool& DecoderPool()
{
    static CDecoderPool s_Pool;
    return s_Pool;
}

// The longest Ogg page: the header, 255 lacing values and 255 segments of 255 bytes.
constexpr int kMaxPageBytes = 27 + 255 + 255 * 255;
// How far each step of the backward search for the last page moves.
constexpr int kSearchStep = 1 << 16;

// The length of a whole, undamaged page starting at pPage, with Available bytes from there on; 0 when there is none.
int PageLengthAt(const u8* pPage, int Available)
{
    if (Available < 27 || std::memcmp(pPage, "OggS", 4) != 0 || pPage[4] != 0) return 0;
    const int HeaderBytes = 27 + pPage[26];
    if (Available < HeaderBytes) return 0;
    int Length = HeaderBytes;
    for (int i = 27; i < HeaderBytes; ++i)
        Length += pPage[i];
    if (Available < Length) return 0;
    // libogg computes the checksum over a copy of the header whose checksum field is zero.
    u8 Header[27 + 255];
    std::memcpy(Header, pPage, static_cast<size_t>(HeaderBytes));
    ogg_page Page;
    Page.header = Header;
    Page.header_len = HeaderBytes;
    Page.body = const_cast<u8*>(pPage + HeaderBytes);
    Page.body_len = Length - HeaderBytes;
    ogg_page_checksum_set(&Page);
    return std::memcmp(Header + 22, pPage + 22, 4) == 0 ? Length : 0;
}

// The end of the file's last whole page, found by reading backwards from the end of the file, each byte at most
// twice; 0 when the file holds no page. vorbisfile's own search for it rereads the whole tail for every 64 KB it
// steps back, which made opening a file followed by megabytes of other bytes take seconds.
int FindEndOfLastPage(CFile* pFile)
{
    const int Length = pFile->GetLength();
    if (Length <= 0) return 0;
    std::unique_ptr<u8[]> pBuffer(JNEW u8[kSearchStep + kMaxPageBytes]);
    // Each step looks for pages starting in [Start, Start + kSearchStep), with the bytes a page there may need.
    for (int Start = Length; Start > 0;)
    {
        const int Step = std::min(Start, kSearchStep);
        Start -= Step;
        const int Wanted = std::min(Length - Start, kSearchStep + kMaxPageBytes);
        if (!pFile->Seek(Start) || pFile->Read(pBuffer.get(), Wanted) != Wanted) return 0;
        for (int At = Step; At > 0;)
        {
            const void* pFound = memrchr(pBuffer.get(), 'O', static_cast<size_t>(At));
            if (!pFound) break;
            At = static_cast<int>(static_cast<const u8*>(pFound) - pBuffer.get());
            const int Page = PageLengthAt(pBuffer.get() + At, Wanted - At);
            if (Page > 0) return Start + At + Page;
        }
    }
    return 0;
}

// vorbisfile reads the reader's file through these, with the meanings of fread, fseek, fclose and ftell, up to the
// end of the last page.
size_t ReadCallback(void* pDest, size_t Size, size_t Count, void* pSource)
{
    const COggSoundReader::SSource* pOgg = static_cast<const COggSoundReader::SSource*>(pSource);
    const int Position = pOgg->pFile->GetPos();
    if (Size == 0 || Count == 0 || Position < 0 || Position >= pOgg->End) return 0;
    const size_t Left = static_cast<size_t>(pOgg->End - Position);
    const size_t Wanted = Count > Left / Size ? Left / Size * Size : Size * Count;
    if (Wanted == 0) return 0;
    const int Read = pOgg->pFile->Read(pDest, static_cast<int>(Wanted));
    return Read > 0 ? static_cast<size_t>(Read) / Size : 0;
}

int SeekCallback(void* pSource, ogg_int64_t Offset, int Whence)
{
    const COggSoundReader::SSource* pOgg = static_cast<const COggSoundReader::SSource*>(pSource);
    s64 Target;
    if (Whence == SEEK_SET)
        Target = 0;
    else if (Whence == SEEK_CUR)
        Target = pOgg->pFile->GetPos();
    else if (Whence == SEEK_END)
        Target = pOgg->End;
    else
        return -1;
    if (Target < 0 || Offset < -static_cast<s64>(INT_MAX) || Offset > INT_MAX) return -1;
    Target += Offset;
    if (Target < 0 || Target > pOgg->End) return -1;
    return pOgg->pFile->Seek(static_cast<int>(Target)) ? 0 : -1;
}

int CloseCallback(void* pSource)
{
    // The CFile itself is deleted by the reader's Close.
    return static_cast<COggSoundReader::SSource*>(pSource)->pFile->Close() ? 0 : -1;
}

long TellCallback(void* pSource)
{
    return static_cast<COggSoundReader::SSource*>(pSource)->pFile->GetPos();
}

const ov_callbacks s_Callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
} // namespace

COggSoundReader::COggSoundReader()
{
    CSoundStreamLock Lock;
    m_pOggVorbis_File = DecoderPool().Take();
}

COggSoundReader::~COggSoundReader()
{
    Close();
    if (m_pOggVorbis_File)
    {
        CSoundStreamLock Lock;
        DecoderPool().Give(m_pOggVorbis_File);
    }
}

void COggSoundReader::Close()
{
    if (m_bOpen)
    {
        ov_clear(m_pOggVorbis_File);
        m_bOpen = false;
    }
    m_Link = 0;
    m_Source = SSource();
    CSoundReader::Close();
}

bool COggSoundReader::Open(CFile* pFile)
{
    if (m_bOpen)
    {
        ov_clear(m_pOggVorbis_File);
        m_bOpen = false;
    }
    if (pFile != m_pFile)
    {
        Close();
        m_pFile = pFile;
    }
    m_bHasFormat = false;
    m_Format = CSoundFormat();
    // Without a decoder record (all in use) the file is refused like one that is not Ogg Vorbis.
    if (!m_pFile || !m_pOggVorbis_File || !m_pFile->Seek(0))
    {
        Close();
        return false;
    }
    // vorbisfile sees the file end with its last page; a file without a whole page is no Ogg file.
    m_Source.pFile = m_pFile;
    m_Source.End = FindEndOfLastPage(m_pFile);
    if (m_Source.End == 0 || !m_pFile->Seek(0) ||
        ov_open_callbacks(&m_Source, m_pOggVorbis_File, nullptr, 0, s_Callbacks) != 0)
    {
        // A failed open leaves nothing to clear and the file open; Close deletes it.
        Close();
        return false;
    }
    m_bOpen = true;
    const vorbis_info* pInfo = ov_info(m_pOggVorbis_File, 0);
    const ogg_int64_t Samples = ov_pcm_total(m_pOggVorbis_File, -1);
    if (!ov_seekable(m_pOggVorbis_File) || !pInfo || Samples < 0 || pInfo->channels < 1 || pInfo->channels > 2 ||
        pInfo->rate < 1 || pInfo->rate > INT_MAX)
    {
        Close();
        return false;
    }
    m_Format.FormatTag = 1;
    m_Format.Channels = static_cast<u16>(pInfo->channels);
    m_Format.SamplesPerSecond = static_cast<u32>(pInfo->rate);
    m_Format.BitsPerSample = 16;
    m_Format.BlockAlign = static_cast<u16>(2 * pInfo->channels);
    m_Format.AverageBytesPerSecond = m_Format.SamplesPerSecond * m_Format.BlockAlign;
    m_Format.ExtraSize = 0;
    if (!IsPlayableFormat(m_Format))
    {
        Close();
        return false;
    }
    m_bHasFormat = true;
    // The total comes from the last page's position, which a damaged file may set to anything: the size is
    // reckoned in 64 bits and capped to whole frames below 2 GB. Reading still ends where the decoded data ends.
    const s64 MaxBytes = INT_MAX - INT_MAX % m_Format.BlockAlign;
    const s64 Bytes = Samples > MaxBytes / m_Format.BlockAlign ? MaxBytes : Samples * m_Format.BlockAlign;
    m_DataSize = static_cast<int>(Bytes);
    m_SourceDataSize = m_Source.End;
    m_DataStart = 0;
    m_Link = 0;
    return true;
}

int COggSoundReader::Read(void* pBuffer, int Bytes)
{
    if (!m_bOpen || m_bReading || Bytes <= 0) return 0;
    m_bReading = true;
    const int FrameBytes = m_Format.BlockAlign;
    const int Position = Tell();
    const int Left = Position < 0 || Position >= m_DataSize ? 0 : m_DataSize - Position;
    if (Bytes > Left) Bytes = Left;
    Bytes -= Bytes % FrameBytes;
    char* pOut = static_cast<char*>(pBuffer);
    int Count = 0;
    while (Count < Bytes)
    {
        int Link = 0;
        const long N = ov_read(m_pOggVorbis_File, pOut + Count, Bytes - Count, 0, 2, 1, &Link);
        // A gap in the data is skipped.
        if (N == OV_HOLE) continue;
        // The end of the data; a damaged stream ends where it breaks.
        if (N <= 0) break;
        if (Link != m_Link)
        {
            // A chained stream goes on only while the format stays the one reported.
            const vorbis_info* pInfo = ov_info(m_pOggVorbis_File, Link);
            if (!pInfo || pInfo->channels != m_Format.Channels ||
                pInfo->rate != static_cast<long>(m_Format.SamplesPerSecond))
                break;
            m_Link = Link;
        }
        Count += static_cast<int>(N);
    }
    m_bReading = false;
    return Count;
}

int COggSoundReader::Tell()
{
    if (!m_bOpen) return -1;
    const ogg_int64_t Samples = ov_pcm_tell(m_pOggVorbis_File);
    if (Samples <= 0) return 0;
    if (Samples >= m_DataSize / m_Format.BlockAlign) return m_DataSize;
    return static_cast<int>(Samples) * m_Format.BlockAlign;
}

int COggSoundReader::Seek(int Position)
{
    if (!m_bOpen || Position < 0 || Position > m_DataSize) return 0;
    return ov_pcm_seek(m_pOggVorbis_File, Position / m_Format.BlockAlign) == 0 ? 1 : 0;
}

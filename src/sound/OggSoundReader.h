// COggSoundReader: Ogg Vorbis files decoded through vorbisfile into 16-bit PCM.
#pragma once

#include "sound/SoundReader.h"

struct OggVorbis_File;

// Decodes through vorbisfile, which reads the file through the engine's file layer (plain files, archive entries,
// memory). Delivers signed 16-bit little-endian samples of 1 or 2 channels and a PCM format record. Positions are
// byte offsets in the decoded data, always whole sample frames. Each reader holds one decoder record of a small
// process-wide pool; when the pool is used up, Open fails. Bytes after the file's last Ogg page are never shown to
// vorbisfile: Open finds that page once, reading backwards from the end, and the file ends there for the library.
class COggSoundReader : public CSoundReader
{
public:
    enum
    {
        kInitialDecoders = 3,
        kMaxDecoders = 6,
    };

    COggSoundReader();
    ~COggSoundReader() override;

    // Decodes up to Bytes bytes (rounded down to whole sample frames), never past the end of the data; the count
    // read, 0 at the end or when called again from inside a read.
    int Read(void* pBuffer, int Bytes) override;
    int Tell() override;
    // Non-zero on success.
    int Seek(int Position) override;
    bool Open(CFile* pFile) override;
    void Close() override;

    // What vorbisfile reads through: the file, up to the end of its last page.
    struct SSource
    {
        CFile* pFile = nullptr;
        int End = 0;
    };

private:
    OggVorbis_File* m_pOggVorbis_File = nullptr; // from the pool; null when none was free
    SSource m_Source;
    bool m_bOpen = false;
    bool m_bReading = false;
    int m_Link = 0; // the logical stream whose format the data has
};

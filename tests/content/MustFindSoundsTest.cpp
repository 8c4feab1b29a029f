// The generated sounds and music as the game reads them: every sound of the sound list and every piece of the play
// list decodes through the engine's own readers to a playable format, of a length that fits its use, and never
// reaches full scale (no clipping).
#include "files/File.h"
#include "frames/Frame.h"
#include "sound/Jukebox.h"
#include "sound/OggSoundReader.h"
#include "sound/SoundDevice.h"
#include "sound/SoundList.h"
#include "sound/SoundReader.h"
#include "MountedContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
struct SDecoded
{
    bool bOpened = false;
    bool bPlayable = false;
    double Seconds = 0.0;
    int Peak = 0; // the largest sample magnitude, on the 16-bit scale
};

SDecoded Decode(const CJString& Path)
{
    SDecoded Decoded;
    CFile* pFile = JNEW CFile;
    if (!pFile->Open(Path.GetpChars(), CFile::modeRead))
    {
        delete pFile;
        return Decoded;
    }
    std::unique_ptr<CSoundReader> pReader;
    if (Path.GetLen() > 4 && CJString(Path.GetpChars() + Path.GetLen() - 4).CompareNoCase(".ogg") == 0)
        pReader.reset(JNEW COggSoundReader);
    else
        pReader.reset(JNEW CWaveSoundReader);
    Decoded.bOpened = pReader->Open(pFile);
    if (!Decoded.bOpened) return Decoded;
    const CSoundFormat& Format = pReader->GetFormat();
    Decoded.bPlayable = CSoundReader::IsPlayableFormat(Format);
    std::vector<unsigned char> Buffer(16384);
    long long Bytes = 0;
    for (int Read; (Read = pReader->Read(Buffer.data(), static_cast<int>(Buffer.size()))) > 0;)
    {
        Bytes += Read;
        if (Format.BitsPerSample == 16)
            for (int i = 0; i + 1 < Read; i += 2)
            {
                short Sample;
                std::memcpy(&Sample, &Buffer[static_cast<size_t>(i)], 2);
                Decoded.Peak = std::max(Decoded.Peak, Sample < 0 ? -static_cast<int>(Sample) : Sample);
            }
        else
            for (int i = 0; i < Read; ++i)
                Decoded.Peak =
                    std::max(Decoded.Peak, std::abs(static_cast<int>(Buffer[static_cast<size_t>(i)]) - 128) * 256);
    }
    if (Format.BlockAlign && Format.SamplesPerSecond)
        Decoded.Seconds = static_cast<double>(Bytes) / Format.BlockAlign / Format.SamplesPerSecond;
    pReader->Close();
    return Decoded;
}

class MustFindSounds : public MountedContent
{
protected:
    void SetUp() override
    {
        MountedContent::SetUp();
        if (HasFatalFailure()) return;
        setenv("ALSOFT_DRIVERS", "null", 0);
        CSoundDevice::GetHardwareDevice()->Init();
        g_SoundList.Load("Sound List", "Sounds", "wav", "ogg");
        CJukeBox::Instance();
    }
};
} // namespace

TEST_F(MustFindSounds, EverySoundAndPieceOfMusicDecodesToAFittingLengthWithoutClipping)
{
    struct SKind
    {
        const char* What;
        double MinSeconds, MaxSeconds;
    };
    const SKind Effect = {"sound", 0.02, 10.0};
    const SKind Music = {"music", 1.0, 600.0};
    std::vector<std::pair<CJString, const SKind*>> Files;
    for (int i = 0; i < static_cast<int>(g_SoundList.GetNumItems()); ++i)
    {
        // "!None.wav" is the deliberately silent choice of "no sound".
        if (g_SoundList.GetItemName(i)[0] == '!') continue;
        CJString Path;
        g_SoundList.GetItemFullPath(i, &Path);
        Files.emplace_back(Path, &Effect);
    }
    for (int i = 0; i < static_cast<int>(g_MusicPlayList.GetNumItems()); ++i)
        if (const char* pPath = g_MusicPlayList.GetPlayableFilePath(i)) Files.emplace_back(CJString(pPath), &Music);
    ASSERT_GT(Files.size(), 20u);
    int NumMusic = 0;
    for (const auto& [Path, pKind] : Files)
    {
        SCOPED_TRACE(Path.GetpChars());
        const SDecoded Decoded = Decode(Path);
        ASSERT_TRUE(Decoded.bOpened);
        EXPECT_TRUE(Decoded.bPlayable);
        EXPECT_GE(Decoded.Seconds, pKind->MinSeconds) << pKind->What;
        EXPECT_LE(Decoded.Seconds, pKind->MaxSeconds) << pKind->What;
        EXPECT_GT(Decoded.Peak, 0) << "silent";
        EXPECT_LT(Decoded.Peak, 32767) << "clipped";
        NumMusic += pKind == &Music;
    }
    EXPECT_GE(NumMusic, 1) << "the theme at least";
}

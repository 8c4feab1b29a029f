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
    int Channels = 0;
    int Rate = 0;
    std::vector<short> Samples; // 16-bit files, interleaved, when asked for
};

SDecoded Decode(const CJString& Path, bool bKeepSamples = false)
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
    Decoded.Channels = Format.Channels;
    Decoded.Rate = static_cast<int>(Format.SamplesPerSecond);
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
                if (bKeepSamples) Decoded.Samples.push_back(Sample);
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

// A piece loops without a click when the step from its last sample back to its first is no larger than the steps
// between neighbouring samples around the join: its first and last 10 ms. The theme is the main menu's 32-second
// loop; the jukebox's pieces last over a minute each.
TEST_F(MustFindSounds, TheThemeAndEveryJukeboxPieceLoopCleanlyAndThePiecesLastOverAMinute)
{
    int NumPieces = 0;
    bool bTheme = false;
    for (int i = 0; i < static_cast<int>(g_MusicPlayList.GetNumItems()); ++i)
    {
        const char* pPath = g_MusicPlayList.GetPlayableFilePath(i);
        const CJString Name = g_MusicPlayList.GetItemName(i);
        if (!pPath || Name.GetLen() < 4 || CJString(Name.GetpChars() + Name.GetLen() - 4).CompareNoCase(".ogg") != 0)
            continue;
        SCOPED_TRACE(pPath);
        const SDecoded Decoded = Decode(CJString(pPath), true);
        ASSERT_TRUE(Decoded.bOpened);
        ASSERT_GT(Decoded.Channels, 0);
        ASSERT_GT(Decoded.Rate, 0);
        if (Name.CompareNoCase("Theme.ogg") == 0)
        {
            bTheme = true;
            EXPECT_NEAR(Decoded.Seconds, 32.0, 0.05);
        }
        else
        {
            ++NumPieces;
            EXPECT_GT(Decoded.Seconds, 60.0);
        }
        EXPECT_LT(Decoded.Peak, 32767) << "clipped";
        const std::vector<short>& s = Decoded.Samples;
        const size_t Channels = static_cast<size_t>(Decoded.Channels);
        const size_t Frames = s.size() / Channels;
        const size_t Edge = static_cast<size_t>(Decoded.Rate / 100);
        ASSERT_GT(Frames, 4 * Edge);
        for (size_t c = 0; c < Channels; ++c)
        {
            auto At = [&](size_t Frame) { return static_cast<int>(s[Frame * Channels + c]); };
            int Step = 0;
            for (size_t i = 1; i < Edge; ++i)
                Step = std::max({Step, std::abs(At(i) - At(i - 1)), std::abs(At(Frames - i) - At(Frames - i - 1))});
            const int Join = std::abs(At(0) - At(Frames - 1));
            EXPECT_LE(Join, Step) << "channel " << c << ": a click where the end joins the start";
        }
    }
    EXPECT_TRUE(bTheme);
    EXPECT_GE(NumPieces, 3) << "the jukebox's pieces";
}

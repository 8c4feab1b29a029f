// Tests of the Ogg Vorbis reader over files encoded by the test: format, length, samples, positions, damage, bytes
// after the last page, pool.
#include "sound/OggSoundReader.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "sound/OggTestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace
{
// GTEST_SKIP returns from the function it stands in, so this has to be a macro written in the
// test's own body; inside a helper function it would end only the helper and the test would run
// on.
#define SKIP_WITHOUT_ENCODER()                                                                                         \
    if (!OggTest::CanEncode()) GTEST_SKIP() << "libvorbisenc is not installed: no Ogg files to test with"

// Gives null when CreateSoundReader refuses the data, which the damage and pool tests count on.
// The file is handed a pointer into Bytes, and the callers here keep that string alive for as long
// as the reader.
std::unique_ptr<CSoundReader> OpenBytes(const std::string& Bytes)
{
    CFile* pFile = JNEW CFile;
    pFile->Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                  CFile::modeRead);
    return std::unique_ptr<CSoundReader>(CreateSoundReader(pFile));
}

// A memory file that counts the bytes read from it.
class CCountingMemFileBuf : public CMemFileBuf
{
public:
    using CMemFileBuf::CMemFileBuf;
    int Read(void* pData, int NumBytes) override
    {
        // Counts what was delivered, not what was asked for. A negative result adds nothing, since
        // cast to u64 it would become an enormous count.
        const int Read = CMemFileBuf::Read(pData, NumBytes);
        m_BytesRead += static_cast<u64>(Read > 0 ? Read : 0);
        return Read;
    }
    // Bytes read twice count twice: this measures the work of a search, not how much of the file
    // was touched.
    u64 m_BytesRead = 0;
};

// Every sample of the reader, from its position on.
std::vector<uint8_t> ReadAll(CSoundReader& Reader)
{
    std::vector<uint8_t> Out;
    std::vector<uint8_t> Buffer(1 << 16);
    // A result of 0 or less ends the loop, so a failed read looks like the end of the data;
    // callers check the size they get. One second of 44100 Hz stereo is 176400 bytes and takes at
    // least three reads of 65536.
    for (int Count; (Count = Reader.Read(Buffer.data(), static_cast<int>(Buffer.size()))) > 0;)
        Out.insert(Out.end(), Buffer.begin(), Buffer.begin() + Count);
    return Out;
}

// Little-endian 16-bit samples from bytes.
std::vector<int16_t> Samples(const std::vector<uint8_t>& Bytes)
{
    // An odd last byte is dropped: 5 bytes give 2 samples.
    std::vector<int16_t> Out(Bytes.size() / 2);
    // The low byte comes first. The bytes are joined as an int and the cast restores the sign: FF
    // FF is 65535 and becomes -1.
    for (size_t i = 0; i < Out.size(); ++i)
        Out[i] = static_cast<int16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
    return Out;
}

// Makes a single Read call, unlike ReadAll, so a test that expects Count bytes from it also
// demands that one call fills the whole request. The result shrinks to what arrived and is empty
// at the end or on failure.
std::vector<uint8_t> ReadBytes(CSoundReader& Reader, int Count)
{
    std::vector<uint8_t> Out(static_cast<size_t>(Count));
    const int Read = Reader.Read(Out.data(), Count);
    Out.resize(static_cast<size_t>(Read > 0 ? Read : 0));
    return Out;
}

// The root-mean-square difference of one channel against the source, relative to the source's own level.
double RelativeError(const std::vector<int16_t>& Decoded, const std::vector<int16_t>& Source, int Channels, int Channel)
{
    // Both sums run over the same samples, so their number cancels out. Source 100, -100 decoded
    // as 103, -96 gives sqrt((9 + 16) / 20000), about 0.035. The source must not be silent, or
    // Level is 0.
    double Error = 0.0, Level = 0.0;
    for (size_t i = static_cast<size_t>(Channel); i < Source.size() && i < Decoded.size();
         i += static_cast<size_t>(Channels))
    {
        const double Difference = static_cast<double>(Decoded[i]) - Source[i];
        Error += Difference * Difference;
        Level += static_cast<double>(Source[i]) * Source[i];
    }
    return std::sqrt(Error / Level);
}
} // namespace

TEST(COggSoundReader, DecodesTheSamplesThatWereEncodedWithTheirFormatAndLength)
{
    SKIP_WITHOUT_ENCODER();
    const struct
    {
        int Channels, Rate;
        double Seconds;
    } Cases[] = {{1, 44100, 0.5}, {2, 22050, 0.7}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Channels);
        const std::vector<int16_t> Source = OggTest::Sines(Case.Channels, Case.Rate, Case.Seconds);
        const std::string Bytes = OggTest::Encode(Source, Case.Channels, Case.Rate);
        ASSERT_FALSE(Bytes.empty());
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
        ASSERT_NE(pReader, nullptr);
        CSoundFormat Format;
        pReader->GetFormat(&Format);
        EXPECT_EQ(Format.FormatTag, 1);
        EXPECT_EQ(Format.Channels, Case.Channels);
        EXPECT_EQ(Format.SamplesPerSecond, static_cast<u32>(Case.Rate));
        EXPECT_EQ(Format.BitsPerSample, 16);
        EXPECT_EQ(Format.BlockAlign, 2 * Case.Channels);
        EXPECT_EQ(Format.AverageBytesPerSecond, static_cast<u32>(Case.Rate * 2 * Case.Channels));
        // The encoder marks the exact sample count on the last page.
        EXPECT_EQ(pReader->GetDataSize(), static_cast<int>(2 * Source.size()));
        EXPECT_EQ(pReader->GetSourceDataSize(), static_cast<int>(Bytes.size()));
        // Sines cuts Seconds * Rate down to whole frames, so the length may be a frame short: at
        // 22050 Hz about 0.00005 s, well within the tolerance.
        EXPECT_NEAR(pReader->GetLengthInSeconds(), Case.Seconds, 0.001);

        const std::vector<int16_t> Decoded = Samples(ReadBytes(*pReader, pReader->GetDataSize()));
        // Has to hold before the comparison, because RelativeError stops quietly at the shorter of
        // the two.
        ASSERT_EQ(Decoded.size(), Source.size());
        // Each channel carries its own pitch (220 Hz, 440 Hz), so swapped or mixed channels fail
        // here as well.
        for (int c = 0; c < Case.Channels; ++c)
            EXPECT_LT(RelativeError(Decoded, Source, Case.Channels, c), 0.05) << "channel " << c;
    }
}

TEST(COggSoundReader, ReadsStopAtTheEndAndSeeksLandOnWholeFrames)
{
    SKIP_WITHOUT_ENCODER();
    // 11025 frames of 4 bytes: 44100 bytes once decoded.
    const std::string Bytes = OggTest::Encode(OggTest::Sines(2, 22050, 0.5), 2, 22050);
    std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
    ASSERT_NE(pReader, nullptr);
    const int Size = pReader->GetDataSize();
    // Asks for 1000 bytes more than there are; exactly Size must come back, in one call.
    const std::vector<uint8_t> All = ReadBytes(*pReader, Size + 1000);
    ASSERT_EQ(static_cast<int>(All.size()), Size);
    EXPECT_EQ(pReader->Tell(), Size);
    EXPECT_TRUE(ReadBytes(*pReader, 100).empty());

    ASSERT_TRUE(pReader->Seek(0));
    EXPECT_EQ(pReader->Tell(), 0);
    EXPECT_EQ(ReadBytes(*pReader, 4000), std::vector<uint8_t>(All.begin(), All.begin() + 4000));

    // A position inside a frame goes back to the frame's start; the data there is the data of a straight read.
    for (int Position : {12345, 40002, Size - 6})
    {
        SCOPED_TRACE(Position);
        ASSERT_TRUE(pReader->Seek(Position));
        // Frames are 4 bytes here: 12345 lands on 12344 and 40002 on 40000. Size - 6 is 44094 and
        // lands on 44092, which leaves 8 bytes, so the expected data is clamped to Size.
        const int Landed = Position - Position % 4;
        EXPECT_EQ(pReader->Tell(), Landed);
        const std::vector<int16_t> Read = Samples(ReadBytes(*pReader, 400));
        const std::vector<int16_t> Straight =
            Samples(std::vector<uint8_t>(All.begin() + Landed, All.begin() + std::min(Landed + 400, Size)));
        ASSERT_EQ(Read.size(), Straight.size());
        for (size_t i = 0; i < Read.size(); ++i)
            EXPECT_NEAR(Read[i], Straight[i], 2) << i;
    }
    // Both positions are multiples of 4, so they can only be refused for lying outside the data,
    // not for falling inside a frame.
    EXPECT_FALSE(pReader->Seek(Size + 4));
    EXPECT_FALSE(pReader->Seek(-4));
}

TEST(COggSoundReader, DamagedFilesAreRefusedOrReadOnlyAsFarAsTheyDecode)
{
    SKIP_WITHOUT_ENCODER();
    const std::vector<int16_t> Source = OggTest::Sines(1, 22050, 0.5);
    const std::string Good = OggTest::Encode(Source, 1, 22050);
    const std::vector<size_t> Pages = OggTest::PageOffsets(Good);
    // The first header has a page to itself and the other two need at least one more, so a third
    // page means there is audio to damage.
    ASSERT_GE(Pages.size(), 3u);

    // Refused outright.
    const std::string ThreeChannels = OggTest::Encode(OggTest::Sines(3, 22050, 0.2), 3, 22050);
    // If the encoder refused three channels, this string would be empty and would merely repeat
    // the first case below.
    ASSERT_FALSE(ThreeChannels.empty());
    for (const std::string& Bytes :
         {std::string(), std::string("OggS"), std::string(5000, 'x'), Good.substr(0, 100), ThreeChannels})
        EXPECT_EQ(OpenBytes(Bytes), nullptr) << Bytes.size();

    // The last page of a longer file claims an enormous length: the size is capped and reading ends with the
    // real data.
    const std::vector<int16_t> Long = OggTest::Sines(1, 8000, 10.0);
    std::string Claimed = OggTest::Encode(Long, 1, 8000);
    // 2^40 frames of 2 bytes do not fit an int. SetGranulePosition renews the checksum, so it is
    // the claimed length that gets tested and not a page rejected as corrupt.
    OggTest::SetGranulePosition(Claimed, OggTest::PageOffsets(Claimed).back(), int64_t(1) << 40);
    // Cut in the middle of the audio: whatever opens reads no more than was there.
    const std::string Cut = Good.substr(0, Good.size() / 2);
    for (const std::string* pBytes : {static_cast<const std::string*>(&Claimed), &Cut})
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(*pBytes);
        // Refusing the file is a valid outcome in this loop; the claimed file is required to open
        // further down.
        if (!pReader) continue;
        EXPECT_GE(pReader->GetDataSize(), 0);
        EXPECT_EQ(pReader->GetDataSize() % 2, 0);
        std::vector<uint8_t> Buffer(1 << 20);
        int Total = 0;
        for (int Count; (Count = pReader->Read(Buffer.data(), static_cast<int>(Buffer.size()))) > 0;)
            Total += Count;
        EXPECT_LE(Total, static_cast<int>(2 * Long.size()) + 8192);
    }
    std::unique_ptr<CSoundReader> pClaimed = OpenBytes(Claimed);
    ASSERT_NE(pClaimed, nullptr);
    // INT_MAX is odd, so the cap is one less, the largest int that holds whole 2-byte frames.
    EXPECT_EQ(pClaimed->GetDataSize(), INT_MAX - 1);
}

TEST(COggSoundReader, BytesAfterTheLastPageAreSearchedOnceAndNeverDecoded)
{
    SKIP_WITHOUT_ENCODER();
    const std::string Good = OggTest::Encode(OggTest::Sines(2, 44100, 1.0), 2, 44100);
    ASSERT_FALSE(Good.empty());
    std::unique_ptr<CSoundReader> pPlain = OpenBytes(Good);
    ASSERT_NE(pPlain, nullptr);
    const std::vector<uint8_t> Expected = ReadAll(*pPlain);
    ASSERT_EQ(Expected.size(), size_t(44100) * 4);
    // 16 MB with no page in it, which vorbisfile's own search for the last page rereads for every 64 KB it steps
    // back (gigabytes); and a short tag, and a page header cut short, after the audio.
    std::string Noise(size_t(16) << 20, '\0');
    // A fixed multiplicative sequence, the same on every run: the low 32 bits of the product, of
    // which bits 13 to 20 become the byte. For i = 1 the product is 0x9E3779B1 and the byte 0xBB.
    for (size_t i = 0; i < Noise.size(); ++i)
        Noise[i] = static_cast<char>(((i * 2654435761u) & 0xFFFFFFFFu) >> 13);
    ASSERT_EQ(Noise.find("OggS"), std::string::npos);
    const size_t LastPage = OggTest::PageOffsets(Good).back();
    // Half of a page still begins with its "OggS" tag but lacks bytes that its header announces.
    const std::string CutPage = Good.substr(LastPage, (Good.size() - LastPage) / 2);
    for (const std::string& Bytes : {Good + Noise, Good + "TAG" + std::string(125, ' '), Good + CutPage})
    {
        SCOPED_TRACE(Bytes.size());
        CFile* pFile = JNEW CFile;
        // The pointer is kept only to look at the counter while the reader is open; nothing here
        // deletes the buffer.
        CCountingMemFileBuf* pBuffer =
            JNEW CCountingMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0);
        pFile->Attach(pBuffer, CFile::modeRead);
        std::unique_ptr<CSoundReader> pReader(CreateSoundReader(pFile));
        ASSERT_NE(pReader, nullptr);
        // Checked before any sample is read, so it bounds the cost of opening alone: twice the
        // whole file plus four times the audio, about 34 MB for the noise case, however the search
        // steps.
        EXPECT_LE(pBuffer->m_BytesRead, 2 * Bytes.size() + 4 * Good.size());
        // The source size ends with the last whole page; the bytes after it are not part of it.
        EXPECT_EQ(pReader->GetSourceDataSize(), static_cast<int>(Good.size()));
        EXPECT_EQ(pReader->GetDataSize(), static_cast<int>(Expected.size()));
        EXPECT_TRUE(ReadAll(*pReader) == Expected);
        // The end stays reachable by seeking.
        ASSERT_TRUE(pReader->Seek(static_cast<int>(Expected.size()) - 400));
        EXPECT_EQ(ReadAll(*pReader).size(), 400u);
    }
}

TEST(COggSoundReader, RunningOutOfDecodersRefusesFurtherReadersUntilOneIsGone)
{
    SKIP_WITHOUT_ENCODER();
    const std::string Bytes = OggTest::Encode(OggTest::Sines(1, 22050, 0.1), 1, 22050);
    // Holding the readers keeps their decoders in use; dropped one by one, they would never
    // exhaust the pool.
    std::vector<std::unique_ptr<CSoundReader>> Readers;
    for (int i = 0; i < COggSoundReader::kMaxDecoders + 2; ++i)
        Readers.push_back(OpenBytes(Bytes));
    int Open = 0;
    for (const auto& pReader : Readers)
        Open += pReader != nullptr;
    EXPECT_EQ(Open, static_cast<int>(COggSoundReader::kMaxDecoders));
    // The first reader was opened while the pool was still free, so destroying it gives a decoder
    // back and the next open has to succeed.
    Readers.front().reset();
    EXPECT_NE(OpenBytes(Bytes), nullptr);
}

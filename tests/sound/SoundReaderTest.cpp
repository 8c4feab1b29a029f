// Tests of the sound readers: the WAVE chunk walk over good and damaged files, positions, split reads and blends.
#include "sound/SoundReader.h"

#include "files/File.h"
#include "files/MemFileBuf.h"
#include "foundation/Debug.h"
#include "sound/WaveTestFiles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace WaveTest;

namespace
{
// A reader over bytes in memory, the way a fuzzer feeds the reader. Bytes must outlive the reader.
std::unique_ptr<CSoundReader> OpenBytes(const std::string& Bytes)
{
    CFile* pFile = JNEW CFile;
    pFile->Attach(JNEW CMemFileBuf(const_cast<char*>(Bytes.data()), static_cast<u32>(Bytes.size()), 0),
                  CFile::modeRead);
    return std::unique_ptr<CSoundReader>(CreateSoundReader(pFile));
}

std::vector<int16_t> Ramp(int Count)
{
    std::vector<int16_t> Samples(static_cast<size_t>(Count));
    // The step of 7 from -1000 gives both signs and different neighbours, so shifted or swapped
    // bytes show. With 22050 samples the cast wraps: i = 4824 gives 32768, stored as -32768.
    for (int i = 0; i < Count; ++i)
        Samples[static_cast<size_t>(i)] = static_cast<int16_t>(i * 7 - 1000);
    return Samples;
}

std::vector<int16_t> ReadAll16(CSoundReader& Reader)
{
    std::vector<int16_t> Out(static_cast<size_t>(Reader.GetDataSize() / 2));
    const int Count = Reader.Read(Out.data(), Reader.GetDataSize());
    // Cuts the vector to what was delivered, and to nothing after a failed read, so a short read
    // fails the comparison by its length.
    Out.resize(static_cast<size_t>(Count > 0 ? Count / 2 : 0));
    for (int16_t& Sample : Out)
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&Sample);
        // Puts the sample together low byte first, as WAVE stores it, whatever the byte order of
        // the machine: 0x18 and 0xFC make 0xFC18, which is -1000.
        Sample = static_cast<int16_t>(p[0] | (p[1] << 8));
    }
    return Out;
}

std::string WithByte(std::string Bytes, size_t Pos, char Value)
{
    Bytes[Pos] = Value;
    return Bytes;
}
} // namespace

TEST(CWaveSoundReader, ChunkLayoutsOpenAndReadTheSameSamples)
{
    const std::vector<int16_t> Samples = Ramp(301);
    const std::string Data = Samples16(Samples);
    Format F18;
    F18.ChunkSize = 18;
    const std::string Odd = Chunk("junk", std::string(5, 'x')); // odd size: a pad byte follows
    // Each layout holds the same 602 bytes of samples. A RIFF size of 0 or 0xFFFFFFFF must not
    // decide where the walk ends, a data chunk met first must not stop the search for fmt, and an
    // oversized data chunk must be cut to the bytes that are there.
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"plain", Wave(Format(), Data)},
        {"LIST before fmt, fact before data",
         Riff(Chunk("LIST", "INFOabcd") + FormatChunk(Format()) + Chunk("fact", "\x2d\x01\0\0") + Chunk("data", Data))},
        {"18-byte fmt", Riff(FormatChunk(F18) + Chunk("data", Data))},
        {"odd chunk before data", Riff(FormatChunk(Format()) + Odd + Chunk("data", Data))},
        {"data before fmt", Riff(Chunk("data", Data) + FormatChunk(Format()))},
        {"RIFF size 0", Riff(FormatChunk(Format()) + Chunk("data", Data), 0)},
        {"RIFF size huge", Riff(FormatChunk(Format()) + Chunk("data", Data), 0xFFFFFFFF)},
        {"data size huge (written to a pipe)", Riff(FormatChunk(Format()), 0xFFFFFFFF) + "data\xff\xff\xff\xff" + Data},
        {"data followed by a trailing chunk", Riff(FormatChunk(Format()) + Chunk("data", Data) + Chunk("LIST", "zz"))},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Case.Bytes);
        ASSERT_NE(pReader, nullptr);
        EXPECT_EQ(pReader->GetDataSize(), static_cast<int>(Data.size()));
        EXPECT_EQ(pReader->Tell(), 0);
        // From here on the name Format means this variable and hides the WaveTest type inside the
        // loop.
        CSoundFormat Format;
        pReader->GetFormat(&Format);
        EXPECT_EQ(Format.FormatTag, 1);
        EXPECT_EQ(Format.Channels, 1);
        EXPECT_EQ(Format.SamplesPerSecond, 22050u);
        EXPECT_EQ(Format.BitsPerSample, 16);
        EXPECT_EQ(Format.ExtraSize, 0);
        EXPECT_EQ(ReadAll16(*pReader), Samples);
        // Nothing past the data chunk is delivered as samples.
        char Extra[4];
        EXPECT_EQ(pReader->Read(Extra, 4), 0);
    }
}

TEST(CWaveSoundReader, DamagedAndUnplayableFilesAreRefused)
{
    const std::string Data = Samples16(Ramp(100));
    // Changes one field of a default format, so each case differs from a good file in that field.
    // The lambdas capture nothing, which lets them convert to the plain function pointer.
    auto WithFormat = [&](void (*Change)(Format&)) {
        Format F;
        Change(F);
        return Wave(F, Data);
    };
    const std::string Good = Wave(Format(), Data);
    // In Good the fmt chunk starts at 12 and the data chunk at 36, so 24 bytes leave four of the
    // sixteen format bytes, and 40 bytes leave the "data" tag without its size. The wrapping size
    // 0xFFFFFFF8 plus the 8 bytes of its chunk header comes to 0 in 32 bits.
    const struct
    {
        const char* Name;
        std::string Bytes;
    } Cases[] = {
        {"empty", ""},
        {"short header", "RIFF\x10\0\0\0WAV"},
        {"not RIFF", WithByte(Good, 0, 'X')},
        {"not WAVE", WithByte(Good, 8, 'X')},
        {"no data chunk", Riff(FormatChunk(Format()))},
        {"no fmt chunk", Riff(Chunk("data", Data))},
        {"fmt of 14 bytes", Riff(Chunk("fmt ", FormatChunk(Format()).substr(8, 14)) + Chunk("data", Data))},
        {"truncated inside the fmt chunk", Good.substr(0, 24)},
        {"truncated inside a chunk header", Good.substr(0, 40)},
        {"floating point", WithFormat([](Format& F) { F.Tag = 3; })},
        {"zero rate", WithFormat([](Format& F) { F.Rate = 0; })},
        {"rate 99", WithFormat([](Format& F) { F.Rate = 99; })},
        {"rate 100001", WithFormat([](Format& F) { F.Rate = 100001; })},
        {"zero byte rate", WithFormat([](Format& F) { F.AverageBytes = 0; })},
        {"no channels", WithFormat([](Format& F) { F.Channels = 0; })},
        {"three channels", WithFormat([](Format& F) { F.Channels = 3; })},
        {"24 bits", WithFormat([](Format& F) { F.Bits = 24; })},
        // A size that wraps a 32-bit position back onto the same header must not loop.
        {"wrapping chunk size", Riff(FormatChunk(Format()) + "junk\xf8\xff\xff\xff" + Chunk("data", Data))},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(OpenBytes(Case.Bytes), nullptr);
    }
}

TEST(CWaveSoundReader, EdgeRatesAndFormatsAreAccepted)
{
    const std::string Data(40, '\x80');
    // 100 and 100000 are the outermost accepted rates: 99 and 100001 are refused in the test
    // above.
    Format Slow;
    Slow.Rate = 100;
    Format Fast;
    Fast.Rate = 100000;
    Format Stereo8;
    Stereo8.Channels = 2;
    Stereo8.Bits = 8;
    for (const Format& F : {Slow, Fast, Stereo8})
    {
        std::unique_ptr<CSoundReader> pReader = OpenBytes(Wave(F, Data));
        ASSERT_NE(pReader, nullptr);
        EXPECT_EQ(pReader->GetFormat().SamplesPerSecond, F.Rate);
        EXPECT_EQ(pReader->GetFormat().Channels, F.Channels);
    }
}

TEST(CWaveSoundReader, LengthAndSeekCountFromTheFirstSample)
{
    const std::vector<int16_t> Samples = Ramp(22050);
    // The LIST chunk in front takes 12 bytes (8 header, 3 body, 1 pad) and moves the samples from
    // offset 44 to 56, so positions counted from the file start or a fixed header size would show.
    const std::string Bytes = Riff(Chunk("LIST", "abc") + FormatChunk(Format()) + Chunk("data", Samples16(Samples)));
    std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
    ASSERT_NE(pReader, nullptr);
    EXPECT_FLOAT_EQ(pReader->GetLengthInSeconds(), 1.f);
    int16_t First[2];
    ASSERT_EQ(pReader->Read(First, 4), 4);
    EXPECT_EQ(pReader->Tell(), 4);
    EXPECT_TRUE(pReader->Seek(0));
    int16_t Again[2];
    ASSERT_EQ(pReader->Read(Again, 4), 4);
    EXPECT_EQ(Again[0], First[0]);
    EXPECT_EQ(Again[1], First[1]);
    EXPECT_FALSE(pReader->Seek(-2));
}

TEST(CWaveSoundReader, ReadSplitFillsBothDestinationsFromOneRead)
{
    std::vector<int16_t> Samples(60000);
    // 60000 values stay below 65536, so after the cast no two samples are equal and a misplaced
    // block cannot match by chance.
    for (size_t i = 0; i < Samples.size(); ++i)
        Samples[i] = static_cast<int16_t>(i);
    const std::string Bytes = Wave(Format(), Samples16(Samples));
    std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
    ASSERT_NE(pReader, nullptr);

    std::vector<uint8_t> A(60000), B(40000);
    EXPECT_EQ(pReader->ReadSplit(A.data(), 60000, B.data(), 40000), 100000);
    // 44 is the header length of a plain file: 12 for RIFF, 24 for fmt and 8 in front of the data.
    EXPECT_EQ(std::string(A.begin(), A.end()), Bytes.substr(44, 60000));
    EXPECT_EQ(std::string(B.begin(), B.end()), Bytes.substr(44 + 60000, 40000));
    // Without a second destination it is a plain read.
    std::vector<uint8_t> C(100);
    EXPECT_EQ(pReader->ReadSplit(C.data(), 100, nullptr, 0), 100);
    EXPECT_EQ(std::string(C.begin(), C.end()), Bytes.substr(44 + 100000, 100));
    // Near the end only what is left arrives.
    EXPECT_EQ(pReader->ReadSplit(A.data(), 10000, B.data(), 10000), 120000 - 100100);
}

TEST(CWaveSoundReader, MixSplitBlendsTowardsTheReadSamples)
{
    const std::string Bytes = Wave(Format(), Samples16({3000, -32768, 3000, 3000}));
    std::unique_ptr<CSoundReader> pReader = OpenBytes(Bytes);
    ASSERT_NE(pReader, nullptr);
    short Dest1[2] = {1000, -32768};
    short Dest2[4] = {1000, 1000, 500, -500};
    // Four samples are read; the last two of Dest2 lie past the end of the data and blend with silence.
    EXPECT_EQ(pReader->MixSplit(Dest1, 4, Dest2, 8, 0.5f), 8);
    EXPECT_EQ(Dest1[0], 2000);
    // The mean of -32768 and -32768 comes out one higher, so the lowest 16-bit value is not kept
    // here.
    EXPECT_EQ(Dest1[1], -32767);
    EXPECT_EQ(Dest2[0], 2000);
    EXPECT_EQ(Dest2[1], 2000);
    EXPECT_EQ(Dest2[2], 250);
    EXPECT_EQ(Dest2[3], -250);

    ASSERT_TRUE(pReader->Seek(0));
    short Keep[2] = {7, 8};
    // The factor weighs what the destination already holds: at 1 nothing of the read samples gets
    // in, though the seek made them available again.
    pReader->MixSplit(Keep, 4, nullptr, 0, 1.f);
    EXPECT_EQ(Keep[0], 7);
    EXPECT_EQ(Keep[1], 8);
}

TEST(CWaveSoundReader, ManyTinyChunksBeforeTheDataAreWalkedToTheEnd)
{
    // A megabyte of empty chunks: the walk is linear in the file and reaches the data behind them.
    std::string Chunks = FormatChunk(Format());
    const std::string Empty = Chunk("junk", "");
    // Each empty chunk is just its 8-byte header, so about 131000 of them go in; a walk with a low
    // limit on chunks would miss the data.
    while (Chunks.size() < (1u << 20))
        Chunks += Empty;
    Chunks += Chunk("data", Samples16({1, 2, 3}));
    std::unique_ptr<CSoundReader> pReader = OpenBytes(Riff(Chunks));
    ASSERT_NE(pReader, nullptr);
    EXPECT_EQ(pReader->GetDataSize(), 6);
}

TEST(CreateSoundReader, AMissingFileGivesNoReader)
{
    // This overload takes a path instead of an open file; a file that cannot be found is reported
    // by null.
    EXPECT_EQ(CreateSoundReader("/nonexistent/folder/none.wav", 0), nullptr);
}

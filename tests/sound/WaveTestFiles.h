// Builds WAVE files in memory for the sound tests: PCM chunks, extra chunks and deliberately damaged headers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WaveTest
{
// Little-endian fields.
inline void Put16(std::string& Out, uint32_t Value)
{
    Out += static_cast<char>(Value & 0xFF);
    Out += static_cast<char>((Value >> 8) & 0xFF);
}
inline void Put32(std::string& Out, uint32_t Value)
{
    Put16(Out, Value & 0xFFFF);
    Put16(Out, Value >> 16);
}

// One chunk with its header; a pad byte follows an odd-sized body unless bPad is false.
inline std::string Chunk(const char* Id, const std::string& Body, bool bPad = true)
{
    std::string Out(Id, 4);
    Put32(Out, static_cast<uint32_t>(Body.size()));
    Out += Body;
    if (bPad && (Body.size() & 1)) Out += '\0';
    return Out;
}

struct Format
{
    uint32_t Tag = 1;
    uint32_t Channels = 1;
    uint32_t Rate = 22050;
    uint32_t Bits = 16;
    int32_t AverageBytes = -1; // -1: computed
    uint32_t ChunkSize = 16;   // 16, or 18 with an extra-size word
};

inline std::string FormatChunk(const Format& F)
{
    std::string Body;
    const uint32_t Block = F.Channels * F.Bits / 8;
    Put16(Body, F.Tag);
    Put16(Body, F.Channels);
    Put32(Body, F.Rate);
    Put32(Body, F.AverageBytes >= 0 ? static_cast<uint32_t>(F.AverageBytes) : F.Rate * Block);
    Put16(Body, Block);
    Put16(Body, F.Bits);
    while (Body.size() < F.ChunkSize)
        Body += '\0';
    Body.resize(F.ChunkSize);
    return Chunk("fmt ", Body);
}

// Samples as little-endian 16-bit data.
inline std::string Samples16(const std::vector<int16_t>& Samples)
{
    std::string Out;
    for (int16_t Sample : Samples)
        Put16(Out, static_cast<uint16_t>(Sample));
    return Out;
}

// "RIFF", the size of what follows (or RiffSize when given), "WAVE", then the chunks.
inline std::string Riff(const std::string& Chunks, int64_t RiffSize = -1)
{
    std::string Out("RIFF");
    Put32(Out, RiffSize >= 0 ? static_cast<uint32_t>(RiffSize) : static_cast<uint32_t>(Chunks.size() + 4));
    Out += "WAVE";
    Out += Chunks;
    return Out;
}

// A plain PCM file.
inline std::string Wave(const Format& F, const std::string& Data)
{
    return Riff(FormatChunk(F) + Chunk("data", Data));
}

// Mono 16-bit PCM: Seconds of a square wave of the given amplitude (0: silence).
inline std::string Tone(double Seconds, uint32_t Rate = 22050, int16_t Amplitude = 12000)
{
    const size_t Count = static_cast<size_t>(Seconds * Rate);
    std::vector<int16_t> Samples(Count);
    for (size_t i = 0; i < Count; ++i)
        Samples[i] = (i / 25) % 2 ? Amplitude : static_cast<int16_t>(-Amplitude);
    Format F;
    F.Rate = Rate;
    return Wave(F, Samples16(Samples));
}
} // namespace WaveTest

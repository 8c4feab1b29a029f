// CRLAFileIO: the RLA decoder and the normal colours.
#include "frames/RLAFileIO.h"

#include "files/File.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameChannel.h"
#include "object/ClassInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

// Turns an RLA file held in memory into a colour frame, with separate frames for depth and normals
// where the file has them. LoadRLA fetches the bytes and passes them to ReadFrame, which checks
// the header and sizes first, then rebuilds the frame and decodes it row by row. For each row a
// CScanlineReader is placed at the row's offset and its records are read strictly in stored order,
// because a record's position is known only from the ones before it. NormalToColor stands apart
// from the decoding and works on float vectors.
IMPLEMENT_CLASS_INFO(CRLAFileIO, CFrameImageIO, 1.0f)

namespace
{
const u32 kHeaderSize = 740;
const u32 kProgramOffset = 400;
const u32 kProgramSize = 64;
const u32 kBitsPerChannelOffset = 658;

// The auxiliary channels in stored order: the letter naming each in the program field and its byte planes.
const char kChannelLetters[] = "ZEOUNRCBIGTVW";
const u32 kChannelPlanes[13] = {4, 1, 2, 8, 4, 4, 1, 3, 2, 3, 3, 8, 3};
// A channel's bit number is its index in kChannelLetters and kChannelPlanes, so the two tables and
// these masks must change together.
const u32 kChannelZ = 1u << 0;
const u32 kChannelN = 1u << 4;

int ReadS16(const u8* p)
{
    // Going through u16 to s16 keeps the sign: the bytes FF FE give -2, so window edges may be
    // negative.
    return static_cast<s16>(static_cast<u16>((p[0] << 8) | p[1]));
}

u32 ReadU32(const u8* p)
{
    return (static_cast<u32>(p[0]) << 24) | (static_cast<u32>(p[1]) << 16) | (static_cast<u32>(p[2]) << 8) | p[3];
}

// The channel bits named after the first '(' of the program field; the field need not be terminated.
u32 GetAuxiliaryChannels(const u8* pField)
{
    u32 Channels = 0;
    const void* pOpen = std::memchr(pField, '(', kProgramSize);
    if (!pOpen) return 0;
    // The test for a zero byte must come before strchr, which would otherwise match the terminator
    // of kChannelLetters and set bit 13. Characters not in the table, such as a closing bracket,
    // set nothing; "(ZN)" gives 0x11.
    for (const u8* p = static_cast<const u8*>(pOpen) + 1; p < pField + kProgramSize && *p; ++p)
        if (const char* pLetter = std::strchr(kChannelLetters, *p)) Channels |= 1u << (pLetter - kChannelLetters);
    return Channels;
}

// Reads records from one scanline: each a big-endian byte count and that many bytes of runs that decode to at most
// Width bytes, written Stride bytes apart.
class CScanlineReader
{
public:
    CScanlineReader(const u8* pData, u32 Length, u32 Width) : m_pData(pData), m_Length(Length), m_Width(Width) {}

    // Offset counts from the start of the file. Must succeed before ReadRecord is called, since
    // that subtracts m_Pos from m_Length unsigned.
    bool Start(u32 Offset)
    {
        m_Pos = Offset;
        return Offset < m_Length;
    }

    bool ReadRecord(u8* pDest, u32 Stride)
    {
        if (m_Length - m_Pos < 2) return false;
        const u32 Count = (static_cast<u32>(m_pData[m_Pos]) << 8) | m_pData[m_Pos + 1];
        m_Pos += 2;
        if (Count > m_Length - m_Pos) return false;
        const u8* p = m_pData + m_Pos;
        const u8* pEnd = p + Count;
        // The position moves by the stored count, not by what the runs decode to, so a record with
        // fewer than Width bytes still leaves the next one in the right place.
        m_Pos += Count;
        u32 Done = 0;
        while (p < pEnd)
        {
            // The sign picks the kind of run: 0xFD is -3 and copies the next three bytes, while
            // 0x04 repeats the next byte five times.
            const int Code = static_cast<s8>(*p++);
            if (Code < 0)
            {
                const u32 Literal = static_cast<u32>(-Code);
                // Done never exceeds m_Width, so the subtraction cannot wrap; both the input left
                // and the room left are checked before a byte is written.
                if (Literal > static_cast<u32>(pEnd - p) || Literal > m_Width - Done) return false;
                for (u32 i = 0; i < Literal; ++i)
                    pDest[(Done + i) * Stride] = p[i];
                p += Literal;
                Done += Literal;
            }
            else
            {
                const u32 Repeat = static_cast<u32>(Code) + 1;
                if (p >= pEnd || Repeat > m_Width - Done) return false;
                for (u32 i = 0; i < Repeat; ++i)
                    pDest[(Done + i) * Stride] = *p;
                ++p;
                Done += Repeat;
            }
        }
        return true;
    }

private:
    const u8* m_pData;
    u32 m_Length;
    u32 m_Width;
    u32 m_Pos = 0;
};

// A packed normal: three 10-bit fields (red high) scaled to bytes; 0 stays black.
void UnpackNormal(u32 Value, u8* pPixel)
{
    if (Value == 0)
    {
        pPixel[0] = pPixel[1] = pPixel[2] = 0;
        return;
    }
    // Rounds to the nearest quarter: 512 gives 128. The top value 1023 would give 256, hence the
    // clamp to 255.
    auto Scale = [](u32 Field) { return static_cast<u8>(std::min<u32>((Field + 2) >> 2, 255)); };
    pPixel[2] = Scale((Value >> 20) & 0x3FF);
    pPixel[1] = Scale((Value >> 10) & 0x3FF);
    pPixel[0] = Scale(Value & 0x3FF);
}
} // namespace

// The header and length checks come before the frame is touched, so a file refused by them leaves
// the old picture in place.
int CRLAFileIO::ReadFrame(CFrame* pFrame, const u8* pData, u32 Length, const char* pFileName, int)
{
    if (!pData || Length < kHeaderSize)
    {
        ReportImageFileError(pFileName, "the file is too short for an RLA header");
        return 0;
    }
    if (ReadS16(pData + kBitsPerChannelOffset) != 8)
    {
        ReportImageFileError(pFileName, "only RLA images of 8 bits per channel are read");
        return 0;
    }
    // Both window edges are inclusive: left 0 and right 639 make a width of 640.
    const int Width = ReadS16(pData + 10) - ReadS16(pData + 8) + 1;
    const int Height = ReadS16(pData + 14) - ReadS16(pData + 12) + 1;
    if (Width <= 0 || Height <= 0 || Width > 0xFFFF || Height > 0xFFFF)
    {
        ReportImageFileError(pFileName, "its active window is empty or too large");
        return 0;
    }
    const u32 Channels = GetAuxiliaryChannels(pData + kProgramOffset);
    u32 Records = 4;
    for (u32 Bit = 0; Bit < 13; ++Bit)
        if (Channels & (1u << Bit)) Records += kChannelPlanes[Bit];

    // Before anything is allocated: the scanline table must be present, and the file long enough to hold every
    // scanline at its smallest (each record its count and one two-byte run per 128 pixels).
    const std::size_t TableBytes = static_cast<std::size_t>(Height) * 4;
    // For a width of 640 a record needs at least 2 + 2 * 5 = 12 bytes, so a scanline of the four
    // colour and matte records needs 48.
    const std::size_t SmallestScanline = Records * (2 + 2 * ((static_cast<std::size_t>(Width) + 127) / 128));
    if (TableBytes > Length - kHeaderSize ||
        SmallestScanline * static_cast<std::size_t>(Height) > Length - kHeaderSize - TableBytes)
    {
        ReportImageFileError(pFileName, "the file is shorter than its header says");
        return 0;
    }

    // Fresh pixels: whatever the frame held (planes, a wider pitch, a file image) is not written into.
    RemoveChannels(pFrame);
    pFrame->FreeBuffers();
    if (!pFrame->Create(Width, Height, 32) || !pFrame->m_pBuffer) return 0;
    CFrame* pNormals = nullptr;
    CFrame* pDepths = nullptr;
    if (Channels & kChannelN)
    {
        pNormals = JNEW CFrame;
        AddChannel(pFrame, FRAME_CHANNEL_NORMALS, pNormals);
        pNormals->Create(Width, Height, 24);
    }
    if (Channels & kChannelZ)
    {
        pDepths = JNEW CFrame;
        AddChannel(pFrame, FRAME_CHANNEL_ZBUFFER, pDepths);
        pDepths->Create(Width, Height, 32);
    }

    // Room for the widest channel, which has 8 planes; each plane takes Width consecutive bytes.
    std::unique_ptr<u8[]> pScratch(JNEW u8[static_cast<std::size_t>(Width) * 8]);
    CScanlineReader Reader(pData, Length, static_cast<u32>(Width));
    const u8* pTable = pData + kHeaderSize;
    for (int y = 0; y < Height; ++y)
    {
        // The table runs from the bottom row up: in an image 480 high, row 0 uses entry 479.
        bool bOk = Reader.Start(ReadU32(pTable + 4 * static_cast<std::size_t>(Height - 1 - y)));
        u8* pRow = pFrame->m_pBuffer + static_cast<std::size_t>(pFrame->m_pRowTable[y]) * 4;
        // Red, green, blue, matte into bytes 2, 1, 0, 3 of each pixel.
        for (int Byte : {2, 1, 0, 3})
            bOk = bOk && Reader.ReadRecord(pRow + Byte, 4);
        for (u32 Bit = 0; Bit < 13 && bOk; ++Bit)
        {
            if (!(Channels & (1u << Bit))) continue;
            const u32 Planes = kChannelPlanes[Bit];
            // A record may fill less than the row, so the planes are cleared first to keep bytes
            // of an earlier channel or row from showing through.
            std::memset(pScratch.get(), 0, static_cast<std::size_t>(Width) * Planes);
            for (u32 Plane = 0; Plane < Planes && bOk; ++Plane)
                bOk = Reader.ReadRecord(pScratch.get() + Plane * static_cast<std::size_t>(Width), 1);
            // Channels other than depth and normals are decoded only to move the reader past them.
            if (!bOk || (Bit != 0 && Bit != 4)) continue;
            for (int x = 0; x < Width; ++x)
            {
                // The first plane holds the highest byte: planes 12, 34, 56, 78 in hex make
                // 0x12345678 for the pixel.
                u32 Value = 0;
                for (u32 Plane = 0; Plane < 4; ++Plane)
                    Value = (Value << 8) | pScratch[Plane * static_cast<std::size_t>(Width) + x];
                if (Bit == 0)
                    std::memcpy(pDepths->m_pBuffer + (static_cast<std::size_t>(pDepths->m_pRowTable[y]) + x) * 4,
                                &Value, 4);
                else
                    UnpackNormal(Value,
                                 pNormals->m_pBuffer + (static_cast<std::size_t>(pNormals->m_pRowTable[y]) + x) * 3);
            }
        }
        // By now the frame's former contents are gone and the earlier rows are written, so on
        // failure the caller is left with a partly decoded picture.
        if (!bOk)
        {
            CJString Reason;
            Reason.Format("scanline %d is damaged or lies outside the file", y);
            ReportImageFileError(pFileName, Reason.GetpChars());
            return 0;
        }
    }
    return 1;
}

bool LoadRLA(CFrame* pFrame, const char* pFileName)
{
    CFile File;
    // Failures to open or read return false without a message from here; only ReadFrame reports
    // what is wrong with the contents.
    if (!File.Open(pFileName, CFile::modeRead)) return false;
    const int Length = File.GetLength();
    if (Length <= 0) return false;
    std::unique_ptr<u8[]> pData(JNEW u8[static_cast<std::size_t>(Length)]);
    const bool bRead = File.Read(pData.get(), Length) == Length;
    File.Close();
    if (!bRead) return false;
    CRLAFileIO Reader;
    return Reader.ReadFrame(pFrame, pData.get(), static_cast<u32>(Length), pFileName, 32) != 0;
}

void NormalToColor(CColor* pColor, float x, float y, float z)
{
    // A NaN would survive the division below, and converting it to int is undefined; such a vector
    // is treated as zero and becomes the middle grey 127, 127, 127.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) x = y = z = 0.0f;
    const float Length = std::sqrt(x * x + y * y + z * z);
    if (Length != 0.0f)
    {
        x /= Length;
        y /= Length;
        z /= Length;
    }
    // A unit axis lies in -1 to 1, so each result lies in 0 to 254. The vector (0, 1, 0) gives
    // 127, 0, 127 because y is negated, and (0, 0, 1) gives 127, 127, 254.
    const u32 Red = static_cast<u32>(127 + static_cast<int>(x * 127.0f)) & 0xFF;
    const u32 Green = static_cast<u32>(127 + static_cast<int>(y * -127.0f)) & 0xFF;
    const u32 Blue = static_cast<u32>(127 + static_cast<int>(z * 127.0f)) & 0xFF;
    pColor->SetForGamePalette(Red, Green, Blue, 255);
}

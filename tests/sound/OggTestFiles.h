// Builds Ogg Vorbis files in memory for the sound tests with libvorbis's encoder, and patches their pages.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if TAVOLIN_HAVE_VORBISENC
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#endif

namespace OggTest
{
// Whether this build can encode (libvorbisenc was found).
inline bool CanEncode()
{
#if TAVOLIN_HAVE_VORBISENC
    return true;
#else
    // In such a build Encode returns an empty string and SetGranulePosition changes nothing, so
    // tests ask here first and skip.
    return false;
#endif
}

// Interleaved 16-bit samples: channel c is a sine of 220 x (c + 1) Hz at the given amplitude.
inline std::vector<int16_t> Sines(int Channels, int Rate, double Seconds, double Amplitude = 8000.0)
{
    // The fraction of a frame is cut off: 0.1 s at 22050 Hz is 2205 frames.
    const size_t Frames = static_cast<size_t>(Seconds * Rate);
    std::vector<int16_t> Samples(Frames * static_cast<size_t>(Channels));
    // Sample c of frame i sits at i * Channels + c: in stereo, frame 3 of channel 1 is element 7.
    for (size_t i = 0; i < Frames; ++i)
        for (int c = 0; c < Channels; ++c)
            Samples[i * static_cast<size_t>(Channels) + static_cast<size_t>(c)] = static_cast<int16_t>(
                Amplitude * std::sin(2.0 * M_PI * 220.0 * (c + 1) * static_cast<double>(i) / Rate));
    return Samples;
}

// The samples encoded at a middling quality; empty when the encoder refuses the format or is missing.
inline std::string Encode(const std::vector<int16_t>& Samples, int Channels, int Rate)
{
#if TAVOLIN_HAVE_VORBISENC
    std::string Out;
    vorbis_info Info;
    vorbis_info_init(&Info);
    // Nothing but Info has been set up when this fails, so it is all that needs clearing.
    if (vorbis_encode_init_vbr(&Info, Channels, Rate, 0.5f) != 0)
    {
        vorbis_info_clear(&Info);
        return Out;
    }
    vorbis_comment Comment;
    vorbis_comment_init(&Comment);
    vorbis_dsp_state Dsp;
    vorbis_analysis_init(&Dsp, &Info);
    vorbis_block Block;
    vorbis_block_init(&Dsp, &Block);
    ogg_stream_state Stream;
    ogg_stream_init(&Stream, 1234);
    ogg_packet Header, CommentHeader, CodeHeader;
    // Vorbis requires these three packets first in the stream and in this order.
    vorbis_analysis_headerout(&Dsp, &Comment, &Header, &CommentHeader, &CodeHeader);
    ogg_stream_packetin(&Stream, &Header);
    ogg_stream_packetin(&Stream, &CommentHeader);
    ogg_stream_packetin(&Stream, &CodeHeader);
    ogg_page Page;
    // Page is captured by reference, so each call appends the page filled last. It must run before
    // the next call on Stream, because a page only points into the stream's memory.
    auto Append = [&Out, &Page] {
        Out.append(reinterpret_cast<const char*>(Page.header), static_cast<size_t>(Page.header_len));
        Out.append(reinterpret_cast<const char*>(Page.body), static_cast<size_t>(Page.body_len));
    };
    // Flushing puts out pages that are not yet full, so the audio begins on a fresh page, as
    // Vorbis demands.
    while (ogg_stream_flush(&Stream, &Page))
        Append();
    const size_t Frames = Samples.size() / static_cast<size_t>(Channels);
    size_t Done = 0;
    for (bool bEnd = false; !bEnd;)
    {
        // At most 1024 frames at a time: 11025 frames go in as ten full chunks and one of 785, and
        // the next round finds 0 and ends the stream.
        const size_t Count = Frames - Done < 1024 ? Frames - Done : 1024;
        if (Count == 0)
        {
            // Writing 0 frames tells the encoder that the input is over. Without it the last
            // blocks would stay inside and no packet would be marked as the end.
            vorbis_analysis_wrote(&Dsp, 0);
            bEnd = true;
        }
        else
        {
            float** ppBuffer = vorbis_analysis_buffer(&Dsp, static_cast<int>(Count));
            for (size_t i = 0; i < Count; ++i)
                for (int c = 0; c < Channels; ++c)
                    ppBuffer[c][i] =
                        Samples[(Done + i) * static_cast<size_t>(Channels) + static_cast<size_t>(c)] / 32768.f;
            vorbis_analysis_wrote(&Dsp, static_cast<int>(Count));
            Done += Count;
        }
        while (vorbis_analysis_blockout(&Dsp, &Block) == 1)
        {
            // No packet is taken here, because the bitrate manager hands the packets out below.
            vorbis_analysis(&Block, nullptr);
            vorbis_bitrate_addblock(&Block);
            ogg_packet Packet;
            while (vorbis_bitrate_flushpacket(&Dsp, &Packet))
            {
                ogg_stream_packetin(&Stream, &Packet);
                while (ogg_stream_pageout(&Stream, &Page))
                    Append();
            }
        }
    }
    // Pushes out whatever has not filled a page.
    while (ogg_stream_flush(&Stream, &Page))
        Append();
    // Torn down in reverse: the block and the encoder state refer to Info, so that goes last.
    ogg_stream_clear(&Stream);
    vorbis_block_clear(&Block);
    vorbis_dsp_clear(&Dsp);
    vorbis_comment_clear(&Comment);
    vorbis_info_clear(&Info);
    return Out;
#else
    (void)Samples, (void)Channels, (void)Rate;
    return std::string();
#endif
}

// The byte offsets of the pages of an Ogg stream, in order.
inline std::vector<size_t> PageOffsets(const std::string& Bytes)
{
    std::vector<size_t> Offsets;
    size_t Pos = 0;
    // Walks from header to header and stops at the first place without a tag or without room for
    // the 27 fixed bytes; it does not search onward for a later page.
    while (Pos + 27 <= Bytes.size() && Bytes.compare(Pos, 4, "OggS") == 0)
    {
        // Byte 26 holds the number of segments, and the table after it their lengths. Two segments
        // of 255 and 45 make a body of 300, so the next page starts 27 + 2 + 300 = 329 bytes on.
        const size_t Segments = static_cast<uint8_t>(Bytes[Pos + 26]);
        size_t Body = 0;
        for (size_t i = 0; i < Segments && Pos + 27 + i < Bytes.size(); ++i)
            Body += static_cast<uint8_t>(Bytes[Pos + 27 + i]);
        // A page whose body is cut short is still listed; Pos then lies past the end and the loop
        // is over.
        Offsets.push_back(Pos);
        Pos += 27 + Segments + Body;
    }
    return Offsets;
}

// Sets a page's granule position and recomputes its checksum, so that the page still reads as valid.
inline void SetGranulePosition(std::string& Bytes, size_t PageOffset, int64_t Granule)
{
#if TAVOLIN_HAVE_VORBISENC
    // The position occupies bytes 6 to 13 of the header, lowest byte first: 2^40 sets byte 11 to 1
    // and the others to 0.
    for (int i = 0; i < 8; ++i)
        Bytes[PageOffset + 6 + static_cast<size_t>(i)] =
            static_cast<char>((static_cast<uint64_t>(Granule) >> (8 * i)) & 0xFF);
    unsigned char* pHeader = reinterpret_cast<unsigned char*>(&Bytes[PageOffset]);
    // PageOffset must be the start of a complete page, since both lengths are taken from the
    // header found there.
    const long HeaderLength = 27 + pHeader[26];
    long BodyLength = 0;
    for (long i = 0; i < pHeader[26]; ++i)
        BodyLength += pHeader[27 + i];
    ogg_page Page;
    Page.header = pHeader;
    Page.header_len = HeaderLength;
    Page.body = pHeader + HeaderLength;
    Page.body_len = BodyLength;
    // The checksum covers header and body, so it is computed after the new position is in place;
    // it is written straight into Bytes through pHeader.
    ogg_page_checksum_set(&Page);
#else
    (void)Bytes, (void)PageOffset, (void)Granule;
#endif
}
} // namespace OggTest

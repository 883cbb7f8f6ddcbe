/*
 * Turns sample buffers into WAV or Ogg Vorbis bytes held in one string, then writes the whole file
 * in one go through writeFile. Both WAV overloads gather pointers to their channels and share
 * writeWavFrames, which puts a 44-byte header before interleaved 16-bit little-endian samples.
 * writeOgg drives libvorbis: it emits the three header packets, feeds the samples in chunks, and
 * collects every page until the end-of-stream page. All writers return false when encoding or
 * writing fails.
 */
#include "AudioFile.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace sg
{
namespace
{
int16_t toPcm(float v)
{
    const float s = std::clamp(v, -1.0f, 1.0f) * 32767.0f;
    return static_cast<int16_t>(std::lround(s));
}

// Writes the low byte first (little-endian), as the RIFF format needs.
void put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v)
{
    put16(out, static_cast<uint16_t>(v & 0xffff));
    put16(out, static_cast<uint16_t>(v >> 16));
}

// Returns false when the open fails, the write is short, or fclose fails. Once the file is open,
// fclose is called either way.
bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The frame count is taken from channel 0, and every other channel is read for the same number of
// frames. Stereo with 1000 frames gives 4000 data bytes and a RIFF size of 4036.
bool writeWavFrames(const std::string& path, const Mono* channels[], int numChannels)
{
    const uint32_t frames = static_cast<uint32_t>(channels[0]->size());
    const uint32_t dataBytes = frames * 2u * static_cast<uint32_t>(numChannels);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, static_cast<uint16_t>(numChannels));
    put32(out, kRate);
    put32(out, kRate * 2u * static_cast<uint32_t>(numChannels));
    put16(out, static_cast<uint16_t>(2 * numChannels));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    // Writes frame by frame, so the channels are interleaved within each frame.
    for (uint32_t i = 0; i < frames; ++i)
        for (int c = 0; c < numChannels; ++c)
            put16(out, static_cast<uint16_t>(toPcm((*channels[c])[i])));
    return writeFile(path, out);
}
} // namespace

bool writeWav(const std::string& path, const Mono& samples)
{
    const Mono* channels[] = {&samples};
    return writeWavFrames(path, channels, 1);
}

bool writeWav(const std::string& path, const Stereo& samples)
{
    const Mono* channels[] = {&samples.l, &samples.r};
    return writeWavFrames(path, channels, 2);
}

// Returns false early only when VBR init fails, and then only vi has to be cleared. After that,
// the result comes from the file write alone.
bool writeOgg(const std::string& path, const Stereo& samples, float quality, int serial)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 2, kRate, quality) != 0)
    {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "quellvane soundgen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    std::string out;
    auto appendPage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing here puts the header packets on their own pages ahead of any audio.
    while (ogg_stream_flush(&os, &page) != 0)
        appendPage(page);

    // Chunks of at most 4096 frames go to the encoder. A zero-length chunk tells it the input has
    // ended, and the loop runs on until a page carries end of stream.
    const size_t total = samples.size();
    const size_t chunk = 4096;
    size_t done = 0;
    bool eos = false;
    while (!eos)
    {
        const size_t n = std::min(chunk, total - done);
        if (n == 0)
        {
            vorbis_analysis_wrote(&vd, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::memcpy(buffer[0], &samples.l[done], n * sizeof(float));
            std::memcpy(buffer[1], &samples.r[done], n * sizeof(float));
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1)
        {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet))
            {
                ogg_stream_packetin(&os, &packet);
                // Once the end-of-stream page has been appended, no further pages are taken.
                while (!eos && ogg_stream_pageout(&os, &page) != 0)
                {
                    appendPage(page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
        // If the end signal produced no end-of-stream page, whatever the stream still holds is
        // flushed and the loop ends.
        if (n == 0 && !eos)
        {
            // Everything is written; flush what the stream still holds.
            while (ogg_stream_flush(&os, &page) != 0)
                appendPage(page);
            eos = true;
        }
    }

    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return writeFile(path, out);
}
} // namespace sg

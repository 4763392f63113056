#pragma once
// Files for the H8Q upload tests, made byte by byte from their formats: PNG pictures of any size, bit depth,
// colour type and interlace (uncompressed deflate blocks, real CRCs), and display-flash data files with the
// header, layout block and checksum the controller expects.

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace h8q_test {

inline void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(std::uint8_t(v >> shift));
}

inline std::uint32_t PngCrc(const std::uint8_t* bytes, std::size_t n)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 1 ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data)
{
    PutBig32(out, std::uint32_t(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBig32(out, PngCrc(out.data() + start, out.size() - start));
}

struct PngShape {
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    std::uint8_t depth = 8;
    std::uint8_t colourType = 6;
    std::uint8_t interlace = 0; // Adam7 only for 1 x 1, where it stores the same bytes
    std::size_t trailing = 0;   // bytes after the end chunk
};

// A PNG of the shape, every pixel zero.
inline std::vector<std::uint8_t> MakePng(const PngShape& s)
{
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<std::uint8_t> header;
    PutBig32(header, s.width);
    PutBig32(header, s.height);
    header.insert(header.end(), {s.depth, s.colourType, 0, 0, s.interlace});
    PutChunk(png, "IHDR", header);
    if (s.colourType == 3)
        PutChunk(png, "PLTE", {10, 20, 30});
    const std::size_t channels = s.colourType == 2 ? 3 : s.colourType == 4 ? 2 : s.colourType == 6 ? 4 : 1;
    const std::size_t row = 1 + s.width * channels * s.depth / 8;
    const std::vector<std::uint8_t> raw(row * s.height, 0);
    // zlib around stored deflate blocks.
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n >= raw.size() ? 1 : 0);
        z.insert(z.end(), {std::uint8_t(n), std::uint8_t(n >> 8), std::uint8_t(~n), std::uint8_t(~n >> 8)});
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + n));
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    PutBig32(z, b << 16 | a);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    png.insert(png.end(), s.trailing, 0x55);
    return png;
}

// The block the display controller's flash layout puts first.
inline const std::vector<std::uint8_t> kEveLayout = {
    0xFE, 0xFE, 0x02, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xFF, 0x01, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xFD, 0xFD, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xF4, 0x10, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

struct EveShape {
    std::size_t size = 200; // the whole file
    std::uint16_t field2 = 7;
    std::uint32_t field4 = 5;
    std::int64_t checksumDelta = 0; // added to the right checksum
    bool layoutIntact = true;
};

// A flash data file: the header, the layout block, then bytes i * 7 + 3 to the size.
inline std::vector<std::uint8_t> MakeEveFile(const EveShape& s)
{
    std::vector<std::uint8_t> file(s.size);
    for (std::size_t i = 0; i < s.size; ++i)
        file[i] = std::uint8_t(i * 7 + 3);
    for (std::size_t i = 0; i < kEveLayout.size() && 16 + i < s.size; ++i)
        file[16 + i] = kEveLayout[i];
    if (!s.layoutIntact && s.size > 40)
        file[40] ^= 0xFF;
    std::uint32_t sum = 0;
    for (std::size_t at = 16; at < s.size; at += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && at + k < s.size; ++k)
            word |= std::uint32_t(file[at + k]) << (8 * k);
        sum += word;
    }
    std::vector<std::uint8_t> head = {0x12, 0x34, std::uint8_t(s.field2 >> 8), std::uint8_t(s.field2)};
    PutBig32(head, s.field4);
    PutBig32(head, 0xCAFE);
    PutBig32(head, std::uint32_t(sum + std::uint32_t(s.checksumDelta)));
    for (std::size_t i = 0; i < head.size() && i < s.size; ++i)
        file[i] = head[i];
    return file;
}

} // namespace h8q_test

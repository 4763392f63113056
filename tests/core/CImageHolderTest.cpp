/*
 * Builds small PNG files byte by byte and checks three things about the image holder: it reads
 * their size and pixels, it drops a picture it cannot read, and it finds numbered resource
 * pictures. MakePng assembles each file using PutChunk, which frames a chunk with its length and
 * CRC, and PutBigEndian, which writes each number most significant byte first. Resource pictures
 * sit in a png folder inside the folder named by SONDERA_RESOURCES, under the number with .png
 * added.
 */
#include "core/CImageHolder.h"

#include "platform/Bitmap.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"

#include <boost/crc.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes the low byte at each shift, so 0x11223344 goes out as 11 22 33 44.
void PutBigEndian(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += char(v >> shift);
}

void PutChunk(std::string& out, const char* type, const std::string& data)
{
    // The length counts only the data, while the CRC covers the four type letters and the data, as
    // PNG requires.
    PutBigEndian(out, uint32_t(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    boost::crc_32_type crc;
    crc.process_bytes(typed.data(), typed.size());
    PutBigEndian(out, crc.checksum());
}

// A PNG of 8-bit RGBA pixels, rows top to bottom, built by hand: signature,
// IHDR, one IDAT holding a zlib stream of stored (uncompressed) blocks, IEND.
std::string MakePng(int width, int height, const std::vector<uint32_t>& rgba)
{
    // Every row begins with its filter byte. Each pixel then follows as R, G, B, A, since the
    // values are given as 0xRRGGBBAA and written big-endian.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0'; // filter: none
        for (int x = 0; x < width; ++x)
            PutBigEndian(raw, rgba[size_t(y * width + x)]);
    }
    std::string zlib("\x78\x01", 2);
    zlib += '\x01'; // final stored block; fits, the test images are small
    // The stored block's length goes low byte first, followed by its ones' complement. A 4 x 4
    // image has 4 rows of 17 bytes, 68 = 0x44 in all, giving 44 00 BB FF. These two bytes limit
    // one block to 65535 bytes.
    zlib += char(raw.size() & 0xFF);
    zlib += char(raw.size() >> 8);
    zlib += char(~raw.size() & 0xFF);
    zlib += char((~raw.size() >> 8) & 0xFF);
    zlib += raw;
    // The Adler-32 of the uncompressed data, which ends every zlib stream, written big-endian.
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    PutBigEndian(zlib, (b << 16) | a);

    std::string ihdr;
    PutBigEndian(ihdr, uint32_t(width));
    PutBigEndian(ihdr, uint32_t(height));
    ihdr += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA, deflate, no filter, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", ihdr);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", "");
    return png;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(CImageHolder, LoadsAPngFileWithItsSizeAndPixels)
{
    CScratchFolder folder;
    // 3 x 2: red, green, blue / white, black, half-transparent red.
    WriteFile(folder / "picture.png", MakePng(3, 2,
                                              {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, //
                                               0xFFFFFFFF, 0x000000FF, 0xFF000080}));
    CImageHolder image((folder / "picture.png").string());
    EXPECT_EQ(image.GetWidth(), 3);
    EXPECT_EQ(image.GetHeight(), 2);
    ASSERT_NE(image.GetImage(), nullptr);
    Gdiplus::Color pixel;
    // GDI+ reports colours as ARGB, so the blue pixel given as 0x0000FFFF comes back as
    // 0xFF0000FF.
    ASSERT_EQ(image.GetImage()->GetPixel(2, 0, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xFF0000FFu);
    ASSERT_EQ(image.GetImage()->GetPixel(0, 1, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetValue(), 0xFFFFFFFFu);
    ASSERT_EQ(image.GetImage()->GetPixel(2, 1, &pixel), Gdiplus::Ok);
    EXPECT_EQ(pixel.GetA(), 0x80);

    // The file is read whole: it can go while the picture stays.
    std::filesystem::remove(folder / "picture.png");
    EXPECT_EQ(image.GetWidth(), 3);
}

TEST(CImageHolder, UnreadableFileEmptiesTheHolder)
{
    CScratchFolder folder;
    WriteFile(folder / "good.png", MakePng(1, 1, {0x11223344}));
    WriteFile(folder / "bad.png", "not a picture at all");
    // Half of a valid file: the signature and header survive but the pixel data is cut off.
    const std::string cut = MakePng(4, 4, std::vector<uint32_t>(16, 0xFF00FF00));
    WriteFile(folder / "cut.png", cut.substr(0, cut.size() / 2));

    for (const char* name : {"bad.png", "cut.png", "missing.png"}) {
        // Each case starts from a holder with a good picture, so its emptying is visible.
        CImageHolder image((folder / "good.png").string());
        ASSERT_EQ(image.GetWidth(), 1);
        image.LoadFile((folder / name).string().c_str());
        EXPECT_EQ(image.GetWidth(), 0) << name;
        EXPECT_EQ(image.GetHeight(), 0) << name;
        EXPECT_EQ(image.GetImage(), nullptr) << name;
    }
}

TEST(CImageHolder, ResourcePicturesAreFoundByTheirNumber)
{
    CScratchFolder resources;
    ScopedEnvironment environment;
    environment.Set("SONDERA_RESOURCES", resources.Path().string());
    std::filesystem::create_directories(resources / "png");
    WriteFile(resources / "png" / "4004.png", MakePng(2, 5, std::vector<uint32_t>(10, 0xFFFFFFFF)));
    // 4005 exists but is empty and 4006 does not exist at all, and both must leave the holder with
    // nothing.
    WriteFile(resources / "png" / "4005.png", "");

    const CImageHolder found(uint32_t{4004});
    EXPECT_EQ(found.GetWidth(), 2);
    EXPECT_EQ(found.GetHeight(), 5);
    for (uint32_t id : {4005u, 4006u}) {
        const CImageHolder empty(id);
        EXPECT_EQ(empty.GetWidth(), 0) << id;
        EXPECT_EQ(empty.GetHeight(), 0) << id;
        EXPECT_EQ(empty.GetImage(), nullptr) << id;
    }
}

} // namespace

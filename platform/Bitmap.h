#pragma once
// A GDI+-style bitmap in 32-bit premultiplied ARGB: made empty of a size, or read from PNG or
// JPEG bytes or files. A bitmap that could not be read has width and height 0 and a failing
// GetLastStatus; drawing it draws nothing.

#include "platform/GdiplusTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gdiplus {

class Bitmap {
public:
    // A transparent bitmap.
    Bitmap(int width, int height);
    // Reads the whole file and closes it; the file is not kept open.
    explicit Bitmap(const std::string& utf8Path);
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    ~Bitmap();

    static std::unique_ptr<Bitmap> FromMemory(const std::uint8_t* bytes, std::size_t length);
    // A PNG picture of the program's resources (resources/png/<id>.png); empty when missing.
    static std::unique_ptr<Bitmap> FromResource(std::uint32_t resourceId);

    Status GetLastStatus() const { return m_status; }
    unsigned GetWidth() const;
    unsigned GetHeight() const;
    Status GetPixel(int x, int y, Color* color) const;
    Status SetPixel(int x, int y, const Color& color);
    std::unique_ptr<Bitmap> Clone(int x, int y, int width, int height) const;
    // Writes a PNG file, or JPEG when the name ends in .jpg or .jpeg.
    Status Save(const std::string& utf8Path) const;

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    Bitmap();

    std::unique_ptr<Impl> m_impl;
    Status m_status = Ok;
};

} // namespace Gdiplus

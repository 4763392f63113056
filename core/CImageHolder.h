#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Gdiplus {
class Bitmap;
}

// A picture for the drawn interface: a PNG of the program's resources, or an
// image file the user chose. A picture that could not be read leaves the
// holder empty: size 0 x 0, and drawing it draws nothing. UI thread only.
class CImageHolder {
public:
    // The PNG resource with that id.
    explicit CImageHolder(uint32_t resourceId);
    explicit CImageHolder(const std::string& utf8Path);
    // A picture the program drew itself; null leaves the holder empty.
    explicit CImageHolder(std::unique_ptr<Gdiplus::Bitmap> bitmap);
    CImageHolder(const CImageHolder&) = delete;
    CImageHolder& operator=(const CImageHolder&) = delete;
    ~CImageHolder();

    // Replaces the picture with the file's; the file is read whole and not
    // kept open. A file that cannot be read empties the holder.
    void LoadFile(const char* utf8Path);

    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // Null when the holder is empty.
    Gdiplus::Bitmap* GetImage() const { return m_bitmap.get(); }

private:
    void Keep(std::unique_ptr<Gdiplus::Bitmap> bitmap);

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
};

/*
 * Wraps at most one GDI+ bitmap, made from a resource, a file or the caller. Every source passes
 * through Keep, which holds the bitmap only if it read without error and has nonzero width and
 * height. Otherwise width, height and image read 0, 0 and null.
 */
#include "core/CImageHolder.h"

#include "platform/Bitmap.h"

CImageHolder::CImageHolder(uint32_t resourceId)
{
    Keep(Gdiplus::Bitmap::FromResource(resourceId));
}

CImageHolder::CImageHolder(std::unique_ptr<Gdiplus::Bitmap> bitmap)
{
    Keep(std::move(bitmap));
}

CImageHolder::CImageHolder(const std::string& utf8Path)
{
    LoadFile(utf8Path.c_str());
}

CImageHolder::~CImageHolder() = default;

void CImageHolder::LoadFile(const char* utf8Path)
{
    // The previous picture goes first, so a null path or a failed read leaves the holder empty
    // rather than with the old picture.
    m_bitmap.reset();
    if (!utf8Path)
        return;
    Keep(std::make_unique<Gdiplus::Bitmap>(std::string(utf8Path)));
}

int32_t CImageHolder::GetWidth() const
{
    // An empty holder reports 0 without touching a bitmap.
    return m_bitmap ? static_cast<int32_t>(m_bitmap->GetWidth()) : 0;
}

int32_t CImageHolder::GetHeight() const
{
    return m_bitmap ? static_cast<int32_t>(m_bitmap->GetHeight()) : 0;
}

void CImageHolder::Keep(std::unique_ptr<Gdiplus::Bitmap> bitmap)
{
    // A bitmap that failed to read is not kept, so "empty" has one meaning.
    if (bitmap && bitmap->GetLastStatus() == Gdiplus::Ok && bitmap->GetWidth() > 0 && bitmap->GetHeight() > 0)
        m_bitmap = std::move(bitmap);
    else
        m_bitmap.reset();
}

/*
 * CBitmap owns the image that a CDC paints into once the bitmap is selected with SelectObject.
 * Creating or dropping that image flushes the surface first. The recorded dimension is bookkeeping
 * only.
 */
#include "platform/CBitmap.h"

#include "platform/CDCImpl.h"

CBitmap::CBitmap() : m_impl(std::make_unique<Impl>()) {}

CBitmap::~CBitmap() = default;

bool CBitmap::CreateCompatibleBitmap(CDC* /*reference*/, int width, int height)
{
    m_impl->surface.Flush();
    m_impl->surface.image = PlatformQt::MakeImage(width, height);
    // A size of zero or less gives a null image and still returns true; only a positive size that
    // cannot be allocated fails. Filling a null image does nothing.
    if (m_impl->surface.image.isNull() && width > 0 && height > 0)
        return false;
    // A new screen-compatible bitmap is black, as GDI makes it.
    m_impl->surface.image.fill(QColor(0, 0, 0));
    return true;
}

bool CBitmap::DeleteObject()
{
    m_impl->surface.Flush();
    m_impl->surface.image = QImage();
    return true;
}

bool CBitmap::IsNull() const
{
    return m_impl->surface.image.isNull();
}

int CBitmap::GetWidth() const
{
    return m_impl->surface.image.width();
}

int CBitmap::GetHeight() const
{
    return m_impl->surface.image.height();
}

SIZE CBitmap::SetBitmapDimension(int width, int height)
{
    SIZE previous = m_dimension;
    m_dimension = SIZE{width, height};
    return previous;
}

/*
 * Gdiplus::Bitmap keeps its pixels as a Qt image inside the Impl's surface. The constructors and
 * the From* factories fill that image, turning anything they read into premultiplied ARGB32, and
 * they record failure in m_status instead of throwing. Each failure path here leaves the image
 * null, so width and height read 0. Pixel access, cloning and saving flush the surface before
 * touching the image. GetPixel and SetPixel convert between the caller's straight-alpha colours
 * and the premultiplied values that are stored.
 */
#include "platform/Bitmap.h"

#include "platform/CResources.h"
#include "platform/QtDrawing.h"

#include <QImageReader>
#include <QString>

namespace Gdiplus {

Bitmap::Bitmap() : m_impl(std::make_unique<Impl>()) {}

Bitmap::Bitmap(int width, int height) : Bitmap()
{
    // A zero or negative side gives InvalidParameter and a null image, before any allocation is
    // tried.
    if (width <= 0 || height <= 0) {
        m_status = InvalidParameter;
        return;
    }
    // Only a null result from MakeImage for a positive size counts as OutOfMemory.
    m_impl->surface.image = PlatformQt::MakeImage(width, height);
    if (m_impl->surface.image.isNull())
        m_status = OutOfMemory;
}

Bitmap::Bitmap(const std::string& utf8Path) : Bitmap()
{
    QImageReader reader(QString::fromStdString(utf8Path));
    QImage image = reader.read();
    if (image.isNull()) {
        // Only a missing file is told apart; every other read failure, a corrupt file included,
        // reports UnknownImageFormat.
        m_status = reader.error() == QImageReader::FileNotFoundError ? FileNotFound : UnknownImageFormat;
        return;
    }
    // The conversion means pixel reads and writes see one premultiplied layout, whatever format
    // the file held.
    m_impl->surface.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

Bitmap::~Bitmap() = default;

std::unique_ptr<Bitmap> Bitmap::FromMemory(const std::uint8_t* bytes, std::size_t length)
{
    std::unique_ptr<Bitmap> bitmap(new Bitmap());
    QImage image;
    // A null pointer, a zero length or undecodable bytes still return a bitmap, not null: it is
    // empty and carries UnknownImageFormat.
    if (!bytes || length == 0 || !image.loadFromData(bytes, int(length))) {
        bitmap->m_status = UnknownImageFormat;
        return bitmap;
    }
    bitmap->m_impl->surface.image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return bitmap;
}

std::unique_ptr<Bitmap> Bitmap::FromResource(std::uint32_t resourceId)
{
    auto bytes = CResources::Load("png", resourceId, "png");
    if (!bytes) {
        std::unique_ptr<Bitmap> empty(new Bitmap());
        empty->m_status = FileNotFound;
        return empty;
    }
    // Bytes that are found but are not an image fail inside FromMemory as UnknownImageFormat, not
    // FileNotFound.
    return FromMemory(bytes->data(), bytes->size());
}

unsigned Bitmap::GetWidth() const
{
    return unsigned(std::max(0, m_impl->surface.image.width()));
}

unsigned Bitmap::GetHeight() const
{
    return unsigned(std::max(0, m_impl->surface.image.height()));
}

Status Bitmap::GetPixel(int x, int y, Color* color) const
{
    QImage& image = m_impl->surface.image;
    // valid() is false for every point of a null image, so an empty bitmap always answers
    // InvalidParameter.
    if (!color || !image.valid(x, y))
        return InvalidParameter;
    m_impl->surface.Flush();
    *color = PlatformQt::FromQRgb(qUnpremultiply(image.pixel(x, y)));
    return Ok;
}

Status Bitmap::SetPixel(int x, int y, const Color& color)
{
    QImage& image = m_impl->surface.image;
    if (!image.valid(x, y))
        return InvalidParameter;
    m_impl->surface.Flush();
    // The colour is premultiplied and replaces the pixel without blending: 0x80FF0000 is stored as
    // about 0x80800000, and GetPixel turns it back into roughly the same value.
    image.setPixel(x, y, qPremultiply(QRgb(color.GetValue())));
    return Ok;
}

std::unique_ptr<Bitmap> Bitmap::Clone(int x, int y, int width, int height) const
{
    std::unique_ptr<Bitmap> copy(new Bitmap());
    m_impl->surface.Flush();
    QRect area(x, y, width, height);
    // The area must lie wholly inside the image. On a 100x50 bitmap, Clone(90, 0, 20, 10) fails
    // because it reaches 10 columns past the edge. Failure still returns a bitmap, empty and
    // carrying InvalidParameter.
    if (width <= 0 || height <= 0 || !m_impl->surface.image.rect().contains(area)) {
        copy->m_status = InvalidParameter;
        return copy;
    }
    copy->m_impl->surface.image = m_impl->surface.image.copy(area);
    return copy;
}

Status Bitmap::Save(const std::string& utf8Path) const
{
    m_impl->surface.Flush();
    if (m_impl->surface.image.isNull())
        return InvalidParameter;
    // The format follows the extension (".jpg" writes JPEG); anything else is PNG.
    QString path = QString::fromStdString(utf8Path);
    const char* format =
        path.endsWith(".jpg", Qt::CaseInsensitive) || path.endsWith(".jpeg", Qt::CaseInsensitive) ? "JPEG" : "PNG";
    // Any failure by Qt to write the file is reported as Win32Error.
    return m_impl->surface.image.save(path, format) ? Ok : Win32Error;
}

} // namespace Gdiplus

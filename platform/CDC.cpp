/*
 * CDC carries out GDI-style calls through a QPainter that comes either from outside (CPaintDC,
 * painting a window) or from the surface of the selected bitmap (a memory DC). Impl::Painter
 * returns that painter reset to identity, full opacity, source-over and the DC's clip on every
 * call, so no state carries over between calls. The clip is a QRegion plus the hasClip flag;
 * without it the whole bounds are drawable. The pixel calls bypass the painter and work on the
 * surface image directly after a flush.
 */
#include "platform/CDC.h"

#include "platform/CDCImpl.h"

#include <cstring>

QPainter* CDC::Impl::Painter()
{
    // An external painter takes precedence over a selected bitmap; with neither, drawing calls
    // find no painter and do nothing.
    QPainter* painter = external ? external : (surface ? surface->Painter() : nullptr);
    if (!painter)
        return nullptr;
    painter->resetTransform();
    painter->setOpacity(1.0);
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (hasClip)
        painter->setClipRegion(clip);
    else
        painter->setClipping(false);
    return painter;
}

QRect CDC::Impl::Bounds() const
{
    // A memory DC with no bitmap, and the screen DC, have empty bounds.
    if (external)
        return externalBounds;
    return surface ? surface->image.rect() : QRect();
}

void CDC::Impl::Flush()
{
    if (surface)
        surface->Flush();
}

CPaintDC::CPaintDC(QPainter* painter, const QRect& bounds, const QRegion& updateRegion)
{
    m_impl->external = painter;
    m_impl->externalBounds = bounds;
    // The update region becomes the clip, so painting stays inside the part of the window being
    // repainted.
    m_impl->clip = updateRegion;
    m_impl->hasClip = true;
}

CDC::CDC() : m_impl(std::make_unique<Impl>()) {}

// The selected bitmap closes its own painter when it goes; the DC may outlive or predecease it.
CDC::~CDC() = default;

CDC* CDC::GetScreenDC()
{
    // One screen DC is made on first use and never deleted. It has no surface, so drawing on it
    // does nothing and its bounds are empty.
    static CDC* screen = [] {
        auto* dc = new CDC();
        dc->m_impl->isScreen = true;
        return dc;
    }();
    return screen;
}

bool CDC::CreateCompatibleDC(CDC* /*reference*/)
{
    // The reference is ignored. Any selected bitmap and clip are dropped, so the DC starts out
    // empty.
    DeleteDC();
    m_impl->isMemory = true;
    return true;
}

bool CDC::DeleteDC()
{
    if (m_impl->surface)
        m_impl->surface->Flush();
    m_impl->surface = nullptr;
    m_impl->hasClip = false;
    m_impl->clip = QRegion();
    m_bitmap = nullptr;
    m_impl->isMemory = false;
    return true;
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    CBitmap* previous = m_bitmap;
    // The old surface is flushed before the DC lets go of it. Only a pointer to the new bitmap is
    // kept, so it must stay alive while it is selected; null deselects it.
    if (m_impl->surface)
        m_impl->surface->Flush();
    m_bitmap = bitmap;
    m_impl->surface = bitmap ? &bitmap->GetImpl().surface : nullptr;
    return previous;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
        return PlatformQt::ScreenDpi();
    case HORZRES:
        return m_impl->Bounds().width();
    case VERTRES:
        return m_impl->Bounds().height();
    default:
        // Indexes not handled here give 0.
        return 0;
    }
}

int CDC::SelectClipRgn(const CRgn* region)
{
    if (!region) {
        m_impl->hasClip = false;
        m_impl->clip = QRegion();
        return SIMPLEREGION;
    }
    // The region is copied by value, so later changes to the CRgn leave the clip alone. An empty
    // region clips everything away and gives NULLREGION.
    m_impl->clip = region->GetImpl().region;
    m_impl->hasClip = true;
    if (m_impl->clip.isEmpty())
        return NULLREGION;
    return m_impl->clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    QRegion rect = right > left && bottom > top ? QRegion(left, top, right - left, bottom - top) : QRegion();
    // With no clip yet, the clip starts from the bounds. On a 200x100 bitmap,
    // IntersectClipRect(150, 50, 300, 80) leaves the 50x30 rectangle from (150, 50), which is
    // SIMPLEREGION. A reversed rectangle clips everything away.
    m_impl->clip = m_impl->hasClip ? m_impl->clip.intersected(rect) : QRegion(m_impl->Bounds()).intersected(rect);
    m_impl->hasClip = true;
    if (m_impl->clip.isEmpty())
        return NULLREGION;
    return m_impl->clip.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

int CDC::GetClipBox(RECT* rect) const
{
    if (!rect)
        return RGN_ERROR;
    // Without a clip the whole bounds are reported, as one rectangle.
    QRect box = m_impl->hasClip ? m_impl->clip.boundingRect() : m_impl->Bounds();
    *rect = box.isEmpty() ? RECT{} : PlatformQt::FromQRect(box);
    if (box.isEmpty())
        return NULLREGION;
    return (!m_impl->hasClip || m_impl->clip.rectCount() == 1) ? SIMPLEREGION : COMPLEXREGION;
}

void CDC::FillSolidRect(const RECT* rect, COLORREF color)
{
    if (rect)
        FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int width, int height, COLORREF color)
{
    QPainter* painter = m_impl->Painter();
    if (!painter || width <= 0 || height <= 0)
        return;
    // Source mode writes the colour, alpha included, over the pixels instead of blending with
    // them.
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->fillRect(QRect(x, y, width, height), PlatformQt::ToQColor(color));
}

namespace {

void BlitImage(QPainter& painter, const QRect& target, const QImage& image, const QPoint& sourceTopLeft)
{
    // The source rectangle has the target's size, so the image is never scaled.
    painter.drawImage(target, image, QRect(sourceTopLeft, target.size()));
}

} // namespace

// The raster operation is ignored: every blit is a plain Source-mode copy. It fails when the
// source has no bitmap.
bool CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD /*rop*/)
{
    if (!source || width <= 0 || height <= 0)
        return false;
    PlatformQt::Surface* from = source->m_impl->surface;
    if (!from || from->image.isNull())
        return false;
    from->Flush();
    QImage part;
    QPoint sourceTopLeft(xSource, ySource);
    if (from == m_impl->surface) {
        // Copying within one bitmap: take the source pixels first.
        part = from->image.copy(xSource, ySource, width, height);
        sourceTopLeft = QPoint(0, 0);
    }
    const QImage& image = part.isNull() ? from->image : part;
    QPainter* painter = m_impl->Painter();
    if (!painter)
        return false;
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    const QRect target(x, y, width, height);
    if (!m_impl->hasClip || m_impl->clip.rectCount() == 1) {
        BlitImage(*painter, target, image, sourceTopLeft);
        return true;
    }
    // What the clip lets through, one rectangle at a time: under a clip of one rectangle a copy between equal pixel
    // formats is a plain copy of rows, where a clip of several makes the engine blend it span by span.
    const QRegion visible = m_impl->clip & target;
    for (const QRect& piece : visible) {
        painter->setClipRect(piece);
        // The source moves with the piece. For a target at (10, 10) and a piece at (30, 10), the
        // source is read 20 columns to the right of sourceTopLeft.
        BlitImage(*painter, piece, image, sourceTopLeft + (piece.topLeft() - target.topLeft()));
    }
    // The painter is left holding the DC's clip instead of the last piece's rectangle.
    painter->setClipRegion(m_impl->clip);
    return true;
}

bool CDC::CopyPixels(const CDC* source, const RECT& rect)
{
    PlatformQt::Surface* to = m_impl->surface;
    const PlatformQt::Surface* from = source ? source->m_impl->surface : nullptr;
    // This copies raw memory with no painter and no clip. Both surfaces must be distinct, share a
    // pixel format and be 32 bits deep; otherwise it returns false and copies nothing.
    if (!to || !from || to == from || to->image.isNull() || from->image.isNull() ||
        to->image.format() != from->image.format() || to->image.depth() != 32)
        return false;
    // A rectangle that reaches past either image is trimmed to the part inside both; nothing left
    // is success with nothing copied.
    const QRect area = PlatformQt::ToQRect(rect) & to->image.rect() & from->image.rect();
    if (area.isEmpty())
        return true;
    // Writing through bits() is safe under an open painter only while the image shares its pixels with no copy:
    // otherwise bits() would detach and leave the painter drawing into the old pixels.
    if (!to->image.isDetached())
        to->Flush();
    const qsizetype toStride = to->image.bytesPerLine();
    const qsizetype fromStride = from->image.bytesPerLine();
    uchar* out = to->image.bits() + area.top() * toStride + area.left() * 4;
    const uchar* in = from->image.constBits() + area.top() * fromStride + area.left() * 4;
    const std::size_t rowBytes = std::size_t(area.width()) * 4;
    // Each pointer moves by its own image's stride, since the two widths may differ.
    for (int y = 0; y < area.height(); ++y, out += toStride, in += fromStride)
        std::memcpy(out, in, rowBytes);
    return true;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color)
{
    if (!m_impl->surface || !m_impl->surface->image.valid(x, y))
        return CLR_INVALID;
    if (m_impl->hasClip && !m_impl->clip.contains(QPoint(x, y)))
        return CLR_INVALID;
    m_impl->surface->Flush();
    // The pixel is written opaque whatever the colour holds, and only inside the clip. The return
    // value is the colour asked for, as GDI returns it.
    m_impl->surface->image.setPixel(x, y, qRgb(GetRValue(color), GetGValue(color), GetBValue(color)));
    return color;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_impl->surface || !m_impl->surface->image.valid(x, y))
        return CLR_INVALID;
    m_impl->surface->Flush();
    QRgb rgb = qUnpremultiply(m_impl->surface->image.pixel(x, y));
    // Alpha is dropped after unpremultiplying, so a transparent pixel reads as black.
    return RGB(BYTE(qRed(rgb)), BYTE(qGreen(rgb)), BYTE(qBlue(rgb)));
}

uint32_t CDC::GetPixelARGB(int x, int y) const
{
    // Outside the image the result is 0, the same as a fully transparent black pixel.
    if (!m_impl->surface || !m_impl->surface->image.valid(x, y))
        return 0;
    m_impl->surface->Flush();
    return uint32_t(qUnpremultiply(m_impl->surface->image.pixel(x, y)));
}

std::vector<uint32_t> CDC::GetPixelsARGB(int width, int height) const
{
    // The result always has width times height entries, laid out with a stride of `width`; pixels
    // outside the image stay 0. For width 4 and height 3 over a 2x2 image, only entries 0, 1, 4
    // and 5 are filled. A negative side gives an empty vector.
    std::vector<uint32_t> pixels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), 0u);
    if (!m_impl->surface || m_impl->surface->image.isNull() || pixels.empty())
        return pixels;
    m_impl->surface->Flush();
    const QImage image = m_impl->surface->image.convertToFormat(QImage::Format_ARGB32);
    const int columns = std::min(width, image.width());
    for (int y = 0; y < std::min(height, image.height()); ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(line, line + columns, pixels.begin() + std::ptrdiff_t(y) * width);
    }
    return pixels;
}

bool CDC::SaveAsPng(const std::string& utf8Path) const
{
    if (!m_impl->surface || m_impl->surface->image.isNull())
        return false;
    m_impl->surface->Flush();
    // The file is always PNG, whatever its extension.
    return m_impl->surface->image.save(QString::fromStdString(utf8Path), "PNG");
}

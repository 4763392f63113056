/*
 * Holds a Qt region behind a copyable handle. The Create functions replace its contents, and
 * CombineRgn sets it from two other regions. The query functions report the region's kind in GDI
 * terms: empty, one rectangle or several.
 */
#include "platform/CRgn.h"

#include "platform/CDCImpl.h"

CRgn::CRgn() : m_impl(std::make_unique<Impl>()) {}

// Copies deep-copy the region, so two CRgn objects never share one.
CRgn::CRgn(const CRgn& other) : m_impl(std::make_unique<Impl>(*other.m_impl)) {}

CRgn& CRgn::operator=(const CRgn& other)
{
    if (this != &other)
        *m_impl = *other.m_impl;
    return *this;
}

CRgn::~CRgn() = default;

bool CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: (0, 0, 10, 5) gives a region 10 wide and 5 high, covering x
    // 0 to 9 and y 0 to 4. A zero or negative width or height leaves the region empty.
    m_impl->region = QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)).normalized());
    if (right <= left || bottom <= top)
        m_impl->region = QRegion();
    return true;
}

bool CRgn::CreateRectRgnIndirect(const RECT* rect)
{
    return rect && CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom);
}

bool CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    m_impl->region = QRegion(left, top, right - left, bottom - top, QRegion::Ellipse);
    return true;
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    if (!a || (!b && mode != 5))
        return RGN_ERROR;
    QRegion ra = a->m_impl->region;
    QRegion rb = b ? b->m_impl->region : QRegion();
    switch (mode) {
    case RGN_AND:
        m_impl->region = ra.intersected(rb);
        break;
    case RGN_OR:
        m_impl->region = ra.united(rb);
        break;
    case RGN_XOR:
        m_impl->region = ra.xored(rb);
        break;
    case RGN_DIFF:
        m_impl->region = ra.subtracted(rb);
        break;
    default:
        return RGN_ERROR;
    }
    if (m_impl->region.isEmpty())
        return NULLREGION;
    return m_impl->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CRgn::PtInRegion(int x, int y) const
{
    return m_impl->region.contains(QPoint(x, y));
}

int CRgn::GetRgnBox(RECT* rect) const
{
    if (!rect)
        return RGN_ERROR;
    *rect = m_impl->region.isEmpty() ? RECT{} : PlatformQt::FromQRect(m_impl->region.boundingRect());
    if (m_impl->region.isEmpty())
        return NULLREGION;
    return m_impl->region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool CRgn::DeleteObject()
{
    m_impl->region = QRegion();
    return true;
}

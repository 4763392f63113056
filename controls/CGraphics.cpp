/*
 * Owns a GDI+ Graphics over a DC and keeps the latest failing status passed to Check.
 */
#include "controls/CGraphics.h"

#include "platform/Graphics.h"

CGraphics::CGraphics(CDC* dc) : m_graphics(std::make_unique<Gdiplus::Graphics>(dc)) {}

CGraphics::~CGraphics() = default;

Gdiplus::Status CGraphics::Check(Gdiplus::Status status)
{
    if (status != Gdiplus::Ok)
        m_status = status;
    return status;
}

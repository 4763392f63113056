/*
 * Gives pens value semantics: each pen owns its own clone of any brush, so copying and assigning
 * clone again and never share one. Setting a colour drops the brush. Setting a brush keeps the
 * stored colour, which ToQPen ignores while the brush is set.
 */
#include "platform/Pen.h"

namespace Gdiplus {

Pen::Pen(const Color& color, REAL width) : m_color(color), m_width(width) {}

Pen::Pen(const Brush* brush, REAL width) : m_width(width)
{
    // SetBrush refuses a null brush, which leaves the pen with no brush and a default-constructed
    // colour.
    SetBrush(brush);
}

Pen::Pen(const Pen& other)
    : m_color(other.m_color),
      m_brush(other.m_brush ? other.m_brush->Clone() : nullptr),
      m_width(other.m_width),
      m_alignment(other.m_alignment),
      m_startCap(other.m_startCap),
      m_endCap(other.m_endCap),
      m_lineJoin(other.m_lineJoin),
      m_dashStyle(other.m_dashStyle)
{}

Pen& Pen::operator=(const Pen& other)
{
    if (this != &other) {
        // Copying first means a failed clone throws before this pen changes. The swap hands the
        // old brush to copy, which frees it on return.
        Pen copy(other);
        std::swap(m_color, copy.m_color);
        std::swap(m_brush, copy.m_brush);
        m_width = copy.m_width;
        m_alignment = copy.m_alignment;
        m_startCap = copy.m_startCap;
        m_endCap = copy.m_endCap;
        m_lineJoin = copy.m_lineJoin;
        m_dashStyle = copy.m_dashStyle;
    }
    return *this;
}

Pen::~Pen() = default;

Status Pen::SetColor(const Color& color)
{
    m_color = color;
    // With the brush gone, the plain colour is what strokes.
    m_brush.reset();
    return Ok;
}

Status Pen::GetColor(Color* color) const
{
    if (!color)
        return InvalidParameter;
    *color = m_color;
    return Ok;
}

Status Pen::SetBrush(const Brush* brush)
{
    if (!brush)
        return InvalidParameter;
    m_brush = brush->Clone();
    return Ok;
}

Status Pen::SetWidth(REAL width)
{
    // Zero is accepted; only negative widths are refused.
    if (width < 0)
        return InvalidParameter;
    m_width = width;
    return Ok;
}

Status Pen::SetAlignment(PenAlignment alignment)
{
    m_alignment = alignment;
    return Ok;
}

Status Pen::SetStartCap(LineCap cap)
{
    m_startCap = cap;
    return Ok;
}

Status Pen::SetEndCap(LineCap cap)
{
    m_endCap = cap;
    return Ok;
}

Status Pen::SetLineCap(LineCap startCap, LineCap endCap, int /*dashCap*/)
{
    m_startCap = startCap;
    m_endCap = endCap;
    return Ok;
}

Status Pen::SetLineJoin(LineJoin join)
{
    m_lineJoin = join;
    return Ok;
}

Status Pen::SetDashStyle(DashStyle style)
{
    m_dashStyle = style;
    return Ok;
}

} // namespace Gdiplus

#pragma once
// A GDI+-style pen: colour or brush, float width in world units, alignment (centred on the
// outline or inset inside closed figures), caps, join and dash style. Plain data.

#include "platform/Brush.h"

#include <memory>

namespace Gdiplus {

class Pen {
public:
    explicit Pen(const Color& color, REAL width = 1.0f);
    Pen(const Brush* brush, REAL width = 1.0f);
    Pen(const Pen& other);
    Pen& operator=(const Pen& other);
    ~Pen();

    Status SetColor(const Color& color);
    Status GetColor(Color* color) const;
    const Color& GetColor() const { return m_color; }
    Status SetBrush(const Brush* brush);
    // The brush the pen strokes with, or null for its plain colour.
    const Brush* GetBrush() const { return m_brush.get(); }
    Status SetWidth(REAL width);
    REAL GetWidth() const { return m_width; }
    Status SetAlignment(PenAlignment alignment);
    PenAlignment GetAlignment() const { return m_alignment; }
    Status SetStartCap(LineCap cap);
    Status SetEndCap(LineCap cap);
    Status SetLineCap(LineCap startCap, LineCap endCap, int dashCap = 0);
    LineCap GetStartCap() const { return m_startCap; }
    LineCap GetEndCap() const { return m_endCap; }
    Status SetLineJoin(LineJoin join);
    LineJoin GetLineJoin() const { return m_lineJoin; }
    Status SetDashStyle(DashStyle style);
    DashStyle GetDashStyle() const { return m_dashStyle; }

private:
    Color m_color;
    std::unique_ptr<Brush> m_brush;
    REAL m_width = 1.0f;
    PenAlignment m_alignment = PenAlignmentCenter;
    LineCap m_startCap = LineCapFlat;
    LineCap m_endCap = LineCapFlat;
    LineJoin m_lineJoin = LineJoinMiter;
    DashStyle m_dashStyle = DashStyleSolid;
};

} // namespace Gdiplus

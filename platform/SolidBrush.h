/*
 * A brush of one colour, tagged BrushTypeSolidColor so that code holding a Brush can tell its
 * kind. Clone copies the colour into a new SolidBrush.
 */
#pragma once

#include "platform/Brush.h"

namespace Gdiplus {

class SolidBrush : public Brush {
public:
    explicit SolidBrush(const Color& color) : Brush(BrushTypeSolidColor), m_color(color) {}
    Status GetColor(Color* color) const
    {
        // A null out-pointer returns InvalidParameter and writes nothing.
        if (!color)
            return InvalidParameter;
        *color = m_color;
        return Ok;
    }
    const Color& GetColor() const { return m_color; }
    Status SetColor(const Color& color)
    {
        m_color = color;
        return Ok;
    }

    // Brush
    std::unique_ptr<Brush> Clone() const override { return std::make_unique<SolidBrush>(*this); }

private:
    Color m_color;
};

} // namespace Gdiplus

#pragma once
// Base of the GDI+-style brushes. A brush is plain data; the drawing code turns it into the
// painter's own brush when it fills, so brushes can be built and kept without a surface.

#include "platform/GdiplusTypes.h"

#include <memory>

namespace Gdiplus {

class Brush {
public:
    virtual ~Brush() = default;
    BrushType GetType() const { return m_type; }
    virtual std::unique_ptr<Brush> Clone() const = 0;

protected:
    explicit Brush(BrushType type) : m_type(type) {}
    Brush(const Brush&) = default;
    Brush& operator=(const Brush&) = default;

private:
    BrushType m_type;
};

// One colour stop of a gradient: position 0 is the start colour's end, 1 the end colour's.
struct GradientStop {
    REAL position = 0;
    Color color;
};

} // namespace Gdiplus

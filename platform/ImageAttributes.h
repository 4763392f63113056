#pragma once
// Colour adjustment for DrawImage: a 5 x 5 colour matrix applied to each pixel's (R, G, B, A, 1)
// row vector. The common use is an alpha factor in m[3][3].

#include "platform/GdiplusTypes.h"

namespace Gdiplus {

struct ColorMatrix {
    REAL m[5][5] = {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}};
};

class ImageAttributes {
public:
    Status SetColorMatrix(const ColorMatrix* matrix)
    {
        if (!matrix)
            return InvalidParameter;
        m_matrix = *matrix;
        m_hasMatrix = true;
        return Ok;
    }
    Status ClearColorMatrix()
    {
        m_matrix = ColorMatrix();
        m_hasMatrix = false;
        return Ok;
    }
    bool HasColorMatrix() const { return m_hasMatrix; }
    const ColorMatrix& GetColorMatrix() const { return m_matrix; }

private:
    ColorMatrix m_matrix;
    bool m_hasMatrix = false;
};

} // namespace Gdiplus

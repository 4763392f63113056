#pragma once
// A GDI bitmap for a memory device context: the back buffer that a panel paints into and copies
// to its window. 32-bit, premultiplied alpha; new pixels are opaque black as on a screen.

#include "platform/WinTypes.h"

#include <memory>

class CDC;

class CBitmap {
public:
    CBitmap();
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Makes a bitmap of the size for use with reference (any device context, or null for the screen).
    // Replaces any earlier bitmap of this object.
    bool CreateCompatibleBitmap(CDC* reference, int width, int height);
    bool DeleteObject();
    bool IsNull() const;
    int GetWidth() const;
    int GetHeight() const;
    // A size recorded by the caller; it does not change the bitmap.
    SIZE SetBitmapDimension(int width, int height);
    SIZE GetBitmapDimension() const { return m_dimension; }

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
    SIZE m_dimension;
};

#pragma once
// A GDI region of rectangles, used to clip a device context.

#include "platform/WinTypes.h"

#include <memory>

class CRgn {
public:
    CRgn();
    CRgn(const CRgn& other);
    CRgn& operator=(const CRgn& other);
    ~CRgn();

    bool CreateRectRgn(int left, int top, int right, int bottom);
    bool CreateRectRgnIndirect(const RECT* rect);
    bool CreateEllipticRgn(int left, int top, int right, int bottom);
    // RGN_AND 1, RGN_OR 2, RGN_XOR 3, RGN_DIFF 4; returns the region kind or RGN_ERROR.
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    bool PtInRegion(int x, int y) const;
    int GetRgnBox(RECT* rect) const;
    bool DeleteObject();

    struct Impl;
    Impl& GetImpl() const { return *m_impl; }

private:
    std::unique_ptr<Impl> m_impl;
};

constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;

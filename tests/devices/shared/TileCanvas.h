#pragma once
// The offscreen back buffer a family's sidebar row and system-monitor tile are drawn into, and the questions the
// tile tests ask of its pixels: is a bar segment unlit, lit, a lamp red, green or yellow. A fixture derives from it,
// so that its tests reach `dc` and the questions by name. Pictures are written only when SONDERA_SCREENSHOT_DIR
// names a folder, so a normal run leaves no files behind.

#include "foundation/types/CIntRect.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"
#include "platform/WinTypes.h"

#include <string>

class TileCanvas {
public:
    // The unlit part of a meter bar, and the lamps' pure colours, as the tiles paint them.
    static constexpr COLORREF kUnlitBar = 0x323232;
    static constexpr COLORREF kRedLamp = 0x0000FF;
    static constexpr COLORREF kYellowLamp = 0x00FFFF;

    // A black back buffer of width x height at the screen's colour depth.
    TileCanvas(int width, int height);
    ~TileCanvas();
    TileCanvas(const TileCanvas&) = delete;
    TileCanvas& operator=(const TileCanvas&) = delete;

    // Fills the whole buffer black again.
    void Clear();

    bool Is(int x, int y, COLORREF colour) const { return dc.GetPixel(x, y) == colour; }
    bool IsDark(int x, int y) const { return Is(x, y, kUnlitBar); }
    // Neither an unlit segment nor the background.
    bool IsLit(int x, int y) const { return !IsDark(x, y) && !Is(x, y, 0); }
    bool IsRed(int x, int y) const { return Is(x, y, kRedLamp); }
    // A signal lamp's green, whatever its shade.
    bool IsGreenish(int x, int y) const;

    // Writes the whole buffer, or the part of it, to "<dir>/<name>" when SONDERA_SCREENSHOT_DIR names a folder,
    // making the folder if need be; does nothing otherwise.
    void Save(const std::string& name);
    void Save(const std::string& name, const CIntRect& part);

    const int width;
    const int height;
    CDC dc;
    CBitmap bitmap;
};

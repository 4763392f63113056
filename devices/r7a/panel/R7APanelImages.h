#pragma once

#include <cstdint>

class CImageHolder;

// The pictures the R7A panels share: fader and matrix knobs, the faces of the mute, polarity, crosspoint,
// limiter and bypass buttons, the file buttons, the output EQ pane picture, the model pictures and the
// firmware notice. The program draws them itself at their size at 96 dpi; they are known by resource ids. One
// set serves every R7A panel: the first panel that acquires it draws it, the last one that releases it frees
// it. UI thread only.
class R7APanelImages
{
public:
    // How many panels hold the set now.
    static int GetHolderCount();
    // Draws the set when no panel holds it yet; counts one holder more.
    static void Acquire();
    // Counts one holder less; frees the set with the last one.
    static void Release();
    // The picture with that id; null for an id outside the set or while no panel holds it.
    static CImageHolder* Get(uint32_t id);
    // Width and height of the picture at 96 dpi; 0 for an id outside the set.
    static int32_t Width(uint32_t id);
    static int32_t Height(uint32_t id);
};

#pragma once
// Drawing of the fader and the knob, as free functions so that each part can be drawn and pixel-tested alone.
// Every pixel constant is for 96 dpi and scaled with ScaleDpi. UI thread only.

#include "foundation/types/CColour.h"
#include "foundation/types/CIntRect.h"

#include <cstdint>
#include <string>
#include <vector>

class CGraphics;
namespace Gdiplus {
class Bitmap;
}

// ---- fader ----

// The scale beside a fader's travel: major ticks across the control, minor ticks in between, and the numbers
// (whole dB) to the right of the control, the maximum at the top.
struct CFaderScale {
    int32_t maximum = 0;
    int32_t minimum = 0;
    int32_t majorTicks = 10;
    int32_t minorDivisions = 5;
    bool numbers = true;
    unsigned fontPoints = 8;
    CColour colour;
};

// The numbers of the major ticks from top to bottom: "%d" of the whole dB at each tick.
std::vector<std::string> FaderScaleLabels(int32_t maximum, int32_t minimum, int32_t majorTicks);
// Ticks over the track (the knob's centre travels from its top to its bottom), numbers right of the control.
// With a region (the rectangle being repainted), ticks and numbers that lie wholly outside it are left out: the
// clip would leave nothing of them.
void DrawFaderScale(CGraphics* graphics, const CIntRect& control, const CIntRect& track, const CFaderScale& scale,
                    const CIntRect* region = nullptr);
// The slot the knob runs in: a black line with a light shadow, down the middle of the track.
// With a region (the rectangle being repainted), only the part of the slot near it is drawn: the ends it cuts off
// lie far enough outside the region that what falls inside is the same.
void DrawFaderGroove(CGraphics* graphics, const CIntRect& control, const CIntRect& track,
                     const CIntRect* region = nullptr);
// The knob drawn in code (for faders without a knob picture): its drop shadow, then two squares of the
// control's width with gradients from a light tint of the colour to the colour and back, clipped to the
// knob's rounded outline. Lit tints it lighter (the pointer hovers); an outline colour draws its frame.
void DrawFaderKnob(CGraphics* graphics, const CIntRect& knob, int32_t controlWidth, const CColour& colour, bool lit,
                   const CColour* outline);
// The drop shadow alone, under a knob picture.
void DrawFaderKnobShadow(CGraphics* graphics, const CIntRect& knob);

// ---- knob ----

// The knob's sweep: degrees clockwise from straight up.
struct CKnobSweep {
    float start = -150.0f;
    float sweep = 300.0f;
};

// A numbered major tick of the knob's scale: at the first and the last tick and where the number is 0, "%+d" of
// the whole dB.
struct CKnobLabel {
    int32_t tick = 0;
    std::string text;
};
std::vector<CKnobLabel> KnobScaleLabels(int32_t minimum, int32_t maximum, int32_t majorTicks);

struct CKnobScale {
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t majorTicks = 10;
    int32_t minorDivisions = 5;
    bool numbers = false;
    CColour colour;
};
// Ticks around the circle of the control's width, outside it, and the numbers further out.
void DrawKnobScale(CGraphics* graphics, const CIntRect& control, const CKnobSweep& sweep, const CKnobScale& scale);
// The black track over the whole sweep, arcWidth wide, inside the control.
void DrawKnobTrack(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, const CKnobSweep& sweep);
// The value arc on the track, a little narrower, from the start of the sweep to the value's angle.
void DrawKnobValueArc(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, const CKnobSweep& sweep,
                      float valueAngle, const CColour& colour);
// The cap: the picture rotated to the angle at the control's centre; without a picture a round cap with a
// pointer line, drawn inside the arcs.
void DrawKnobCap(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, float angle, Gdiplus::Bitmap* image,
                 const CColour& pointerColour);
// How far the knob's scale reaches beyond the control on each side (numbers included when drawn).
int32_t KnobScaleReach(bool numbers);

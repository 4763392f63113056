/*
 * Paints the parts of a fader and a gain knob onto the Gdiplus::Graphics that CGraphics wraps, and
 * passes each GDI+ status to Check. Every pixel size goes through ScaleDpi. The fader side draws
 * the scale, the groove and a knob built in code over a three-layer shadow; the scale and the
 * groove can skip work outside a repaint region. The knob side maps a value's share of the range
 * to degrees clockwise from straight up, and the ticks, both arcs and the cap all use that
 * convention. Functions that set a clip or a transform save the graphics state and restore it
 * before returning.
 */
#include "controls/GainDrawing.h"

#include "controls/CGraphics.h"
#include "controls/DrawingHelpers.h"
#include "platform/Bitmap.h"
#include "platform/Graphics.h"
#include "platform/GraphicsPath.h"
#include "platform/LinearGradientBrush.h"
#include "platform/Pen.h"
#include "platform/SolidBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

using Gdiplus::REAL;

// Raises red, green and blue by amount each, stopping at 255, and keeps alpha: with amount 70, r =
// 200 gives 255 and r = 100 gives 170.
CColour Lighter(const CColour& colour, int amount)
{
    auto up = [amount](uint8_t c) { return uint8_t(std::min(255, int(c) + amount)); };
    return CColour(colour.a, up(colour.r), up(colour.g), up(colour.b));
}

// Round caps at both ends and on dashes, so grooves, ticks and arcs end in half-discs rather than
// square cuts.
Gdiplus::Pen RoundPen(const Gdiplus::Color& colour, REAL width)
{
    Gdiplus::Pen pen(colour, width);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::LineCapRound);
    // An arc starts with a step of almost no length onto the curve; a mitred join would spike out there.
    pen.SetLineJoin(Gdiplus::LineJoinRound);
    return pen;
}

void Line(CGraphics* graphics, const Gdiplus::Pen& pen, REAL x1, REAL y1, REAL x2, REAL y2)
{
    graphics->Check(graphics->Get()->DrawLine(&pen, x1, y1, x2, y2));
}

// The point at radius from the centre, at angle radians clockwise from straight up.
Gdiplus::PointF OnCircle(REAL cx, REAL cy, double angle, REAL radius)
{
    // Screen y grows downward, so subtracting the cosine puts angle 0 above the centre and a
    // positive sine moves clockwise: angle 0 gives (cx, cy - radius) and pi/2 gives (cx + radius,
    // cy).
    return Gdiplus::PointF(REAL(cx + std::sin(angle) * radius), REAL(cy - std::cos(angle) * radius));
}

} // namespace

// ---- fader ----

std::vector<std::string> FaderScaleLabels(int32_t maximum, int32_t minimum, int32_t majorTicks)
{
    // Labels run from the maximum down, one per major tick, and fewer than two ticks give none.
    // For example maximum 1000, minimum -6000 and 8 ticks step by 1000 hundredths and give 10, 0,
    // -10 down to -60; trunc goes toward zero, so -150 hundredths reads -1.
    std::vector<std::string> labels;
    if (majorTicks < 2)
        return labels;
    const float valueStep = float(maximum - minimum) / float(majorTicks - 1);
    float value = float(maximum);
    for (int32_t i = 0; i < majorTicks; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", int(std::trunc(value / 100.0f)));
        labels.emplace_back(text);
        value -= valueStep;
    }
    return labels;
}

void DrawFaderScale(CGraphics* graphics, const CIntRect& control, const CIntRect& track, const CFaderScale& scale,
                    const CIntRect* region)
{
    // With fewer than two majors there is no spacing to divide by, so nothing is drawn.
    const int32_t m = scale.majorTicks;
    if (m < 2)
        return;
    // The first major sits at track.top and the last at track.bottom: a 270-pixel track with 10
    // majors puts one every 30 pixels.
    const float pixelStep = float(track.Height()) / float(m - 1);
    const Gdiplus::Pen pen = RoundPen(ToColor(scale.colour), 1.0f);
    const std::vector<std::string> labels = FaderScaleLabels(scale.maximum, scale.minimum, m);
    const int32_t width = control.Width();
    // Whether anything drawn within the box (with room for anti-aliased edges and glyphs that overhang their
    // box) can land in the region.
    const int32_t slack = ScaleDpi(4);
    // A null region means the whole control is repainted, so everything counts as reaching it.
    const auto reaches = [&](CIntRect box) {
        box.Inflate(slack, slack, slack, slack);
        return region == nullptr || (box.left < region->right && region->left < box.right && box.top < region->bottom &&
                                     region->top < box.bottom);
    };
    std::vector<Gdiplus::PointF> minors;
    for (int32_t i = 0; i < m; ++i) {
        // Truncating to whole pixels keeps each one-pixel tick on a single pixel row.
        const auto y = REAL(std::trunc(float(track.top) + float(i) * pixelStep));
        if (reaches(CIntRect(control.left, int32_t(y), control.right, int32_t(y) + 1)))
            Line(graphics, pen, REAL(control.left), y, REAL(control.right), y);
        if (scale.numbers) {
            const int32_t yText = track.top + int32_t(std::trunc(float(i) * pixelStep));
            // A box 40 pixels wide and 10 high, starting one pixel right of the control and
            // centred on the tick's row.
            const CIntRect box(control.right + ScaleDpi(1), yText - ScaleDpi(5), control.right + ScaleDpi(41),
                               yText + ScaleDpi(5));
            if (reaches(box))
                DrawTextInRect(graphics, &box, "Oxygen", scale.fontPoints, labels[std::size_t(i)], TEXT_LEFT,
                               &scale.colour);
        }
        // Minor ticks fill the gap below each major, so the last major has none, and fewer than
        // one division means none anywhere.
        if (i == m - 1 || scale.minorDivisions < 1)
            continue;
        const auto yNext = int32_t(std::trunc(float(track.top) + float(i + 1) * pixelStep));
        // Tests the whole gap down to the next major, so one check decides all of its minor ticks.
        if (!reaches(CIntRect(control.left, int32_t(y), control.right, yNext + 1)))
            continue;
        minors.clear();
        // minorDivisions parts need minorDivisions - 1 ticks: 5 divisions of a 30-pixel gap give
        // ticks 6, 12, 18 and 24 pixels below the major, each across the middle half of the
        // control.
        for (int32_t j = 1; j < scale.minorDivisions; ++j) {
            const auto yMinor = REAL(std::trunc(float(track.top) + float(i) * pixelStep +
                                                float(j) * pixelStep / float(scale.minorDivisions)));
            minors.emplace_back(REAL(control.left + width / 4), yMinor);
            minors.emplace_back(REAL(control.right - width / 4), yMinor);
        }
        if (!minors.empty())
            graphics->Check(graphics->Get()->DrawLineList(&pen, minors.data(), int(minors.size() / 2)));
    }
}

void DrawFaderGroove(CGraphics* graphics, const CIntRect& control, const CIntRect& track, const CIntRect* region)
{
    const REAL x = REAL(control.left) + REAL(control.Width()) * 0.5f;
    const REAL width = REAL(ScaleDpi(3));
    const REAL shift = REAL(ScaleDpi(1));
    int32_t top = track.top;
    int32_t bottom = track.bottom;
    // Clamping both ends to the region plus slack shortens the groove for small repaints; a region
    // wholly above or below the track makes the ends cross and nothing is drawn.
    if (region != nullptr) {
        // Well beyond the round caps' reach and the shadow's shift.
        const int32_t slack = ScaleDpi(8);
        top = std::max(top, region->top - slack);
        bottom = std::min(bottom, region->bottom + slack);
        if (bottom < top)
            return;
    }
    // The light copy goes first, shifted one pixel right and down, so the black line drawn over it
    // leaves it showing only on those sides.
    Line(graphics, RoundPen(Gdiplus::Color(0xFFD3D3D3), width), x + shift, REAL(top) + shift, x + shift,
         REAL(bottom) + shift);
    Line(graphics, RoundPen(Gdiplus::Color(0xFF000000), width), x, REAL(top), x, REAL(bottom));
}

void DrawFaderKnobShadow(CGraphics* graphics, const CIntRect& knob)
{
    // Three translucent copies offset 1, 2 and 3 pixels overlap most next to the knob, so the
    // shadow is darkest there and fades outward.
    const CColour shadow(64, 0, 0, 0);
    for (int32_t i = 1; i <= 3; ++i) {
        CIntRect r = knob;
        r.Offset(i * ScaleDpi(1), i * ScaleDpi(1));
        FillRoundRect(graphics, &r, ScaleDpi(4), &shadow);
    }
}

void DrawFaderKnob(CGraphics* graphics, const CIntRect& knob, int32_t controlWidth, const CColour& colour, bool lit,
                   const CColour* outline)
{
    // The shadow goes down before the clip is set, because the clip to the knob's outline would
    // hide it.
    DrawFaderKnobShadow(graphics, knob);
    Gdiplus::Graphics* g = graphics->Get();
    // Restoring this state drops the clip, so the frame drawn afterwards is not cut to the inside
    // of the rounded path.
    const Gdiplus::GraphicsState state = g->Save();
    Gdiplus::GraphicsPath outlinePath;
    AddRoundRectPath(&outlinePath, ScaleDpi(4), knob.left, knob.top, knob.right, knob.bottom);
    graphics->Check(g->SetClip(&outlinePath, Gdiplus::CombineModeIntersect));

    const CColour light = Lighter(colour, lit ? 130 : 70);
    const int32_t w = controlWidth;
    const int32_t pad = ScaleDpi(2);
    // Each square is controlWidth on a side from the knob's left; the gradient span is padded by
    // pad all round, so the square's edges stop short of the pure end colours, and tiling covers
    // points beyond the span.
    auto square = [&](int32_t top, const CColour& from, const CColour& to) {
        const Gdiplus::RectF span(REAL(knob.left - pad), REAL(top - pad), REAL(w + 2 * pad), REAL(w + 2 * pad));
        Gdiplus::LinearGradientBrush brush(span, ToColor(from), ToColor(to), Gdiplus::LinearGradientModeVertical);
        brush.SetWrapMode(Gdiplus::WrapModeTile);
        graphics->Check(g->FillRectangle(&brush, REAL(knob.left), REAL(top), REAL(w), REAL(w)));
    };
    // The upper square fades from the tint down to the colour and the lower one back to the tint,
    // so the knob is plainest where they meet; anything past the two squares is clipped away.
    square(knob.top, light, colour);
    square(knob.top + w, colour, light);
    graphics->Check(g->Restore(state));
    if (outline)
        DrawRoundRect(graphics, &knob, ScaleDpi(4), ScaleDpi(1), outline);
}

// ---- knob ----

std::vector<CKnobLabel> KnobScaleLabels(int32_t minimum, int32_t maximum, int32_t majorTicks)
{
    // Only the first and last ticks and any tick whose whole dB truncates to 0 get a label, with
    // an explicit sign. For example -6000 to 1200 over 7 ticks steps by 1200 and labels tick 0
    // "-60", tick 5 "+0" and tick 6 "+12"; a tick such as -50, within one dB of zero, also
    // truncates to 0 and is labelled.
    std::vector<CKnobLabel> labels;
    if (majorTicks < 2)
        return labels;
    const float step = float(maximum - minimum) / float(majorTicks - 1);
    float u = float(minimum);
    for (int32_t i = 0; i < majorTicks; ++i, u += step) {
        const int number = int(std::trunc(u / 100.0f));
        if (i != 0 && i != majorTicks - 1 && number != 0)
            continue;
        char text[16];
        std::snprintf(text, sizeof text, "%+d", number);
        labels.push_back({i, text});
    }
    return labels;
}

int32_t KnobScaleReach(bool numbers)
{
    // Major ticks end 7 pixels out; a number's box reaches 20 + 15 pixels out.
    return numbers ? ScaleDpi(20) + ScaleDpi(15) + 1 : ScaleDpi(7) + 1;
}

void DrawKnobScale(CGraphics* graphics, const CIntRect& control, const CKnobSweep& sweep, const CKnobScale& scale)
{
    const int32_t majors = scale.majorTicks;
    // An empty range would divide by zero in angleOf, and fewer than two majors leave no step.
    if (majors < 2 || scale.maximum == scale.minimum)
        return;
    const int32_t width = control.Width();
    // Centre and radius both come from the width, so the circle is as wide as the control and
    // touches its top edge whatever its height.
    const REAL cx = REAL(control.left + width / 2);
    const REAL cy = REAL(control.top + width / 2);
    const REAL r = REAL(width / 2);
    const float span = float(scale.maximum - scale.minimum);
    const float majorStep = span / float(majors - 1);
    // Here minorDivisions counts the minor ticks strictly between two majors: 5 divisions of a
    // 1200 step give a minor step of 200, with ticks at +200 to +1000.
    const float minorStep = majorStep / float(scale.minorDivisions + 1);
    const Gdiplus::Pen pen(ToColor(scale.colour), 1.0f);
    auto angleOf = [&](float u) {
        // With the default start -150 and sweep 300, the minimum lands at -150 degrees, the middle
        // of the range at 0 (straight up) and the maximum at 150, then degrees become radians.
        return double((u - float(scale.minimum)) / span * sweep.sweep + sweep.start) * std::numbers::pi / 180.0;
    };
    // A major tick's ticks are drawn together, before its label.
    std::vector<Gdiplus::PointF> ticks;
    // Ticks begin 2 pixels outside the circle; majors reach 7 pixels out and minors 4.
    auto tick = [&](float u, int32_t inner, int32_t outer) {
        const double a = angleOf(u);
        ticks.push_back(OnCircle(cx, cy, a, r + REAL(ScaleDpi(inner))));
        ticks.push_back(OnCircle(cx, cy, a, r + REAL(ScaleDpi(outer))));
    };
    const std::vector<CKnobLabel> labels =
        scale.numbers ? KnobScaleLabels(scale.minimum, scale.maximum, majors) : std::vector<CKnobLabel>();
    const CColour white(255, 255, 255, 255);
    float u = float(scale.minimum);
    for (int32_t i = 0; i < majors; ++i, u += majorStep) {
        tick(u, 2, 7);
        const float nextMajor = u + majorStep;
        // Starts on the major itself and runs to the next one, stopping at the maximum, so the
        // marks at both ends lie under major ticks and none go past the last major.
        for (float minor = u; minor <= nextMajor && minor <= float(scale.maximum); minor += minorStep)
            tick(minor, 2, 4);
        graphics->Check(graphics->Get()->DrawLineList(&pen, ticks.data(), int(ticks.size() / 2)));
        ticks.clear();
        // Labels carry their tick index, so only those of this major are drawn, centred 20 pixels
        // out in a 30 by 12 box.
        for (const CKnobLabel& label : labels) {
            if (label.tick != i)
                continue;
            const Gdiplus::PointF at = OnCircle(cx, cy, angleOf(u), r + REAL(ScaleDpi(20)));
            const CIntRect box(int32_t(at.X) - ScaleDpi(15), int32_t(at.Y) - ScaleDpi(6), int32_t(at.X) + ScaleDpi(15),
                               int32_t(at.Y) + ScaleDpi(6));
            DrawTextInRect(graphics, &box, "Oxygen", 11, label.text, 0, &white);
        }
    }
}

namespace {

void KnobArc(CGraphics* graphics, const CIntRect& control, const Gdiplus::Color& colour, int32_t width,
             float startAngle, float sweepAngle)
{
    const Gdiplus::Pen pen = RoundPen(colour, REAL(width));
    // Insetting the ellipse by half the pen width keeps the stroke inside the control.
    const int32_t inset = width / 2;
    // GDI+ angles: 0 at three o'clock, clockwise.
    graphics->Check(graphics->Get()->DrawArc(&pen, REAL(control.left + inset), REAL(control.top + inset),
                                             REAL(control.Width() - 2 * inset), REAL(control.Height() - 2 * inset),
                                             startAngle - 90.0f, sweepAngle));
}

} // namespace

void DrawKnobTrack(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, const CKnobSweep& sweep)
{
    KnobArc(graphics, control, Gdiplus::Color(0xFF000000), ScaleDpi(arcWidth), sweep.start, sweep.sweep);
}

void DrawKnobValueArc(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, const CKnobSweep& sweep,
                      float valueAngle, const CColour& colour)
{
    // Two pixels narrower than the track but with the same outer edge, because KnobArc insets by
    // half its own width, so the black track shows as a rim on the inner side; the sweep runs from
    // the start to valueAngle.
    KnobArc(graphics, control, ToColor(colour), ScaleDpi(arcWidth) - ScaleDpi(2), sweep.start,
            valueAngle - sweep.start);
}

void DrawKnobCap(CGraphics* graphics, const CIntRect& control, int32_t arcWidth, float angle, Gdiplus::Bitmap* image,
                 const CColour& pointerColour)
{
    Gdiplus::Graphics* g = graphics->Get();
    const REAL cx = REAL(control.left) + REAL(control.Width()) * 0.5f;
    const REAL cy = REAL(control.top) + REAL(control.Height()) * 0.5f;
    const Gdiplus::GraphicsState state = g->Save();
    // Translating and then rotating turns everything drawn afterwards about the centre by angle
    // degrees clockwise, matching the sweep's convention.
    graphics->Check(g->TranslateTransform(cx, cy));
    graphics->Check(g->RotateTransform(angle));
    if (image) {
        const auto w = int32_t(image->GetWidth());
        const auto h = int32_t(image->GetHeight());
        // The picture is drawn at its scaled size and centred on the origin.
        graphics->Check(g->DrawImage(image, -REAL(ScaleDpi(w - 1)) * 0.5f, -REAL(ScaleDpi(h - 1)) * 0.5f,
                                     REAL(ScaleDpi(w)), REAL(ScaleDpi(h))));
    } else {
        // No cap picture: a dark dome lit from the top left, with a pointer from the centre towards the value.
        const REAL radius =
            REAL(std::min(control.Width(), control.Height())) * 0.5f - REAL(ScaleDpi(arcWidth)) - REAL(ScaleDpi(3));
        // The dome sits inside the track with a 3-pixel gap; a control too small for that gives a
        // radius of zero or less and no cap.
        if (radius > 0) {
            const Gdiplus::RectF dome(-radius, -radius, 2 * radius, 2 * radius);
            // The gradient is set up after the rotation, so the highlight turns with the knob.
            Gdiplus::LinearGradientBrush brush(dome, Gdiplus::Color(0xFF5A5A64), Gdiplus::Color(0xFF18181E),
                                               Gdiplus::LinearGradientModeForwardDiagonal);
            graphics->Check(g->FillEllipse(&brush, dome));
            const Gdiplus::Pen rim(Gdiplus::Color(0xFF000000), 1.0f);
            graphics->Check(g->DrawEllipse(&rim, dome));
            const Gdiplus::Pen pointer = RoundPen(ToColor(pointerColour), REAL(ScaleDpi(2)));
            // Drawn straight up from 0.3 of the radius to 2 pixels short of the rim; the rotation
            // turns it to the value's angle.
            Line(graphics, pointer, 0, -radius * 0.3f, 0, -radius + REAL(ScaleDpi(2)));
        }
    }
    graphics->Check(g->Restore(state));
}

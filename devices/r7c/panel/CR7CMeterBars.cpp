/*
 * Draws the R7C's vertical level bars into a device context. Each bar has a top lamp, a column
 * that is dark down to the level and lit below it, and a bottom lamp. DrawBar does the drawing for
 * both public entry points. The lit parts come from a gradient bitmap that is built once, from the
 * first bar's height, and is then reused. DrawModuleSlot reads a module's channels from the
 * device, turns each into a level, a range and a clip state, and lays out one bar per channel.
 */
#include "devices/r7c/panel/CR7CMeterBars.h"

#include "controls/DrawingHelpers.h"
#include "devices/r7c/CR7CDevice.h"
#include "panels/MeterGradient.h"

#include <algorithm>

namespace {

// These are Windows COLORREF values, which store 0x00BBGGRR, so 0x0000FF is red and 0x00FFFF is
// yellow.
constexpr COLORREF kBarDark = 0x323232;
constexpr COLORREF kBarRed = 0x0000FF;
constexpr COLORREF kBarYellow = 0x00FFFF;
// The floor under the top of the bar above which the bottom lamp lights, in dB.
constexpr float kBottomLampSpan = 60.0f;
// The limiter reduction (0.01 dB) below which an output's bar shows full.
constexpr std::int32_t kLimitingAlert = -50;

} // namespace

int CR7CMeterBars::DarkRows(int column, float level, float top, float bottom, bool clip)
{
    if (clip || column <= 0)
        return 0;
    // Signed all the way: a level above the top is a full bar, not a dark one.
    const float rows = (top - level) / (top - bottom) * float(column);
    // Example: column 100, top 0, bottom -40. A level of -10 gives 25 dark rows. A level of 5
    // gives -12.5, which clamps to 0. A level of -50 gives 125, which clamps to 100.
    return std::clamp(int(rows), 0, column);
}

CIntRect CR7CMeterBars::DrawMeterBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom, bool clip,
                                     bool muted)
{
    return DrawBar(dc, bar, level, top, bottom, clip, muted, false);
}

CIntRect CR7CMeterBars::DrawModuleMeterBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom,
                                           bool clip, bool muted)
{
    return DrawBar(dc, bar, level, top, bottom, clip, muted, true);
}

CIntRect CR7CMeterBars::DrawBar(CDC* dc, const CIntRect& bar, float level, float top, float bottom, bool clip,
                                bool muted, bool solid)
{
    if (dc == nullptr)
        return bar;
    // With w = 8: each lamp is 4 rows, with a 4-row gap under the top lamp and above the bottom
    // lamp. The column therefore gets Height() - 16 rows.
    const int w = ScaleDpi(8);
    const int hh = w / 2;
    const int y0 = bar.top + 2 * hh;
    const int column = std::max(0, bar.bottom - w - y0);
    // The gradient is built only when none exists. Bars of a different height reuse it until
    // BuildMeterGradient is called again.
    if (!m_bitmap)
        BuildMeterGradient(bar.Height());
    const int dark = DarkRows(column, level, top, bottom, clip);
    if (dark > 0)
        dc->FillSolidRect(bar.left, y0, w, dark, kBarDark);
    if (column - dark > 0) {
        if (solid)
            dc->FillSolidRect(bar.left, y0 + dark, w, column - dark, kBarYellow);
        else
            dc->BitBlt(bar.left, y0 + dark, w, column - dark, m_dc.get(), 0, dark);
    }
    if (level > top - kBottomLampSpan)
        dc->BitBlt(bar.left, bar.bottom - hh, w, hh, m_dc.get(), 0, m_height - hh);
    else
        dc->FillSolidRect(bar.left, bar.bottom - hh, w, hh, kBarDark);
    dc->FillSolidRect(bar.left, bar.top, w, hh, clip || muted ? kBarRed : kBarDark);
    return bar;
}

void CR7CMeterBars::BuildMeterGradient(int height)
{
    // Clamped to at least 1, so a zero or negative height still gives a one-row gradient.
    m_height = std::max(1, height);
    MakeMeterGradient(m_dc, m_bitmap, ScaleDpi(8), m_height);
}

CIntRect CR7CMeterBars::DrawModuleSlot(CR7CDevice& device, CDC* dc, const CIntRect& box, int slot)
{
    if (slot < 0 || slot >= CR7CDevice::kModuleSlots)
        return CIntRect();
    const CLibraryModule& module = device.GetModuleSlot(slot);
    const int c = std::clamp(module.channelCount, 0, CLibraryModule::kMaxChannels);
    const int w = ScaleDpi(8);
    const int hh = w / 2;
    // Example: with w = 8, step is 12. Bar k's left edge moves from box.right - 12 * (c + 1) to
    // box.right - 12 * (c - k), so the last bar ends 4 pixels from the box's right edge.
    const int step = int(w * 1.5);
    CIntRect bar(box.right - (w + hh) * (c + 1), box.top + ScaleDpi(10), box.right - hh * (c + 1) - c * w,
                 box.top + ScaleDpi(10) + std::max(0, box.Height() - ScaleDpi(20)));
    CIntRect drawn;
    const bool online = device.IsOnline();
    for (int k = 0; k < c; ++k) {
        // The bar is moved before any check, so a skipped channel still keeps its empty place.
        bar.Offset(step, 0);
        // The byte is read as signed, so a value of 128 or more becomes negative and is skipped as
        // no output.
        const int o = std::int8_t(module.channelBytes[std::size_t(k)]);
        if (o < 0 || o >= CR7CDevice::kOutputs)
            continue;
        const float t = device.GetOutputLimitMark(o);
        const bool muted = device.IsOutputMuted(o);
        // Offline or muted, the level is t - 61. That is under both the range bottom (t - 40) and
        // the bottom-lamp floor (t - 60), so the whole bar and the bottom lamp stay dark.
        const float level = !online || muted ? t - 61.0f : std::min(t, device.GetChannelLevel(CR7CDevice::kInputs + o));
        const bool clip =
            online && device.GetCurrentSettings().outputs[std::size_t(o)].limiterMeter.level < kLimitingAlert;
        DrawModuleMeterBar(dc, bar, level, t, t - 40.0f, clip, muted);
        drawn.UnionRect(drawn, bar);
    }
    return drawn;
}

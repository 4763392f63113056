#pragma once

#include "panels/CDeviceTile.h"
#include "platform/CBitmap.h"
#include "platform/CDC.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the families of four-input processors and amplifiers (up to eight outputs) draw their devices: a
// model-coloured row in the rack sidebar (the device's picture, name, product label, status lamp and the update
// mark) and a system-monitor tile (one meter bar per channel under a dB scale, the name and a status frame: green
// online, red offline). The family says how each model looks and reads the meters of its settings. The meter bars
// are cut from one cached gradient picture so that a level report costs one fill and two copies per bar. Pixel
// constants are for 96 dpi. UI thread only.
class CFourInputTile : public CDeviceTile {
public:
    // How a model's sidebar row looks.
    struct SidebarStyle {
        bool fill;
        std::uint32_t stops[3]; // ARGB at 0, 0.5 and 1 of the row's height
        double scale;           // of the picture; 0: half the row high, a quarter down
        int top;                // picture offset at 96 dpi
        bool label;
        std::uint32_t labelColour;
        bool textBelow; // the name under the picture, the label beside it
        // How far (at 96 dpi) the name's box reaches below the row's middle, and the label's line moves up by.
        int textDrop = 3;
    };

    // What the tile shows of one channel, in 0.01 dB as the settings hold it.
    struct ChannelMeter {
        bool muted = false;
        std::int32_t level = -6000;
        std::int32_t limiterThreshold = 0; // outputs
        std::int32_t limiterReduction = 0; // outputs; negative while limiting
    };

    // CDeviceTile
    std::int32_t DrawTile(CDevice& device, CDC* dc, Gdiplus::Graphics* graphics, const CIntRect* row) override;
    std::int32_t DrawTileProgress(CDevice& device, Gdiplus::Graphics* graphics, CDC* dc, bool measureOnly,
                                  const CIntPoint* topLeft) override;
    CIntRect DrawTileMeters(CDevice& device, CDC* dc, const CIntRect* tile) override;
    void UpdateTileMeters(CDevice& device, CDC* dc, const CIntRect* tile, std::vector<CIntRect>& moved) override;
    CIntRect CalcTileRect(CDevice& device, const CIntRect& box) override;

protected:
    virtual SidebarStyle StyleOf(const CDevice& device) const = 0;
    // The product label of the device's model; empty for none.
    virtual std::string LabelOf(const CDevice& device) const = 0;
    // Channels 0-11: inputs 0-3, outputs from 4.
    using ChannelMeters = std::array<ChannelMeter, 12>;
    // Reads what the meters show; false for a device the family does not draw.
    virtual bool ReadMeters(CDevice& device, ChannelMeters& meters) const = 0;
    // Where the first output's bar starts, in bar widths from the tile's left edge: after the inputs' bars and a
    // gap. Four inputs put it at 9.5.
    virtual double FirstOutputBar(const CDevice&) const { return 9.5; }
    // The limiter reduction (0.01 dB, negative) below which an output's bar shows full with its top lamp red.
    virtual std::int32_t LimitingAlert() const { return -50; }
    // Whether an input's level in dB fills its bar and lights the red top lamp: from -1 dB on, unless the family
    // says otherwise.
    virtual bool InputClips(double level) const { return level >= -1; }
    // A family with more than four inputs reads its meters here instead: one slot per channel, its inputs from
    // slot 0 and its outputs from `firstOutput`. While `warning` is set every bar is dark with its lower lamp yellow
    // and its upper lamp red. False (the default) for a family that reads ReadMeters.
    struct WideMeters {
        std::array<ChannelMeter, 16> channels{};
        int firstOutput = 8;
        bool warning = false;
    };
    virtual bool ReadWideMeters(CDevice& device, WideMeters& meters) const;

private:
    // What one bar shows, in pixels: the dark part from its top and its two lamps.
    struct BarLook {
        int unlit = -1; // never drawn
        bool bottomLit = false;
        bool bottomYellow = false;
        bool topRed = false;
        bool operator==(const BarLook&) const = default;
    };
    // What the back buffer holds of one bar: its look and where it was drawn.
    struct ShownBar {
        BarLook look;
        CIntRect rect;
    };
    using ShownBars = std::array<ShownBar, 16>;

    // Draws the device's bars, every one or only those whose look changed, and lists each drawn bar's rectangle.
    void PaintMeters(CDevice& device, CDC* dc, const CIntRect* tile, bool changedOnly, std::vector<CIntRect>& painted);
    static BarLook LookOf(const CIntRect& r, double level, double maximum, double minimum, bool full, bool alert,
                          bool warning);
    // Draws one bar (top lamp, bar, bottom lamp) into r. With `before`, the look the buffer holds there, only the
    // pixels that differ between the two are painted (a level report moves a bar by a few pixels; the rest stays);
    // returns the box of the pixels painted.
    CIntRect PaintBar(CDC* dc, const CIntRect& r, const BarLook& look, const BarLook* before = nullptr);
    // The gradient (red at the top, yellow at a quarter, green at the bottom), one bar wide and `height` high.
    void CreateMeterBitmap(int height);

    std::unique_ptr<CDC> m_meterDC;
    std::unique_ptr<CBitmap> m_meterBitmap;
    int m_meterHeight = 0;
    // What each device's bars show now, by device key, so that a report repaints only the bars it moves. Every
    // drawing of the bars keeps it, so a tile repainted whole starts from what it shows.
    // A bar drawn under a clip that did not hold all of it counts as never drawn.
    std::map<std::int32_t, ShownBars> m_shown;
};

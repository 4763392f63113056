#pragma once

#include "controls/CEQPaletteButton.h"

// Shows the filter type of one EQ band as a picture and changes it from its palette. A band's type changes only
// while the band is bypassed; otherwise the palette says so and a press in it changes nothing. Bound to the band's
// type parameter, e.g. {device, channel, 3, 4, band, 0}, or a dynamic-EQ band's {device, channel, 6, 4, band, 0}.
// UI thread only.
class CEQTypeButtonControl : public CEQPaletteButton {
public:
    // Blue hovered pictures (pink with kStylePinkIcons, else green).
    static constexpr int32_t kStyleBlueIcons = 0x2000;
    // Only Parametric, Low Shelf and High Shelf (the dynamic-EQ bands' types).
    static constexpr int32_t kStyleShelvesOnly = 0x4000;

    CEQTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                         const CParamAddress* address, uint32_t argb, int32_t style);
    ~CEQTypeButtonControl() override;

    // Reads the band's bypass switch from the model (filter bands and dynamic-EQ bands; false for anything else).
    bool IsBandBypassed() const;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CEQPaletteButton, CPopupChoiceButton
    bool AcceptsChoice() const override { return IsBandBypassed(); }
    std::string RefusalText() const override;
};

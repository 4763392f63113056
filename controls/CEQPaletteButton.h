#pragma once

#include "controls/CPopupChoiceButton.h"
#include "controls/EQSelectorDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

// A button whose pop-up is a palette of filter-type pictures (the choices' codes are filter types and their names
// show under the pictures while hovered). The EQ type button and the add-band button are made of it. UI thread
// only.
class CEQPaletteButton : public CPopupChoiceButton {
public:
    ~CEQPaletteButton() override;

    // 50 pixels per picture and 10 more, 70 high, 7 above the button, moved sideways to stay within the panel's
    // view.
    void GetPopupRect(CIntRect* rect) const override;
    // The colour of the pictures while hovered, as the style chose it.
    EQIconSet GetHoverIconSet() const { return m_hoverSet; }

protected:
    CEQPaletteButton(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                     const CParamAddress* address, CImageHolder* picture, uint32_t argb, int32_t style,
                     const std::vector<int32_t>& types, EQIconSet hoverSet);

    // The palette's text while AcceptsChoice is false.
    virtual std::string RefusalText() const { return std::string(); }
    // Draws the open palette over whatever the button drew.
    void DrawPalette(CGraphics* graphics);

    // CPopupChoiceButton
    void LayoutChoices(const CIntRect& popup) override;

    EQIconSet m_hoverSet = EQIconSet::Green;
};

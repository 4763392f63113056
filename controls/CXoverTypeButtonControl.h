#pragma once

#include "controls/CPopupChoiceButton.h"
#include "controls/EQSelectorDrawing.h"

#include <cstdint>

// The button that shows and chooses the alignment of a crossover high-pass or low-pass filter: a slope picture and
// the short name of the present type ("LR-24"); a click opens a list of the long names above it, and a press on a
// row sets the filter type (one undo step). Style 0x2000 offers the high-pass types (100 + k), 0x4000 the
// low-pass ones (200 + k). UI thread only.
class CXoverTypeButtonControl : public CPopupChoiceButton {
public:
    static constexpr int32_t kStyleHighPass = 0x2000;
    static constexpr int32_t kStyleLowPass = 0x4000;
    // Blue hovered pictures (pink with kStylePinkIcons, else green).
    static constexpr int32_t kStyleBlueIcons = 0x8000;

    // The two pictures are not used: the slopes are drawn.
    CXoverTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const CParamAddress* address, CImageHolder* unused1, CImageHolder* unused2, CColour colour,
                            int32_t style);
    ~CXoverTypeButtonControl() override;

    // Adds or removes the three 48 dB alignments; the panels call it once the device's capability is known.
    void SetSteepSlopeTypes(bool on);
    bool HasSteepSlopeTypes() const { return m_steepTypes; }
    // The list's rectangle on the panel: 220 pixels wide, 20 per row and 27 more, 7 above the button.
    void GetPopupRect(CIntRect* rect) const override;
    // The colour of the pictures while hovered, as the style chose it.
    EQIconSet GetHoverIconSet() const { return m_hoverSet; }

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    bool AddDrawKey(CDrawKey* key) const override;

protected:
    // CPopupChoiceButton
    void LayoutChoices(const CIntRect& list) override;

private:
    int32_t Base() const;
    void AddRows(int32_t firstK, int32_t lastK);

    EQIconSet m_hoverSet = EQIconSet::Green;
    bool m_steepTypes = false;
};

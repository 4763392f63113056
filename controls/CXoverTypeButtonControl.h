#pragma once

#include "controls/CButtonControl.h"
#include "controls/EQSelectorDrawing.h"

#include <cstdint>
#include <string>
#include <vector>

// One row of the crossover type list: the type code, its row on the panel (laid out when the list opens), the
// long name the list shows and the short one the button shows.
struct CrossoverTypeItem {
    int32_t code = 0;
    CIntRect rect;
    std::string description;
    std::string label;
};

// The button that shows and chooses the alignment of a crossover high-pass or low-pass filter: a slope picture and
// the short name of the present type ("LR-24"); a click opens a list of the long names above it, and a press on a
// row sets the filter type (one undo step). Style 0x2000 offers the high-pass types (100 + k), 0x4000 the
// low-pass ones (200 + k). UI thread only.
class CXoverTypeButtonControl : public CButtonControl
{
public:
    static constexpr int32_t kStyleHighPass = 0x2000;
    static constexpr int32_t kStyleLowPass = 0x4000;

    // The two pictures are not used: the slopes are drawn.
    CXoverTypeButtonControl(CBaseControlPanel* parent, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            const CParamAddress* address, CImageHolder* unused1, CImageHolder* unused2,
                            CColour colour, int32_t style);
    ~CXoverTypeButtonControl() override;

    // Adds or removes the three 48 dB alignments; the panels call it once the device's capability is known.
    void SetSteepSlopeTypes(bool on);
    // The list's rectangle on the panel: 220 pixels wide, 20 per row and 27 more, 7 above the button.
    void GetListRect(CIntRect* rect) const;
    bool IsListOpen() const { return m_open; }
    int32_t GetHoveredRow() const { return m_hoveredRow; }
    const std::vector<CrossoverTypeItem>& GetRows() const { return m_rows; }

    // CButtonControl
    void OnClick(std::vector<CIntRect>* dirty) override;

    // CBaseControl
    void Draw(CDC* dc, CGraphics* graphics, const CIntRect* region) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect GetRedrawRect() const override;
    CIntRect OnKillFocus() override;

private:
    int32_t Base() const;
    void AddRows(int32_t firstK, int32_t lastK);

    EQIconSet m_hoverSet = EQIconSet::Green;
    bool m_open = false;
    int32_t m_hoveredRow = -1;
    bool m_steepTypes = false;
    std::vector<CrossoverTypeItem> m_rows;
};

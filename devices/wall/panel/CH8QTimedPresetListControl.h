#pragma once

#include "panels/CRemoteNameListControl.h"

// The timed presets of an H8Q, numbered, each name asked of the device, with an enable box at the right end of
// each row: a filled box marks an enabled preset, and a disabled one is drawn at half intensity. A press selects
// a preset, a press on its box also enables or disables it, and a double click renames the selected one in place.
// UI thread only.
class CH8QTimedPresetListControl : public CRemoteNameListControl {
public:
    // address: the device's selected-timed-preset parameter.
    CH8QTimedPresetListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                               int32_t right, int32_t bottom);
    ~CH8QTimedPresetListControl() override;

    // The row's box: the full row height, 14 pixels wide, ending one pixel before the row's right edge.
    CIntRect GetEnableBoxRect(int32_t row) const;
    bool IsEnabled(int32_t row) const;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    CIntRect GetRowRect(int32_t row) const override;
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;
    CColour GetRowColour(int32_t row) const override;

protected:
    // CRemoteNameListControl
    void OnRowPress(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty) override;

private:
    CParamAddress EnabledAddress(int32_t row) const;
};

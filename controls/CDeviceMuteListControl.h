#pragma once

#include "controls/CDeviceGainListControl.h"

// The mute points of a remote-control item: the gain list's rows named by the devices' mute labels, each with a
// box at its right end that shows the row's on/off state (a target's state word) in red. A press in a box asks the
// list's device to switch that row (parameter kParamRowMute, the row as sub-index and the new state as extra) and
// shows what the device then answers. UI thread only.
class CDeviceMuteListControl : public CDeviceGainListControl {
public:
    // The device parameter holding the mute state of one row of its mute list.
    static constexpr int32_t kParamRowMute = 26;

    CDeviceMuteListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);

    void SetShowBoxes(bool show) { m_showBoxes = show; }
    bool GetShowBoxes() const { return m_showBoxes; }
    // The box at the right end of the row.
    CIntRect GetMuteBoxRect(int32_t row) const;

    // CScrollableListControl
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;

protected:
    // CTargetListControl
    void OnRowPressed(int32_t row, const CIntPoint& point, std::vector<CIntRect>* dirty) override;
    // CDeviceGainListControl
    std::string GetItemName(const CItemTarget& item) const override;

private:
    bool m_showBoxes = true;
};

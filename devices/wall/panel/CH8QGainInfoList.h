#pragma once

#include "devices/wall/CH8QPanes.h"
#include "devices/wall/panel/CH8QCellList.h"

#include <string>
#include <vector>

// The partner amplifiers of an H8Q amplifier gain pane: one row per target with its IP and MAC cells and, at the
// row's right end, one square box per amplifier channel, filled while the pane changes that channel. A press on a
// box switches the channel; a double click on an address cell edits it in place. Rows are counted from the list's
// copy of the pane's targets, which the pane editor refills; texts and boxes come from the device. UI thread only.
class CH8QGainInfoList : public CH8QCellList {
public:
    // address: the device's gain-target texts (H8Q_PARAM_OVK_GAIN_TARGETS, sub-index 0, extra 0).
    CH8QGainInfoList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);
    ~CH8QGainInfoList() override;

    // The pane's targets as the pane editor last copied them; the list only counts rows from them.
    std::vector<COVKGainTarget> targets;

    // Channel k's box in the row (k from 0), a row height wide; empty for a channel the list does not show.
    CIntRect GetBoxRect(int32_t row, int32_t channel) const;
    // Whether the device has the channel switched on for the row's target.
    bool IsChannelOn(int32_t row, int32_t channel) const;

    // CH8QCellList
    CIntRect GetCellRect(int32_t row, int32_t column) const override;
    void CommitEdit(const std::string& text) override;
    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(targets.size()); }
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;
    // CBaseControl
    // The list's frame, scroll and selection, and of each row in view its address texts and channel boxes.
    bool AddDrawKey(CDrawKey* key) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;

private:
    // Switches the channel of the row's target on when it is off and off otherwise, as the user's edit.
    void SwitchChannel(int32_t row, int32_t channel, std::vector<CIntRect>* dirty);
};

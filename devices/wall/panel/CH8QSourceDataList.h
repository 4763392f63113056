#pragma once

#include "core/CSourceSelectState.h"
#include "devices/wall/panel/CH8QCellList.h"

#include <string>
#include <vector>

// The partner-amplifier targets of the selected state of an H8Q amplifier source-select pane: one row per target,
// four cells (IP address, MAC address, channel, source), each edited in place. Rows are counted from the list's
// copy of the pane's states, which the pane editor refills; the texts come from the device. UI thread only.
class CH8QSourceDataList : public CH8QCellList {
public:
    // address: the device's state-target texts (H8Q_PARAM_OVK_STATE_TARGETS, sub-index 0, extra 0).
    CH8QSourceDataList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                       int32_t right, int32_t bottom);
    ~CH8QSourceDataList() override;

    // The pane's states as the pane editor last copied them; the list only counts rows from them.
    std::vector<COVKSourceSelectState> states;

    // The canonical source name a typed text stands for, from the names an amplifier of GetChannelCount channels
    // has; empty when nothing fits.
    std::string MatchSourceName(const std::string& text) const;
    // How many characters of the lower-case input the candidate holds, each of its characters used once.
    static int32_t SourceNameScore(const std::string& lowerInput, const std::string& candidate);
    // The first name with the highest score, turned to the family ("Analog", "Dante") the input begins with;
    // empty when no name scores.
    static std::string PickSourceName(const std::string& input, const std::vector<std::string>& names);
    // The source names of an amplifier with 4 or 8 channels, in the order the matcher tries them; empty for any
    // other count.
    static std::vector<std::string> SourceNamesFor(int32_t channels);

    // CH8QCellList
    CIntRect GetCellRect(int32_t row, int32_t column) const override;
    void CommitEdit(const std::string& text) override;
    // CScrollableListControl
    int32_t GetRowCount() const override;
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;
    // CBaseControl
    // The list's frame, scroll and selection, and the four texts of each row in view.
    bool AddDrawKey(CDrawKey* key) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
};

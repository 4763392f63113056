#pragma once

#include "controls/CScrollableListControl.h"
#include "core/CSourceSelectState.h"

#include <string>
#include <vector>

// The states of an H8Q amplifier source-select pane, numbered ("1. Lobby"), drawn from the list's copy of the
// pane's states, which the pane editor refills. A press on a row selects that state on the device (the target list
// beside it then shows its targets), also when it is selected already; a double click renames it in place. UI
// thread only.
class CH8QStateList : public CScrollableListControl {
public:
    // The selection colour the list starts with; the panel gives it its accent colour afterwards.
    static constexpr uint32_t kStartSelectionColour = 0xFF811B50;

    // address: the device's selected-state parameter (H8Q_PARAM_SELECTED_OVK_STATE, sub-index 0, extra 0).
    CH8QStateList(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top, int32_t right,
                  int32_t bottom);
    ~CH8QStateList() override;

    // The pane's states as the pane editor last copied them; the list never changes them.
    std::vector<COVKSourceSelectState> states;

    int32_t GetEditRow() const { return m_editRow; }
    // Gives the device the new name of the row the editor was opened on, as typed (empty too). Called by the
    // editor when it ends storing.
    void CommitRename(const std::string& name);

    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(states.size()); }
    std::string GetRowText(int32_t row) const override;
    // An arrow key moved the selection: the device selects that state too, as after a press.
    void OnRowSelected(int32_t row, std::vector<CIntRect>* dirty) override;
    void OnRowRenamed(int32_t row, const std::string& name) override;
    // CBaseControl
    // The list's frame, scroll and selection, and the text of each row in view.
    bool AddDrawKey(CDrawKey* key) const override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;

private:
    // The first row whose rectangle holds the point; -1 for none.
    int32_t StateRowAt(const CIntPoint& point) const;
    // Selects the state of the row on the device: a change of what the panel shows only.
    void WriteSelection(int32_t row, std::vector<CIntRect>* dirty);

    int32_t m_editRow = 0;
};

#pragma once

#include "panels/CIndexBoundListControl.h"

// The linking panel's list of every link of the system by name. It keeps no
// rows: it reads the model's links each time. A press on a row selects that
// link in the model (the panel then shows it); a double click renames it in
// place. The highlighted row is the model's selected link, none while that
// index lies beyond the links. UI thread only.
class CLinkListControl : public CIndexBoundListControl {
public:
    // Bound to the model's selected-link index.
    CLinkListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top, int32_t right,
                     int32_t bottom);
    ~CLinkListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    std::string GetRowText(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& name) override;
};

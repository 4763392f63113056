#pragma once

#include "controls/CScrollableListControl.h"

// A list whose rows are records of the model (links, snapshots) and whose bound parameter is the model's selected
// index: a press on a row sends that index, as a change of what the panels show only (no undo step, no modified
// mark); the highlighted row is the index the model answers, none while it lies beyond the rows, and every row may
// be renamed in place. Derived lists supply the rows and store a new name. UI thread only.
class CIndexBoundListControl : public CScrollableListControl {
public:
    CIndexBoundListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                           int32_t right, int32_t bottom);
    ~CIndexBoundListControl() override;

    // CScrollableListControl
    void OnRowSelected(int32_t row, std::vector<CIntRect>* dirty) override;
    bool CanRenameRow(int32_t row) const override;
    // CBaseControl
    bool Refresh() override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
};

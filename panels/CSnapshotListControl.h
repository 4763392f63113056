#pragma once

#include "panels/CIndexBoundListControl.h"

// The snapshot panel's list of every snapshot of the system by name. It keeps
// no rows: it reads the model's snapshots each time. A press on a row selects
// that snapshot in the model; a double click renames it in place. The
// highlighted row is the model's selected snapshot. Rows that do not fit
// scroll, as in every other list. UI thread only.
class CSnapshotListControl : public CIndexBoundListControl {
public:
    // Bound to the model's selected-snapshot index.
    CSnapshotListControl(CBaseControlPanel* parent, const CParamAddress* address, int32_t left, int32_t top,
                         int32_t right, int32_t bottom);
    ~CSnapshotListControl() override;

    // CScrollableListControl
    int32_t GetRowCount() const override;
    std::string GetRowText(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& name) override;
};

#pragma once

#include "controls/CScrollableListControl.h"
#include "core/CSourceSelectState.h"

#include <vector>

// The states of a source-select item, numbered: a copy of the item's states that the owning panel fills. Its
// selection is its own (it survives a refill while it stays below the row count); a press on a row also tells the
// model, so that the panel shows that state's sources. A double click on a row renames that state in place:
// Enter sends the new name for that row to the model (sub-index = the row), Esc keeps the old one. UI thread only.
class CSourceSelectListControl : public CScrollableListControl {
public:
    // renameId: the parameter a new name goes to, on the list's device (the list's address with that id and the
    // row as sub-index).
    CSourceSelectListControl(CBaseControlPanel* parent, const CParamAddress* selectionAddress, int32_t renameId,
                             int32_t left, int32_t top, int32_t right, int32_t bottom);
    ~CSourceSelectListControl() override;

    std::vector<CSourceSelectState>& GetEntries() { return m_entries; }
    const std::vector<CSourceSelectState>& GetEntries() const { return m_entries; }
    void Clear() { m_entries.clear(); }

    // CScrollableListControl
    int32_t GetRowCount() const override { return int32_t(m_entries.size()); }
    std::string GetRowText(int32_t row) const override;
    std::string GetRowEditText(int32_t row) const override;
    void OnRowSelected(int32_t row, std::vector<CIntRect>* dirty) override;
    bool CanRenameRow(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& name) override;
    // CBaseControl
    CIntRect OnParameterChanged(const CParamAddress* address) override;

private:
    int32_t m_renameId;
    std::vector<CSourceSelectState> m_entries;
};

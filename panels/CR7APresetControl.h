#pragma once

#include "controls/CScrollableListControl.h"
#include "core/CFamilyViews.h"
#include "foundation/FamilyId.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The drawn list of a device's preset slots: one row per slot with its name ("--" for an empty one), the
// selected slot highlighted, and, on the devices of families whose views ask for them (CPresetListParams), four
// flag boxes at the right end of each row (the recall options of the slot) that a click toggles. A double click on
// the selected stored slot renames it in place. It reads and writes only parameters of its device (device level,
// object type 0): the bound id with the row as sub-index names the row (extra 1: the slot is stored), with the
// row count as sub-index the selected slot; a new name and the boxes go to the parameters the family's views
// registered. Shared by the DSP families' panels. UI thread only.
class CR7APresetControl : public CScrollableListControl {
public:
    static constexpr int kBoxes = 4;

    // White text and frame on black, the R7A pink selection, "Oxygen" 11 pt. The device's family is read from
    // the device with the address's key.
    CR7APresetControl(CBaseControlPanel* panel, const CParamAddress* address, int32_t rowCount, int32_t unused,
                      CIntRect rect);
    ~CR7APresetControl() override;

    // The row rectangle of the list less the flag boxes' width on devices that show them.
    CIntRect GetRowRect(int32_t row) const override;
    // Box i (0-3) of the row: 14 pixels square at 96 dpi, the last one at the row's right end.
    CIntRect GetFlagBoxRect(int32_t row, int32_t box) const;
    bool HasFlagBoxes() const;
    FamilyId GetFamilyId() const { return m_family; }
    bool IsPressed() const { return m_pressed; }
    // The box states Refresh read (row-major); for tests.
    bool IsFlagSet(int32_t row, int32_t box) const;
    bool IsStored(int32_t row) const;
    // What a row shows: its name, after its slot number on a Q5M device ("7. Matinee").
    std::string GetDrawnRowText(int32_t row) const;
    // Hands the name of the row under edit to the device (with an undo step) and posts the list's repaint.
    void CommitRename(const std::string& name);

    // CScrollableListControl
    int32_t GetRowCount() const override { return m_rowCount; }
    std::string GetRowText(int32_t row) const override;
    void DrawRow(CDC* dc, CGraphics* graphics, int32_t row) override;
    bool CanRenameRow(int32_t row) const override;
    void OnRowRenamed(int32_t row, const std::string& name) override;

    // CBaseControl
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    CIntRect OnParameterChanged(const CParamAddress* address) override;
    bool Refresh() override;
    bool Matches(const CParamAddress* address) const override;
    std::string GetClassName() const override { return "CR7APresetControl"; }

private:
    CParamAddress RowParam(int32_t paramId, int32_t row, int32_t extra) const;
    // The parameter and extra word of box i of the family.
    int32_t FlagParam() const;
    int32_t FlagExtra(int32_t box) const;
    // The parameter that takes a row's new name.
    int32_t NameParam() const;
    // Toggles box i of the row through the model.
    void ToggleFlag(int32_t row, int32_t box, std::vector<CIntRect>* dirty);

    int32_t m_rowCount = 0;
    FamilyId m_family = FamilyId::None;
    // Where names and boxes go, from the family's views once the family is known.
    CPresetListParams m_params;
    bool m_pressed = false;
    int32_t m_editRow = -1;
    // What Draw shows, as Refresh read it.
    std::vector<std::string> m_names;
    std::vector<bool> m_stored;
    std::vector<std::array<bool, kBoxes>> m_flags;
};

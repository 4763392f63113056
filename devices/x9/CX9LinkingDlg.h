#pragma once
// "Linking" (template 345): groups the inputs and the outputs of an X9 device into linked sets in two triangular
// grids of check boxes. It edits a copy of the current header's eight link masks (inputs 0-3, outputs 0-3); OK
// hands changed masks to the device, which sends them and copies each group's first channel onto the others.
// Cancel changes nothing. UI thread only.

#include "platform/CDialog.h"

#include <array>
#include <cstdint>

class CX9Device;

class CX9LinkingDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 345;
    // Box (r, c) of a grid is first + 8r + c.
    static constexpr int IDC_INPUT_FIRST = 1340;
    static constexpr int IDC_OUTPUT_FIRST = 1052;
    static constexpr int IDC_INPUT_ROW_LABEL = 1036;    // + row
    static constexpr int IDC_INPUT_COLUMN_LABEL = 1044; // + column
    static constexpr int IDC_OUTPUT_ROW_LABEL = 1120;
    static constexpr int IDC_OUTPUT_COLUMN_LABEL = 1132;
    static constexpr int IDC_RESET_INPUTS = 1239;
    static constexpr int IDC_RESET_OUTPUTS = 1240;

    using Masks = std::array<std::uint8_t, 8>;

    CX9LinkingDlg(CX9Device* device, const Masks& masks, CWnd* parent = nullptr);

    const Masks& GetMasks() const { return m_masks; }
    static int InputBox(int row, int column) { return IDC_INPUT_FIRST + 8 * row + column; }
    static int OutputBox(int row, int column) { return IDC_OUTPUT_FIRST + 8 * row + column; }

    // A click on box (row, column) of one side's masks (four bytes): a tick joins the column's group to the row's,
    // a clear takes the column's channel out of every group. The diagonal changes nothing.
    static void Toggle(std::uint8_t* masks, int row, int column, bool ticked);

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Refresh();
    void OnBox(bool inputs, int row, int column);

    CX9Device* m_device = nullptr;
    Masks m_masks{};
    int m_inputs = 0;
    int m_outputs = 0;
};

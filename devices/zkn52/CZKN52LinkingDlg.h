#pragma once
// "Linking" (template 1674): groups the 16 outputs of a ZKN52 device in a triangular grid of check boxes. It edits
// a copy of the current header's link masks; OK hands changed masks to the device, which sends them and gives each
// group the settings of its lowest output. Cancel changes nothing. UI thread only.

#include "platform/CDialog.h"

#include <array>
#include <cstdint>

class CZKN52Device;

class CZKN52LinkingDlg : public CDialog {
public:
    static constexpr std::uint32_t IDD = 1674;
    static constexpr int IDC_RESET = 1240;

    using Masks = std::array<std::int32_t, 16>;

    CZKN52LinkingDlg(CZKN52Device* device, const Masks& masks, CWnd* parent = nullptr);

    const Masks& GetMasks() const { return m_masks; }
    // The id of box (row, column); the last three boxes of the grid have ids of their own.
    static int Box(int row, int column);
    static int RowLabel(int row) { return row < 8 ? 1120 + row : 1675 + row - 8; }
    static int ColumnLabel(int column) { return column < 8 ? 1132 + column : 1683 + column - 8; }

    // A click on box (row, column): a tick joins the column's group to the row's, a clear takes the column's
    // output out of its group. The diagonal changes nothing; every output stays in exactly one group.
    static void Toggle(Masks& masks, int row, int column, bool ticked);

protected:
    // CDialog
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void Refresh();
    void OnBox(int row, int column);

    CZKN52Device* m_device = nullptr;
    Masks m_masks{};
    int m_outputs = 16;
};

/*
 * Keeps a copy of eight link masks, four per side, where bit j of channel k's mask is set when
 * channel j is in k's group. The constructor reads the channel counts from the device and wires
 * every box and both reset buttons to handlers. OnInitDialog hides boxes the device cannot use and
 * draws the first state. Each click runs Toggle on that side's four bytes, and Refresh then
 * redraws the ticks and enables. OnOK sends the masks only when they differ from the current
 * header's.
 */
#include "devices/x9/CX9LinkingDlg.h"

#include "devices/x9/CX9Device.h"

CX9LinkingDlg::CX9LinkingDlg(CX9Device* device, const Masks& masks, CWnd* parent)
    : CDialog(IDD, parent), m_device(device), m_masks(masks)
{
    if (m_device) {
        m_inputs = m_device->GetInputCount();
        m_outputs = m_device->GetOutputCount();
    }
    // All 16 boxes of each side are wired, including those OnInitDialog hides.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            OnClicked(InputBox(row, column), [this, row, column] { OnBox(true, row, column); });
            OnClicked(OutputBox(row, column), [this, row, column] { OnBox(false, row, column); });
        }
    OnClicked(IDC_RESET_INPUTS, [this] {
        for (int i = 0; i < 4; ++i)
            m_masks[std::size_t(i)] = std::uint8_t(1u << i);
        Refresh();
    });
    OnClicked(IDC_RESET_OUTPUTS, [this] {
        for (int i = 0; i < 4; ++i)
            m_masks[std::size_t(4 + i)] = std::uint8_t(1u << i);
        Refresh();
    });
}

bool CX9LinkingDlg::OnInitDialog()
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Only the diagonal and the boxes above it are shown, and only for existing channels;
            // with 2 inputs that is (0,0), (0,1) and (1,1).
            ShowDlgItem(InputBox(row, column), column >= row && row < m_inputs && column < m_inputs);
            ShowDlgItem(OutputBox(row, column), column >= row && row < m_outputs && column < m_outputs);
        }
        ShowDlgItem(IDC_INPUT_ROW_LABEL + row, row < m_inputs);
        ShowDlgItem(IDC_INPUT_COLUMN_LABEL + row, row < m_inputs);
    }
    Refresh();
    return true;
}

void CX9LinkingDlg::Refresh()
{
    for (int side = 0; side < 2; ++side) {
        for (int row = 0; row < 4; ++row) {
            const std::uint8_t mask = m_masks[std::size_t(4 * side + row)];
            // Only the first channel of a group edits it; later members' rows are greyed.
            const bool first = (mask & ((1u << row) - 1)) == 0;
            for (int column = 0; column < 4; ++column) {
                const int id = side == 0 ? InputBox(row, column) : OutputBox(row, column);
                CheckDlgButton(id, (mask >> column & 1) != 0 ? BST_CHECKED : BST_UNCHECKED);
                EnableDlgItem(id, first);
            }
        }
    }
}

void CX9LinkingDlg::Toggle(std::uint8_t* masks, int row, int column, bool ticked)
{
    if (row == column || row < 0 || row > 3 || column < 0 || column > 3)
        return;
    if (ticked) {
        // From {1,2,4,8}, ticking (0,2) makes masks[0] 0b0101, and the loop copies it to masks[2],
        // so both members hold the same group.
        masks[row] = std::uint8_t(masks[row] | masks[column]);
        for (int b = 0; b < 4; ++b)
            if (masks[row] >> b & 1)
                masks[b] = masks[row];
        return;
    }
    const std::uint8_t bit = std::uint8_t(1u << column);
    masks[row] = std::uint8_t(masks[row] & ~bit);
    // Clearing (0,2) from {5,2,5,8} leaves masks[0] = 0b0001; masks[2] becomes 0b0100, alone
    // again; any other mask holding bit 2 loses it.
    for (int k = 0; k < 4; ++k)
        if ((masks[k] & bit) != 0)
            masks[k] = k == column ? bit : std::uint8_t(masks[k] & ~bit);
}

void CX9LinkingDlg::OnBox(bool inputs, int row, int column)
{
    const int id = inputs ? InputBox(row, column) : OutputBox(row, column);
    // The box already shows its new state, so its check decides between tick and clear; output
    // masks start at byte 4.
    Toggle(m_masks.data() + (inputs ? 0 : 4), row, column, IsDlgButtonChecked(id) == BST_CHECKED);
    Refresh();
}

void CX9LinkingDlg::OnOK()
{
    // Unchanged masks are not sent to the device.
    if (m_device && m_masks != m_device->GetCurrentHeader().linkMasks)
        m_device->SetLinkMasks(m_masks);
    CDialog::OnOK();
}

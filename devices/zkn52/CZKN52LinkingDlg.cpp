/*
 * Maps the 16-by-16 grid of link boxes to control ids, wires each box and Reset to handlers, and
 * keeps the boxes a mirror of m_masks. Every click rewrites the masks through Toggle, then Refresh
 * redraws the whole grid from them, so boxes other than the one clicked follow the new groups too.
 * Only OK passes the masks on, and only when they differ from the device's.
 */
#include "devices/zkn52/CZKN52LinkingDlg.h"

#include "devices/zkn52/CZKN52Device.h"

namespace {

constexpr int kFirstBox = 1408;
constexpr int kLastRegularIndex = 252;
constexpr int kLastBoxesFirstId = 1671;
constexpr int kOutputs = 16;

} // namespace

int CZKN52LinkingDlg::Box(int row, int column)
{
    // Indexes 0-252 take ids counted up from kFirstBox; row 15, column 13 gives index 253, which
    // maps to 1671, and row 15, column 15 gives 255, which maps to 1673.
    const int index = kOutputs * row + column;
    return index <= kLastRegularIndex ? kFirstBox + index : kLastBoxesFirstId + index - kLastRegularIndex - 1;
}

CZKN52LinkingDlg::CZKN52LinkingDlg(CZKN52Device* device, const Masks& masks, CWnd* parent)
    : CDialog(IDD, parent), m_device(device), m_masks(masks)
{
    if (m_device)
        m_outputs = m_device->GetOutputCount();
    for (int row = 0; row < kOutputs; ++row)
        for (int column = 0; column < kOutputs; ++column)
            OnClicked(Box(row, column), [this, row, column] { OnBox(row, column); });
    OnClicked(IDC_RESET, [this] {
        for (int o = 0; o < kOutputs; ++o)
            m_masks[std::size_t(o)] = std::int32_t(1u << o);
        Refresh();
    });
}

bool CZKN52LinkingDlg::OnInitDialog()
{
    for (int row = 0; row < kOutputs; ++row)
        for (int column = 0; column < kOutputs; ++column)
            ShowDlgItem(Box(row, column), column >= row && row < m_outputs && column < m_outputs);
    Refresh();
    return true;
}

void CZKN52LinkingDlg::Refresh()
{
    for (int row = 0; row < kOutputs; ++row) {
        const auto mask = std::uint32_t(m_masks[std::size_t(row)]);
        // Only the lowest output of a group edits it; the other members' rows are greyed.
        const bool leads = (mask & ((1u << row) - 1)) == 0;
        for (int column = 0; column < kOutputs; ++column) {
            CheckDlgButton(Box(row, column), (mask >> column & 1u) != 0 ? BST_CHECKED : BST_UNCHECKED);
            EnableDlgItem(Box(row, column), leads);
        }
    }
}

void CZKN52LinkingDlg::Toggle(Masks& masks, int row, int column, bool ticked)
{
    if (row == column || row < 0 || row >= kOutputs || column < 0 || column >= kOutputs)
        return;
    if (ticked) {
        // Example: row 0 with mask 0b11 and column 2 with 0b100 join to 0b111, which outputs 0, 1
        // and 2 all take.
        const std::int32_t joined = masks[std::size_t(row)] | masks[std::size_t(column)];
        for (int k = 0; k < kOutputs; ++k)
            if ((std::uint32_t(joined) >> k & 1u) != 0)
                masks[std::size_t(k)] = joined;
        return;
    }
    const auto bit = std::int32_t(1u << column);
    for (std::int32_t& mask : masks)
        if ((mask & bit) != 0)
            mask &= ~bit;
    masks[std::size_t(column)] = bit;
}

void CZKN52LinkingDlg::OnBox(int row, int column)
{
    Toggle(m_masks, row, column, IsDlgButtonChecked(Box(row, column)) == BST_CHECKED);
    Refresh();
}

void CZKN52LinkingDlg::OnOK()
{
    if (m_device && m_masks != m_device->GetCurrentHeader().linkMasks)
        m_device->ApplyLinks(m_masks);
    CDialog::OnOK();
}

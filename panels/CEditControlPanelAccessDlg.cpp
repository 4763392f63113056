/*
 * Copies the locked device's permission word into one check box per bit when the dialog opens, and
 * rebuilds the word from those boxes on OK, using the family's bit-to-box map for both directions.
 * The two output-mute boxes also raise a warning when ticked.
 */
#include "panels/CEditControlPanelAccessDlg.h"

#include "core/CCore.h"

CEditControlPanelAccessDlg::CEditControlPanelAccessDlg(std::uint32_t templateId, const std::array<int, 32>& boxOfBit,
                                                       std::uint32_t permissions, CDevice* device, CWnd* parent)
    : CDialog(templateId, parent), m_boxOfBit(boxOfBit), m_permissions(permissions), m_device(device)
{
    OnClicked(IDC_DISABLE_OUTPUT_MUTES, [this] { OnDisableOutputMutes(); });
    OnClicked(IDC_HIDE_OUTPUT_MUTES, [this] { OnHideOutputMutes(); });
}

bool CEditControlPanelAccessDlg::IsBoxShown(int) const
{
    return true;
}

bool CEditControlPanelAccessDlg::OnInitDialog()
{
    // Bit n ticks the box m_boxOfBit[n]; for example, the word 0x5 ticks the boxes of bits 0 and
    // 2. A box the model hides still gets its state, and OnOK reads that state back.
    for (std::size_t bit = 0; bit < m_boxOfBit.size(); ++bit) {
        const int box = m_boxOfBit[bit];
        CheckDlgButton(box, (m_permissions >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED);
        if (!IsBoxShown(box))
            ShowDlgItem(box, false);
    }
    return true;
}

void CEditControlPanelAccessDlg::OnDisableOutputMutes()
{
    if (IsDlgButtonChecked(IDC_DISABLE_OUTPUT_MUTES) == BST_CHECKED)
        ShowWarning(0, "Disabling output mutes may cause problems if recalling presets which mute on recall");
}

void CEditControlPanelAccessDlg::OnHideOutputMutes()
{
    if (IsDlgButtonChecked(IDC_HIDE_OUTPUT_MUTES) == BST_CHECKED)
        ShowWarning(0, "Hiding output mutes may cause problems if recalling presets which mute on recall");
}

void CEditControlPanelAccessDlg::OnOK()
{
    // Hidden boxes count too, so a bit the model does not offer survives unchanged.
    std::uint32_t word = 0;
    // All 32 boxes are read, so the new word replaces the old one completely; for example, boxes
    // ticked for bits 1 and 3 give 0xA.
    for (std::size_t bit = 0; bit < m_boxOfBit.size(); ++bit)
        if (IsDlgButtonChecked(m_boxOfBit[bit]) == BST_CHECKED)
            word |= 1u << bit;
    // GetPermissions returns the given word until this line runs, so a cancelled dialog leaves it
    // unchanged.
    m_permissions = word;
    CDialog::OnOK();
}

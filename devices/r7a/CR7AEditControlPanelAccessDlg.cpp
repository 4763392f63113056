/*
 * Shows a 32-bit permission word as check boxes, one box per bit, with BoxOfBit giving the box of
 * each bit. OnInitDialog ticks the boxes from the word, and OnOK rebuilds the word from the boxes,
 * so that one table sets the mapping in both directions. Ticking either output-mute box shows a
 * warning. The AES box is shown only when there is a device whose type passes HasAesConfiguration.
 */
#include "devices/r7a/CR7AEditControlPanelAccessDlg.h"

#include "comm/CDevice.h"
#include "core/CCore.h"

namespace {

// The models whose AES configuration can be edited.
bool HasAesConfiguration(std::int32_t model) { return model == 301 || model == 305 || model == 311 || model == 312; }

} // namespace

// OnInitDialog and OnOK both index this table by bit position, so moving an entry changes which
// bit that box reads and writes.
const std::array<int, 32>& CR7AEditControlPanelAccessDlg::BoxOfBit()
{
    static const std::array<int, 32> boxes = {
        1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287,
        1304, 1305, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1738, 1298, 1299,
    };
    return boxes;
}

CR7AEditControlPanelAccessDlg::CR7AEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent)
    : CDialog(IDD, parent), m_permissions(permissions), m_device(device)
{
    // The handler reads the box after the click has changed it, so the warning appears only when a
    // box becomes ticked, not when it is cleared.
    OnClicked(IDC_DISABLE_OUTPUT_MUTES, [this] {
        OnOutputMutesBox(IDC_DISABLE_OUTPUT_MUTES,
                         "Disabling output mutes may cause problems if recalling presets which mute on recall");
    });
    OnClicked(IDC_HIDE_OUTPUT_MUTES, [this] {
        OnOutputMutesBox(IDC_HIDE_OUTPUT_MUTES,
                         "Hiding output mutes may cause problems if recalling presets which mute on recall");
    });
}

bool CR7AEditControlPanelAccessDlg::OnInitDialog()
{
    const auto& boxes = BoxOfBit();
    for (std::size_t bit = 0; bit < boxes.size(); ++bit)
        CheckDlgButton(boxes[bit], (m_permissions >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED);
    // A hidden box keeps the state of its bit.
    ShowDlgItem(IDC_DISABLE_AES, m_device != nullptr && HasAesConfiguration(m_device->GetType()));
    return true;
}

void CR7AEditControlPanelAccessDlg::OnOutputMutesBox(int id, const char* warning)
{
    if (IsDlgButtonChecked(id) == BST_CHECKED)
        ShowWarning(0, warning);
}

void CR7AEditControlPanelAccessDlg::OnOK()
{
    // Every bit is rebuilt from its box, so the given word is replaced entirely. For example,
    // ticks on the boxes of bits 0 and 3 give 9.
    std::uint32_t word = 0;
    const auto& boxes = BoxOfBit();
    for (std::size_t bit = 0; bit < boxes.size(); ++bit)
        if (IsDlgButtonChecked(boxes[bit]) == BST_CHECKED)
            word |= 1u << bit;
    // The word changes only here, so a cancelled dialog leaves GetPermissions returning the word
    // it was given.
    m_permissions = word;
    CDialog::OnOK();
}

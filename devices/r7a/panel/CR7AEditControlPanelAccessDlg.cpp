/*
 * Builds the R7A permissions dialog. BoxOfBit's bit-to-box table goes to the base dialog at
 * construction. IsBoxShown hides only the AES box, and only when no device is attached or the
 * attached device's model code is not one of the four AES models.
 */
#include "devices/r7a/panel/CR7AEditControlPanelAccessDlg.h"

#include "comm/CDevice.h"

namespace {

// The models whose AES configuration can be edited.
bool HasAesConfiguration(std::int32_t model)
{
    return model == 301 || model == 305 || model == 311 || model == 312;
}

} // namespace

// Indexed by bit position, so bit 29 maps to box 1738, which is IDC_DISABLE_FIR.
const std::array<int, 32>& CR7AEditControlPanelAccessDlg::BoxOfBit()
{
    static const std::array<int, 32> boxes = {
        1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287,
        1304, 1305, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1738, 1298, 1299,
    };
    return boxes;
}

CR7AEditControlPanelAccessDlg::CR7AEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent)
    : CEditControlPanelAccessDlg(IDD, BoxOfBit(), permissions, device, parent)
{}

bool CR7AEditControlPanelAccessDlg::IsBoxShown(int box) const
{
    // Any box other than the AES box is always shown.
    return box != IDC_DISABLE_AES || (GetDevice() != nullptr && HasAesConfiguration(GetDevice()->GetType()));
}

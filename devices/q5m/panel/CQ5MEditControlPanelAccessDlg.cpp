/*
 * Ties each bit of the Q5M permission word to a dialog box through the BoxOfBit table, which is
 * handed to the shared access dialog. IsBoxShown then hides the AES box on every model except 201
 * and 202, and hides the sample-rate box on model 202 and on group C models.
 */
#include "devices/q5m/panel/CQ5MEditControlPanelAccessDlg.h"

#include "comm/CDevice.h"

const std::array<int, 32>& CQ5MEditControlPanelAccessDlg::BoxOfBit()
{
    static const std::array<int, 32> boxes = {
        1272, 1273, 1274, 1275, 1276, 1277, 1278, 1279, 1280, 1281, 1282, 1283, 1284, 1285, 1286, 1287,
        1288, 1289, 1290, 1291, 1292, 1293, 1302, 1303, 1300, 1301, 1294, 1295, 1296, 1297, 1298, 1299,
    };
    return boxes;
}

CQ5MEditControlPanelAccessDlg::CQ5MEditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device, CWnd* parent)
    : CEditControlPanelAccessDlg(IDD, BoxOfBit(), permissions, device, parent)
{}

bool CQ5MEditControlPanelAccessDlg::IsBoxShown(int box) const
{
    const CDevice* device = GetDevice();
    // Without a device, the model is 0: the AES box is hidden and the sample-rate box is shown.
    const std::int32_t model = device != nullptr ? device->GetType() : 0;
    if (box == IDC_DISABLE_AES)
        return model == 201 || model == 202;
    if (box == IDC_DISABLE_SAMPLE_RATE)
        return model != 202 && (device == nullptr || !device->IsModelGroupC());
    return true;
}

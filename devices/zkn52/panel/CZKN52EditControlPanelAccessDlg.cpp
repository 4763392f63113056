/*
 * Builds the ZKN52 permissions dialog by handing the shared access dialog its template id and a
 * table that maps each of the 32 permission bits to a box.
 */
#include "devices/zkn52/panel/CZKN52EditControlPanelAccessDlg.h"

// The table is a function-local static built on the first call. The seventeen listed ids cover
// bits 0 to 16, and aggregate initialization leaves the other fifteen entries at 0.
const std::array<int, 32>& CZKN52EditControlPanelAccessDlg::BoxOfBit()
{
    static const std::array<int, 32> boxes = {
        1284, 1285, 1286, 1287, 1406, 1407, 1290, 1291, 1292, 1293, 1303, 1300, 1301, 1294, 1295, 1296, 1299,
    };
    return boxes;
}

CZKN52EditControlPanelAccessDlg::CZKN52EditControlPanelAccessDlg(std::uint32_t permissions, CDevice* device,
                                                                 CWnd* parent)
    : CEditControlPanelAccessDlg(IDD, BoxOfBit(), permissions, device, parent)
{}

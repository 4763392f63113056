#pragma once
// The program's user interface, except that the firmware dialog is driven as a user would: "Load Firmware" is
// pressed and the dialog runs until it ends or may be left again, and then it is left. For the "Upgrade Firmware"
// tests of every DSP family.

#include "app/CProgramUserInterface.h"
#include "app/CQ5MLoadFirmwareDlg.h"
#include "platform/CPlatformApp.h"

#include <filesystem>

class CFirmwareClickingUi : public CProgramUserInterface {
public:
    std::filesystem::path offered;
    int runs = 0;

    bool RunFirmwareUpgrade(IFamilyHost& host, std::int32_t deviceKey, const std::filesystem::path& file) override
    {
        ++runs;
        offered = file;
        CQ5MLoadFirmwareDlg dialog(host, deviceKey, file);
        if (!dialog.Create())
            return false;
        dialog.SimulateClick(CQ5MLoadFirmwareDlg::IDC_LOAD);
        CPlatformApp::ProcessEventsUntil(
            [&] {
                dialog.DrainPostedMessages();
                return dialog.IsEnded() || !dialog.IsUploading();
            },
            20000);
        const bool completed = dialog.IsEnded() && dialog.GetResult() == IDOK;
        dialog.DestroyWindow();
        return completed;
    }
};

#include "tests/devices/shared/LibraryLoadProgress.h"

#include "app/CProgressDialog.h"
#include "comm/CDevice.h"
#include "tests/devices/shared/FamilyOnline.h"

ShownLibraryLoad LoadLibraryWatched(CDevice& device, const std::function<bool()>& load,
                                    const std::function<bool()>& settled)
{
    ShownLibraryLoad shown;
    CProgressDialog progress("Load Library File");
    if (!progress.Create())
        return shown;
    device.SetProgressWindow(&progress);
    shown.loaded = load();
    shown.total = device.GetProgressTotal();
    const auto look = [&] {
        if (const int pos = progress.GetPos(CProgressDialog::IDC_PROGRESS);
            shown.positions.empty() || pos != shown.positions.back())
            shown.positions.push_back(pos);
    };
    look();
    if (shown.loaded) {
        const bool ended = FamilyOnline::RunUntil([&] {
            look();
            if (progress.IsEnded() && shown.doneWhenEnded < 0)
                shown.doneWhenEnded = device.GetProgressDone();
            return shown.doneWhenEnded >= 0;
        });
        look();
        shown.settled = ended && FamilyOnline::RunUntil(settled);
    }
    device.SetProgressWindow(nullptr);
    shown.result = progress.GetResult();
    progress.DestroyWindow();
    return shown;
}

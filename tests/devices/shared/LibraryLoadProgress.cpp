/*
 * Runs a library load with a live progress dialog as the device's progress window, then samples
 * the dialog's bar on each event-loop turn into a ShownLibraryLoad; ExpectShownToTheEnd then
 * checks that record.
 */
#include "tests/devices/shared/LibraryLoadProgress.h"

#include "app/CProgressDialog.h"
#include "comm/CDevice.h"
#include "tests/devices/shared/FamilyOnline.h"

#include <gtest/gtest.h>

#include <algorithm>

ShownLibraryLoad LoadLibraryWatched(CDevice& device, const std::function<bool()>& load,
                                    const std::function<bool()>& settled)
{
    ShownLibraryLoad shown;
    CProgressDialog progress("Load Library File");
    // If the dialog cannot be created, `loaded` stays false, so ExpectShownToTheEnd fails at its
    // first assert.
    if (!progress.Create())
        return shown;
    device.SetProgressWindow(&progress);
    shown.loaded = load();
    shown.total = device.GetProgressTotal();
    // A position is kept only when it differs from the last, e.g. 0, 0, 40, 100 is stored as 0,
    // 40, 100.
    const auto look = [&] {
        if (const int pos = progress.GetPos(CProgressDialog::IDC_PROGRESS);
            shown.positions.empty() || pos != shown.positions.back())
            shown.positions.push_back(pos);
    };
    look();
    if (shown.loaded) {
        const bool ended = FamilyOnline::RunUntil([&] {
            look();
            // Done is read once, at the first turn that sees the dialog ended; -1 means not yet.
            if (progress.IsEnded() && shown.doneWhenEnded < 0)
                shown.doneWhenEnded = device.GetProgressDone();
            return shown.doneWhenEnded >= 0;
        });
        look();
        shown.settled = ended && FamilyOnline::RunUntil(settled);
    }
    // Detach before destroying the dialog, so the device keeps no pointer to it.
    device.SetProgressWindow(nullptr);
    shown.result = progress.GetResult();
    progress.DestroyWindow();
    return shown;
}

void ExpectShownToTheEnd(const ShownLibraryLoad& shown, std::int32_t total)
{
    ASSERT_TRUE(shown.loaded);
    EXPECT_EQ(shown.total, total);
    ASSERT_TRUE(shown.settled);
    ASSERT_FALSE(shown.positions.empty());
    EXPECT_EQ(shown.positions.back(), 100);
    EXPECT_EQ(shown.doneWhenEnded, total) << "the dialog ended before the last block was confirmed";
    EXPECT_TRUE(std::is_sorted(shown.positions.begin(), shown.positions.end()));
}

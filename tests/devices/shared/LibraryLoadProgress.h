#pragma once
// A library file loaded into an online device of any family with the dialog the program shows for it ("Load Library
// File"), fed by the device as the program feeds it, and what that dialog showed: the bar is read where the dialog
// keeps it, at every turn of the event loop.

#include <cstdint>
#include <functional>
#include <vector>

class CDevice;

struct ShownLibraryLoad {
    bool loaded = false;             // the device took the file
    std::int32_t total = 0;          // what the device set out to send, right after it took the file
    std::vector<int> positions;      // each position the bar took, in order, from the first shown
    std::int32_t doneWhenEnded = -1; // what the device had confirmed when the dialog ended; -1 when it never did
    int result = 0;                  // how the dialog ended
    bool settled = false;            // the dialog ended and `settled` held afterwards, both in time
};

// Runs `load` (the family's read of a library file) with the dialog as the device's progress window, then the
// event loop until the dialog ends and `settled` holds. The dialog is gone and the device has no progress window
// when it returns.
ShownLibraryLoad LoadLibraryWatched(CDevice& device, const std::function<bool()>& load,
                                    const std::function<bool()>& settled);

// The load was taken and shown to its end: `total` blocks set out, the bar rising to 100 % and the dialog ending
// only once the device had confirmed them all. Call it through ASSERT_NO_FATAL_FAILURE.
void ExpectShownToTheEnd(const ShownLibraryLoad& shown, std::int32_t total);

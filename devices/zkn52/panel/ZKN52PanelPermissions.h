#pragma once

#include <cstdint>

// The permission bits the ZKN52 panel reads: while the device is locked with restricted access, a "Disable View"
// bit hides its section and the others withhold a function.
namespace ZKN52PanelPermissions {

enum Bit : std::uint32_t {
    kGainsView = 0x2,
    kEqView = 0x8,
    kMatrixView = 0x20,
    kDelayView = 0x80,
    kLimitersView = 0x200,
    kPhaseView = 0x400,
    kMutesView = 0x1000,
    kPresetStore = 0x2000,
    kPresetRecall = 0x4000,
    kLinkingDialog = 0x8000,
    kFilesAndReset = 0x10000,
};

} // namespace ZKN52PanelPermissions

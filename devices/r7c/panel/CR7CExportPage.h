#pragma once

#include <array>
#include <cstdint>

class CBaseControl;
class CButtonControl;
class CComboBoxControl;
class CTextControl;

// The controls of the R7C panel's Export Module page: what a module written from the selected module slot carries
// (its texts) and which of the selected output's values it locks or hides, within which limits. The panel owns
// the controls; this only points at them. The lock grid is held by the lock record's parameter number, so that
// `gain[4]` is the control bound to parameter 4 of the gain lock; numbers without a control stay null.
struct R7CExportControls {
    // Lock kinds of the export editor's addresses (channel word 0, the kind as object type).
    static constexpr int32_t kGainLock = 100;
    static constexpr int32_t kDelayLock = 101;
    static constexpr int32_t kBandLock = 102;
    static constexpr int32_t kLimiterLock = 103;
    static constexpr int32_t kCrossoverLock = 104;
    static constexpr int kBandButtons = 16;

    CComboBoxControl* output = nullptr; // the module's outputs, by position
    CButtonControl* continueButton = nullptr;
    CButtonControl* cancel = nullptr;
    CButtonControl* lockAll = nullptr;
    CButtonControl* hideAll = nullptr;
    CButtonControl* unlockAll = nullptr;

    // The slot copy's texts: the selected output's channel name, the module name, the password, the notes and
    // the file version.
    CTextControl* channelName = nullptr;
    CTextControl* moduleName = nullptr;
    CTextControl* password = nullptr;
    CTextControl* notes = nullptr;
    CTextControl* version = nullptr;

    std::array<CBaseControl*, 7> gain{};
    std::array<CBaseControl*, 4> delay{};
    std::array<CBaseControl*, 30> limiter{};
    std::array<CBaseControl*, 6> highPass{};
    std::array<CBaseControl*, 8> lowPass{};
    std::array<CBaseControl*, 17> band{}; // re-bound to the selected EQ band
    std::array<CButtonControl*, kBandButtons> bandButtons{};
};

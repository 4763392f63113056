#pragma once
// The PIN lock command of the DSP families' control panels, one for every family: it asks, the family applies.

#include <cstdint>

class CDevice;

// What the lock command decided. The family stores the words, sends them to the device and refreshes its panel.
struct CLockCommandResult {
    enum class Action { None, Unlock, Lock };
    Action action = Action::None;
    // The new lock word: on Unlock the old one without its PIN bits (the option bits stay); on Lock the PIN with
    // the option bits ticked.
    std::uint32_t lockWord = 0;
    // Lock only: the permission word to send, 0 unless restricted access was allowed.
    std::uint32_t permissions = 0;
};

// Locked (PIN bits set): the program's one PIN check, with its wrong-PIN lock-out, and Unlock for the right PIN.
// Not locked: refused for a device in a link group; otherwise the PIN dialog with the lock options (the
// front-panel recall box only when `showRecallOption`, the restricted-access box only when
// `showRestrictedOption`), then the confirmation, and Lock. Changes and sends
// nothing itself; Action::None after a cancel, a refusal or a wrong PIN (each told to the user). UI thread only.
CLockCommandResult RunDeviceLockCommand(CDevice& device, std::uint32_t lockWord, std::uint32_t permissions,
                                        bool showRecallOption, bool showRestrictedOption = true);

// Whether the control panel may open: a device without PIN bits, or locked with restricted access allowed, opens
// at once (the permission word then limits what it shows); one locked without it only with its PIN, through the
// program's one PIN check with its wrong-PIN lock-out. The device stays locked either way. UI thread only.
bool CheckPanelAccessPin(CDevice& device, std::uint32_t lockWord);

/*
 * Runs the lock and unlock dialogs on a 32-bit lock word. Its low 16 bits hold the PIN and two
 * higher bits the recall and restricted-access options; a nonzero PIN field means locked. Lock
 * asks for the PIN twice and builds a new word, Unlock checks the PIN and strips it. Neither
 * writes to the device: the result goes back to the family.
 */
#include "devices/shared/DeviceLockCommand.h"

#include "core/IFamilyHost.h"
#include "core/CLink.h"
#include "core/IUserInterface.h"

namespace {

// The PIN field; nonzero means the device is locked.
constexpr std::uint32_t kPinBits = 0xFFFF;
constexpr std::uint32_t kAllowRecall = 0x10000;
constexpr std::uint32_t kRestrictedAccess = 0x20000;
constexpr int kPinDigits = 4;

// A missing UI or a wrong PIN gives the default result, Action::None.
CLockCommandResult Unlock(CDevice& device, std::uint32_t lockWord)
{
    IUserInterface* ui = IUserInterface::Get();
    if (ui == nullptr ||
        !ui->CheckDevicePin(&device, "Enter PIN to unlock device", std::int32_t(lockWord & kPinBits), kPinDigits))
        return {};
    // Option bits survive; a word of 0x30000 with PIN 1234 becomes 0x30000.
    return {CLockCommandResult::Action::Unlock, lockWord & ~kPinBits, 0};
}

CLockCommandResult Lock(CDevice& device, std::uint32_t lockWord, std::uint32_t permissions, bool showRecallOption,
                        bool showRestrictedOption)
{
    // Checked before any dialog, so a linked device never shows the PIN prompt.
    if (IsDeviceInAnyLink(&device)) {
        ShowWarning(0, "Cannot lock devices in link groups");
        return {};
    }
    CPinRequest first;
    first.prompt = "Enter PIN to lock device";
    first.showRecallOption = showRecallOption;
    first.showRestrictedOption = showRestrictedOption;
    // The option boxes start ticked as the current word's option bits are.
    first.recallAllowed = (lockWord & kAllowRecall) != 0;
    first.restrictedAllowed = (lockWord & kRestrictedAccess) != 0;
    first.permissions = permissions;
    first.device = &device;
    first.maxDigits = kPinDigits;
    if (!AskDevicePin(first))
        return {};
    // A PIN is 16 bits in the lock word; anything else could never be typed again to unlock.
    if ((std::uint32_t(first.pin) & kPinBits) == 0 || std::uint32_t(first.pin) > kPinBits) {
        ShowWarning(0, "Cannot lock device with a PIN of 0000");
        return {};
    }
    CPinRequest confirm;
    confirm.prompt = "Confirm PIN to lock device";
    confirm.device = &device;
    confirm.maxDigits = kPinDigits;
    if (!AskDevicePin(confirm))
        return {};
    // Entering different PINs in the two prompts refuses the lock; nothing from the first entry is
    // kept.
    if (confirm.pin != first.pin) {
        ShowWarning(0, "Confirmation PIN does not match");
        return {};
    }
    // PIN 1234 with recall allowed gives 1234 + 65536 = 66770.
    std::uint32_t word = std::uint32_t(first.pin);
    if (first.recallAllowed)
        word |= kAllowRecall;
    if (first.restrictedAllowed)
        word |= kRestrictedAccess;
    // The permission word is passed on only with restricted access; otherwise 0.
    return {CLockCommandResult::Action::Lock, word, first.restrictedAllowed ? first.permissions : 0};
}

} // namespace

CLockCommandResult RunDeviceLockCommand(CDevice& device, std::uint32_t lockWord, std::uint32_t permissions,
                                        bool showRecallOption, bool showRestrictedOption)
{
    // The PIN field alone chooses the flow; the option bits do not.
    if ((lockWord & kPinBits) != 0)
        return Unlock(device, lockWord);
    return Lock(device, lockWord, permissions, showRecallOption, showRestrictedOption);
}

bool CheckPanelAccessPin(CDevice& device, std::uint32_t lockWord)
{
    // No PIN, or restricted access allowed, opens without any prompt.
    if ((lockWord & kPinBits) == 0 || (lockWord & kRestrictedAccess) != 0)
        return true;
    IUserInterface* ui = IUserInterface::Get();
    return ui != nullptr && ui->CheckDevicePin(&device, "Enter PIN number to open control panel",
                                               std::int32_t(lockWord & kPinBits), kPinDigits);
}

/*
 * Commands the wall controllers share: lock, firmware upgrade, IP configuration, address text and
 * word conversion, block transfer progress and the device info text. Each message to a device is
 * queued under that device's mutex. Functions that need the host or the user interface check for
 * null and then do nothing, or return false.
 */
#include "devices/wall/WallDeviceCommands.h"

#include "comm/CDSPDevice.h"
#include "core/IFamilyHost.h"
#include "core/IUserInterface.h"
#include "foundation/Messages.h"
#include "platform/CWindow.h"

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

constexpr std::uint32_t kWallPinBits = 0xFFFF;

void QueueWallMessage(CDevice& device, std::unique_ptr<CDeviceMessage> message)
{
    // The device mutex is held only while the message is queued.
    std::lock_guard guard(device.GetMutex());
    device.QueueMessage(std::move(message));
}

} // namespace

CLockCommandResult RunWallLockCommand(CDSPDevice& device, IFamilyHost* host, std::uint32_t lockWord,
                                      std::uint32_t permissionWord)
{
    CLockCommandResult result = RunDeviceLockCommand(device, lockWord, permissionWord, false, false);
    // When RunDeviceLockCommand decides on no action, nothing is queued and the undo history
    // stays.
    if (result.action == CLockCommandResult::Action::None)
        return result;
    // The controllers know no lock options: the lock word is the PIN alone.
    result.lockWord =
        result.action == CLockCommandResult::Action::Unlock ? lockWord & ~kWallPinBits : result.lockWord & kWallPinBits;
    // Undo and redo history is cleared only when locking, and only with a host.
    if (result.action == CLockCommandResult::Action::Lock && host)
        host->ClearUndoRedo();
    QueueWallMessage(device, std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_LOCK,
                                                              std::int32_t(result.lockWord), true));
    return result;
}

bool RunWallFirmwareUpgrade(CDSPDevice& device, IFamilyHost* host, FamilyId familyId, std::int32_t& firmwareVersion)
{
    IUserInterface* ui = IUserInterface::Get();
    if (ui == nullptr || host == nullptr)
        return false;
    // The key is read before the dialog, because the device may be gone when it closes.
    const std::int32_t key = device.GetKey();
    const bool completed = ui->RunFirmwareUpgrade(*host, key, host->GetNewestFirmwarePath(familyId));
    // After this check fails, the device reference is only compared, never used. True means the
    // device is still there, whether or not the upgrade completed.
    if (host->FindDevice(key) != &device)
        return false; // removed while the dialog was open
    if (completed)
        firmwareVersion = host->GetNewestFirmwareVersion(familyId);
    return true;
}

std::optional<CWallIpConfig> ApplyWallIpConfig(CDSPDevice& device, IFamilyHost* host, const CWallIpConfig& edit)
{
    CWallIpConfig kept;
    kept.mode = edit.mode;
    // Only mode 1, static, takes the address and prefix from edit; any other mode sends kept's own
    // address and prefix.
    if (edit.mode == 1) {
        const std::string text = WallAddressText(edit.address);
        // The device's current address passes the check, so applying the same address again is
        // allowed; without a host nothing is checked.
        if (host && !host->IsAddressFree(text) && text != device.GetIPAddress()) {
            ShowWarning(0, "This IP is already taken by a connected device. \nPlease Enter a Unique IP");
            return std::nullopt;
        }
        kept.address = edit.address;
        kept.prefixLength = edit.prefixLength;
    }
    // Wire order: mode, the four octets in text order, prefix length.
    const std::uint8_t payload[6] = {kept.mode,       kept.address[0], kept.address[1],
                                     kept.address[2], kept.address[3], kept.prefixLength};
    QueueWallMessage(device,
                     std::make_unique<CDeviceMessage>(DEVICE_OBJECT_INDEX, 0, DEVCMD_SET_IP_CONFIG, 6, payload));
    return kept;
}

std::optional<std::array<std::uint8_t, 4>> ParseWallAddress(const std::string& text)
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Each of the four numbers must be at most 255; text after the fourth number is not looked at.
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return std::nullopt;
    return std::array<std::uint8_t, 4>{std::uint8_t(a), std::uint8_t(b), std::uint8_t(c), std::uint8_t(d)};
}

std::string WallAddressText(const std::array<std::uint8_t, 4>& address)
{
    char text[20];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address[0], address[1], address[2], address[3]);
    return text;
}

std::int32_t WallAddressWord(const std::array<std::uint8_t, 4>& address)
{
    std::uint32_t word = 0;
    for (std::uint8_t octet : address)
        word = word << 8 | octet;
    return std::int32_t(word);
}

std::array<std::uint8_t, 4> WallAddressOfWord(std::int32_t word)
{
    const auto w = std::uint32_t(word);
    // Reverses WallAddressWord, with the top byte as the first octet.
    return {std::uint8_t(w >> 24), std::uint8_t(w >> 16), std::uint8_t(w >> 8), std::uint8_t(w)};
}

bool CWallBlockTransfer::TakeAnswer(bool refused)
{
    // A transfer that is not running is left unchanged.
    if (!IsRunning())
        return false;
    // A refusal sets next to count, which ends the transfer; an accepted block moves to the next
    // one.
    next = refused ? count : next + 1;
    return next < count;
}

int CWallBlockTransfer::Percent() const
{
    // The product is computed in 64 bits: 3 of 8 blocks gives 37. With no blocks the result is
    // 100.
    return count > 0 ? int(std::int64_t(next) * 100 / count) : 100;
}

void PostWallTransferProgress(CDevice& device, int percent)
{
    if (CWindow* window = device.GetProgressWindow())
        window->PostMessage(WM_OPERATION_PROGRESS, 0,
                            std::make_unique<COperationProgressPayload>(device.GetKey(), percent));
}

void RunWallTransferProgress(CDevice& device, const char* caption)
{
    // An offline device gets no progress dialog.
    if (!device.IsOnline())
        return;
    if (IUserInterface* ui = IUserInterface::Get())
        ui->RunDeviceProgress(device, caption);
}

std::string WallDeviceInfoText(std::int32_t v, const std::array<std::uint8_t, 6>& m)
{
    char text[160];
    std::snprintf(text, sizeof text,
                  "Firmware Version : %d.%d.%d.%d\nMAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n",
                  v / 10000000, v % 10000000 / 100000, v % 100000 / 1000, v % 1000, m[0], m[1], m[2], m[3], m[4], m[5],
                  m[0], m[1], m[2], m[3], m[4], m[5]);
    return text;
}

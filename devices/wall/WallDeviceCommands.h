#pragma once
// What the two wall-controller families do alike with their device-level commands: the PIN lock, the firmware
// upgrade, the network settings and a file sent to the controller block by block, one block per answer.

#include "devices/shared/DeviceLockCommand.h"
#include "foundation/FamilyId.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class CDevice;
class CDSPDevice;
class IFamilyHost;

// The shared PIN lock command with the controllers' rule: they keep only the PIN of the lock word, so a lock
// stores the PIN alone and an unlock clears the PIN bits. A lock empties the undo and redo stacks first. The new
// lock word is queued (set lock, reply awaited) and returned in `lockWord`; Action::None changed and sent
// nothing. The caller stores the word and refreshes its panel. UI thread only.
CLockCommandResult RunWallLockCommand(CDSPDevice& device, IFamilyHost* host, std::uint32_t lockWord,
                                      std::uint32_t permissionWord);

// The firmware dialog on the newest file of the family. Only an upload that went through to the end makes
// `firmwareVersion` the newest version found, so that the update notice goes. False when the device was removed
// while the dialog was open (the caller must not touch it then) or nothing can ask. UI thread only.
bool RunWallFirmwareUpgrade(CDSPDevice& device, IFamilyHost* host, FamilyId familyId, std::int32_t& firmwareVersion);

// The identity answer (information request) taken into the controller's settings record, `held`. A session that
// reads the controller (`sendingSession` false) takes it whole. A session that sends the document has just written
// the document's name and display settings to the controller, and the answer to the connection's own identity
// request may still carry the old ones: those stay the document's, the rest is the controller's.
template <class Settings>
void TakeIdentityAnswer(Settings& held, Settings received, bool sendingSession)
{
    if (sendingSession) {
        received.CopyName(held);
        received.CopyDisplayFields(held);
    }
    held = std::move(received);
}

// The network settings of a controller: mode 1 static with its address and prefix, 0 DHCP.
struct CWallIpConfig {
    std::uint8_t mode = 0;
    std::array<std::uint8_t, 4> address{}; // first octet first
    std::uint8_t prefixLength = 0;
};

// Applies the edited settings: a static address that another device or adapter holds is refused with a warning
// (the controller's own current address is no clash), and nothing is returned or sent. Otherwise the settings to
// keep (DHCP with no address and prefix) are returned and queued (set IP configuration, reply awaited).
// UI thread only.
std::optional<CWallIpConfig> ApplyWallIpConfig(CDSPDevice& device, IFamilyHost* host, const CWallIpConfig& edit);

// What the controllers' panels show of a device, two lines each ended by a line feed: "Firmware Version : A.B.C.D"
// (A = v / 10^7, B = v % 10^7 / 10^5, C = v % 10^5 / 10^3, D = v % 10^3) and "MAC : " with the six bytes in decimal,
// then " / " and the same in hex.
std::string WallDeviceInfoText(std::int32_t firmwareVersion, const std::array<std::uint8_t, 6>& mac);

// "a.b.c.d" as four octets; nothing unless the text holds four decimal numbers of 0 to 255.
std::optional<std::array<std::uint8_t, 4>> ParseWallAddress(const std::string& text);
// The four octets in decimal joined by dots.
std::string WallAddressText(const std::array<std::uint8_t, 4>& address);
// The address as one number, first octet in the top 8 bits, and back.
std::int32_t WallAddressWord(const std::array<std::uint8_t, 4>& address);
std::array<std::uint8_t, 4> WallAddressOfWord(std::int32_t word);

// A file sent block by block: `next` is the block last sent, the next to send once it was answered; the transfer
// runs while `next` is below `count`.
struct CWallBlockTransfer {
    std::int32_t next = 0;
    std::int32_t count = 0;

    bool IsRunning() const { return next < count; }
    void Start(std::int32_t blocks)
    {
        next = 0;
        count = blocks;
    }
    // Takes the controller's answer to the block last sent: a refusal ends the transfer, anything else moves on.
    // True when another block is to be sent. An answer while no transfer runs changes nothing.
    bool TakeAnswer(bool refused);
    // next * 100 / count; 100 for a transfer that has no blocks.
    int Percent() const;
};

// Posts the percentage to the device's progress window, when one is registered. Any thread.
void PostWallTransferProgress(CDevice& device, int percent);
// Shows the shared progress dialog with the caption as the device's progress window while an upload the
// controller's answers drive runs on, until it reports 100 % (or the device goes offline); nothing offline. UI thread.
void RunWallTransferProgress(CDevice& device, const char* caption);

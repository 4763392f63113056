#pragma once
// Going online against the emulator, for the tests of any family: an emulator on loopback that the program's
// device TCP and discovery ports point at (both put back at the end), the family's device of the model put at an
// emulated device's address, and waits that end when their condition holds or their time is up. A fixture holds
// one as a member next to its model and calls Release before the model goes; the destructor releases too.

#include "comm/CConnectionTimings.h"
#include "tests/emulator/CEmulator.h"
#include "tests/support/ScopedEnvironment.h"

#include <cstdint>
#include <functional>
#include <vector>

class CCore;
class CDevice;
class CMACAddress;
class RecordingWindow;

class FamilyOnline {
public:
    static constexpr int kTimeoutMs = 20000;

    FamilyOnline() = default;
    ~FamilyOnline();
    FamilyOnline(const FamilyOnline&) = delete;
    FamilyOnline& operator=(const FamilyOnline&) = delete;

    // Adds an emulated device at 127.0.0.(n + 2) with the configuration's information answer, and points the
    // program at the emulator's ports. The emulated device gives the default answers until a family attaches.
    CEmulatedDevice& Emulate(const std::vector<std::uint8_t>& infoAnswer, int n = 0);
    CEmulatedDevice& Emulate(CEmuDeviceConfig config);
    // The same, played by the emulator's family of the model in the configuration's information answer.
    CEmulatedDevice& EmulateFamily(CEmuDeviceConfig config);
    // The program's device talks to the emulated device from now on and is disconnected by Release.
    void Use(CDevice& device, const CEmulatedDevice& emulated);
    // Connects the device in the mode (0 reads the device, 1 sends the model's settings), the system online.
    void Connect(CCore& core, int mode = 0);
    // Disconnects the device and drops the frames it still has waiting. Call before the device or the model goes.
    void Release();

    // Going online as the user does: the model's discovery finds the emulated devices on loopback (its request
    // goes to 127.0.0.1, its own port is a free one) and connects them. Call once the devices are emulated.
    void FindThroughDiscovery();
    // Takes the model online and waits until the device with the MAC was found, connected and read (nothing left
    // queued or in flight); that device is the one used from then on. Null when it never was.
    CDevice* GoOnline(CCore& core, const CMACAddress& mac);
    // Takes the model offline, as the user does, and forgets the device used.
    void GoOffline(CCore& core);

    // `timings` changed so that a message whose answer is late or never comes is written again soon, whatever its
    // own reply wait: each of its checks lasts at most 40 ms, so a recall of many seconds' wait is written again
    // after 0.4 s, and the next message goes out as soon after an answer. Every message keeps its ten checks: an
    // answer a loaded machine delays finds the message written again, long before its missing answers would drop
    // the link and every message queued behind it. Set them before the device connects.
    static CConnectionTimings WritingAgainSoon(CConnectionTimings timings);
    // Runs the event loop until `done` holds or the time is up; returns `done()`.
    static bool RunUntil(const std::function<bool()>& done, int timeoutMs = kTimeoutMs);
    // Nothing queued, in flight or in a bulk read.
    bool Idle() const;
    // Every queued message sent and answered, and every answer handled: an answer can wait in the inbox after the
    // connection let go of its request, and handling it may queue more. False when that does not happen in time:
    // `timeoutMs` for each wait for the queue to empty.
    bool Settle(int timeoutMs = kTimeoutMs);
    // The device-level commands the emulated device read, in order, keep-alives left out (and polls, unless asked).
    static std::vector<std::int32_t> ReadCommands(const CEmulatedDevice& emulated, bool withPolls = false);
    // Whether a device-level command is the connection's keep-alive or a poll, which a slow run may send at any time.
    static bool IsKeepAliveOrPoll(std::int32_t command);
    // The device's frames travel on their own: only a status report sent behind them tells that the program has taken
    // them. Has `emulated` send one and waits, bounded, until the program told `window` of it; what `window` held
    // before is dropped.
    static bool TookWhatCameBeforeAStatusReport(CEmulatedDevice& emulated, RecordingWindow& window);

    CEmulator emulator;

private:
    void PointAtEmulator();

    ScopedEnvironment m_environment;
    CDevice* m_device = nullptr;
};

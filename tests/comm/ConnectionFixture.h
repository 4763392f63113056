#pragma once
// What the connection tests share: a device that records what reaches its receive handlers, a main window that
// records what is posted to it, and a model object whose network thread runs the connections.

#include "comm/CConnectionTimings.h"
#include "comm/CDevice.h"
#include "comm/CDeviceMessage.h"
#include "comm/CReceivedFrameInbox.h"
#include "core/CCore.h"
#include "foundation/Messages.h"
#include "platform/CPlatformApp.h"
#include "platform/CWindow.h"

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// One call of a receive handler.
struct CReceivedCall {
    int32_t index = 0;
    int32_t subIndex = 0;
    int32_t command = 0;
    std::vector<uint8_t> payload;
    bool onUiThread = false;
    bool answersOwnRequest = false; // what the device told the handler of the frame

    int32_t Value() const;
};

// Receive handlers record into a list the test owns, so that the test can still read it after deleting the
// device.
class CRecordingDevice : public CDevice {
public:
    static constexpr int kObjectLimit = 8;

    CRecordingDevice(CCore* core, std::vector<CReceivedCall>* calls, const CMACAddress& mac = CMACAddress());

    // Queues under the device mutex, as every caller outside the network thread must.
    void Queue(std::unique_ptr<CDeviceMessage> message);
    void SetTransferBusy(bool busy);
    size_t QueueLength();

    std::atomic<int> sessionStarts{0};
    // Every session start ran on the user-interface thread, with neither the device mutex nor the connection's
    // lock held (the latter seen from another thread).
    std::atomic<bool> sessionStartsUnlockedOnUiThread{true};
    // What OnSessionStart queues; the fixture holds the device mutex around it.
    std::function<void(CRecordingDevice&)> onSessionStart;
    // The connection, for its diagnostics; null while there is none.
    std::shared_ptr<CDeviceConnection> Connection();
    // Runs after a receive handler recorded its call (UI thread); it may delete the device.
    std::function<void()> afterReceive;

    // CDevice
    void OnDeviceMessage(int32_t command, int32_t length, const uint8_t* payload) override;
    bool OnObjectMessage(CDeviceMessage* message) override;
    int GetObjectIndexLimit() const override { return kObjectLimit; }
    void OnSessionStart(int connectMode) override;

private:
    std::vector<CReceivedCall>* m_calls;
};

// Records every posted message, in order.
class CRecordingMainWindow : public CWindow {
public:
    struct Message {
        UINT id;
        WPARAM wParam;
    };
    std::vector<Message> messages;

    int Count(UINT id, const CDevice* device) const;

protected:
    // CWindow
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The protocol's intervals shrunk for the tests, so that each rule shows in milliseconds. The limits that a loaded
// machine could reach by accident stay seconds long: a connect attempt given up, the reply checks before a message
// is written again, the silence that drops a link. A test of one of those rules shortens just that one, where the
// emulator gives the program no answer to race. Restores the timings in force before when it ends.
class ScopedFastTimings {
public:
    explicit ScopedFastTimings(const std::function<void(CConnectionTimings&)>& adjust = {});
    ~ScopedFastTimings();
    // Changes the timings in force for the rest of the test; connections and discovery runs started before keep
    // theirs.
    static void Change(const std::function<void(CConnectionTimings&)>& adjust);
    ScopedFastTimings(const ScopedFastTimings&) = delete;
    ScopedFastTimings& operator=(const ScopedFastTimings&) = delete;

private:
    CConnectionTimings m_previous;
};

// Runs the event loop until `done` or the time-out; the bound keeps a broken connection from hanging a test, and is
// generous, since a wait ends as soon as its condition holds.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 20000);

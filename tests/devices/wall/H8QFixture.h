/*
 * Sets up H8Q tests with a core whose main window records what is posted to it, and gives helpers
 * to inspect and drive one device. Queue copies each waiting message's command, payload bytes and
 * two flags into plain values, Commands reduces them to command numbers, and ClearQueue empties
 * the queue under the device's mutex. RecordStream and LoadStream pass the device's Serialize
 * through an archive to produce or consume its record. Receive feeds a message as the wire would,
 * and FillSample fills settings, two users, seven pages and a timed preset. H8QTest attaches the
 * window to its core on construction and detaches it on destruction.
 */
#pragma once
// A system model with a main window that records what is posted to it, H8Q devices put straight into the model, and
// helpers that read a device's waiting messages as the wire carries them.

#include "comm/CDSPDevice.h"
#include "core/CCore.h"
#include "devices/wall/CH8QDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "core/CUserInfo.h"
#include "tests/devices/wall/H8QBytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace h8q_test {

// One queued message copied into plain values: its command number, payload bytes, and whether it
// awaits a reply and is kept unmerged.
struct Sent {
    std::int32_t command;
    std::vector<std::uint8_t> payload;
    bool awaitsReply;
    bool keepUnmerged;
};

inline std::vector<Sent> Queue(const CH8QDevice& device)
{
    std::vector<Sent> out;
    for (const auto& m : device.GetQueue())
        out.push_back({m->GetCommand(), std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength()),
                       m->AwaitsReply(), m->IsKeepUnmerged()});
    return out;
}

inline std::vector<std::int32_t> Commands(const CH8QDevice& device)
{
    std::vector<std::int32_t> out;
    for (const Sent& s : Queue(device))
        out.push_back(s.command);
    return out;
}

inline void ClearQueue(CH8QDevice& device)
{
    // The queue is emptied while holding the device's own mutex.
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

// A device of no wall family that records the remote actions it receives.
class RecordingDevice : public CDSPDevice {
public:
    using CDSPDevice::CDSPDevice;
    void OnDeviceMessage(std::int32_t command, std::int32_t length, const std::uint8_t* payload) override
    {
        received.push_back({command, std::vector<std::uint8_t>(payload, payload + length)});
    }
    std::vector<std::pair<std::int32_t, std::vector<std::uint8_t>>> received;
};

inline std::uint32_t PageWord(std::int32_t kind, std::uint32_t slot, std::uint32_t access = 0)
{
    // Packs the kind into the low byte, access into the bits from 8, and the slot into the top
    // byte. For example, PageWord(3, 30, 3) is 3 + 3·256 + 30·2^24 = 503317251.
    return std::uint32_t(kind) | access << 8 | slot << 24;
}

// The device's system-file record as an archive stream, its header word first.
inline std::vector<std::uint8_t> RecordStream(CH8QDevice& device)
{
    CXPArchive ar;
    device.Serialize(ar);
    const std::vector<char> all = ar.ReadAll();
    return std::vector<std::uint8_t>(all.begin(), all.end());
}

inline void LoadStream(CH8QDevice& device, const std::vector<std::uint8_t>& stream)
{
    // Uses the same Serialize call as RecordStream, over an archive built from the given bytes.
    CXPArchive ar(reinterpret_cast<const char*>(stream.data()), std::int32_t(stream.size()));
    device.Serialize(ar);
}

inline void Receive(CH8QDevice& device, std::int32_t command, const std::vector<std::uint8_t>& payload)
{
    // An empty payload is passed as a null pointer with length 0.
    device.OnDeviceMessage(command, std::int32_t(payload.size()), payload.empty() ? nullptr : payload.data());
}

// Users, settings, a page of each pane kind (kind k in slot 10k, on page k - 1) and one timed preset.
inline void FillSample(CH8QDevice& device)
{
    CH8QSettings& s = device.GetSettings();
    s.SetName("Lobby");
    s.mac = {0x02, 0x48, 0x38, 0x51, 0x00, 0x01};
    s.firmwareVersion = 0x0102;
    s.keptWords = {11, 12, 13};
    s.permissionWord = 0x55;
    s.screensaverTimeout = 30;
    s.displayOffTimeout = 90;
    s.screenOrientation = 2;
    s.bezelColour = 0xFF00FF00;
    s.bezelFollowsPane = 1;
    s.dstEnabled = 1;
    s.timeZone = 3;
    s.bezelOffTimeout = 20;
    s.ipMode = 1;
    s.ipAddress = {192, 168, 0, 77};
    s.prefixLength = 24;
    device.AddUser(CUserInfo{"Anna", 123456, 2});
    device.AddUser(CUserInfo{"Ben", 654321, 0});
    for (std::int32_t kind = 1; kind <= 7; ++kind) {
        // Page kind-1 gets a word with slot 10·kind and access 3 for odd kinds, 2 for even ones.
        // For example, kind 2 gives page 1, slot 20, access 2. No pane is attached at the page
        // index.
        device.SetItemSlot(kind - 1, PageWord(kind, std::uint32_t(10 * kind), kind % 2 == 1 ? 3 : 2), nullptr);
        // The sample pane is stored at the slot index itself, which keeps whatever word that index
        // already holds.
        device.SetItemSlot(10 * kind, device.GetItemSlotWord(10 * kind), SamplePane(kind));
    }
    CH8QTimedPresetRecallItemData& timed = device.GetTimedPreset(0);
    timed.flags = 0x03;
    timed.hour = 7;
    timed.minute = 30;
    // A single entry for kMacA, preset 5, device key 0.
    timed.presets = {{Mac(kMacA), 5, 0}};
}

} // namespace h8q_test

class H8QTest : public ::testing::Test {
protected:
    H8QTest()
    {
        m_core = std::make_unique<CCore>();
        // The window records what the core posts to its main window for the life of the test.
        m_core->SetMainWindow(&m_window);
    }
    // The window is detached in the destructor body, before either member is destroyed.
    ~H8QTest() override { m_core->SetMainWindow(nullptr); }

    CH8QDevice* Add(std::int32_t model = 405, std::uint8_t macLast = 1)
    {
        // Keys run 30, 31 and so on per Add. The MAC differs only in its last byte, so two Adds
        // with the default macLast share a MAC.
        auto device = std::make_unique<CH8QDevice>(m_core.get(), model, 30 + m_made++, "Lobby",
                                                   CMACAddress(0x02, 0x48, 0x38, 0x51, 0x00, macLast));
        // The core takes ownership. The returned pointer stays owned by the core.
        return CCoreTestAccess::AddDevice(*m_core, std::move(device));
    }

    RecordingWindow m_window;
    std::unique_ptr<CCore> m_core;
    int m_made = 0;
};

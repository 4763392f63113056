#pragma once
// An online system holding an R7C device with a stand-in panel, for the tests of its files, clipboard, channel menu
// and link copies: what the device queued, every record it holds as bytes, and how often its views were refreshed.

#include "comm/CDeviceMessage.h"
#include "core/CFamilyViews.h"
#include "devices/r7c/CR7CDevice.h"
#include "foundation/archive/CXPArchive.h"
#include "tests/devices/shared/BadFileTable.h"
#include "tests/devices/shared/DeviceModelFixture.h"
#include "tests/devices/shared/StandInPanel.h"
#include "tests/devices/shared/SwitchableDevice.h"
#include "tests/support/CScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// An R7C device whose connection state a test sets.
using R7CFilesDevice = SwitchableDevice<CR7CDevice>;

// The channel (or preset) a frame of the family names: the first word of its payload.
inline std::int32_t R7CFrameChannel(const QueuedDeviceFrame& frame)
{
    return frame.payload.size() >= 4
               ? std::int32_t(std::uint32_t(frame.payload[0]) | std::uint32_t(frame.payload[1]) << 8 |
                              std::uint32_t(frame.payload[2]) << 16 | std::uint32_t(frame.payload[3]) << 24)
               : -1;
}

class R7CFilesFixture : public DeviceModelFixture<CR7CDevice> {
public:
    static constexpr std::int32_t kR7CKey = 11;
    // Firmware that takes locked presets and a FIR configuration, so the FIR frames of a send show.
    static constexpr std::int32_t kFirmware = 100200;

    R7CFilesFixture() : DeviceModelFixture<CR7CDevice>(CR7CDevice::kModel)
    {
        CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
        if (views.Find(CR7CDevice::FAMILY_ID) == nullptr)
            views.Register(CR7CDevice::FAMILY_ID, {});
        views.Find(CR7CDevice::FAMILY_ID)->makePanel = [this](CDSPDevice&, IFamilyHost*) {
            auto made = std::make_unique<CStandInPanel>();
            panel = made.get();
            return std::unique_ptr<IDevicePanel>(std::move(made));
        };
        const std::uint8_t mac[6] = {0x02, 0x52, 0x37, 0x43, 0x00, std::uint8_t(kR7CKey)};
        r7c = CCoreTestAccess::AddDevice(
            core, std::make_unique<R7CFilesDevice>(&core, CR7CDevice::kModel, kR7CKey, "Files", CMACAddress(mac)));
        // A device makes its panel when it is first shown: the stand-in is made now, as showing it would.
        r7c->GetControlPanel();
        views.Find(CR7CDevice::FAMILY_ID)->makePanel = nullptr;
        r7c->m_info.firmwareVersion = kFirmware;
        TakeQueue(*r7c);
        window.Take();
    }

    CR7CSettings& Current() { return r7c->GetCurrentSettings(); }
    CR7COutputChannel& Output(int output) { return Current().outputs[std::size_t(output)]; }
    CR7CInputChannel& Input(int input) { return Current().inputs[std::size_t(input)]; }

    // The commands the device queued, in order; the queue is emptied.
    std::vector<std::int32_t> Commands()
    {
        std::vector<std::int32_t> out;
        for (const QueuedDeviceFrame& f : TakeQueue(*r7c))
            out.push_back(f.command);
        return out;
    }
    // The (command, channel) of each frame the device queued, in order; the queue is emptied.
    std::vector<std::pair<std::int32_t, std::int32_t>> Frames()
    {
        std::vector<std::pair<std::int32_t, std::int32_t>> out;
        for (const QueuedDeviceFrame& f : TakeQueue(*r7c))
            out.emplace_back(f.command, R7CFrameChannel(f));
        return out;
    }

    // Everything a file load may change, as bytes: the current preset, the stored flags, every preset slot and the
    // current-preset number.
    std::vector<char> State()
    {
        CXPArchive archive;
        r7c->GetCurrentHeader().Serialize(archive);
        Current().Serialize(archive);
        for (int slot = 0; slot < CR7CDevice::kPresetSlots; ++slot) {
            archive.WriteByte(char(r7c->IsPresetUsed(slot)));
            r7c->GetPresetHeader(slot)->Serialize(archive);
            r7c->GetPresetSettings(slot)->Serialize(archive);
        }
        archive.WriteByte(char(r7c->m_info.currentPreset));
        return archive.ReadAll();
    }

    // The payload of the preset information the device sends for a preset number as the model holds it now.
    std::vector<std::uint8_t> InformationOf(int preset)
    {
        const std::unique_ptr<CDeviceMessage> m = r7c->NewPresetInfoMessage(preset);
        return std::vector<std::uint8_t>(m->GetPayload(), m->GetPayload() + m->GetLength());
    }

    BadFileDevice Checked()
    {
        return {[this] { return State(); }, [this] { return TakeQueue(*r7c).size(); }};
    }

    // How many whole refreshes of the views a step made: curves marked and the panel's window refreshed.
    struct Refreshes {
        int curves;
        int windows;
    };
    Refreshes TakeRefreshes()
    {
        const Refreshes r{panel->curvesInvalidated, RecordingWindow::Count(window.Take(), WM_REFRESH_PANEL_WINDOW)};
        panel->curvesInvalidated = 0;
        return r;
    }

    CScratchFolder folder;
    R7CFilesDevice* r7c = nullptr;
    CStandInPanel* panel = nullptr;
};

// The commands of the whole current preset as a load sends it, before its FIR frames.
inline std::vector<std::int32_t> R7CCurrentPresetCommands()
{
    std::vector<std::int32_t> out{CR7CDevice::kCmdPresetInfo};
    out.insert(out.end(), 16, CR7CDevice::kCmdChannelBlocks);
    out.insert(out.end(), 8, CR7CDevice::kCmdOutputLocks);
    out.insert(out.end(), 8, CR7CDevice::kCmdModuleSlot);
    return out;
}

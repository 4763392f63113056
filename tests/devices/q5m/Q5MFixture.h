#pragma once
// A system model with a main window that records what is posted to it (with the level vectors), and Q5M devices
// put straight into the model, optionally with a stand-in panel whose page and channel the test chooses.

#include "core/CCore.h"
#include "foundation/Messages.h"
#include "devices/q5m/CQ5MDevice.h"
#include "core/CFamilyViews.h"
#include "core/IDevicePanel.h"
#include "platform/CWindow.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace q5m_test {

// (command, block) of each waiting message of the device; the block is the payload's second word for a block
// message, -1 for anything else.
inline std::vector<std::pair<std::int32_t, std::int32_t>> QueuedBlocks(const CQ5MDevice& device)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& message : device.GetQueue()) {
        std::int32_t block = -1;
        if (message->GetCommand() == DEVCMD_SET_BLOCK && message->GetLength() >= 8) {
            const std::uint8_t* p = message->GetPayload() + 4;
            block = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                 std::uint32_t(p[3]) << 24);
        }
        out.emplace_back(message->GetCommand(), block);
    }
    return out;
}

} // namespace q5m_test

// Stands in for the control panel: the test sets what the device reads and sees what it asks for.
class CQ5MStandInPanel : public IDevicePanel {
public:
    bool shown = true;
    int page = 0;
    int selected = 0;
    int view = 8;
    bool globalEq = false;
    std::vector<int> pagesShown;
    std::vector<int> channelsSelected;
    int sampleRate = 0;
    int graphsDirty = 0;
    std::vector<int> renamedRows; // rows whose name editor was opened

    CBaseControlPanel* GetControlPanel() override { return nullptr; }
    bool IsShown() const override { return shown; }
    int GetCurrentPage() const override { return page; }
    int GetSelectedChannel() const override { return selected; }
    void ShowPage(int p) override
    {
        page = p;
        pagesShown.push_back(p);
    }
    std::vector<CIntRect> RefreshPage() override { return {}; }
    void SelectChannel(int channel) override
    {
        selected = channel;
        channelsSelected.push_back(channel);
    }
    int GetMainView() const override { return view; }
    void SetMainView(int v) override { view = v; }
    void ApplySampleRate(int rate) override { sampleRate = rate; }
    void InvalidateEQCurves() override {}
    void InvalidateDEQCurves() override {}
    void InvalidateGEQCurves() override {}
    void RefreshCompressorGraphs() override {}
    void InvalidateAllCurves() override { ++graphsDirty; }
    void ShowGlobalEQ(bool show) override { globalEq = show; }
    bool BeginPresetRename(int row) override
    {
        renamedRows.push_back(row);
        return true;
    }
};

class Q5MTest : public ::testing::Test {
protected:
    Q5MTest()
    {
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
    }
    ~Q5MTest() override
    {
        SetPanelMaker(nullptr);
        m_core->SetMainWindow(nullptr);
    }

    static CMACAddress Mac(std::uint8_t last) { return CMACAddress(0x02, 0x51, 0x35, 0x4D, 0x00, last); }

    // A device of the model in the system, with key 7 + the number of devices made so far.
    CQ5MDevice* Add(std::int32_t model, std::uint8_t macLast = 1)
    {
        auto device = std::make_unique<CQ5MDevice>(m_core.get(), model, 7 + m_made++, "Q5M", Mac(macLast), nullptr);
        // A panel is made when first asked for: these devices are asked at once, as if shown.
        if (m_withPanel)
            device->GetControlPanel();
        return CCoreTestAccess::AddDevice(*m_core, std::move(device));
    }
    // The devices made from now on get a stand-in panel; LastPanel is the newest one.
    void WithPanel()
    {
        m_withPanel = true;
        SetPanelMaker([this](CDSPDevice&, IFamilyHost*) -> std::unique_ptr<IDevicePanel> {
            auto made = std::make_unique<CQ5MStandInPanel>();
            m_lastPanel = made.get();
            return made;
        });
    }
    // Replaces the maker of Q5M panels, keeping the family's other views.
    static void SetPanelMaker(CFamilyViews::PanelMaker maker)
    {
        CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
        if (views.Find(CQ5MDevice::FAMILY_ID) == nullptr)
            views.Register(CQ5MDevice::FAMILY_ID, {});
        views.Find(CQ5MDevice::FAMILY_ID)->makePanel = std::move(maker);
    }
    CQ5MStandInPanel* LastPanel() const { return m_lastPanel; }

    RecordingWindow m_window;
    std::unique_ptr<CCore> m_core;
    int m_made = 0;
    CQ5MStandInPanel* m_lastPanel = nullptr;
    bool m_withPanel = false;
};

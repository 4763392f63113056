#pragma once
// A system model with a main window that records what is posted to it, and devices of one family put straight
// into the model, optionally with a stand-in panel: the base of a family's model tests. `Device` is made with
// (host, model code, key, name, MAC) and names its FAMILY_ID.

#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "foundation/types/CMACAddress.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/devices/shared/StandInPanel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

template <class Device>
class FamilyModelTest : public ::testing::Test {
protected:
    // Devices are named `name`, keyed from `firstKey` on and get MAC addresses `macHead`:00:00:n.
    FamilyModelTest(std::string name, std::array<std::uint8_t, 3> macHead, std::int32_t firstKey)
        : m_name(std::move(name)), m_macHead(macHead), m_firstKey(firstKey)
    {
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
    }
    ~FamilyModelTest() override
    {
        SetPanelMaker(nullptr);
        m_core->SetMainWindow(nullptr);
    }

    CMACAddress MacOf(std::uint8_t last) const
    {
        return CMACAddress(m_macHead[0], m_macHead[1], m_macHead[2], 0x00, 0x00, last);
    }
    Device* Add(std::int32_t model, std::uint8_t macLast = 1)
    {
        auto device = std::make_unique<Device>(m_core.get(), model, m_firstKey + m_made++, m_name, MacOf(macLast));
        // A panel is made when first asked for: these devices are asked at once, as if shown.
        if (m_withPanel)
            device->GetControlPanel();
        return CCoreTestAccess::AddDevice(*m_core, std::move(device));
    }
    // The devices made from now on get a stand-in panel, made at once as if shown; m_lastPanel is the newest one.
    void WithPanel()
    {
        m_withPanel = true;
        WithPanelMaker();
    }
    // A panel the devices make when first asked for is a stand-in; nothing is asked for it yet.
    void WithPanelMaker()
    {
        SetPanelMaker([this](CDSPDevice&, IFamilyHost*) -> std::unique_ptr<IDevicePanel> {
            auto made = std::make_unique<CStandInPanel>();
            m_lastPanel = made.get();
            return made;
        });
    }
    static void SetPanelMaker(CFamilyViews::PanelMaker maker)
    {
        CFamilyViewRegistry& views = CFamilyViewRegistry::Instance();
        if (views.Find(Device::FAMILY_ID) == nullptr)
            views.Register(Device::FAMILY_ID, {});
        views.Find(Device::FAMILY_ID)->makePanel = std::move(maker);
    }
    // A user's change through the model, sent to the device while online.
    void Set(const CParamValue& value) { m_core->SetParamValue(value, CParamChange{}); }
    // A value the device reported: taken, never sent back.
    void Mirror(const CParamValue& value) { m_core->SetParamValue(value, CParamChange::NotSent(nullptr)); }
    void Online() { CCoreTestAccess::SetOnline(*m_core, true); }

    RecordingWindow m_window;
    std::unique_ptr<CCore> m_core;
    int m_made = 0;
    CStandInPanel* m_lastPanel = nullptr;
    bool m_withPanel = false;

private:
    std::string m_name;
    std::array<std::uint8_t, 3> m_macHead;
    std::int32_t m_firstKey;
};

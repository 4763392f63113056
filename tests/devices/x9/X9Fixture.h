#pragma once
// A system model with a main window that records what is posted to it, and X9 devices put straight into the
// model, optionally with a stand-in panel; helpers that read the device's waiting messages.

#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "devices/x9/CX9Device.h"
#include "foundation/Messages.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/devices/shared/StandInPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace x9_test {

inline std::int32_t Int(const std::uint8_t* at)
{
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}

// One waiting message as the wire carries it.
struct Sent {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;

    std::int32_t Word(std::size_t at) const { return at + 4 <= payload.size() ? Int(payload.data() + at) : 0; }
};

inline std::vector<Sent> Queue(const CX9Device& device)
{
    std::vector<Sent> out;
    for (const auto& message : device.GetQueue())
        out.push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                       std::vector<std::uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength())});
    return out;
}

inline std::vector<std::int32_t> Commands(const CX9Device& device)
{
    std::vector<std::int32_t> out;
    for (const Sent& sent : Queue(device))
        out.push_back(sent.command);
    return out;
}

inline void ClearQueue(CX9Device& device)
{
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

} // namespace x9_test

class X9Test : public ::testing::Test {
protected:
    X9Test()
    {
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
    }
    ~X9Test() override
    {
        SetPanelMaker(nullptr);
        m_core->SetMainWindow(nullptr);
    }

    static CMACAddress Mac(std::uint8_t last) { return CMACAddress(0x02, 0x58, 0x39, 0x00, 0x00, last); }

    CX9Device* Add(std::int32_t model, std::uint8_t macLast = 1)
    {
        auto device = std::make_unique<CX9Device>(m_core.get(), model, 7 + m_made++, "X9", Mac(macLast));
        return CCoreTestAccess::AddDevice(*m_core, std::move(device));
    }
    // The devices made from now on get a stand-in panel; LastPanel is the newest one.
    void WithPanel()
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
        if (views.Find(CX9Device::FAMILY_ID) == nullptr)
            views.Register(CX9Device::FAMILY_ID, {});
        views.Find(CX9Device::FAMILY_ID)->makePanel = std::move(maker);
    }
    // A user's change through the model, sent to the device while online.
    void Set(const CParamValue& value) { m_core->SetParamValue(value, CParamChange{}); }
    void Online() { CCoreTestAccess::SetOnline(*m_core, true); }

    RecordingWindow m_window;
    std::unique_ptr<CCore> m_core;
    int m_made = 0;
    CStandInPanel* m_lastPanel = nullptr;
};

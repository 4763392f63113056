#pragma once
// A system model with a main window that records what is posted to it, and ZKN52 devices put straight into the
// model, optionally with a stand-in panel; helpers that read the device's waiting messages.

#include "core/CCore.h"
#include "core/CFamilyViews.h"
#include "devices/zkn52/CZKN52Device.h"
#include "foundation/Messages.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/devices/shared/RecordingWindow.h"
#include "tests/devices/shared/StandInPanel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace zkn52_test {

inline std::int32_t Int(const std::uint8_t* at)
{
    return std::int32_t(std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
                        std::uint32_t(at[3]) << 24);
}

inline void Put(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = std::uint8_t(std::uint32_t(value) >> (8 * i));
}

// One waiting message as the wire carries it.
struct Sent {
    std::int32_t index;
    std::int32_t subIndex;
    std::int32_t command;
    std::vector<std::uint8_t> payload;

    std::int32_t Word(std::size_t at) const { return at + 4 <= payload.size() ? Int(payload.data() + at) : 0; }
};

inline std::vector<Sent> Queue(const CZKN52Device& device)
{
    std::vector<Sent> out;
    for (const auto& message : device.GetQueue())
        out.push_back({message->GetIndex(), message->GetSubIndex(), message->GetCommand(),
                       std::vector<std::uint8_t>(message->GetPayload(), message->GetPayload() + message->GetLength())});
    return out;
}

inline std::vector<std::int32_t> Commands(const CZKN52Device& device)
{
    std::vector<std::int32_t> out;
    for (const Sent& sent : Queue(device))
        out.push_back(sent.command);
    return out;
}

inline void ClearQueue(CZKN52Device& device)
{
    std::lock_guard lock(device.GetMutex());
    device.ClearQueue();
}

} // namespace zkn52_test

class ZKN52Test : public ::testing::Test {
protected:
    ZKN52Test()
    {
        m_core = std::make_unique<CCore>();
        m_core->SetMainWindow(&m_window);
    }
    ~ZKN52Test() override
    {
        SetPanelMaker(nullptr);
        m_core->SetMainWindow(nullptr);
    }

    static CMACAddress Mac(std::uint8_t last) { return CMACAddress(0x02, 0x5A, 0x4B, 0x00, 0x00, last); }

    CZKN52Device* Add(std::int32_t model, std::uint8_t macLast = 1)
    {
        auto device = std::make_unique<CZKN52Device>(m_core.get(), model, 11 + m_made++, "ZKN52", Mac(macLast));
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
        if (views.Find(CZKN52Device::FAMILY_ID) == nullptr)
            views.Register(CZKN52Device::FAMILY_ID, {});
        views.Find(CZKN52Device::FAMILY_ID)->makePanel = std::move(maker);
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
};

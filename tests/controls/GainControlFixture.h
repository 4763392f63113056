#pragma once
// A model whose device keeps its values in real processing blocks (a gain stage, a compressor, a dynamic-EQ
// band and a level meter on channel 0), so that a change a control makes builds the frame the device would be
// sent and lands in the device's queue, where waiting frames for the same parameter merge. A floating window
// can show the panel, so that the mouse, the wheel and the keys (with Shift) arrive as the user gives them.

#include "comm/CDevice.h"
#include "comm/dsp/CCompressorObj.h"
#include "comm/dsp/CDEQObj.h"
#include "comm/dsp/CGainObj.h"
#include "comm/dsp/CMeterObj.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CControlDialog.h"
#include "core/CCore.h"
#include "foundation/types/CMACAddress.h"
#include "platform/CPlatformApp.h"
#include "platform/testing/CInputSimulator.h"
#include "tests/controls/ValueControlFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>

namespace gainfixture {

constexpr int32_t kGainObject = 1; // parameter 0 the gain, 1 the mute (switch 1 of the gain stage)
constexpr int32_t kCompressorObject = 5;
constexpr int32_t kBandObject = 6;
constexpr int32_t kLevelObject = 10;

class GainBlockDevice : public CDevice {
public:
    GainBlockDevice(CCore* owner, int32_t key) : CDevice(owner, 219, key, "Blocks", CMACAddress()), m_core(owner) {}

    CGainObj gain;
    CCompressorObj compressor;
    CDEQObj band;
    CMeterObj level;
    // While false every parameter is unavailable, as on a device locked with a PIN.
    bool editable = true;
    int sets = 0;

    CProcObj* BlockAt(const CParamAddress& address)
    {
        if (address.GetChannel() != 0)
            return nullptr;
        switch (address.GetObjectType()) {
        case kGainObject:
            return &gain;
        case kCompressorObject:
            return &compressor;
        case kBandObject:
            return &band;
        case kLevelObject:
            return &level;
        default:
            return nullptr;
        }
    }
    std::size_t QueueLength()
    {
        std::lock_guard lock(GetMutex());
        return GetQueue().size();
    }
    // The frame waiting for the parameter's object, or null.
    std::unique_ptr<CDeviceMessage> Waiting(int32_t objectType)
    {
        std::lock_guard lock(GetMutex());
        for (const auto& message : GetQueue()) {
            if (message->GetSubIndex() == objectType)
                return std::make_unique<CDeviceMessage>(*message);
        }
        return nullptr;
    }

    // CDevice
    SetResult SetValue(const CParamValue& value, bool sendToDevice, bool keepUnmerged) override
    {
        CProcObj* block = BlockAt(value.GetAddress());
        if (!block)
            return SetResult::Refused;
        ++sets;
        CParamChanges moved;
        std::unique_ptr<CDeviceMessage> message = block->SetValue(value, sendToDevice, &moved);
        if (message) {
            message->SetKeepUnmerged(keepUnmerged);
            std::lock_guard lock(GetMutex());
            QueueMessage(std::move(message));
        }
        for (const CParamValue& other : moved)
            m_core->NotifyParamChanged(other, nullptr, nullptr);
        return SetResult::Taken;
    }
    CParamValue GetValue(const CParamAddress& address) override
    {
        CProcObj* block = BlockAt(address);
        return block ? block->GetValue(address) : CParamValue();
    }
    bool IsParamEditable(const CParamAddress& address) override
    {
        CProcObj* block = BlockAt(address);
        return editable && block && block->IsParamEditable(address);
    }
    bool IsParamHidden(const CParamAddress& address) override
    {
        CProcObj* block = BlockAt(address);
        return block && block->IsParamHidden(address);
    }
    bool IsParamLocked(const CParamAddress& address) override
    {
        CProcObj* block = BlockAt(address);
        return block && block->IsParamLocked(address);
    }

private:
    CCore* m_core;
};

class GainPanel : public CBaseControlPanel {
public:
    explicit GainPanel(CCore* owner) : CBaseControlPanel(owner) {}
    template <class T>
    T* Add(std::unique_ptr<T> control, bool tab = false)
    {
        return AddControl(std::move(control), tab ? CControlGroup::kTabStop : CControlGroup::kPlain);
    }
    // Drops a control the way a panel that rebuilds itself does.
    void Delete(CBaseControl* control) { DeleteControl(control); }
    using CBaseControlPanel::SetPreferredSize;
    std::string GetTitle() const override { return "Gains"; }
};

class GainControlTest : public ::testing::Test {
protected:
    static constexpr int32_t kDevice = 9;

    GainControlTest()
    {
        core.SetMainWindow(&mainWindow);
        device =
            static_cast<GainBlockDevice*>(core.AddDevice(std::make_unique<GainBlockDevice>(&core, kDevice), 0, false));
        core.AddOpenPanel(&panel);
        panel.SetPreferredSize(320, 260);
    }
    ~GainControlTest() override
    {
        dialog.reset();
        owner.DestroyWindow();
        core.RemoveOpenPanel(&panel);
        mainWindow.TakeRects(); // the receiver frees the posted rectangles
        core.SetMainWindow(nullptr);
    }

    static CParamAddress Address(int32_t objectType, int32_t paramId, int32_t subIndex = 0)
    {
        return CParamAddress(kDevice, 0, objectType, paramId, subIndex, 0);
    }
    static CParamAddress GainAddress() { return Address(kGainObject, 0); }
    static CParamAddress MuteAddress() { return Address(kGainObject, 1); }

    // The device reports a value by itself and tells the model, as a receive handler does.
    void Report(const CParamValue& value)
    {
        device->BlockAt(value.GetAddress())->SetValue(value, false, nullptr);
        core.NotifyParamChanged(value, nullptr, nullptr);
    }
    int32_t Gain() { return core.GetParamValue(GainAddress()).GetHundredths(); }
    void SetEditable(bool editable)
    {
        device->editable = editable;
        core.NotifyParamChanged(CParamValue(GainAddress(), 0, PVT_NONE), nullptr, nullptr);
    }

    // Straight to the panel, as a host hands events on (capture, focus and hover included).
    std::vector<CIntRect> Mouse(int32_t type, int x, int y, UINT flags = 0, int32_t wheel = 0)
    {
        std::vector<CIntRect> dirty;
        const CIntPoint p(x, y);
        panel.OnMouse(type, &p, flags, &dirty, wheel);
        return dirty;
    }
    // Shows the panel in a floating window and makes it the active one, for keys with their modifiers.
    void ShowInWindow()
    {
        owner.CreateTopLevel(nullptr, "Main", 400, 300);
        dialog = std::make_unique<CControlDialog>(&owner);
        dialog->SetPanel(&panel);
        ASSERT_TRUE(dialog->Create());
        dialog->ShowWindow(SW_SHOW);
        CInputSimulator::Activate(dialog.get());
        CPlatformApp::ProcessEvents();
    }
    void Key(UINT key, bool shift = false)
    {
        CInputSimulator::KeyDown(dialog.get(), key, shift);
        CPlatformApp::ProcessEvents();
    }

    CCore core;
    valuefixture::RepaintRecorder mainWindow;
    GainBlockDevice* device = nullptr;
    GainPanel panel{&core};
    CHostWnd owner;
    std::unique_ptr<CControlDialog> dialog;
};

} // namespace gainfixture

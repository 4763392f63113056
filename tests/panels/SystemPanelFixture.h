#pragma once
// A system of three offline devices, two of one family and one of another, as the system panels see it: the
// model with the panels the program builds for it, a main window that records what the model posts, the panel
// under test in a host window, and clicks that go through the panel as a host hands them on.

#include "tests/core/DeviceSystemFixture.h"
#include "tests/support/ScopedModalScript.h"

#include "controls/CBaseControl.h"
#include "controls/CBaseControlPanel.h"
#include "controls/CCheckBoxControl.h"
#include "foundation/Messages.h"
#include "core/CFamilyRegistry.h"
#include "foundation/CSnapshotEntry.h"
#include "foundation/types/CMACAddress.h"
#include "panels/CSystemPanels.h"
#include "platform/CDC.h"
#include "platform/CHostWnd.h"

#include <cstdint>
#include <string>
#include <vector>

// Two inputs and two outputs; remembers what was pasted into it, which images it was given and which presets
// it stored. Its settings image is one byte that tests change to tell images apart.
template <FamilyId Family>
class CPanelTestDevice : public CValueKeepingDevice {
public:
    static constexpr FamilyId FAMILY_ID = Family;

    CPanelTestDevice(IFamilyHost* owner, int32_t modelCode, int32_t key, const std::string& name,
                     const CMACAddress& mac)
        : CValueKeepingDevice(owner, modelCode, key, name, mac)
    {}

    bool locked = false;
    uint8_t setting = 0;
    std::vector<std::string> pastes;
    std::vector<uint8_t> appliedImages;
    std::vector<int> storedPresets;

    FamilyId GetFamilyId() const override { return Family; }
    int GetInputCount() const override { return 2; }
    int GetOutputCount() const override { return 2; }
    int GetChannelCount() const override { return 4; }
    std::string GetChannelName(int channel) override
    {
        return (channel < 2 ? "In " : "Out ") + std::to_string(channel % 2 + 1);
    }
    bool IsLocked() override { return locked; }
    void PasteDevice(const CDevice* source, int option) override
    {
        pastes.push_back("from " + source->GetName() + " mask " + std::to_string(option));
    }
    void PasteChannel(const CDevice* source, int sourceChannel, int targetChannel, int option) override
    {
        pastes.push_back("channel " + std::to_string(sourceChannel) + " of " + source->GetName() + " to " +
                         std::to_string(targetChannel) + " mask " + std::to_string(option));
    }
    std::unique_ptr<CSnapshotEntry> CreateSettingsImage() override
    {
        return std::make_unique<CSnapshotEntry>(GetKey(), 1, std::vector<uint8_t>{setting});
    }
    bool ApplySettingsImage(const CSnapshotEntry& image) override
    {
        appliedImages.push_back(image.GetImage().empty() ? 0xFF : image.GetImage()[0]);
        return true;
    }
    void StorePreset(int preset) override { storedPresets.push_back(preset); }
};

// The main window as far as the system panels need it: takes the posts (the window itself frees their records).
class PanelMainWindow : public CWindow {
public:
    std::vector<UINT> TakePosted()
    {
        DrainPostedMessages();
        std::vector<UINT> taken;
        taken.swap(m_posted);
        return taken;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM, LPARAM) override
    {
        m_posted.push_back(message);
        return 0;
    }

private:
    std::vector<UINT> m_posted;
};

constexpr FamilyId kFamilyA{93};
constexpr FamilyId kFamilyB{94};
constexpr int32_t kModelA = 9301;
constexpr int32_t kModelB = 9401;
using CDeviceA = CPanelTestDevice<kFamilyA>;
using CDeviceB = CPanelTestDevice<kFamilyB>;

class SystemPanelTest : public DeviceSystemTest {
protected:
    SystemPanelTest()
    {
        CFamilyTraits a = CFamilyTraits::Of<CDeviceA>("Test A", {kModelA});
        a.linkInputClasses = 0x7C;
        a.linkOutputClasses = 0x1F00;
        CFamilyRegistry::Instance().Register(std::move(a));
        CFamilyRegistry::Instance().Register(CFamilyTraits::Of<CDeviceB>("Test B", {kModelB}));
        core.SetMainWindow(&mainWindow);
        host.CreateTopLevel(nullptr, "System panel", 800, 640);
        host.ShowWindow(SW_SHOW);
    }
    ~SystemPanelTest() override
    {
        if (m_panel)
            m_panel->SetHost(nullptr);
        core.NewSystem(false);
        mainWindow.TakePosted();
        core.SetMainWindow(&window);
        CFamilyRegistry::Instance().Unregister(kFamilyA);
        CFamilyRegistry::Instance().Unregister(kFamilyB);
    }

    template <class T>
    T* AddDevice(int32_t model, const std::string& name)
    {
        CDevice* device = core.AddDevice(core.CreateDevice(model, 0, "", ""), 0, false);
        device->SetName(name);
        return dynamic_cast<T*>(device);
    }
    // Front (A), Fill (A) and Sub (B), in that order.
    void AddThreeDevices()
    {
        front = AddDevice<CDeviceA>(kModelA, "Front");
        fill = AddDevice<CDeviceA>(kModelA, "Fill");
        sub = AddDevice<CDeviceB>(kModelB, "Sub");
    }

    // Shows the panel in the host at the size, as the right pane does.
    void Show(CBaseControlPanel& panel, int width, int height)
    {
        m_panel = &panel;
        panel.SetHost(&host);
        core.SetRightPanel(&panel);
        panel.Resize(width, height, CDC::GetScreenDC());
    }

    // A press and a release at the centre of the control, then the refresh the right pane gets.
    void Click(const CBaseControl* control)
    {
        const CIntRect r = control->GetControlRect();
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    void ClickAt(CIntPoint point)
    {
        std::vector<CIntRect> dirty;
        m_panel->OnMouse(MOUSE_LBUTTONDOWN, &point, MK_LBUTTON, &dirty, 0);
        m_panel->OnMouse(MOUSE_LBUTTONUP, &point, 0, &dirty, 0);
        Repaint();
    }
    // What the main window does with the model's posts: the pane reads the model again and repaints.
    void Repaint()
    {
        mainWindow.TakePosted();
        m_panel->RefreshFromModel();
        m_panel->RedrawVisible();
    }

    // A press in the square of a check box, where it takes clicks.
    void ClickBox(const CCheckBoxControl* box)
    {
        const CIntRect r = box->GetBoxRect();
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    CSystemPanels& Panels() { return CSystemPanels::Of(core); }

    PanelMainWindow mainWindow;
    ScopedModalScript modal;
    CHostWnd host;
    CDeviceA* front = nullptr;
    CDeviceA* fill = nullptr;
    CDeviceB* sub = nullptr;

private:
    CBaseControlPanel* m_panel = nullptr;
};

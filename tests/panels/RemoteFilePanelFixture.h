#pragma once
// The remote-file panel on a model that is online with a storage device (an R7B of a storing model with a MAC
// address, holding a remote file of its own instead of talking to a device) and two DSP devices that list their
// presets and gain points: Front (MAC address, 2 inputs, 2 outputs, 3 presets) and Sub (no MAC address yet,
// 1 input, 2 outputs, 2 presets). A point reads "<device> <kind>/<channel>/<second index>".

#include "tests/core/CoreTestAccess.h"
#include "tests/panels/SystemPanelFixture.h"

#include "controls/CDeviceGainListControl.h"
#include "controls/CDeviceGainTreeviewControl.h"
#include "controls/CDevicePresetListControl.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "core/SystemProperties.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/r7b/CR7BDevice.h"
#include "panels/CRemoteBasicPageListControl.h"
#include "panels/CRemoteFileConfigPanel.h"
#include "panels/CRemotePageListControl.h"
#include "panels/CSourceSelectListControl.h"
#include "panels/CUserListControl.h"

#include <string>
#include <vector>

namespace remotepanel {

// A DSP device that lists its stored presets and its gain points: inputs, outputs, and a matrix point per
// output and input.
class PointDevice : public CDevice {
public:
    PointDevice(CCore* owner, int32_t key, const std::string& name, const CMACAddress& mac, int inputs, int outputs,
                int presets)
        : CDevice(owner, 9601, key, name, mac), m_inputs(inputs), m_outputs(outputs), m_presets(presets)
    {}

    int GetInputCount() const override { return m_inputs; }
    int GetOutputCount() const override { return m_outputs; }
    std::string GetGainLabel(int channel, int secondIndex, int kind) override
    {
        return GetName() + " " + std::to_string(kind) + "/" + std::to_string(channel) + "/" +
               std::to_string(secondIndex);
    }
    std::string GetPresetLabel(int preset) override { return GetName() + " preset " + std::to_string(preset); }
    void ListPresets(std::vector<CPresetTarget>& list) override
    {
        for (int p = 0; p < m_presets; ++p)
            list.push_back(CPresetTarget{GetMACAddress(), p, GetKey()});
    }
    // Group 0 all, 1 outputs, 2 matrix points, 3 inputs.
    int ListGains(std::vector<CItemTarget>& list, int group) override
    {
        const std::size_t before = list.size();
        if (group == 0 || group == 3)
            for (int i = 0; i < m_inputs; ++i)
                list.push_back(Point(0, i, 0));
        if (group == 0 || group == 1)
            for (int o = 0; o < m_outputs; ++o)
                list.push_back(Point(0, m_inputs + o, 0));
        if (group == 0 || group == 2)
            for (int o = 0; o < m_outputs; ++o)
                for (int i = 0; i < m_inputs; ++i)
                    list.push_back(Point(1, m_inputs + o, i));
        return int(list.size() - before);
    }
    CItemTarget Point(int32_t kind, int32_t channel, int32_t second) const
    {
        CItemTarget t;
        t.mac = GetMACAddress();
        t.modelCode = 9601;
        t.pointKind = kind;
        t.channel = channel;
        t.secondIndex = second;
        t.deviceKey = GetKey();
        return t;
    }

private:
    int m_inputs, m_outputs, m_presets;
};

// An R7B of a storing model that keeps the file it is given.
class HeldStorageDevice : public CR7BDevice {
public:
    HeldStorageDevice(CCore* owner, int32_t key, const CMACAddress& mac) : CR7BDevice(owner, 501, key, "Store", mac) {}

    CRemoteFile stored;
    int deletes = 0;

    // The storage stands apart from the devices whose points the tests edit: it offers none of its own.
    void ListPresets(std::vector<CPresetTarget>&) override {}
    int ListGains(std::vector<CItemTarget>&, int) override { return 0; }
    void ListMutes(std::vector<CItemTarget>&) override {}

    bool HasRemoteFile() override { return !stored.GetInfo().IsDefault(); }
    CRemoteFile* GetRemoteFile() override { return &stored; }
    void BeginRemoteFileStore(const CRemoteFile& file, CRemoteFileLoadSaveInfo&) override { stored.CopyFrom(file); }
    void SendRemoteFile() override
    {
        ++deletes;
        stored.Clear();
    }
};

inline CParamAddress RemoteAddress(int32_t id, int32_t sub = 0, int32_t extra = 0)
{
    return CParamAddress::System(id, sub, extra);
}

// The file's archive form, to tell files apart.
inline std::vector<char> FileBytes(const CRemoteFile& file)
{
    CRemoteFile copy;
    copy.CopyFrom(file);
    CXPArchive archive;
    copy.Serialize(archive);
    return archive.ReadAll();
}

// The rows of a list as it shows them.
inline std::vector<std::string> Rows(const CScrollableListControl* list)
{
    std::vector<std::string> rows;
    for (int32_t i = 0; i < list->GetRowCount(); ++i)
        rows.push_back(list->GetRowText(i));
    return rows;
}

class RemoteFilePanelTest : public SystemPanelTest {
protected:
    RemoteFilePanelTest() : panel(*Panels().GetRemoteFilePanel())
    {
        storage = Add(std::make_unique<HeldStorageDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(),
                                                          CMACAddress(0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB7)));
        storage->SetName("Store");
        frontDsp = Add(std::make_unique<PointDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(), "Front",
                                                     CMACAddress(0x00, 0x1B, 0x22, 0, 0, 0x11), 2, 2, 3));
        subDsp = Add(std::make_unique<PointDevice>(&core, core.GetFileProperties().TakeNextDeviceKey(), "Sub",
                                                   CMACAddress(), 1, 2, 2));
        CCoreTestAccess::SetOnline(core, true);
    }
    ~RemoteFilePanelTest() override
    {
        CCoreTestAccess::SetOnline(core, false);
        core.GetRemoteFile().Clear();
    }

    template <class T>
    T* Add(std::unique_ptr<T> device)
    {
        return static_cast<T*>(core.AddDevice(std::move(device), 0, false));
    }

    void ShowPanel(int width = 900, int height = 760) { Show(panel, width, height); }

    // What the user does through the model's properties, as the panel's buttons do.
    void Set(int32_t id, int32_t value, int32_t sub = 0, int32_t extra = 0)
    {
        core.SetParamValue(CParamValue(RemoteAddress(id, sub, extra), value, PVT_INDEX), CParamChange{});
        Repaint();
    }
    // The panel's control bound to the property; the n-th of them.
    template <class T = CBaseControl>
    T* Bound(int32_t id, int n = 0)
    {
        for (CBaseControl* control : panel.GetMainList())
            if (control->GetAddress().GetParamId() == id && n-- == 0)
                return dynamic_cast<T*>(control);
        ADD_FAILURE() << "no control bound to " << id;
        return nullptr;
    }
    void ClickRow(CScrollableListControl* list, int row)
    {
        const CIntRect r = list->CalcRowRect(row);
        ClickAt(CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    void Mouse(int32_t type, CIntPoint point)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &point, type == MOUSE_LBUTTONUP ? 0 : MK_LBUTTON, &dirty, 0);
    }
    // One mouse event as the right pane hands it on: the rectangles the panel reports are repainted, then the
    // main window answers what the model posted (a refresh of the pane reads the model again and repaints it).
    void UserEvent(int32_t type, CIntPoint point)
    {
        std::vector<CIntRect> dirty;
        panel.OnMouse(type, &point, type == MOUSE_LBUTTONUP ? 0 : MK_LBUTTON, &dirty, 0);
        for (const CIntRect& r : dirty)
            panel.Redraw(&r, false, true);
        for (UINT message : mainWindow.TakePosted())
            if (message == WM_REFRESH_RIGHT_PANE) {
                panel.RefreshFromModel();
                panel.RedrawVisible();
            }
    }
    void DoubleClickAt(CIntPoint point)
    {
        ClickAt(point);
        Mouse(MOUSE_LBUTTONDBLCLK, point);
        Mouse(MOUSE_LBUTTONUP, point);
    }
    static CIntPoint Centre(const CIntRect& r) { return CIntPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

    CRemoteFile& File() { return core.GetRemoteFile(); }
    CRemoteFileBasicPage* Page(uint32_t index) { return dynamic_cast<CRemoteFileBasicPage*>(File().GetPage(index)); }
    // Adds a page through its "+" button.
    void AddPage() { Click(Bound(SYSPROP_ADD_REMOTE_PAGE)); }
    // Adds an item of the kind to the selected page through the add-control menu.
    void AddItem(int32_t menuCode)
    {
        modal->ExpectPopupMenu(UINT(35000 + menuCode));
        Click(Bound(SYSPROP_ADD_REMOTE_ITEM));
    }
    template <class Item>
    Item* ItemAt(uint32_t page, uint32_t index)
    {
        return dynamic_cast<Item*>(Page(page)->GetItem(index));
    }

    CRemoteFileConfigPanel& panel;
    HeldStorageDevice* storage = nullptr;
    PointDevice* frontDsp = nullptr;
    PointDevice* subDsp = nullptr;
};

// Add-control menu codes.
constexpr int32_t kPresetRecall = 63, kGainChange = 64, kSourceSelect = 66, kMeters = 68;

} // namespace remotepanel

#pragma once
// A model with the program's system panels, whose remote-file panel answers
// list selections a test chooses and records what the model asks of it; a
// storage device; and a recording main window. For the remote-file properties and page editing tests.

#include "app/CProgramUserInterface.h"
#include "core/CCore.h"
#include "core/CRemoteControlItemData.h"
#include "core/CRemoteFileBasicPage.h"
#include "core/CUserInfo.h"
#include "foundation/Messages.h"
#include "core/SystemProperties.h"
#include "foundation/archive/CXPArchive.h"
#include "devices/r7b/CR7BDevice.h"
#include "panels/CSystemPanels.h"
#include "tests/core/CoreTestAccess.h"
#include "tests/core/DeviceSystemFixture.h"
#include "tests/support/CScratchFolder.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedModalScript.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The remote-file panel's lists as a user left them; what the model asked.
class ScriptedRemotePanels : public CSystemPanels {
public:
    explicit ScriptedRemotePanels(CCore& core) : CSystemPanels(core), m_core(core) {}

    std::vector<std::string> calls;
    std::map<RemoteEditorList, int32_t> rows;
    std::optional<CPresetTarget> availablePreset;
    std::map<RemoteEditorList, CItemTarget> availablePoints;
    int32_t selectedControl = -1;
    // The target the panel's own add-gain command puts into the selected gain item.
    std::optional<CItemTarget> gainToAdd;

    // ISystemPanels
    void RefreshRemoteFilePanel() override
    {
        calls.push_back("rebuild");
        CSystemPanels::RefreshRemoteFilePanel();
    }
    int32_t GetRemoteListSelection(RemoteEditorList list) const override
    {
        const auto it = rows.find(list);
        return it != rows.end() ? it->second : -1;
    }
    bool GetSelectedAvailablePreset(CPresetTarget& out) const override
    {
        if (availablePreset)
            out = *availablePreset;
        return availablePreset.has_value();
    }
    bool GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const override
    {
        const auto it = availablePoints.find(list);
        if (it == availablePoints.end())
            return false;
        out = it->second;
        return true;
    }
    void FillPresetRecallLists() override { calls.push_back("fill presets"); }
    void FillSourceSelectLists() override { calls.push_back("fill sources"); }
    void FillMetersLists() override { calls.push_back("fill meters"); }
    void AddSelectedGain() override
    {
        calls.push_back("add gain");
        auto* page = dynamic_cast<CRemoteFileBasicPage*>(m_core.GetCurrentRemotePage());
        auto* item = page ? dynamic_cast<CRemoteGainChangeItemData*>(page->GetItem(uint32_t(m_core.GetSelectedItem())))
                          : nullptr;
        if (item && gainToAdd)
            item->targets.push_back(*gainToAdd);
    }
    void RemoveSelectedGain() override { calls.push_back("remove gain"); }
    void RemoveSelectedOutput() override { calls.push_back("remove output"); }
    void AddSourceSelectState() override { calls.push_back("add state"); }
    int32_t GetSelectedControlIndex() const override { return selectedControl; }

private:
    CCore& m_core;
};

class ScriptedPanelsUserInterface : public CProgramUserInterface {
public:
    ScriptedRemotePanels* panels = nullptr;

    std::unique_ptr<ISystemPanels> CreateSystemPanels(CCore& core) override
    {
        auto made = std::make_unique<ScriptedRemotePanels>(core);
        panels = made.get();
        return made;
    }
};

// The storage device: an R7B of a model that stores a remote file, made by the
// family registry. Without a connection what it sends waits in its queue.
using StorageDevice = CR7BDevice;

// The file's archive form, to see whether anything in it changed.
inline std::vector<char> FileBytes(CRemoteFile& file)
{
    CXPArchive archive;
    file.Serialize(archive);
    return archive.ReadAll();
}

inline CParamAddress RemoteAddress(int32_t id, int32_t sub = 0, int32_t extra = 0)
{
    return CParamAddress::System(id, sub, extra);
}

// One model with the scripted panels installed, its application data in a
// folder of its own (wrong PINs are counted there), and a main window.
class RemoteFileWorld {
public:
    RemoteFileWorld()
    {
        m_environment.Set("XDG_DATA_HOME", m_home.Path().string());
        IUserInterface::Install(&m_ui);
        core = std::make_unique<CCore>();
        panels = m_ui.panels;
        core->SetMainWindow(&window);
    }
    ~RemoteFileWorld()
    {
        CCoreTestAccess::SetOnline(*core, false);
        core->SetMainWindow(nullptr);
        core.reset();
        IUserInterface::Install(m_previous);
    }

    CRemoteFile& File() { return core->GetRemoteFile(); }
    // The application-data folder of this model.
    const std::filesystem::path& HomePath() const { return m_home.Path(); }

    void SetOnline(bool online) { CCoreTestAccess::SetOnline(*core, online); }

    // A device of the model code made by the family registry, with a MAC
    // address when given one.
    CDevice* AddFromRegistry(int32_t modelCode, const CMACAddress& mac)
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "", "");
        device->SetMACAddress(mac);
        return core->AddDevice(std::move(device), 0, false);
    }
    StorageDevice* AddStorage(const CMACAddress& mac = CMACAddress(0x00, 0x1B, 0x44, 0x11, 0x3A, 0xB7))
    {
        return dynamic_cast<StorageDevice*>(AddFromRegistry(501, mac));
    }

    void Set(const CParamValue& value) { core->SetParamValue(value, CParamChange{}); }
    void SetInt(int32_t id, int32_t value, int32_t sub = 0, int32_t extra = 0)
    {
        Set(CParamValue(RemoteAddress(id, sub, extra), value, PVT_INDEX));
    }
    void SetText(int32_t id, const std::string& text, int32_t sub = 0)
    {
        Set(CParamValue(RemoteAddress(id, sub), text));
    }
    void SetHundredths(int32_t id, int32_t hundredths) { Set(CParamValue(RemoteAddress(id), hundredths)); }
    CParamValue Get(int32_t id, int32_t sub = 0, int32_t extra = 0)
    {
        return core->GetParamValue(RemoteAddress(id, sub, extra));
    }

    // The page at the index as the basic page it is.
    CRemoteFileBasicPage* Page(uint32_t index) { return dynamic_cast<CRemoteFileBasicPage*>(File().GetPage(index)); }
    std::vector<std::string> ItemNames(uint32_t page)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < Page(page)->GetItemCount(); ++i)
            names.push_back(Page(page)->GetItem(uint32_t(i))->GetName());
        return names;
    }
    // How many times the right pane was asked to repaint since the last call.
    int TakeRightPaneRepaints()
    {
        int count = 0;
        for (const RecordingMainWindow::Message& message : window.TakeMessages())
            count += message.id == WM_REFRESH_RIGHT_PANE ? 1 : 0;
        return count;
    }
    std::vector<std::string> TakePanelCalls()
    {
        std::vector<std::string> taken;
        taken.swap(panels->calls);
        return taken;
    }

private:
    CScratchFolder m_home;
    ScopedEnvironment m_environment;
    ScriptedPanelsUserInterface m_ui;
    IUserInterface* m_previous = IUserInterface::Get();

public:
    RecordingMainWindow window;
    std::unique_ptr<CCore> core;
    ScriptedRemotePanels* panels = nullptr;
};

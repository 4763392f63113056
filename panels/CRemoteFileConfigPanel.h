#pragma once

#include "controls/CBaseControlPanel.h"
#include "core/ISystemPanels.h"

// The remote-file configuration panel: pages, users and items of the wall-controller layout being edited.
// CCore creates it with itself as owner and deletes it. UI thread only.
class CDevice;

class CRemoteFileConfigPanel : public CBaseControlPanel
{
public:
    explicit CRemoteFileConfigPanel(CCore* owner);
    ~CRemoteFileConfigPanel() override;

    // Rebuilds the lists and editors from the model's edited remote file.
    void RefreshFromModel();
    // Removes from every gain-change item of every basic page the targets
    // without MAC address that refer to the device's key.
    void RemoveDeviceGainTargets(const CDevice* device);

    // The editor lists of the selected item. The panel draws no lists yet, so
    // none has a selection and refilling them has nothing to fill.
    std::int32_t GetListSelection(RemoteEditorList list) const;
    bool GetSelectedAvailablePreset(CPresetTarget& out) const;
    bool GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const;
    void FillPresetRecallLists();
    void FillSourceSelectLists();
    void FillMetersLists();
    // Edits of the selected item from the panel's own lists; nothing while
    // the lists have no selection.
    void AddSelectedGain();
    void RemoveSelectedGain();
    void RemoveSelectedOutput();
    void AddSourceSelectState();
    // -1 while the control list is empty.
    std::int32_t GetSelectedControlIndex() const;

    // CBaseControlPanel
    std::string GetTitle() const override;
};

#pragma once

#include "controls/CScrollableBaseControlPanel.h"
#include "core/ISystemPanels.h"

#include <cstdint>
#include <string>
#include <vector>

class CButtonControl;
class CCheckBoxControl;
class CDevice;
class CDeviceGainListControl;
class CDeviceGainTreeviewControl;
class CDevicePresetListControl;
class CImageHolder;
class CItemTarget;
class CLoadProgressControl;
class CPresetTarget;
class CRemoteBasicPageListControl;
class CRemoteDeviceComboBoxControl;
class CRemoteFileBasicPage;
class CRemotePageListControl;
class CScrollableListControl;
class CSourceSelectListControl;
class CTextControl;
class CUserListControl;

// The remote-file configuration panel: the wall-controller layout being edited (pages of control items, users
// with PINs, a logo, a lock code) and the device it is stored on. The left column holds the storage device, the
// file commands and their progress, the name, lock code and logo, and the users, pages and controls lists; the
// right column one editor for the selected control item, chosen by its kind. Every control is bound to a system
// property and acts through the model; the panel keeps no model state, only copies in its lists that every
// rebuild refills. CCore creates it with itself as owner and deletes it. UI thread only.
class CRemoteFileConfigPanel : public CScrollableBaseControlPanel {
public:
    explicit CRemoteFileConfigPanel(CCore* owner);
    ~CRemoteFileConfigPanel() override;

    // Rebuilds the storage device entries, what is visible, the colour buttons and the lists of the visible
    // editor from the model; keeps what is open in the gains tree. Does not repaint.
    void RebuildFromModel();
    // Places every control, hidden ones too, for the view size the last layout stored.
    void PositionControls();
    void UpdateContentHeight();
    // Removes from every gain-change item of every basic page the targets without MAC address that refer to the
    // device's key.
    void RemoveDeviceGainTargets(const CDevice* device);

    // ---- the item editors ----

    // The selected row of an editor list; -1 when the list has no rows.
    std::int32_t GetListSelection(RemoteEditorList list) const;
    // The entry selected in "Presets Available"; false when that list is empty.
    bool GetSelectedAvailablePreset(CPresetTarget& out) const;
    // The point selected in "Outputs Available", "Sources Available" or "Meters Available"; false when that list
    // is empty or the list named holds no points.
    bool GetSelectedAvailablePoint(RemoteEditorList list, CItemTarget& out) const;
    void FillPresetRecallLists();
    void FillGainChangeLists();
    void FillSourceSelectLists();
    void FillMetersLists();
    // Moves the gain at the tree's selected row into the selected gain-change item (the tree keeps what was open).
    void AddSelectedGain();
    // Takes the gain at the selected row of "Gains Changed" out of the item; it comes back into the tree.
    void RemoveSelectedGain();
    // Takes the selected output out of the source-select item, with every source that feeds it.
    void RemoveSelectedOutput();
    // Appends "State n" to the source-select item, up to 8 states.
    void AddSourceSelectState();
    // The model's selected item index while the controls list has rows, else -1.
    std::int32_t GetSelectedControlIndex() const;

    // ---- the controls, for tests and pictures ----

    CRemoteDeviceComboBoxControl* GetDevicePicker() const { return m_devicePicker; }
    CUserListControl* GetUserList() const { return m_users; }
    CRemotePageListControl* GetPageList() const { return m_pages; }
    CRemoteBasicPageListControl* GetControlList() const { return m_controls; }
    CTextControl* GetFileNameField() const { return m_fileName; }
    CTextControl* GetLockCodeField() const { return m_lockCode; }
    CDevicePresetListControl* GetPresetsRecalled() const { return m_presetsRecalled; }
    CDevicePresetListControl* GetPresetsAvailable() const { return m_presetsAvailable; }
    CDeviceGainListControl* GetGainsChanged() const { return m_gainsChanged; }
    CDeviceGainTreeviewControl* GetGainsTree() const { return m_gainsTree; }
    CDeviceGainListControl* GetOutputs() const { return m_outputs; }
    CDeviceGainListControl* GetOutputsAvailable() const { return m_outputsAvailable; }
    CSourceSelectListControl* GetStates() const { return m_states; }
    CDeviceGainListControl* GetSourcesEnabled() const { return m_sourcesEnabled; }
    CDeviceGainListControl* GetSourcesAvailable() const { return m_sourcesAvailable; }
    CDeviceGainListControl* GetMetersVisible() const { return m_metersVisible; }
    CDeviceGainListControl* GetMetersAvailable() const { return m_metersAvailable; }
    // The controls of one kind's editor (1 preset recall, 2 gain change, 4 source select, 6 meters).
    std::vector<CBaseControl*> GetEditorControls(int32_t kind) const;
    int32_t GetContentHeightValue() const { return m_contentHeight; }

    // CScrollableBaseControlPanel
    SIZE GetContentSize() const override;
    // CBaseControlPanel
    std::string GetTitle() const override;
    void Layout(const CIntRect* client) override;
    void DrawBackground(const CIntRect* rect) override;
    void OnMouse(int32_t type, const CIntPoint* point, UINT flags, std::vector<CIntRect>* dirty,
                 int32_t wheel) override;
    void OnRefresh() override;

private:
    // The current page as a basic page, and its item at the model's selection; null when either is missing.
    CRemoteFileBasicPage* GetCurrentBasicPage() const;
    template <class Item>
    Item* GetSelectedItemOf() const;
    void PositionControls(int32_t viewWidth, int32_t viewHeight);
    void DrawLabels(const CIntRect& clip);
    void DrawUserColumns();

    // Owned by the panel's control group, in the order they were added.
    CButtonControl* m_store = nullptr;
    CButtonControl* m_load = nullptr;
    CButtonControl* m_delete = nullptr;
    CRemoteDeviceComboBoxControl* m_devicePicker = nullptr;
    CTextControl* m_fileName = nullptr;
    CTextControl* m_lockCode = nullptr;
    CButtonControl* m_setLogo = nullptr;
    CButtonControl* m_deleteLogo = nullptr;
    CUserListControl* m_users = nullptr;
    CButtonControl* m_addUser = nullptr;
    CButtonControl* m_deleteUser = nullptr;
    CRemotePageListControl* m_pages = nullptr;
    CButtonControl* m_addPage = nullptr;
    CButtonControl* m_deletePage = nullptr;
    CRemoteBasicPageListControl* m_controls = nullptr;
    CButtonControl* m_addControl = nullptr;
    CButtonControl* m_deleteControl = nullptr;
    CLoadProgressControl* m_progress = nullptr;
    CButtonControl* m_presetColour = nullptr;
    CDevicePresetListControl* m_presetsRecalled = nullptr;
    CDevicePresetListControl* m_presetsAvailable = nullptr;
    CButtonControl* m_addPreset = nullptr;
    CButtonControl* m_removePreset = nullptr;
    CButtonControl* m_gainColour = nullptr;
    CDeviceGainListControl* m_gainsChanged = nullptr;
    CDeviceGainTreeviewControl* m_gainsTree = nullptr;
    CButtonControl* m_addGain = nullptr;
    CButtonControl* m_removeGain = nullptr;
    CButtonControl* m_sourceColour = nullptr;
    CTextControl* m_minGain = nullptr;
    CTextControl* m_maxGain = nullptr;
    CTextControl* m_displayOffset = nullptr;
    CCheckBoxControl* m_percentage = nullptr;
    CDeviceGainListControl* m_outputs = nullptr;
    CDeviceGainListControl* m_outputsAvailable = nullptr;
    CButtonControl* m_addOutput = nullptr;
    CButtonControl* m_removeOutput = nullptr;
    CSourceSelectListControl* m_states = nullptr;
    CButtonControl* m_addState = nullptr;
    CButtonControl* m_deleteState = nullptr;
    CDeviceGainListControl* m_sourcesEnabled = nullptr;
    CDeviceGainListControl* m_sourcesAvailable = nullptr;
    CButtonControl* m_addSource = nullptr;
    CButtonControl* m_removeSource = nullptr;
    CDeviceGainListControl* m_metersVisible = nullptr;
    CDeviceGainListControl* m_metersAvailable = nullptr;
    CButtonControl* m_addMeter = nullptr;
    CButtonControl* m_removeMeter = nullptr;

    int32_t m_contentHeight = 650;
    // The scroll position the controls were last placed for: the right column's lists end at the view's bottom.
    int32_t m_placedScrollY = 0;
};
